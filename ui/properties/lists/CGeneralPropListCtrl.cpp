/*
 * Loads the properties of a set of targets into grid rows and keeps them in step with the edit
 * focus. A change of focus leads from the hint handler to LoadTargets, which drops the old rows,
 * obtains one item tree (written, merged or taken from the shared cache) and hands it to
 * BuildRows. A change of button or popup type goes through PostRebuild instead, whose queued call
 * forgets the current panel and page so that LoadTargets cannot skip the reload. Panel, page,
 * target map and row map describe one load together and are cleared together by ResetContent.
 */
#include "ui/properties/lists/CGeneralPropListCtrl.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/core/CUserPrompt.h"
#include "model/core/PropertyDictionary.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/resources/CQ7BorderFamily.h"
#include "model/resources/CQ7CursorDef.h"
#include "model/resources/CQ7PopupEffectDef.h"
#include "model/resources/CQ7SliderDef.h"
#include "ui/properties/lists/CTargetTreeCache.h"
#include "ui/properties/lists/PropertyListIds.h"
#include "ui/viewctl/CVCPageInfo.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/IUiPrompt.h"
#include "ui/viewctl/ViewHints.h"

#include <QMetaObject>

#include <new>

// The destructor detaches through the same controller pointer that is attached here, so a view
// controller that is given must outlive the list.
CGeneralPropListCtrl::CGeneralPropListCtrl(std::int32_t kind, const Services& services, QWidget* parent)
    : CPropListCtrlBase(parent), m_services(services), m_kind(kind)
{
    SetFilter(0, true);
    SetFilter(1, false);
    if (m_services.viewController != nullptr) m_services.viewController->Attach(this);
    if (m_kind == kGeneral) LoadDefinitions();
}

CGeneralPropListCtrl::~CGeneralPropListCtrl()
{
    if (m_services.viewController != nullptr) m_services.viewController->Detach(this);
}

void CGeneralPropListCtrl::LoadDefinitions()
{
    const CQ7DocManager* dm = m_services.docManager;
    if (dm == nullptr) return;
    std::vector<CQ7BorderFamily> families;
    if (dm->GetBorderFamilies(&families) == S_OK)
        for (const CQ7BorderFamily& f : families) m_borderFamilies[f.FamilyName()] = f.Members();
    // Yields an empty string for a definition without a string name, so the name is still pushed
    // and the entries keep the positions of the definitions they come from.
    const auto nameOf = [](const auto& def) {
        VARIANT v;
        return def.GetName(&v, 0) == S_OK && v.vt() == VT_BSTR ? v.bstrVal() : std::string();
    };
    std::vector<CQ7CursorDef> cursors;
    if (dm->GetCursorDefs(&cursors) == S_OK)
        for (const CQ7CursorDef& c : cursors) m_cursorNames.push_back(nameOf(c));
    std::vector<CQ7SliderDef> sliders;
    if (dm->GetSliderDefs(&sliders) == S_OK)
        for (const CQ7SliderDef& s : sliders) m_sliderNames.push_back(nameOf(s));
    std::vector<CQ7PopupEffectDef> effects;
    if (dm->GetPopupEffectDefs(&effects) == S_OK) {
        for (const CQ7PopupEffectDef& e : effects) {
            EffectDef def;
            def.name = nameOf(e);
            VARIANT v;
            if (e.GetNumber(&v, 0) == S_OK && VariantChangeType(&v, &v, 0, VT_I4) == S_OK) def.number = v.lVal();
            VARIANT used;
            if (e.GetValuesUsed(&used, 0) == S_OK && VariantChangeType(&used, &used, 0, VT_I4) == S_OK)
                def.valuesUsed = used.lVal();
            m_effects.push_back(def);
        }
    }
}

std::vector<CGeneralPropListCtrl::Target> CGeneralPropListCtrl::Targets() const
{
    std::vector<Target> out;
    out.reserve(m_targets.size());
    for (const auto& [key, t] : m_targets) out.push_back(t);
    return out;
}

