// What the panel's image and sound collections share: the records keyed by
// their lower-cased file name, the lookups and flags, the reference upkeep
// when pages, buttons and states change, and the checks and bookkeeping of
// a rename. TRecord is CQ7Image or CQ7Sound: a CQ7ResourceRecord with
// DetachReferences, ClearMapEntries, RenameFile and MapEntries, whose
// entries tell their page and button.
#pragma once

#include "model/core/CQ7DataModelItem.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/resources/Q7ResourceCommands.h"
#include "model/resources/QXDMUtil.h"
#include "model/resources/ResourceResultCodes.h"
#include "platform/Trace.h"
#include "platform/Variant.h"

#include <cstdint>
#include <map>
#include <new>
#include <string>
#include <utility>

template <typename TRecord>
class CQ7ColResourceMap {
public:
    using RecordMap = std::map<std::string, TRecord>;

    CQ7ColResourceMap() = default;
    CQ7ColResourceMap(const CQ7ColResourceMap&) = delete;
    CQ7ColResourceMap& operator=(const CQ7ColResourceMap&) = delete;

    // Deletes every reference of every record (the panel closes).
    void ClearAllMapEntries()
    {
        for (auto& [key, record] : m_records)
            record.ClearMapEntries();
    }

protected:
    ~CQ7ColResourceMap() = default;

    // The record of the name (case ignored); null when absent.
    const TRecord* FindRecord(const std::string& name) const
    {
        const auto it = m_records.find(LowerResourceKey(name));
        return it == m_records.end() ? nullptr : &it->second;
    }

    // The record of the name; end() for an empty name or when absent.
    typename RecordMap::iterator LookUp(const std::string& name)
    {
        return name.empty() ? m_records.end() : m_records.find(LowerResourceKey(name));
    }

    // Enters a record under its lower-cased name (replacing one there).
    void InsertRecord(const TRecord& record) { m_records[LowerResourceKey(record.FileName())] = record; }

    VARIANT_BOOL IsRecordInProject(const std::string& name) const
    {
        if (name.empty())
            return VARIANT_FALSE;
        const TRecord* record = FindRecord(name);
        return record && !record->IsExcluded() ? VARIANT_TRUE : VARIANT_FALSE;
    }

    // Runs change on a working copy of the named record and writes the copy
    // back; change's result, or 1 when there is no such record.
    template <typename Change>
    HRESULT ChangeReferences(const std::string& name, Change change)
    {
        const auto it = LookUp(name);
        if (it == m_records.end())
            return 1;
        TRecord copy = it->second;
        const HRESULT hr = change(copy);
        it->second = copy;
        return hr;
    }

    HRESULT ReviveRecord(const std::string& name)
    {
        const auto it = LookUp(name);
        if (it == m_records.end())
            return 1;
        it->second.SetExcluded(VARIANT_FALSE);
        it->second.SetChanged(VARIANT_TRUE);
        return S_OK;
    }

    HRESULT SetRecordChanged(const std::string& name, VARIANT_BOOL flag)
    {
        const auto it = LookUp(name);
        if (it == m_records.end())
            return 1;
        if (it->second.IsChanged() != flag)
            it->second.SetChanged(flag);
        return S_OK;
    }

    HRESULT MarkAllRecordsChanged()
    {
        for (auto& [key, record] : m_records)
            if (record.IsChanged() == VARIANT_FALSE)
                record.SetChanged(VARIANT_TRUE);
        return S_OK;
    }

    // Excludes the record (flag -1) and detaches it from its users under the
    // given command. Always 1.
    HRESULT SetRecordExcluded(const std::string& name, VARIANT_BOOL flag, CQ8Command* current)
    {
        const VARIANT_BOOL excluded = flag == VARIANT_TRUE ? VARIANT_TRUE : VARIANT_FALSE;
        bool again = true;
        while (again) {
            again = false;
            for (auto& [key, stored] : m_records) {
                if (!ResourceNamesEqual(stored.FileName(), name) || stored.IsExcluded())
                    continue;
                TRecord copy = stored;
                copy.SetExcluded(excluded);
                copy.SetCommand(current);
                std::int32_t changed = 0;
                copy.DetachReferences(&changed);
                copy.SetCommand(nullptr);
                if (!changed) {
                    copy.SetExcluded(excluded);
                    stored = copy;
                    return 1;
                }
                stored = copy;
                // Excluded now: the next scan passes it by.
                again = excluded == VARIANT_TRUE;
                break;
            }
        }
        return 1;
    }

    void RenamePageInReferences(const std::string& oldPageName, const std::string& newPageName, std::int32_t pageId)
    {
        for (auto& [key, record] : m_records)
            for (const auto& entry : record.MapEntries())
                if (entry->PageID() == pageId && ResourceNamesEqual(entry->PageName(), oldPageName))
                    entry->SetPageName(newPageName);
    }

