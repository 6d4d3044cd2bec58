/*
 * Keeps one grabbed property tree of a page or button, together with its source target, and paints
 * its ticked entries onto other targets. Grab reads the tree from the document manager and passes
 * it to SetGrabbed, which stores it, refills the paint folder with the resource files it names and
 * tells the observers. Paint groups the targets by panel and holder, copies the ticked entries
 * into one command per group and runs them as a single composite, then reports the properties that
 * did not take. The root item's property ID, panel or button, decides in each step where the
 * entries are found. The clipboard owns the tree, while the document manager, view controller and
 * observers are borrowed and must outlive their use here.
 */
#include "ui/tools/paintcore/CPropertyClipboard.h"

#include "model/command/Q8Command.h"
#include "model/core/CQ7DMPreferences.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/CUserPrompt.h"
#include "model/core/PropertyDictionary.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/resources/CQ7PPF.h"
#include "model/resources/QXDMUtil.h"
#include "platform/file/FilePaths.h"
#include "platform/workdir/CWorkFolder.h"
#include "ui/tools/paintcore/CPropertyClipboardObserver.h"
#include "ui/viewctl/CViewController.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr std::int32_t kFirstPopupPageId = 502;
// Holder IDs from here on count as pages again in HolderType, and ReportLine leaves out type,
// position and size lines for them.
constexpr std::int32_t kFirstHolderId = 1002;
// A resource name starting with this byte is no file name: CopyResourceFile has the document
// manager write the image instead of copying a file.
constexpr char kDynamicImageMark = '\x04';
// "Video Fill" values: none, streaming video.
constexpr std::int16_t kVideoNone = 0;
constexpr std::int16_t kVideoStreaming = 100;

// The tick is kept in the item's second value. An empty value or one of another type counts as not
// ticked.
bool Ticked(const CQ7DataModelItem& item)
{
    return item.SecondValue().vt() == VT_BOOL && item.SecondValue().boolVal() == VARIANT_TRUE;
}

// The paint command's holder type: popup pages 502 to 1001, else a page or
// an external-button holder.
std::int32_t HolderType(std::int32_t holderId)
{
    // At the borders: 501 is a page, 502 and 1001 are popup pages, 1002 is a page type again.
    return holderId >= kFirstPopupPageId && holderId < kFirstHolderId ? CT_PopupPage : CT_Page;
}

// Shows the wait cursor for the length of a scope, so each early return and exception in Grab and
// Paint takes it down again. It keeps a reference to the callback, which must therefore outlive
// the object; an empty callback is skipped.
class WaitCursor {
public:
    explicit WaitCursor(const std::function<void(bool)>& show) : m_show(show)
    {
        if (m_show) m_show(true);
    }
    ~WaitCursor()
    {
        if (m_show) m_show(false);
    }

private:
    const std::function<void(bool)>& m_show;
};

}  // namespace

CPropertyClipboard::CPropertyClipboard(CQ7DocManager* docManager, CViewController* viewController)
    : m_docManager(docManager), m_viewController(viewController)
{
}

// Observers still attached are told a last time, with a null tree and a cleared source, so they
// can let go of the tree pointer. Emptying the paint folder asks the document manager for its
// path, so that manager must still exist here.
CPropertyClipboard::~CPropertyClipboard()
{
    if (m_tree) {
        m_tree.reset();
        m_source = CTargID();
        m_source.SetPageID(0, 0);
        EmptyPaintFolder();
        Notify();
    }
    m_observers.clear();
}

void CPropertyClipboard::Attach(CPropertyClipboardObserver* observer)
{
    if (!observer) return;
    // Detaching first keeps each observer in the list once; attaching again only moves it to the
    // end. The list does not own its entries, so an observer has to detach before it is destroyed.
    Detach(observer);
    m_observers.push_back(observer);
}