// The id passes through an unsigned 32-bit type before it is widened, so a twin id with its top
// bit set is not sign-extended: 0x80000123 looks up key 0x80000123 and not 0xFFFFFFFF80000123.
CPropertyItemBase* CGeneralPropListCtrl::FindRow(std::int32_t propertyId) const
{
    const auto found = m_rows.find(static_cast<std::int64_t>(static_cast<std::uint32_t>(propertyId)));
    return found == m_rows.end() ? nullptr : found->second;
}

// A direct row wins; otherwise the descriptor's related id is followed one step, with 0 meaning no
// relation. LoadTargets relies on this to keep the selection when the focus moves between a button
// and a page.
CPropertyItemBase* CGeneralPropListCtrl::FindRowOrRelated(std::int32_t propertyId) const
{
    if (CPropertyItemBase* row = FindRow(propertyId)) return row;
    const PROPERTYDESCRIPTOR* d = nullptr;
    if (FindPropertyDescriptor(propertyId, &d) == S_OK && d != nullptr && d->relatedId != 0)
        return FindRow(d->relatedId);
    return nullptr;
}

int CGeneralPropListCtrl::ShowMessage(const std::string& text, unsigned style) const
{
    if (m_services.prompt != nullptr) return m_services.prompt->ShowMessage(text, style, {});
    return ShowUserMessage(text, style);
}

// m_rows and m_deferredUpdates hold plain pointers to grid rows, so they are emptied along with
// the grid's own content. The setup port, the definitions and a pending rebuild survive.
void CGeneralPropListCtrl::ResetContent()
{
    CPropertyListCtrl::ResetContent();
    m_panelId = 0;
    m_pageId = 0;
    m_ownCommand = nullptr;
    m_allReadOnly = false;
    m_targets.clear();
    m_rows.clear();
    m_deferredUpdates.clear();
}

// ---- Loading ----

HRESULT CGeneralPropListCtrl::WriteTargetTree(const Target& t, std::unique_ptr<CQ7DataModelItem>* out) const
{
    return WriteObjectItem(m_services.docManager, m_panelId, TargetPage(t), t.buttonId, out);
}

HRESULT CGeneralPropListCtrl::LoadTargets(std::int32_t panelId, std::int32_t pageId, const std::vector<Target>& targets)
{
    // An equal request returns at once, which keeps the rows, the selection and an open edit. The
    // comparison runs over maps, so the order in which the targets arrive does not matter.
    if (panelId == m_panelId && pageId == m_pageId && targets.size() == m_targets.size()) {
        std::map<std::uint32_t, Target> incoming;
        for (const Target& t : targets) incoming[KeyOf(t)] = t;
        // Detects duplicates in the request: {A, A} against the loaded {A, B} passes the count
        // test above with 2 and 2, but shrinks to one key here and forces a reload.
        bool same = incoming.size() == m_targets.size();
        for (auto a = incoming.begin(), b = m_targets.begin(); same && a != incoming.end(); ++a, ++b)
            same = a->first == b->first && a->second == b->second;
        if (same) return S_OK;
    }
    const CPropertyItemBase* current = GetCurrentItem();
    const std::int32_t currentProperty = current != nullptr ? static_cast<std::int32_t>(current->GetItemData()) : 0;
    // CommitValue reads the panel, page and targets, so an open edit has to end before
    // ResetContent clears them.
    EndEdit(true);
    ResetContent();

    m_panelId = panelId;
    m_pageId = pageId;
    for (const Target& t : targets) m_targets[KeyOf(t)] = t;
    if (panelId <= 0) return S_OK;
    CQ7DocManager* dm = m_services.docManager;
    if (dm == nullptr) return E_POINTER;
    VARIANT_BOOL locked = VARIANT_FALSE;
    if (dm->GetLockEdits(panelId, &locked) == S_OK && locked != VARIANT_FALSE) m_allReadOnly = true;
    // Emptied first so that a failed read cannot leave the port of the previous panel behind.
    m_setupPort = VARIANT();
    dm->GetProperty(kPropPanelSetupPort, &m_setupPort, panelId, 0, 0, 0, -1, 0);
    if (pageId <= 0) return S_OK;

    // The other list of the pane may have written these targets already.
    CTargetTreeCache::Key key;
    // Built in map order, so the same targets give the same key in whatever order the focus listed
    // them.
    for (const auto& [k, t] : m_targets) key.emplace_back(t.pageId, t.buttonId);
    std::shared_ptr<const CQ7DataModelItem> tree =
        m_services.treeCache != nullptr ? m_services.treeCache->Find(panelId, pageId, key) : nullptr;
    HRESULT hr = S_OK;
    if (!tree) {
        std::unique_ptr<CQ7DataModelItem> written;
        if (m_targets.size() >= 2)
            hr = MergeTargetTrees(&written);
        else
            hr = WriteTargetTree(m_targets.empty() ? Target{} : m_targets.begin()->second, &written);
        if (hr != S_OK) return hr;
        tree = std::shared_ptr<const CQ7DataModelItem>(std::move(written));
        if (m_services.treeCache != nullptr) m_services.treeCache->Store(panelId, pageId, std::move(key), tree);
    }
    hr = BuildRows(tree.get());
    if (currentProperty != 0) {
        if (CPropertyItemBase* again = FindRowOrRelated(currentProperty)) SelectPropertyItem(again, true, false);
    }
    return FAILED(hr) ? hr : S_OK;
}

