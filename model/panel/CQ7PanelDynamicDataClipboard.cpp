// The panel's dynamic data sources on the clipboard ("Q8DynamicData" list
// texts), imported from definition files, and the sources that copied
// buttons show: written as definition files into the clipboard folder and
// listed under "Q8DynDataInternal", then brought into the project that the
// buttons are pasted into. A source whose name is taken is used as it is
// when it is the same source, else it comes in under a copy name.
#include "model/panel/CQ7Panel.h"

#include "model/clipboard/Clipboard.h"
#include "model/clipboard/ClipboardTrees.h"
#include "model/clipboard/ModelClipboardFormats.h"
#include "model/clipboard/ReferencedEntries.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/command/QXMemento.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"
#include "model/hosts/IQ7PanelDocHost.h"
#include "model/hosts/PasteControl.h"
#include "model/button/CQ7Button.h"
#include "model/panel/DynamicResourceClipboardSteps.h"
#include "model/panel/DynamicResourceFiles.h"
#include "model/resources/CQ8DynamicDataList.h"
#include "model/resources/QXDMUtil.h"
#include "platform/Trace.h"

#include <map>
#include <new>

using ClipboardTrees::FormatOf;

namespace {

constexpr const char* kImportUndoName = "Import Dynamic DataSource(s)";
constexpr const char* kImportRedoName = "Import Dynamic Data Source(s)";

using DynamicResourceClipboardSteps::TransportOf;

// The sources as one resource list of data sources under the root, each
// with its id and its mappings.
HRESULT WriteSourcesWithIds(const std::vector<const CQ7DynamicResource*>& sources, CQ7DataModelItem* root)
{
    return DynamicResourceClipboardSteps::WriteResourcesWithIds(CQ7DynamicResource::kListDataSources, sources, root);
}

// The import and the referenced paste collect this text with the id of each added source and pass
// both to MakeAddRecord.
HRESULT DefinitionText(const CQ7Panel& panel, const CQ8DynamicData& source, std::string* text)
{
    return DynamicResourceClipboardSteps::DefinitionText(panel, CQ7DynamicResource::kListDataSources, source, text);
}

// The first source of a definition file; E_FAIL for a file that holds no
// named source of a list of data sources.
HRESULT ReadSourceFile(CQ7Panel& panel, const std::string& path, std::unique_ptr<CQ8DynamicData>* out)
{
    std::unique_ptr<CQ7DataModelItem> tree;
    HRESULT hr = DynamicResourceFiles::ReadDefinitionFile(TransportOf(panel), path, &tree);
    if (hr != S_OK) return hr;
    CQ7DataModelItem* list = DynamicResourceFiles::ResourceList(tree.get());
    if (DynamicResourceFiles::ListType(list) != CQ7DynamicResource::kListDataSources) return E_FAIL;
    CQ7DataModelItem root(kPropPanelPanel);
    // ReadDynamicDataList expects the list as the first child of a tree, so a copy of it is placed
    // under a temporary root.
    root.AddChild(new CQ7DataModelItem(*list));
    CQ8DynamicDataList read;
    hr = panel.ReadDynamicDataList(&read, &root);
    if (FAILED(hr)) return hr;
    // Only the first source is taken; others in the same file are dropped together with the
    // temporary list.
    std::unique_ptr<CQ8DynamicData> source = read.Detach(0);
    if (!source || source->ResourceName().empty()) return E_FAIL;
    // The id in the file says nothing about which ids are free in this panel. Both callers add the
    // source with a requested id of 0, so it gets the smallest free one.
    source->SetID(0);
    *out = std::move(source);
    return S_OK;
}

// Adds the source with any free id; the added source, or null.
CQ8DynamicData* AddSource(CQ7Panel& panel, std::unique_ptr<CQ8DynamicData> source, std::int32_t requestedId)
{
    // The name is read before the add, which empties the pointer. The added source is then found
    // again by this name, so callers must make the name unique first; otherwise the lookup could
    // return an older source that carries it.
    const std::string name = source->ResourceName();
    if (panel.AddDynamicData(&source, requestedId) != S_OK) return nullptr;
    CQ8DynamicData* added = nullptr;
    panel.FindDynamicDataByName(name, &added);
    return added;
}

}  // namespace

// ---- Copy and paste --------------------------------------------------------