void CPropertyClipboard::Detach(CPropertyClipboardObserver* observer)
{
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

void CPropertyClipboard::Notify()
{
    // An observer may detach itself while it is told.
    const std::vector<CPropertyClipboardObserver*> observers = m_observers;
    // The loop runs over the copy, but the live list is asked before each call. An observer
    // detached by an earlier one is skipped, and one attached during the round is first told at
    // the next change.
    for (CPropertyClipboardObserver* observer : observers)
        if (std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end())
            observer->OnPropertyClipboardChanged(m_tree.get(), m_source);
}

// The tree stays owned by the clipboard, and the pointer is good only until the next SetGrabbed or
// the destructor. With nothing grabbed, the result is S_FALSE and a null tree.
HRESULT CPropertyClipboard::GetGrabbed(CQ7DataModelItem** tree, CTargID* source) const
{
    if (!tree) return E_INVALIDARG;
    *tree = m_tree.get();
    if (source) *source = m_source;
    return m_tree ? S_OK : S_FALSE;
}

// An empty string stands for "no folder", whatever the reason; CopyResourceFile then fails and
// EmptyPaintFolder does nothing. The preference is read anew on each call.
std::string CPropertyClipboard::PaintFolder() const
{
    if (!m_docManager) return {};
    VARIANT folder;
    if (m_docManager->GetPreferences().GetPaintFolder(&folder) != S_OK || folder.vt() != VT_BSTR) return {};
    return folder.bstrVal();
}

// ---- Grab ---------------------------------------------------------------------

HRESULT CPropertyClipboard::Grab(const CTargID& target)
{
    const std::int32_t panelId = target.PanelID();
    const std::int32_t pageId = target.PageID();
    if (panelId <= 0 || pageId <= 0 || !m_docManager) return E_INVALIDARG;
    WaitCursor wait(m_waitCursor);
    // An item ID, when there is one, names the holder instead of the page ID; Paint picks the
    // holder of its targets by the same rule. Button 0 means the holder itself is grabbed.
    const std::int32_t holder = target.ItemID() > 0 ? target.ItemID() : pageId;
    const std::int32_t button = target.ButtonID();
    std::unique_ptr<CQ7DataModelItem> root;
    try {
        // A button gives Button > State items, a page gives Panel > Page > State.
        // CopyResourcesToPaintFolder and Paint tell the two apart by this root ID.
        root = std::make_unique<CQ7DataModelItem>(button != 0 ? kPropButtonButton : kPropPanelPanel);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    HRESULT hr = m_docManager->WriteObjectData(root.get(), panelId, holder, button, 0);
    if (hr != S_OK) return hr;
    CQ7DataModelItem* owner = root.get();
    std::int32_t states = 1;
    if (button != 0) {
        VARIANT count;
        m_docManager->GetProperty(kPropButtonStateCount, &count, panelId, holder, button, 0, -1, 0);
        // A count that does not come back as a 16-bit integer is taken as one state; a page has
        // one state in any case.
        states = count.vt() == VT_I2 ? count.iVal() : 1;
    } else {
        owner = root->ChildCount() > 0 ? root->ChildAt(0) : nullptr;
        if (!owner || owner->PropertyId() != kPropPagePage) return E_FAIL;
        // The page writer may bring its own state along: the grab's state
        // item is the one written below.
        for (CQ7DataModelItem* own = owner->FindChild(kPropStateState); own; own = owner->FindChild(kPropStateState))
            owner->RemoveChild(own, true);
    }
    // A button's writer may also have added states. CopyChosen numbers states by their place in
    // the list, so a leftover one would shift the numbers of those written below.
    if (button != 0)
        for (CQ7DataModelItem* own = owner->FindChild(kPropStateState); own; own = owner->FindChild(kPropStateState))
            owner->RemoveChild(own, true);
    for (std::int32_t n = 1; n <= states; ++n) {
        auto state = std::make_unique<CQ7DataModelItem>(kPropStateState);
        hr = m_docManager->WriteObjectData(state.get(), panelId, holder, button, n);
        // A failure here or earlier leaves the previous grab untouched, because m_tree is replaced
        // only by SetGrabbed at the end.
        if (hr != S_OK) return hr;
        // A writer that put its own "State" item under ours: take its items.
        if (state->ChildCount() == 1 && state->ChildAt(0)->PropertyId() == kPropStateState) {
            CQ7DataModelItem* inner = state->ChildAt(0);
            // The inner item is taken out without being destroyed and must leave its parent before
            // reset, which destroys that parent.
            state->RemoveChild(inner, false);
            state.reset(inner);
        }
        owner->AddChild(state.release());
    }
    return SetGrabbed(target, std::move(root));
}

// Replaces the grab and takes ownership of the tree; refused arguments leave the old grab in
// place. The tree and source must be set before the files are copied, since the copying reads
// both.
HRESULT CPropertyClipboard::SetGrabbed(const CTargID& target, std::unique_ptr<CQ7DataModelItem> tree)
{
    if (!tree || target.PanelID() <= 0 || target.PageID() <= 0) return E_INVALIDARG;
    m_tree = std::move(tree);
    std::int32_t fields[8];
    target.GetFields(fields);
    m_source.SetFields(fields);
    const HRESULT copied = CopyResourcesToPaintFolder();
    // Observers are told even when copying failed: the new tree is already in place and stays so,
    // and the failure goes to the caller.
    Notify();
    return copied;
}

// Empties the paint folder and fills it with the files named by the current tree, so files of an
// earlier grab do not pile up. The first failed copy ends the walk, and the files copied until
// then remain.
HRESULT CPropertyClipboard::CopyResourcesToPaintFolder()
{
    if (!m_tree) return E_INVALIDARG;
    const CQ7DataModelItem* start = nullptr;
    if (m_tree->PropertyId() == kPropPanelPanel)
        start = m_tree->FindChild(kPropPagePage);
    else if (m_tree->PropertyId() == kPropButtonButton)
        start = m_tree.get();
    // Checked before the folder is emptied, so a tree without a usable root leaves the files there
    // alone.
    if (!start) return E_INVALIDARG;
    EmptyPaintFolder();
    const std::int32_t panelId = m_source.PanelID();
    auto copy = [&](const CQ7DataModelItem& item) {
        const HRESULT hr = CopyResourceFile(panelId, item.PropertyId(), item.Value());
        // S_FALSE only says that the item names no file, which holds for ordinary properties, so
        // the walk goes on.
        return hr == S_FALSE ? S_OK : hr;
    };
    for (std::int32_t i = 0; i < start->ChildCount(); ++i) {
        const CQ7DataModelItem* child = start->ChildAt(i);
        if (!child) continue;
        if (child->PropertyId() != kPropStateState) {
            if (const HRESULT hr = copy(*child); hr != S_OK) return hr;
            continue;
        }
        for (std::int32_t s = 0; s < child->ChildCount(); ++s) {
            const CQ7DataModelItem* entry = child->ChildAt(s);
            if (!entry) continue;
            if (const HRESULT hr = copy(*entry); hr != S_OK) return hr;
            // A file name may also sit one level below a state entry, so the entry's children are
            // tried as well.
            for (std::int32_t b = 0; b < entry->ChildCount(); ++b)
                if (const CQ7DataModelItem* part = entry->ChildAt(b))
                    if (const HRESULT hr = copy(*part); hr != S_OK) return hr;
        }
    }
    return S_OK;
}

// S_OK means a file was written and S_FALSE that there was nothing to copy: another property, a
// value that is no string, or an empty name. A failure code means that a named file could not be
// brought over.
HRESULT CPropertyClipboard::CopyResourceFile(std::int32_t sourcePanelId, std::int32_t propertyId, const VARIANT& value)
{
    if (propertyId != kPropButtonTouchMap && propertyId != kPropStateTintmaskImage && propertyId != kPropStateSound &&
        propertyId != kPropBitmapBitmap)
        return S_FALSE;
    if (value.vt() != VT_BSTR || value.bstrVal().empty()) return S_FALSE;
    const std::string paintFolder = PaintFolder();
    if (paintFolder.empty() || !m_docManager) return E_FAIL;
    const std::string& name = value.bstrVal();
    // Tested before the plain-name check, because a marked name goes to the document manager and
    // is not joined to a path here. The name is known to be non-empty at this point, so its first
    // character can be read.
    if (name[0] == kDynamicImageMark) return m_docManager->WriteDynamicImageFile(sourcePanelId, name, paintFolder);

    VARIANT location;
    m_docManager->GetProperty(kPropMapResourceLocation, &location, sourcePanelId, 0, 0, 0, -1, 0);
    if (location.vt() != VT_BSTR || location.bstrVal().empty()) return E_FAIL;
    std::string source, target;
    // Names from the project become path elements only as plain names inside
    // their folders.
    if (!IsPlainName(name) || MakeConfinedPath(location.bstrVal(), name, &source) != S_OK ||
        MakeConfinedPath(paintFolder, name, &target) != S_OK)
        return E_FAIL;
    // The leading :: picks the free function; without it the name would find this member function.
    // The finished copy is then limited to reading and writing by its owner.
    if (::CopyResourceFile(source, target, false) != S_OK) return E_FAIL;
    ::chmod(target.c_str(), 0600);
    return S_OK;
}

void CPropertyClipboard::EmptyPaintFolder()
{
    const std::string folder = PaintFolder();
    // Only our own private working folder is emptied, never an empty or
    // root path; EmptyFolder removes links as links.
    if (folder.empty() || folder == "/" || CheckPrivateFolder(folder) != S_OK) return;
    EmptyFolder(folder);
}

// ---- Paint --------------------------------------------------------------------

HRESULT CPropertyClipboard::AdjustVideoFill(std::int32_t sourcePanel, std::int32_t targetPanel,
                                            std::int32_t propertyId, VARIANT* value) const
{
    // Changes only a video fill that goes to a different panel, where the source's video input may
    // not exist. Every other value passes unchanged.
    if (sourcePanel == targetPanel || propertyId != kPropStateVideoFill || !value) return S_OK;
    VARIANT typeName;
    HRESULT hr = m_docManager->GetProperty(kPropPanelPanelType, &typeName, targetPanel, 0, 0, 0, -1, 0);
    // A panel type that cannot be read ends the copy with a real error: a success code that still
    // brought no string is turned into E_FAIL.
    if (typeName.vt() != VT_BSTR) return FAILED(hr) ? hr : E_FAIL;
    std::string name = typeName.bstrVal();
    CQ7PPF type;
    hr = m_docManager->FindPanelType(&name, &type, VARIANT_FALSE);
    if (hr != S_OK) return FAILED(hr) ? hr : E_FAIL;
    VARIANT inputs, wireless, streaming;
    type.GetVideoInputs(&inputs, 0);
    type.GetWirelessVideoInputCount(&wireless, 0);
    type.GetStreamingVideoCapable(&streaming, 0);
    // A count that is missing or of another type is taken as 0, so the target then offers no such
    // inputs.
    const auto number = [](const VARIANT& v) -> std::int32_t {
        if (v.vt() == VT_I2) return v.iVal();
        if (v.vt() == VT_I4) return v.lVal();
        return 0;
    };
    const bool canStream = streaming.vt() == VT_BOOL && streaming.boolVal() == VARIANT_TRUE;
    // The conversion works on a copy, so a fill that is kept also keeps its own variant type. A
    // value that cannot be converted is passed on as it is.
    VARIANT current = *value;
    if (CoerceVariantToType(VT_I2, &current) != S_OK) return S_OK;
    const std::int32_t fill = current.iVal();
    // Streaming has to be tested first, as its value of 100 is not an input number and would
    // otherwise be compared with the input count.
    if (fill == kVideoStreaming) {
        if (!canStream) *value = VARIANT::I2(kVideoNone);
    } else if (fill > number(inputs) + number(wireless)) {
        *value = VARIANT::I2(kVideoNone);
    }
    return S_OK;
}

HRESULT CPropertyClipboard::CopyOne(const CQ7DataModelItem& item, CQ7DataModelItem* container,
                                    std::int32_t sourcePanel, std::int32_t targetPanel) const
{
    // Bitmaps go through the item's copy constructor instead of being rebuilt from the value. That
    // brings the second value along, so the tick is cleared. The items built further down never
    // receive a tick.
    if (item.PropertyId() == kPropStateBitmaps) {
        auto* whole = new CQ7DataModelItem(item);
        whole->SetSecondValue(VARIANT());
        return container->AddChild(whole);
    }
    VARIANT value = item.Value();
    if (sourcePanel != targetPanel) {
        const HRESULT hr = AdjustVideoFill(sourcePanel, targetPanel, item.PropertyId(), &value);
        if (hr != S_OK) return hr;
    }
    auto* copy = new CQ7DataModelItem(item.PropertyId());
    // An empty value is left unset on the copy rather than written as an empty one.
    if (!value.IsEmpty()) copy->SetValue(&value);
    container->AddChild(copy);
    // Application parameters keep their content in child items, which the plain copy above does
    // not take along, so two more levels are rebuilt here. The list ends at the first child that
    // is not a parameter.
    if (item.PropertyId() == kPropPageAppParameters) {
        for (std::int32_t i = 0; i < item.ChildCount(); ++i) {
            const CQ7DataModelItem* parameter = item.ChildAt(i);
            if (!parameter || parameter->PropertyId() != kPropPageAppParameter) break;
            VARIANT text = parameter->Value();
            auto* added = new CQ7DataModelItem(kPropPageAppParameter);
            if (!text.IsEmpty()) added->SetValue(&text);
            copy->AddChild(added);
            for (std::int32_t c = 0; c < parameter->ChildCount(); ++c) {
                const CQ7DataModelItem* part = parameter->ChildAt(c);
                // Only the type and value parts of a parameter are taken; other children are
                // skipped without ending the loop.
                if (!part || (part->PropertyId() != kPropPageAppParameterType &&
                              part->PropertyId() != kPropPageAppParameterValue))
                    continue;
                VARIANT partValue = part->Value();
                auto* partCopy = new CQ7DataModelItem(part->PropertyId());
                if (!partValue.IsEmpty()) partCopy->SetValue(&partValue);
                added->AddChild(partCopy);
            }
        }
    }
    return S_OK;
}

HRESULT CPropertyClipboard::CopyChosen(const CQ7DataModelItem& source, CQ7DataModelItem* container,
                                       std::int32_t sourcePanel, std::int32_t targetPanel) const
{
    std::int32_t stateNumber = 0;
    // A list property can span several items of the same ID. Once a ticked item is copied, later
    // items with that ID follow even without a tick, until an item with another ID is copied or a
    // state comes in between. With A ticked, A unticked and B unticked, both A items are copied
    // and B is not; an unticked A ahead of the ticked one stays out.
    std::int32_t lastCopied = -1;
    for (std::int32_t i = 0; i < source.ChildCount(); ++i) {
        const CQ7DataModelItem* child = source.ChildAt(i);
        if (!child || child->PropertyId() == 0) continue;
        if (child->PropertyId() == kPropStateState) {
            // Every state travels with its number, ticked or not, so that
            // the target's states keep their numbering.
            auto* state = new CQ7DataModelItem(kPropStateState);
            container->AddChild(state);
            // The number is the state's place among the source's states, counted from 1.
            VARIANT number = VARIANT::I4(++stateNumber);
            state->AddChild(new CQ7DataModelItem(kPropStateNumber, &number));
            std::int32_t lastInState = -1;
            for (std::int32_t s = 0; s < child->ChildCount(); ++s) {
                const CQ7DataModelItem* entry = child->ChildAt(s);
                // The state's own number entry is left out, because a fresh one was added above
                // and the state would otherwise carry two.
                if (!entry || entry->PropertyId() == 0 || entry->PropertyId() == kPropStateNumber) continue;
                if (!Ticked(*entry) && entry->PropertyId() != lastInState) continue;
                const HRESULT hr = CopyOne(*entry, state, sourcePanel, targetPanel);
                if (hr != S_OK) return hr;
                lastInState = entry->PropertyId();
            }
            // A state interrupts the run, so an unticked item after it does not count as belonging
            // to one copied before it.
            lastCopied = -1;
            continue;
        }
        if (!Ticked(*child) && child->PropertyId() != lastCopied) continue;
        const HRESULT hr = CopyOne(*child, container, sourcePanel, targetPanel);
        if (hr != S_OK) return hr;
        lastCopied = child->PropertyId();
    }
    return S_OK;
}

HRESULT CPropertyClipboard::BuildGroupCommand(const CQ7DataModelItem& source, std::int32_t sourceKind,
                                              std::int32_t sourcePanel, std::int32_t panelId, std::int32_t holderId,
                                              const std::vector<std::int32_t>& buttons,
                                              std::unique_ptr<CQ8Command>* out) const
{
    // Makes the paint command for one holder: the source panel goes into the value list, the
    // button IDs into the second list and the ticked entries into the data item. On failure *out
    // is not set and the half-built command is released.
    auto command = std::make_unique<CQ8Command>(CA_PaintProperties, HolderType(holderId), VARIANT::I4(kPropPagePage),
                                                VARIANT(), panelId, holderId, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    command->SetValueList(VARIANT::I4(sourcePanel));
    // A group that targets the page itself has no buttons, and its second list stays unset.
    if (!buttons.empty()) {
        auto array = SafeArrayCreateVector(VT_I4, 0, static_cast<std::uint32_t>(buttons.size()));
        if (!array) return E_OUTOFMEMORY;
        for (std::size_t i = 0; i < buttons.size(); ++i) array->At(i) = VARIANT::I4(buttons[i]);
        command->SetSecondValueList(VARIANT::Array(std::move(*array)));
    }
    CQ7DataModelItem* page = command->DataItem();
    if (!page) {
        command->SetDataItem(std::make_unique<CQ7DataModelItem>(kPropPagePage));
        page = command->DataItem();
    }
    CQ7DataModelItem* container = page;
    // Entries grabbed from a button go under a Button item inside the page item, those from a page
    // directly into the page item. The button item is attached before it is filled, so an early
    // return does not leak it.
    if (sourceKind == kPropButtonButton) {
        container = new CQ7DataModelItem(kPropButtonButton);
        page->AddChild(container);
    }
    const HRESULT hr = CopyChosen(source, container, sourcePanel, panelId);
    if (hr != S_OK) return hr;
    *out = std::move(command);
    return S_OK;
}

HRESULT CPropertyClipboard::Paint(const std::vector<CTargID>& targets)
{
    // Cleared first, so that after a refused or failed paint the report of an earlier one is not
    // taken for its own.
    m_lastReport.clear();
    if (targets.empty() || !m_tree) return S_FALSE;
    const CQ7DataModelItem* source = nullptr;
    std::int32_t kind = 0;
    if (m_tree->PropertyId() == kPropPanelPanel) {
        source = m_tree->FindChild(kPropPagePage);
        kind = kPropPagePage;
    } else if (m_tree->PropertyId() == kPropButtonButton) {
        source = m_tree.get();
        kind = kPropButtonButton;
    }
    if (!source || !m_viewController) return E_INVALIDARG;
    WaitCursor wait(m_waitCursor);
    const std::int32_t sourcePanel = m_source.PanelID();

    // One group becomes one command. The buttons flag keeps a page and the buttons on it apart
    // although they share panel and holder: page 1 plus its buttons 3 and 5 give two groups, one
    // without IDs and one with 3 and 5.
    struct Group {
        std::int32_t panelId;
        std::int32_t holderId;
        bool buttons;
        std::vector<std::int32_t> buttonIds;
    };
    std::vector<Group> groups;
    for (const CTargID& target : targets) {
        const std::int32_t holder = target.ItemID() > 0 ? target.ItemID() : target.PageID();
        const bool isButton = target.ButtonID() > 0;
        auto group = std::find_if(groups.begin(), groups.end(), [&](const Group& g) {
            return g.panelId == target.PanelID() && g.holderId == holder && g.buttons == isButton;
        });
        if (group == groups.end()) {
            groups.push_back({target.PanelID(), holder, isButton, {}});
            group = std::prev(groups.end());
        }
        if (isButton) group->buttonIds.push_back(target.ButtonID());
    }

    std::unique_ptr<CQ8Command> composite;
    try {
        for (const Group& group : groups) {
            std::unique_ptr<CQ8Command> command;
            const HRESULT hr = BuildGroupCommand(*source, kind, sourcePanel, group.panelId, group.holderId,
                                                 group.buttonIds, &command);
            // All commands are built before any is run, so a group that cannot be built stops the
            // paint before anything is changed.
            if (hr != S_OK) return hr;
            // The first group's command doubles as the composite and the others become its
            // subcommands, which is why BuildReport looks at the command itself as well as at its
            // subcommands.
            if (!composite)
                composite = std::move(command);
            else
                composite->AddSubCommand(std::move(command));
        }
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    // There is at least one group here, because an empty target list returned at the top, so the
    // composite is set.
    composite->SetNameIfEmpty(kCommandName);
    const HRESULT hr = m_viewController->ProcessCommand(composite.get(), 2);
    if (hr != S_OK) return hr;
    // The report reads the results held by the commands and therefore has to follow
    // ProcessCommand.
    m_lastReport = BuildReport(*composite, targets.size() > 1);
    if (!m_lastReport.empty()) ShowUserMessage(m_lastReport, MB_ICONWARNING);
    return S_OK;
}

// Gives the line for one command, or an empty string when there is nothing to tell: an action
// other than setting a value, a result of 0, or one of the cases left out below.
std::string CPropertyClipboard::ReportLine(const CQ8Command& command, bool severalTargets) const
{
    std::int32_t result = 0;
    command.GetResult(&result);
    if (command.Action() != CA_SetValue) return {};
    if (result == 0) return {};
    const std::int32_t id = command.DataItem() ? command.DataItem()->PropertyId() : 0;
    // A command carries its holder either as a page ID or as a popup page ID; the popup ID is used
    // when the page ID is 0.
    const std::int32_t holder = command.PageID() != 0 ? command.PageID() : command.PopupPageID();
    // Result 1 is passed over for the button type and touch style only; any other nonzero result
    // for them is still reported.
    if (result == 1 && (id == kPropButtonType || id == kPropButtonTouchStyle)) return {};
    if (holder >= kFirstHolderId && (id == kPropButtonType || id == kPropButtonLeft || id == kPropButtonTop ||
                                     id == kPropButtonWidth || id == kPropButtonHeight))
        return {};
    const PROPERTYDESCRIPTOR* d = nullptr;
    const std::string property = FindPropertyDescriptor(id, &d) == S_OK && d && d->name ? d->name : "";
    // Reads a name from the document for the command's panel and holder; button 0 asks for the
    // page's own name, and a value that is no string gives an empty text.
    const auto text = [&](std::int32_t propertyId, std::int32_t button) {
        VARIANT v;
        m_docManager->GetProperty(propertyId, &v, command.PanelID(), holder, button, 0, -1, 0);
        return v.vt() == VT_BSTR ? v.bstrVal() : std::string();
    };
    std::string line;
    // With a single target the property name is enough. With several, the line also names the page
    // and, for a button command, the button, as in "page - button: property".
    if (!severalTargets) {
        line = "\n        " + property;
    } else if (command.ButtonID() > 0) {
        line = "\n    " + text(kPropPageName, 0) + " - " + text(kPropButtonName, command.ButtonID()) + ": " + property;
    } else {
        line = "\n    " + text(kPropPageName, 0) + ": " + property;
    }
    const std::int32_t n = command.StateID();
    if (n > 0) {
        std::int32_t type = 0;
        if (command.ButtonID() > 0) {
            VARIANT v;
            m_docManager->GetProperty(kPropButtonType, &v, command.PanelID(), holder, command.ButtonID(), 0, -1, 0);
            type = v.vt() == VT_I2 ? v.iVal() : 0;
        }
        char suffix[40];
        // Button types 1 and 3 and any state above 2 are shown by number; otherwise state 1 reads
        // "Off" and state 2 "On". State 2 of a type 1 button is thus "(State 2)", but "(On)" for a
        // type 0 button.
        if (type == 1 || type == 3 || n > 2)
            std::snprintf(suffix, sizeof suffix, " (State %ld)", static_cast<long>(n));
        else
            std::snprintf(suffix, sizeof suffix, "%s", n == 1 ? " (Off)" : " (On)");
        line += suffix;
    }
    return line;
}

std::string CPropertyClipboard::BuildReport(CQ8Command& composite, bool severalTargets) const
{
    std::string lines = ReportLine(composite, severalTargets);
    // The iterator belongs to the command, so it is rewound before the loop to miss none and after
    // it so that the next user starts at the first subcommand.
    composite.ResetSubCommandIterator();
    while (CQ8Command* sub = composite.NextSubCommand()) lines += ReportLine(*sub, severalTargets);
    composite.ResetSubCommandIterator();
    // The heading is added only when there are lines; an empty report tells Paint to show no
    // message.
    return lines.empty() ? std::string() : kReportHeading + lines;
}