// The first target's tree is the base; each later tree can remove or alter its children but adds
// none, so the result carries the first target's ids. One tree that cannot be written ends the
// merge with no result, while an empty target map gives S_OK and no tree.
HRESULT CGeneralPropListCtrl::MergeTargetTrees(std::unique_ptr<CQ7DataModelItem>* out)
{
    if (out == nullptr) return E_INVALIDARG;
    out->reset();
    std::unique_ptr<CQ7DataModelItem> merged;
    for (const auto& [key, target] : m_targets) {
        std::unique_ptr<CQ7DataModelItem> tree;
        const HRESULT hr = WriteTargetTree(target, &tree);
        if (hr != S_OK) return hr;
        if (!merged) {
            merged = std::move(tree);
            continue;
        }
        // Keep what every target has: by id, or by its related id.
        std::vector<CQ7DataModelItem*> drop;
        // Misfits are collected and removed after the loop, since removing them here would shift
        // the indexes still to be visited.
        for (std::int32_t i = 0; i < merged->ChildCount(); ++i) {
            CQ7DataModelItem* child = merged->ChildAt(i);
            const std::int32_t id = child->PropertyId();
            CQ7DataModelItem* match = nullptr;
            for (std::int32_t j = 0; j < tree->ChildCount() && match == nullptr; ++j) {
                CQ7DataModelItem* other = tree->ChildAt(j);
                const std::int32_t otherId = other->PropertyId();
                if (otherId == kPropPageName) continue;  // a page's name is never shared
                const PROPERTYDESCRIPTOR* d = nullptr;
                if (otherId == id ||
                    (FindPropertyDescriptor(otherId, &d) == S_OK && d != nullptr && d->relatedId == id))
                    match = other;
            }
            if (match == nullptr || id == kPropPageName) {
                drop.push_back(child);
                continue;
            }
            if (match->Flags() != 1) child->SetFlags(match->Flags());
            const VARIANT& a = child->Value();
            const VARIANT& b = match->Value();
            const bool bothNull = a.vt() == VT_NULL && b.vt() == VT_NULL;
            // A difference of type counts as mixed too: VT_I2 5 against VT_I4 5 empties the value.
            // Once emptied, it stays empty for the remaining targets.
            if (!bothNull && (a.vt() != b.vt() || !(a == b))) {
                VARIANT empty;
                child->TakeValue(std::move(empty));
            }
        }
        for (CQ7DataModelItem* child : drop) merged->RemoveChild(child, true);
    }
    *out = std::move(merged);
    return S_OK;
}

// A page of 0 or less stands for the whole panel and so matches whatever is loaded from it.
bool CGeneralPropListCtrl::IsTarget(std::int32_t panelId, std::int32_t pageId, std::int32_t buttonId) const
{
    if (panelId != m_panelId || m_panelId <= 0) return false;
    if (pageId <= 0) return true;
    if (pageId == m_pageId) {
        if (buttonId <= 0 && m_targets.empty()) return true;
        // Below kFirstExternalHolderId the key is built from the button alone, in the upper 16
        // bits: button 5 gives 0x00050000.
        const std::uint32_t key = m_pageId >= kFirstExternalHolderId
                                      ? KeyOf(Target{pageId, buttonId})
                                      : (static_cast<std::uint32_t>(buttonId) << 16);
        return m_targets.count(key) != 0;
    }
    if (IsPlainPageId(m_pageId) && IsPopupPageId(pageId))
        return m_targets.count(KeyOf(Target{pageId, buttonId})) != 0;
    return false;
}