HRESULT CQ7Panel::CopyDynamicData(const VARIANT& ids, VARIANT_BOOL toClipboard)
{
    // The type must match exactly: an array of 32-bit integers. A single id that is not wrapped in
    // an array is refused.
    if (ids.vt() != (VT_ARRAY | VT_I4) || !ids.parray()) return E_INVALIDARG;
    std::vector<const CQ7DynamicResource*> sources;
    const SAFEARRAY& array = *ids.parray();
    for (std::size_t i = 0; i < array.ElementCount(); ++i) {
        CQ8DynamicData* source = nullptr;
        // Ids that no source carries are skipped without an error, and the rest are copied in the
        // order of the array.
        if (FindDynamicData(array.At(i).lVal(), &source) == S_OK && source) sources.push_back(source);
    }
    return DynamicResourceClipboardSteps::PlaceResourceList(
        *this, [&](CQ7DataModelItem* root) { return WriteSourcesWithIds(sources, root); }, MCF_DynamicData,
        toClipboard != VARIANT_FALSE);
}

HRESULT CQ7Panel::PasteDynamicData(VARIANT_BOOL fromClipboard)
{
    // The helper supplies both the tree and the record flag, and that flag decides whether
    // AddDynamicDataFromTree adds a remove step for each source.
    return DynamicResourceClipboardSteps::PasteResourceList(
        *this, CT_DynamicData, MCF_DynamicData, fromClipboard,
        [this](CQ7DataModelItem* tree, VARIANT_BOOL record) { return AddDynamicDataFromTree(tree, record); });
}

