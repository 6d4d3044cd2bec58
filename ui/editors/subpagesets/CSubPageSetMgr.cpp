/*
 * Turns the editor's requests into commands for the view controller, and the hints that come back
 * into calls on the editor. A request is built by SetCommand or ItemCommand, may get size steps
 * from AddSize and goes out through Run; its effect reaches the editor through OnHintObject. Reads
 * go straight to the document manager. m_sets keeps the sets' names and whether their size was
 * checked, and m_pages keeps page data already read. LoadSets has to run first, since IsNameUsed,
 * NeedsVerification and VerifySlotSize look only at m_sets for the sets they know.
 */
#include "ui/editors/subpagesets/CSubPageSetMgr.h"

#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/panel/CPageFileList.h"
#include "ui/editors/subpagesets/CSubPageSetEditDlg.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/ViewHints.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <new>

namespace Ravlin5 {

namespace {

// LoadPage opens ids from here up as CT_PopupPage and lower ones as CT_Page, so 501 is a page and
// 502 a popup page.
constexpr std::int32_t kFirstPopupPageId = 502;
constexpr std::int32_t kSubPagePopupType = 2;

// Compares byte by byte. The sizes are compared first because std::equal would otherwise read past
// the end of a shorter b, and the bytes are taken as unsigned because std::tolower is undefined
// for negative values.
bool EqualIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// Anything that is not a readable number becomes 0, so in GetSetPages an unreadable count means no
// pages.
std::int32_t Number(const VARIANT& v)
{
    std::int64_t n = 0;
    if (v.vt() == VT_BSTR || v.IsEmpty() || !v.GetInteger(n)) return 0;
    return static_cast<std::int32_t>(n);
}

// The property id travels as the command's item and the set id in its own argument. Allocation can
// throw, which is why the public methods catch std::bad_alloc and return E_OUTOFMEMORY.
std::unique_ptr<CQ8Command> SetCommand(std::int32_t action, std::int32_t propertyId, const VARIANT& value,
                                       std::int32_t panelId, std::int32_t setId)
{
    return std::make_unique<CQ8Command>(action, CT_SubPageSet, VARIANT::I4(propertyId), value, panelId, 0, 0, 0, 0,
                                        0, 0, setId, 0, 0, 0, 0);
}

}  // namespace

CSubPageSetMgr::CSubPageSetMgr(CSubPageSetEditDlg* editor, CQ7DocManager* documents, CViewController* views,
                               std::int32_t panelId)
    : m_editor(editor), m_documents(documents), m_views(views), m_panelId(panelId)
{
    // A manager without a view controller can still read, but gets no hints, and Run refuses its
    // commands.
    if (m_views != nullptr) m_views->Attach(this);
}

CSubPageSetMgr::~CSubPageSetMgr() = default;

// The caller keeps ownership and destroys the command once this has returned.
HRESULT CSubPageSetMgr::Run(CQ8Command* command)
{
    if (m_views == nullptr) return E_FAIL;
    return m_views->ProcessCommand(command, CViewController::kModeNormal);
}

// Sub-commands are CA_SetValue steps whatever the parent does, so a create, destroy or move can
// carry size changes with it. The parent takes the new command over.
HRESULT CSubPageSetMgr::AddSubCommand(CQ8Command* parent, std::int32_t type, std::int32_t propertyId,
                                      const VARIANT& value, std::int32_t setId) const
{
    if (parent == nullptr) return E_INVALIDARG;
    auto sub = std::make_unique<CQ8Command>(CA_SetValue, type, VARIANT::I4(propertyId), value, m_panelId, 0, 0, 0, 0,
                                            0, 0, setId, 0, 0, 0, 0);
    return parent->AddSubCommand(std::move(sub));
}

HRESULT CSubPageSetMgr::AddSize(CQ8Command* parent, std::int16_t width, std::int16_t height) const
{
    // Set id 0: the document manager gives them the set of the step before.
    HRESULT hr = AddSubCommand(parent, CT_SubPageSet, kPropSubPageSetWidth, VARIANT::I2(width), 0);
    // Height is added only if width was. Callers drop the whole command on failure, so a step
    // never runs with half a size.
    if (hr == S_OK) hr = AddSubCommand(parent, CT_SubPageSet, kPropSubPageSetHeight, VARIANT::I2(height), 0);
    return hr;
}

HRESULT CSubPageSetMgr::CreateSet(const std::string& name, std::int16_t width, std::int16_t height)
{
    try {
        // The set id is 0 because the set does not exist yet; its real id arrives with the
        // VC_HINT_ADD_SUBPAGE_SET hint.
        auto command = SetCommand(CA_Create, kPropSubPageSetName, VARIANT::Bstr(name), m_panelId, 0);
        const HRESULT hr = AddSize(command.get(), width, height);
        if (hr != S_OK) return hr;
        return Run(command.get());
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT CSubPageSetMgr::DeleteSet(std::int32_t setId)
{
    if (setId < 1) return E_INVALIDARG;
    VARIANT name;
    // The name goes into the command as its value, so a set whose name cannot be read is not
    // destroyed.
    const HRESULT read = GetSetProperty(setId, kPropSubPageSetName, &name);
    if (read != S_OK) return read;
    if (name.vt() != VT_BSTR) return E_FAIL;
    try {
        auto command = SetCommand(CA_Destroy, kPropSubPageSetName, name, m_panelId, setId);
        return Run(command.get());
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT CSubPageSetMgr::SetSetProperty(std::int32_t setId, std::int32_t propertyId, const VARIANT& value)
{
    // An empty value is refused here, before a command is built.
    if (setId < 1 || value.IsEmpty()) return E_INVALIDARG;
    try {
        auto command = SetCommand(CA_SetValue, propertyId, value, m_panelId, setId);
        return Run(command.get());
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

// Builds a command on one page of a set. The page id is added as a child of the data item, where
// OnHintObject later reads it as child 0. *out is written only on success, so callers must check
// the result before using it.
HRESULT CSubPageSetMgr::ItemCommand(std::int32_t action, std::int32_t setId, std::int32_t pageId,
                                    const VARIANT& value, std::unique_ptr<CQ8Command>* out) const
{
    auto command = SetCommand(action, kPropSubPageSetItem, value, m_panelId, 0);
    command->SetSubPageSetID(setId);
    VARIANT page = VARIANT::I4(pageId);
    if (command->DataItem() == nullptr) return E_FAIL;
    const HRESULT hr = command->DataItem()->AddChild(new CQ7DataModelItem(kPropSubPageSetItemPageId, &page));
    if (hr != S_OK) return hr;
    *out = std::move(command);
    return S_OK;
}

HRESULT CSubPageSetMgr::AddSubPage(std::int32_t setId, std::int32_t pageId)
{
    // A width of -1 means no size is sent, so the set keeps the one it has.
    return AddFirstSubPage(setId, pageId, -1, -1);
}

// AddFirstSubPage(3, 503, 320, 240) runs one CA_Create for page 503 with two steps that set the
// width to 320 and the height to 240.
HRESULT CSubPageSetMgr::AddFirstSubPage(std::int32_t setId, std::int32_t pageId, std::int16_t width,
                                        std::int16_t height)
{
    if (setId < 1 || pageId < 1) return E_INVALIDARG;
    try {
        std::unique_ptr<CQ8Command> command;
        HRESULT hr = ItemCommand(CA_Create, setId, pageId, VARIANT(), &command);
        // Only the width decides, and 0 counts as a size.
        if (hr == S_OK && width >= 0) hr = AddSize(command.get(), width, height);
        return hr == S_OK ? Run(command.get()) : hr;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT CSubPageSetMgr::RemoveSubPage(std::int32_t setId, std::int32_t pageId, bool last)
{
    if (setId < 1 || pageId < 1) return E_INVALIDARG;
    try {
        std::unique_ptr<CQ8Command> command;
        HRESULT hr = ItemCommand(CA_Destroy, setId, pageId, VARIANT(), &command);
        // A set that loses its last page has no page to take a size from, so it goes to 0 x 0 in
        // the same command.
        if (hr == S_OK && last) hr = AddSize(command.get(), 0, 0);
        return hr == S_OK ? Run(command.get()) : hr;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT CSubPageSetMgr::MoveSubPage(std::int32_t setId, std::int32_t pageId, bool up)
{
    // -1 again leaves the slot size alone; this is the case where the first page stays the same.
    return MoveSubPageWithSize(setId, pageId, up, -1, -1);
}

HRESULT CSubPageSetMgr::MoveSubPageWithSize(std::int32_t setId, std::int32_t pageId, bool up, std::int16_t width,
                                            std::int16_t height)
{
    if (setId < 1 || pageId < 1) return E_INVALIDARG;
    try {
        std::unique_ptr<CQ8Command> command;
        HRESULT hr = ItemCommand(up ? CA_MoveUp : CA_MoveDown, setId, pageId, VARIANT::I4(setId), &command);
        // The new order and the new size go out as one command, so the set's size follows its new
        // first page.
        if (hr == S_OK && width >= 0) hr = AddSize(command.get(), width, height);
        return hr == S_OK ? Run(command.get()) : hr;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT CSubPageSetMgr::Undo()
{
    // S_FALSE means there was nothing to undo, which is not an error.
    if (m_views == nullptr || !CanUndo()) return S_FALSE;
    // The editor's own panel: never a step of another project.
    return m_views->ProcessRequest(VC_HINT_UNDO_LAST_COMMAND, {CTargID(m_panelId, 0, 0)}, 0, 0);
}

HRESULT CSubPageSetMgr::Redo()
{
    if (m_views == nullptr || !CanRedo()) return S_FALSE;
    return m_views->ProcessRequest(VC_HINT_REDO_LAST_COMMAND, {CTargID(m_panelId, 0, 0)}, 0, 0);
}

// True only while the panel's next step to undo is a sub-page set command. If another kind of
// change was made on the panel later, this is false even though older set changes lie beneath it.
bool CSubPageSetMgr::CanUndo() const
{
    std::int32_t type = -1;
    return m_documents != nullptr && m_documents->GetUndoCommandType(&type, m_panelId) == S_OK &&
           type == CT_SubPageSet;
}

bool CSubPageSetMgr::CanRedo() const
{
    std::int32_t type = -1;
    return m_documents != nullptr && m_documents->GetRedoCommandType(&type, m_panelId) == S_OK &&
           type == CT_SubPageSet;
}

// If the lock state cannot be read, the panel counts as not locked.
bool CSubPageSetMgr::IsPanelLocked() const
{
    VARIANT_BOOL locked = VARIANT_FALSE;
    return m_documents != nullptr && m_documents->GetLockEdits(m_panelId, &locked) == S_OK &&
           locked == VARIANT_TRUE;
}

// Returns 1 for a used name and 0 for a free one. Both are success codes, so SUCCEEDED cannot tell
// them apart and callers have to compare the value.
HRESULT CSubPageSetMgr::IsNameUsed(const std::string& name) const
{
    if (name.empty()) return E_INVALIDARG;
    // The names come from m_sets, which LoadSets fills and the hints keep up to date.
    for (const auto& [id, record] : m_sets)
        if (EqualIgnoringCase(record.name, name)) return 1;
    return 0;
}

HRESULT CSubPageSetMgr::GetSetProperty(std::int32_t setId, std::int32_t propertyId, VARIANT* out) const
{
    if (m_documents == nullptr) return E_FAIL;
    return m_documents->GetSubPageSetProperty(m_panelId, setId, propertyId, out);
}

// If reading stops at some item, the pages found before it stay in the vector along with the
// error; FillSubPageList lists them without testing the result.
HRESULT CSubPageSetMgr::GetSetPages(std::int32_t setId, std::vector<std::int32_t>* pages) const
{
    if (pages == nullptr) return E_INVALIDARG;
    pages->clear();
    if (m_documents == nullptr) return E_FAIL;
    VARIANT count;
    HRESULT hr = m_documents->GetSubPageSetItemCount(m_panelId, setId, &count);
    if (hr != S_OK) return hr;
    const std::int32_t n = Number(count);
    for (std::int32_t i = 0; i < n; ++i) {
        VARIANT page;
        hr = m_documents->GetSubPageSetItemPageID(m_panelId, setId, i, &page);
        if (hr != S_OK) return hr;
        pages->push_back(Number(page));
    }
    return S_OK;
}

HRESULT CSubPageSetMgr::LoadSets()
{
    // Cleared before anything can fail, so no set from an earlier load is left behind. A failure
    // half way keeps the sets read so far.
    m_sets.clear();
    if (m_documents == nullptr) return E_FAIL;
    std::int32_t count = 0;
    HRESULT hr = m_documents->GetSubPageSetCount(m_panelId, &count);
    if (hr != S_OK) return hr;
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t id = 0;
        hr = m_documents->GetSubPageSetIdByIndex(m_panelId, i, &id);
        if (hr != S_OK) return hr;
        VARIANT name;
        hr = GetSetProperty(id, kPropSubPageSetName, &name);
        if (hr != S_OK) return hr;
        SetRecord record;
        record.id = id;
        record.name = name.vt() == VT_BSTR ? name.bstrVal() : std::string();
        m_sets[id] = record;
    }
    return S_OK;
}

HRESULT CSubPageSetMgr::GetSubPages(std::vector<std::pair<std::int32_t, std::string>>* pages,
                                    bool subPagesOnly) const
{
    if (pages == nullptr) return E_INVALIDARG;
    pages->clear();
    if (m_documents == nullptr) return E_FAIL;
    std::vector<CPageFileList> popups;
    const HRESULT hr = m_documents->GetPopupPageList(m_panelId, &popups, VARIANT_FALSE, VARIANT_FALSE);
    if (hr != S_OK) return hr;
    for (const CPageFileList& entry : popups) {
        // With subPagesOnly off, popups of other types are listed too.
        if (subPagesOnly && entry.PopupType() != kSubPagePopupType) continue;
        pages->emplace_back(entry.EntryPageID(), entry.EntryName());
    }
    return S_OK;
}

HRESULT CSubPageSetMgr::GetCandidatePages(std::vector<std::pair<std::int32_t, std::string>>* pages,
                                          std::int32_t subPagesOnly)
{
    return GetSubPages(pages, subPagesOnly != 0);
}

// Opens a page so that its data can be read. It goes straight to the document manager, and the
// command's own result takes precedence over what Execute returned.
HRESULT CSubPageSetMgr::LoadPage(std::int32_t pageId)
{
    if (m_documents == nullptr) return E_FAIL;
    VARIANT name;
    m_documents->GetProperty(kPropPageName, &name, m_panelId, pageId, 0, 0, -1, 0);
    try {
        CQ8Command open(CA_Open, pageId < kFirstPopupPageId ? CT_Page : CT_PopupPage, VARIANT::I4(kPropPageName), name,
                        m_panelId, pageId, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        const HRESULT hr = m_documents->Execute(&open);
        std::int32_t result = 0;
        if (open.GetResult(&result) == S_OK) return result;
        return hr;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

// The first request for a page reads its width, height and popup name together into m_pages, and
// later requests are answered from there. kPropPageName and kPropPagePopupName both give the popup
// name.
HRESULT CSubPageSetMgr::GetPageProperty(std::int32_t pageId, std::int32_t propertyId, VARIANT* value)
{
    if (m_documents == nullptr || m_panelId < 1) return E_FAIL;
    if (pageId < 1 || value == nullptr) return E_INVALIDARG;
    if (propertyId != kPropPageName && propertyId != kPropPagePopupName && propertyId != kPropPageWidth &&
        propertyId != kPropPageHeight)
        return E_INVALIDARG;
    auto found = m_pages.find(pageId);
    if (found == m_pages.end()) {
        try {
            CQ7DataModelItem root(0);
            HRESULT hr = m_documents->WriteObjectData(&root, m_panelId, pageId, 0, 0);
            // On a result of 1 the page is opened and read once more. There is no second retry: if
            // that read fails, its error is returned.
            if (hr == 1) {
                const HRESULT loaded = LoadPage(pageId);
                if (FAILED(loaded)) return loaded;
                // Drops whatever the first attempt wrote, so that child 0 below comes from the
                // second one.
                root.RemoveAllChildren(true);
                hr = m_documents->WriteObjectData(&root, m_panelId, pageId, 0, 0);
            }
            if (FAILED(hr)) return hr;
            // The root is just a container, and the page is expected as its first child.
            const CQ7DataModelItem* page = root.ChildAt(0);
            if (page == nullptr || page->PropertyId() != kPropPagePage) return E_FAIL;
            PageRecord record;
            if (const CQ7DataModelItem* w = page->FindChild(kPropPageWidth))
                record.width = static_cast<std::int16_t>(Number(w->Value()));
            if (const CQ7DataModelItem* h = page->FindChild(kPropPageHeight))
                record.height = static_cast<std::int16_t>(Number(h->Value()));
            if (const CQ7DataModelItem* n = page->FindChild(kPropPagePopupName); n && n->Value().vt() == VT_BSTR)
                record.name = n->Value().bstrVal();
            // Stored only after a complete read, so a page that failed is tried again at the next
            // request.
            found = m_pages.emplace(pageId, record).first;
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
    }
    const PageRecord& page = found->second;
    if (propertyId == kPropPageWidth) *value = VARIANT::I2(page.width);
    else if (propertyId == kPropPageHeight) *value = VARIANT::I2(page.height);
    else *value = VARIANT::Bstr(page.name);
    return S_OK;
}

// S_OK means the check is still due and S_FALSE that it is done. Both pass SUCCEEDED, so compare
// with S_OK.
HRESULT CSubPageSetMgr::NeedsVerification(std::int32_t setId) const
{
    const auto found = m_sets.find(setId);
    if (found == m_sets.end()) return E_INVALIDARG;
    return found->second.verified ? S_FALSE : S_OK;
}

// Brings the stored slot size in line with the set's first page. For a 320 x 240 set whose first
// page is 320 x 200, the width is skipped and one command sets the height to 200. A set without
// pages is only marked as verified. An error return leaves the mark unset, so the next selection
// checks again.
HRESULT CSubPageSetMgr::VerifySlotSize(std::int32_t setId)
{
    const auto found = m_sets.find(setId);
    if (found == m_sets.end()) return E_INVALIDARG;
    std::vector<std::int32_t> pages;
    HRESULT hr = GetSetPages(setId, &pages);
    if (hr != S_OK) return hr;
    if (!pages.empty()) {
        VARIANT pageWidth, pageHeight;
        if (GetPageProperty(pages.front(), kPropPageWidth, &pageWidth) != S_OK ||
            GetPageProperty(pages.front(), kPropPageHeight, &pageHeight) != S_OK)
            return E_FAIL;
        for (const auto& [setProperty, pageValue] :
             {std::pair{kPropSubPageSetWidth, pageWidth}, std::pair{kPropSubPageSetHeight, pageHeight}}) {
            VARIANT current;
            hr = GetSetProperty(setId, setProperty, &current);
            if (hr != S_OK) return hr;
            if (Number(current) == Number(pageValue)) continue;
            try {
                auto command = SetCommand(CA_SetValue, setProperty, pageValue, m_panelId, setId);
                // Keeps this automatic correction from becoming a step the user would have to
                // undo.
                command->SetUndoable(VARIANT_FALSE);
                Run(command.get());
            } catch (const std::bad_alloc&) {
                return E_OUTOFMEMORY;
            }
        }
    }
    // The record may have gone meanwhile (a hint of the commands above).
    const auto still = m_sets.find(setId);
    // Looked up again because the iterator found at the top would dangle if a hint had erased the
    // record.
    if (still != m_sets.end()) still->second.verified = true;
    return S_OK;
}

// Receives the hints for executed commands and passes on those about sets of this panel. m_sets is
// updated before the editor is called, because the editor asks the manager about the set while
// handling the call.
void CSubPageSetMgr::OnHintObject(CViewControllerObservable*, std::int32_t hint, const CQ8Command* command,
                                  std::int32_t, std::int32_t)
{
    if (command == nullptr || m_editor == nullptr || command->Type() != CT_SubPageSet) return;
    std::int32_t panelId = 0;
    // Other panels' commands arrive here too and must not touch this editor.
    if (command->GetPanelID(&panelId) != S_OK || panelId != m_panelId) return;
    std::int32_t setId = 0;
    const CQ7DataModelItem* item = command->DataItem();
    if (command->GetSubPageSetID(&setId) != S_OK || setId < 1 || item == nullptr) return;
    const std::int32_t property = item->PropertyId();
    // Packs the page above the set id: page 503 in set 3 gives 0x01F70003. The child has to be
    // VT_I4, as ItemCommand makes it; otherwise the page is 0.
    const auto pageOf = [&] {
        const CQ7DataModelItem* child = item->ChildAt(0);
        const std::int32_t page = child != nullptr && child->Value().vt() == VT_I4 ? child->Value().lVal() : 0;
        return (page << 16) | (setId & 0xFFFF);
    };
    switch (hint) {
    case VC_HINT_SETVALUE:
        if (property == kPropSubPageSetName) {
            VARIANT name;
            if (auto found = m_sets.find(setId);
                found != m_sets.end() && GetSetProperty(setId, kPropSubPageSetName, &name) == S_OK &&
                name.vt() == VT_BSTR)
                found->second.name = name.bstrVal();
            // The flag is combined with the id, which has to fit in 16 bits for the editor to
            // separate them again.
            m_editor->OnUpdateSetList(setId | kSetSelect);
        } else if (property == kPropSubPageSetWidth || property == kPropSubPageSetHeight) {
            m_editor->OnSetSizeChanged(setId, property);
        }
        return;
    case VC_HINT_ADD_SUBPAGE_SET:
        if (property == kPropSubPageSetName) {
            // A set already known is ignored, so a repeated hint does not add it twice.
            if (m_sets.count(setId) != 0) return;
            VARIANT name;
            SetRecord record;
            record.id = setId;
            if (GetSetProperty(setId, kPropSubPageSetName, &name) == S_OK && name.vt() == VT_BSTR)
                record.name = name.bstrVal();
            // Stored before the calls below, as OnUpdateSetList selects the set and
            // NeedsVerification would not find it otherwise.
            m_sets[setId] = record;
            // This closes the name dialog and turns New on again before the next call adds and
            // selects the row.
            m_editor->OnSetCreated(setId);
            m_editor->OnUpdateSetList(setId | kSetSelect);
        } else if (property == kPropSubPageSetItem) {
            m_editor->OnSubPageAdded(pageOf());
        }
        return;
    case VC_HINT_REMOVE_SUBPAGE_SET:
        if (property == kPropSubPageSetName) {
            // The record goes first, so the name is free again by the time the editor reacts.
            m_sets.erase(setId);
            m_editor->OnSetDeleted(setId);
            m_editor->OnUpdateSetList(setId | kSetRemoved);
        } else if (property == kPropSubPageSetItem) {
            m_editor->OnSubPageRemoved(pageOf());
        }
        return;
    case VC_HINT_SUBPAGE_SET_PAGES_CHANGE:
        // Only a move within a set is handled here. The editor ignores the first argument and
        // finds the page's new row by refilling its list.
        if (property == kPropSubPageSetItem) m_editor->OnSubPageMoved(command->Action() == CA_MoveUp ? 5 : 9, pageOf());
        return;
    default: return;
    }
}

}  // namespace Ravlin5