bool CGeneralPropListCtrl::SelectProperty(std::int32_t propertyId, bool startEdit, int character)
{
    CPropertyItemBase* row = propertyId != 0 ? FindRowOrRelated(propertyId) : nullptr;
    if (row != nullptr && row->IsHidden()) {
        const std::int32_t id = static_cast<std::int32_t>(row->GetItemData());
        // The row's own id is used, since FindRowOrRelated may have returned the row of a related
        // id rather than of the one asked for.
        const auto twin = m_rows.find(static_cast<std::int64_t>(static_cast<std::uint32_t>(id) | kTwinKeyBit));
        if (twin != m_rows.end()) row = twin->second;
    }
    if (row != nullptr) {
        if (!SelectPropertyItem(row, true, false)) return false;
    } else {
        row = GetCurrentItem();
    }
    if (startEdit && row != nullptr) {
        if (character != 0) return SendCharToItem(row, character);
        return BeginItemEdit(row);
    }
    return row != nullptr;
}

// ---- Posted work ----

void CGeneralPropListCtrl::PostRebuild()
{
    if (m_rebuildPending) return;
    m_rebuildPending = true;
    // The list is the context object of the call, so Qt discards it if the list is destroyed
    // first.
    QMetaObject::invokeMethod(this, [this] { Rebuild(); }, Qt::QueuedConnection);
}

void CGeneralPropListCtrl::RunPostedRebuild()
{
    // Rebuild clears the flag, so the call still waiting in the queue finds nothing pending and
    // returns.
    if (m_rebuildPending) Rebuild();
}

void CGeneralPropListCtrl::Rebuild()
{
    if (!m_rebuildPending || m_inRebuild) return;
    m_inRebuild = true;
    const std::vector<Target> targets = Targets();
    const std::int32_t panel = m_panelId, page = m_pageId;
    m_rebuildPending = false;
    // With the old ids in place LoadTargets would see an equal request and return without reading
    // anything; -1 breaks that match.
    m_panelId = -1;
    m_pageId = -1;
    m_targets.clear();
    LoadTargets(panel, page, targets);
    m_inRebuild = false;
}

// ---- Loading from the view controller ----

void CGeneralPropListCtrl::LoadFromEditFocus()
{
    CViewController* vc = m_services.viewController;
    if (vc == nullptr) return;
    const std::int32_t panel = vc->GetSelectionPanel().PanelID();
    std::int32_t page = 0;
    std::vector<Target> targets;
    if (panel > 0) {
        page = vc->GetSelectionPage().PageID();
        // Without a focused item the targets stay empty, and LoadTargets then shows the page
        // itself.
        if (page > 0)
            for (const CVCPageItem* item : vc->GetEditFocusItems())
                if (item != nullptr) targets.push_back(Target{item->holderId, item->buttonId});
    }
    LoadTargets(panel > 0 ? panel : 0, panel > 0 ? page : 0, targets);
}

void CGeneralPropListCtrl::OnHintTargets(CViewControllerObservable*, std::int32_t hint, const std::vector<CTargID>*,
                                         std::int32_t, std::int32_t)
{
    if (hint == VC_HINT_EDITFOCUS_CHANGE) LoadFromEditFocus();
}

void CGeneralPropListCtrl::OnHintTarget(CViewControllerObservable*, std::int32_t hint, const CTargID* target,
                                        std::int32_t, std::int32_t)
{
    const bool concerns = hint == VC_HINT_BUTTON_TYPE_CHANGE || (hint == VC_HINT_POPUP_TYPE_CHANGE && m_kind == kProgramming);
    if (!concerns || target == nullptr || m_rebuildPending) return;
    std::int32_t page = target->PageID();
    // A positive item id takes the place of the page id: page 3 with item 520 is tested as 520.
    if (target->ItemID() > 0) page = target->ItemID();
    if (IsTarget(target->PanelID(), page, target->ButtonID())) PostRebuild();
}