// Reads all sources into a temporary list first and only then adds them one by one, so a tree that
// cannot be read leaves the panel unchanged.
HRESULT CQ7Panel::AddDynamicDataFromTree(CQ7DataModelItem* tree, VARIANT_BOOL record)
{
    CQ7DataModelItem* list = DynamicResourceFiles::ResourceList(tree);
    if (!list || DynamicResourceFiles::ListType(list) != CQ7DynamicResource::kListDataSources) return E_FAIL;
    CQ7DataModelItem root(kPropPanelPanel);
    CQ8DynamicDataList read;
    try {
        root.AddChild(new CQ7DataModelItem(*list));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    HRESULT result = ReadDynamicDataList(&read, &root);
    if (FAILED(result)) return result;
    // A list of the right type without any sources is a failure, not an empty success.
    if (read.IsEmpty()) return E_FAIL;
    CQ8Command* command = GetCommand();
    // The count is taken now because the loop below empties the list.
    const std::int32_t count = static_cast<std::int32_t>(read.Count());
    std::int32_t stored = 0;
    try {
        // Taking from the front keeps the order of the tree, and the loop ends when Detach returns
        // null on the empty list.
        while (std::unique_ptr<CQ8DynamicData> source = read.Detach(0)) {
            // An unnamed source fails the paste; its replay (the redo)
            // skips it again quietly and adds what the paste added.
            if (source->ResourceName().empty()) {
                if (record == VARIANT_TRUE) result = E_FAIL;
                continue;
            }
            // Zero asks for the smallest free id. A source that has to be renamed keeps this 0,
            // even if its own id is free.
            std::int32_t requested = 0;
            if (IsDynamicDataNameTaken(source->ResourceName())) {
                std::string name = source->ResourceName();
                MakeCopyNameDynamicData(&name);
                source->SetNameText(name);
            } else {
                // Its own id when that is free; a source never stays out of
                // the project only because another one holds its id.
                CQ8DynamicData* holder = nullptr;
                // A source stored with id 7 asks for 7 while no source in the panel holds it; if
                // one does, the request stays 0 and the source is numbered anew. Asking for a held
                // id would make the add refuse the source.
                if (source->ID() >= 1 && FindDynamicData(source->ID(), &holder) != S_OK) requested = source->ID();
            }
            CQ8DynamicData* added = AddSource(*this, std::move(source), requested);
            if (!added) {
                result = E_FAIL;
                continue;
            }
            result = S_OK;
            // At the next index, after the sources added before it.
            DynamicResourceClipboardSteps::StoreResourceId(command, stored++, count, added->ID());
            // A replay or a call without a command adds the sources but no remove steps.
            if (record != VARIANT_TRUE || !command) continue;
            DynamicResourceClipboardSteps::AddRemoveStep(*this, CT_DynamicData, command, added->ID());
        }
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return result;
}

bool CQ7Panel::IsDynamicDataNameTaken(const std::string& name) const
{
    // An empty name never counts as taken, so no copy name is made for it.
    if (name.empty()) return false;
    CQ8DynamicData* found = nullptr;
    return FindDynamicDataByName(name, &found) == S_OK && found;
}

// ---- Import ----------------------------------------------------------------

HRESULT CQ7Panel::ImportDynamicData()
{
    // The command's value list is both input and output: it arrives as paths of definition files,
    // and each path that led to a source is replaced by the character 4 followed by that source's
    // name.
    CQ8Command* command = GetCommand();
    const VARIANT* held = command ? command->ValueList() : nullptr;
    if (!held || held->vt() != (VT_ARRAY | VT_BSTR) || !held->parray()) return S_FALSE;
    VARIANT names = *held;
    SAFEARRAY& array = *names.parray();
    const bool undoable = command->IsUndoable();
    HRESULT result = S_OK;
    std::vector<std::int32_t> ids;
    std::vector<std::string> texts;
    try {
        for (std::size_t i = 0; i < array.ElementCount(); ++i) {
            VARIANT& element = array.At(i);
            // Elements that are not strings are passed over and stay in the list as they are.
            if (element.vt() != VT_BSTR) continue;
            std::unique_ptr<CQ8DynamicData> source;
            const HRESULT hr = ReadSourceFile(*this, element.bstrVal(), &source);
            // The file's element keeps its path, and the import goes on with the next file. Later
            // successes do not clear the error, so the result is the last failure, or S_OK when
            // there was none.
            if (hr != S_OK) {
                result = hr;
                continue;
            }
            CQ8DynamicData* existing = nullptr;
            if (FindDynamicDataByName(source->ResourceName(), &existing) == S_OK && existing) {
                // Same name and same content: the panel's source serves as the imported one.
                // Nothing is added, so nothing goes into the undo record either.
                if (*existing == *source) {
                    element = VARIANT::Bstr(std::string(1, '\x04') + existing->ResourceName());
                    continue;
                }
                // Same name but different content: when the panel holds another "Logo", the file's
                // source comes in as "Copy of Logo", or under the next free number.
                std::string name = source->ResourceName();
                MakeCopyNameDynamicData(&name);
                source->SetNameText(name);
            }
            CQ8DynamicData* added = AddSource(*this, std::move(source), 0);
            if (!added) {
                result = E_FAIL;
                continue;
            }
            // The name is taken from the added source, so the caller sees the copy name and not
            // the one in the file.
            element = VARIANT::Bstr(std::string(1, '\x04') + added->ResourceName());
            if (!undoable) continue;
            std::string text;
            if (DefinitionText(*this, *added, &text) == S_OK) {
                // Ids and texts are appended together, so equal indexes belong to the same source.
                ids.push_back(added->ID());
                texts.push_back(std::move(text));
            }
        }
        command->SetValueList(names);
        // An import that only met sources already present leaves the command without a memento.
        if (undoable && !ids.empty())
            command->SetMemento(DynamicResourceClipboardSteps::MakeAddRecord(*this, CT_DynamicData, ids, texts, kImportUndoName, kImportRedoName));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return result;
}

// ---- Sources that copied buttons show --------------------------------------

HRESULT CQ7Panel::WriteDynamicDataFile(const std::string& name, const std::string& path) const
{
    CQ8DynamicData* source = nullptr;
    // An unknown name gives S_FALSE and no file is written.
    if (FindDynamicDataByName(name, &source) != S_OK || !source) return S_FALSE;
    std::unique_ptr<CQ7DataModelItem> root(new (std::nothrow) CQ7DataModelItem(0));
    if (!root) return E_OUTOFMEMORY;
    // The file holds a list with this single source, which suits ReadSourceFile, as that takes the
    // first source of a file.
    const HRESULT hr = WriteSourcesWithIds({source}, root.get());
    if (FAILED(hr)) return hr;
    return DynamicResourceFiles::WriteDefinitionFile(TransportOf(*this), path, root.get());
}

// Runs in two steps: a definition file for each entry whose name allows one, then the entries
// themselves as a string list on the clipboard. The paste needs both, since it finds the files
// through the names in the list.
HRESULT CQ7Panel::CopyReferencedDynamicData(const std::vector<std::string>& entries)
{
    if (!m_docManager) return E_FAIL;
    bool any = false;
    for (const std::string& entry : entries) {
        if (!entry.empty()) any = true;
        std::int32_t number = 0;
        std::string name;
        std::string fileName;
        std::string path;
        // The source name becomes a file name: only a plain one, inside the
        // clipboard folder, is ever written.
        if (!ParseReferencedEntry(entry, &number, &name) ||
            !DynamicResourceFiles::DefinitionFileName(name, &fileName) ||
            m_docManager->MakeClipboardFilePath(fileName, VARIANT_FALSE, &path) != S_OK)
            continue;
        // The result is not looked at: an entry without a file stays in the list, and the
        // remaining entries are still handled.
        WriteDynamicDataFile(name, path);
    }
    // Without a single non-empty entry the clipboard keeps what it holds.
    if (!any) return S_OK;
    std::vector<std::string> kept;
    for (const std::string& entry : entries)
        if (!entry.empty()) kept.push_back(entry);
    // The copy that calls this may hold the clipboard open already.
    const bool opened = OpenClipboard() == S_OK;
    const HRESULT hr = SetClipboardStringList(FormatOf(MCF_DynDataInternal), UniqueIDText(), kept);
    // Closes the clipboard only if this method opened it; otherwise the calling copy would lose
    // its hold before it has finished.
    if (opened) CloseClipboard();
    return hr == S_OK ? S_OK : E_FAIL;
}

namespace {

// The referenced-source paste, which also gives the name each entry of the
// block had (empty for an entry that is no referenced entry), so that the
// caller pairs the final names with the block that was pasted, not with
// whatever another program has put on the clipboard since.
HRESULT PasteReferencedSources(CQ7Panel& panel, VARIANT* numbers, VARIANT* names, std::vector<std::string>* listed)
{
    IQ7PanelDocHost* manager = panel.DocManager();
    if (listed) listed->clear();
    // When the paste control is not set, this succeeds without touching the two output values, so
    // callers must check that they really hold arrays.
    if (!manager || manager->GetPasteControl(RetainDynamicDataReferences) != VARIANT_TRUE) return S_OK;
    CQ8Command* command = panel.GetCommand();
    // The added sources are recorded on the command for undo, so the paste is refused when there
    // is no undoable command.
    if (!command || !command->IsUndoable()) return E_FAIL;
    if (OpenClipboard() != S_OK) return E_FAIL;
    std::string head;
    std::vector<std::string> entries;
    GetClipboardStringList(FormatOf(MCF_DynDataInternal), &head, &entries);
    // The entries are local by now, so the clipboard is released before any definition file is
    // read.
    CloseClipboard();

    const std::uint32_t count = static_cast<std::uint32_t>(entries.size());
    std::unique_ptr<SAFEARRAY> numberArray = SafeArrayCreateVector(VT_I4, 0, count);
    std::unique_ptr<SAFEARRAY> nameArray = SafeArrayCreateVector(VT_BSTR, 0, count);
    if (!numberArray || !nameArray) return E_OUTOFMEMORY;
    // Maps the key of a name to its final name, so several buttons that show one source bring it
    // in once. An empty final name marks a source that failed, which is not tried again for later
    // entries.
    std::map<std::string, std::string> handled;
    std::vector<std::int32_t> ids;
    std::vector<std::string> texts;
    HRESULT result = S_OK;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::int32_t number = 0;
        std::string name;
        // Both slots get defaults before anything can skip the entry, which keeps the arrays as
        // long as the entry list and index for index in step with it.
        numberArray->At(i) = VARIANT::I4(0);
        nameArray->At(i) = VARIANT::Bstr("");
        if (!ParseReferencedEntry(entries[i], &number, &name)) {
            // The empty placeholder keeps the listed names in step with the output arrays.
            if (listed) listed->emplace_back();
            continue;
        }
        if (listed) listed->push_back(name);
        numberArray->At(i) = VARIANT::I4(number);
        const std::string key = LowerResourceKey(name);
        if (const auto it = handled.find(key); it != handled.end()) {
            nameArray->At(i) = VARIANT::Bstr(it->second);
            continue;
        }
        std::string fileName;
        std::string path;
        std::unique_ptr<CQ8DynamicData> source;
        // This remains the error when the name gives no usable file name or the host supplies no
        // path for it.
        HRESULT hr = E_ACCESSDENIED;
        // The name is checked again as in the copy, because here it comes from the clipboard.
        if (DynamicResourceFiles::DefinitionFileName(name, &fileName) &&
            manager->MakeClipboardFilePath(fileName, VARIANT_FALSE, &path) == S_OK)
            hr = ReadSourceFile(panel, path, &source);
        if (hr != S_OK) {
            result = hr;
            handled[key] = std::string();
            continue;
        }
        CQ8DynamicData* existing = nullptr;
        std::string finalName;
        // The lookup uses the name in the entry, and an equal source found under it is used as it
        // is. In all other cases the file's source is added.
        if (panel.FindDynamicDataByName(name, &existing) == S_OK && existing && *existing == *source) {
            finalName = existing->ResourceName();
        } else {
            std::string copyName = source->ResourceName();
            // A free name comes back unchanged, provided it fits the length limit, so this also
            // covers a source the panel has never had.
            panel.MakeCopyNameDynamicData(&copyName);
            source->SetNameText(copyName);
            CQ8DynamicData* added = AddSource(panel, std::move(source), 0);
            if (!added) {
                result = E_FAIL;
                handled[key] = std::string();
                continue;
            }
            finalName = added->ResourceName();
            std::string text;
            if (DefinitionText(panel, *added, &text) == S_OK) {
                ids.push_back(added->ID());
                texts.push_back(std::move(text));
            }
        }
        nameArray->At(i) = VARIANT::Bstr(finalName);
        handled[key] = finalName;
    }
    // The arrays are handed out even if some entries failed; those have an empty name in their
    // slot. Either output may be null.
    if (numbers) *numbers = VARIANT::Array(std::move(*numberArray));
    if (names) *names = VARIANT::Array(std::move(*nameArray));
    // A record is attached only when something was added, not when all entries resolved to sources
    // already present.
    if (!ids.empty()) {
        try {
            DynamicResourceClipboardSteps::AttachRecord(
                command, DynamicResourceClipboardSteps::MakeAddRecord(panel, CT_DynamicData, ids, texts,
                                                                      "Paste Dynamic Data", "Paste Dynamic Data"));
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
    }
    return result;
}

}  // namespace

HRESULT CQ7Panel::PasteReferencedDynamicData(VARIANT* numbers, VARIANT* names)
{
    return PasteReferencedSources(*this, numbers, names, nullptr);
}

HRESULT CQ7Panel::CollectReferencedDynamicData(const std::list<CQ7Button*>& buttons)
{
    std::vector<std::string> entries;
    for (CQ7Button* button : buttons) {
        if (!button) continue;
        VARIANT source;
        // The property of a button without a source gives no text, and such a button adds no
        // entry.
        button->GetProperty(kPropButtonDynamicDataSource, &source, 0);
        if (source.vt() == VT_BSTR && !source.bstrVal().empty())
            entries.push_back(MakeReferencedEntry(button->GetCopyIDValue(), 0, source.bstrVal()));
    }
    // When no button shows a source, S_FALSE is returned and the clipboard is left alone.
    if (entries.empty()) return S_FALSE;
    return CopyReferencedDynamicData(entries);
}

HRESULT CQ7Panel::PasteButtonDataSources(std::map<std::string, std::string>* renamed)
{
    // Cleared first, so an early return cannot leave renames from a previous paste behind.
    if (renamed) renamed->clear();
    VARIANT numbers;
    VARIANT names;
    // The names the entries had, in the same order as the names they got.
    std::vector<std::string> listed;
    const HRESULT hr = PasteReferencedSources(*this, &numbers, &names, &listed);
    // There is no array when the paste was switched off or ended early. After a partial failure
    // there is one, and the renames that succeeded are still collected.
    if (!names.parray() || !renamed) return hr;
    const SAFEARRAY& given = *names.parray();
    for (std::size_t i = 0; i < listed.size() && i < given.ElementCount(); ++i) {
        const std::string& name = listed[i];
        if (name.empty()) continue;
        const std::string& finalName = given.At(i).bstrVal();
        // If "Logo" came in as "Copy of Logo", the map gets the key of "Logo" with that new name.
        // Failed entries and unchanged names are left out, so their buttons keep what they show.
        if (!finalName.empty() && finalName != name) (*renamed)[LowerResourceKey(name)] = finalName;
    }
    return hr;
}

HRESULT CQ7Panel::RemapPastedDataSources(const std::list<CQ7Button*>& buttons,
                                         const std::map<std::string, std::string>& renamed)
{
    if (renamed.empty()) return S_OK;
    for (CQ7Button* button : buttons) {
        if (!button) continue;
        VARIANT source;
        button->GetProperty(kPropButtonDynamicDataSource, &source, 0);
        if (source.vt() != VT_BSTR) continue;
        // The key is built by the same function that filled the map. Each button is looked up
        // once, so with A renamed to B and B to C, a button showing A ends at B and not at C.
        const auto it = renamed.find(LowerResourceKey(source.bstrVal()));
        if (it != renamed.end()) button->SetLvDynDataSource(VARIANT::Bstr(it->second));
    }
    return S_OK;
}