    void RenameButtonInReferences(const std::string& oldButtonName, const std::string& newButtonName,
                                  std::int32_t pageId, std::int32_t buttonId)
    {
        for (auto& [key, record] : m_records)
            for (const auto& entry : record.MapEntries())
                if (entry->PageID() == pageId && entry->ButtonID() == buttonId
                    && ResourceNamesEqual(entry->ButtonName(), oldButtonName))
                    entry->SetButtonName(newButtonName);
    }

    // Runs the handler of the command's action and stores its result as the
    // command's result (the import stores its own). Unknown actions: 1.
    template <typename Rename, typename Import, typename Delete, typename Replace>
    static HRESULT DispatchCommand(CQ8Command* command, Rename rename, Import import, Delete destroy,
                                   Replace replace)
    {
        if (!command)
            return E_POINTER;
        HRESULT hr = 1;
        switch (command->Action()) {
        case CA_SetValue:
            hr = rename(command);
            break;
        case CA_Create:
            return import(command);
        case CA_Destroy:
            hr = destroy(command);
            break;
        case CA_Replace:
        case CA_Edit:
            hr = replace(command);
            break;
        case CA_Move:
        case CA_OpenPartial:
        case CA_Insert:
            TraceMessage("INFO: The following command action is not currently supported ->%d<-\n",
                         command->Action());
            break;
        default:
            break;
        }
        command->SetResult(hr);
        return hr;
    }

    // The checks of a rename command (value list: the old name; data item's
    // value: the new one): 0 with the old record and the new name when the
    // rename may go ahead; 1 when the command or the record is not there, the
    // validation's code for a bad name, E_INVALIDARG for a name that is not
    // plain, RC_NameInUse when a user's rename would replace another record.
    HRESULT CheckRename(CQ8Command* command, typename RecordMap::iterator* record, std::string* newName)
    {
        const VARIANT* list = command->ValueList();
        CQ7DataModelItem* item = command->DataItem();
        if (!list || list->vt() != VT_BSTR || !item)
            return 1;
        const std::string oldName = list->bstrVal();
        const auto it = LookUp(oldName);
        if (it == m_records.end())
            return 1;
        VARIANT value;
        if (item->GetValue(&value) != S_OK || value.vt() != VT_BSTR)
            return 1;
        const std::string name = value.bstrVal();
        std::string base;
        SplitResourceFileName(name, &base, nullptr);
        const HRESULT valid = ValidateResourceFileName(base, VARIANT_FALSE, VARIANT_FALSE);
        if (valid != S_OK)
            return valid;
        if (!IsPlainName(name))
            return E_INVALIDARG;
        // Another record already stands under the new key (its file may be
        // gone): a user's rename must not replace it.
        std::string effective = name;
        std::string oldExtension, newExtension;
        SplitResourceFileName(oldName, nullptr, &oldExtension);
        SplitResourceFileName(name, nullptr, &newExtension);
        if (!ResourceNamesEqual(oldExtension, newExtension))
            effective = base + oldExtension;
        const auto other = m_records.find(LowerResourceKey(effective));
        if (other != m_records.end() && other != it && command->IsUndoable())
            return RC_NameInUse;
        *record = it;
        *newName = name;
        return S_OK;
    }

    // The bookkeeping after a record's file was renamed: the renamed copy
    // replaces the old record under its new key, the command's value takes
    // the name as corrected, and a user's rename (undoable, no parent) gets
    // its undo record named by the text.
    void CommitRename(CQ8Command* command, typename RecordMap::iterator record, TRecord renamed,
                      const std::string& newName, const std::string& undoText)
    {
        renamed.SetChanged(VARIANT_TRUE);
        const std::string recordedOldName = record->second.FileName();
        m_records.erase(record);
        m_records[LowerResourceKey(newName)] = renamed;
        VARIANT corrected = VARIANT::Bstr(newName);
        command->DataItem()->SetValue(&corrected);

        CQ8Command* parent = nullptr;
        command->GetParentCommand(&parent);
        if (command->IsUndoable() && !parent) {
            try {
                auto redo = CopyCommandForUndo(*command, undoText);
                auto undo = CopyCommandForUndo(*command, undoText);
                VARIANT old = VARIANT::Bstr(recordedOldName);
                if (undo->DataItem())
                    undo->DataItem()->SetValue(&old);
                undo->SetValueList(VARIANT::Bstr(newName));
                AttachUndoRecord(command, std::move(undo), std::move(redo), false);
            } catch (const std::bad_alloc&) {
            }
        }
    }

    RecordMap m_records;
};
