// The checks of a resolved command step against what its object kind and
// action need: one rule per object kind, found in one table. A rule may take
// a missing target from the previous step of the same execution. A new kind
// of object is a new rule and a new row here.
#include "model/docmanager/CQ7DocManager.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/command/CommandTargets.h"
#include "model/command/Q8Command.h"
#include "model/panel/CQ7Panel.h"
#include "model/docmanager/LiveTargets.h"
#include "model/core/PropertyIds.h"

#include <initializer_list>

namespace {

bool ItemIs(const CQ7DataModelItem* item, std::int32_t id) { return item && item->PropertyId() == id; }

// Looks at the first child alone, so the order of the children matters here; HasChild accepts the
// child at any place.
bool FirstChildIs(const CQ7DataModelItem* item, std::int32_t id)
{
    return item && item->ChildCount() > 0 && item->ChildAt(0)->PropertyId() == id;
}

bool HasChild(const CQ7DataModelItem* item, std::int32_t id) { return item && item->FindChild(id); }

// A group deletion may carry sub-commands of other types only: the button
// changes its undo record folded in (the redo of a deletion whose buttons
// lost the group). Several groups deleted in one command are refused.
bool OnlyFoldedSubCommands(CQ8Command* step)
{
    // A step without sub-commands deletes one group and passes.
    if (!step->IsComposite()) return true;
    bool others = true;
    // The iterator's position is kept in the step itself, so it is set back before the walk, in
    // case an earlier reader left it part way, and again afterwards for the next reader.
    step->ResetSubCommandIterator();
    while (CQ8Command* sub = step->NextSubCommand())
        if (sub->Type() == CT_DropGroup) others = false;
    step->ResetSubCommandIterator();
    return others;
}

// The same for a sub-page set deletion, whose sub-page view buttons lost
// the set: sets deleted several at a time are refused.
bool OnlyFoldedNonSetSubCommands(CQ8Command* step)
{
    if (!step->IsComposite()) return true;
    bool others = true;
    // As in OnlyFoldedSubCommands, the walk moves the step's own iterator, hence the resets on
    // both sides.
    step->ResetSubCommandIterator();
    while (CQ8Command* sub = step->NextSubCommand())
        if (sub->Type() == CT_SubPageSet) others = false;
    step->ResetSubCommandIterator();
    return others;
}

// S_FALSE says that the step does not fit, yet it is a success code: SUCCEEDED holds for it.
// Results of these rules must therefore be compared with S_OK.
HRESULT OkIf(bool condition) { return condition ? S_OK : S_FALSE; }

}  // namespace

// The check of one step: the targets found so far, the step's item and action.
class CQ7TargetRules {
public:
    // The found targets are held by reference, so what a rule takes from the previous step reaches
    // the caller. Item and action are read once here; a later change of them on the step would not
    // be seen by the rules.
    CQ7TargetRules(CQ7DocManager& dm, CQ8Command* step, CQ8Command* previous, CommandTargets& found)
        : m_dm(dm), m_step(step), m_previous(previous), m_found(found), m_item(step->DataItem()),
          m_action(step->Action())
    {
    }
    HRESULT Check();

private:
    using Rule = HRESULT (CQ7TargetRules::*)();
    static Rule Find(std::int32_t type);

    bool ActionIn(std::initializer_list<std::int32_t> actions) const
    {
        for (std::int32_t a : actions)
            if (a == m_action) return true;
        return false;
    }
    // Either kind of page can hold buttons and states, so one of the two is enough.
    bool HasHolder() const { return m_found.page || m_found.popupPage; }
    HRESULT NeedHolder();
    bool TakePanelFromPrevious();
    void TakePageFromPrevious();
    void TakePopupFromPrevious();
    void TakeDynamicFromPrevious();
    // Returns whether the action is known and gives the verdict through the pointer, so a caller
    // can tell an unknown action from a refused step.
    bool StateRows(HRESULT* result);

    HRESULT PanelRule();
    HRESULT PageRule();
    HRESULT ButtonRule();
    HRESULT StateRule();
    HRESULT PreviousButtonStateRule();
    HRESULT PaletteRule();
    HRESULT PaletteEntryRule();
    HRESULT BitmapEntryRule();
    HRESULT ResourceRule();
    HRESULT DynamicResourceRule();
    HRESULT DataMappingRule();
    HRESULT DynSetupPageRule();
    HRESULT MultiButtonRule();
    HRESULT MultiStateRule();
    HRESULT SubPageSetRule();
    HRESULT EventActionRule();
    HRESULT AppWindowRule();
    HRESULT DropGroupRule();

    CQ7DocManager& m_dm;
    CQ8Command* m_step;
    CQ8Command* m_previous;
    CommandTargets& m_found;
    CQ7DataModelItem* m_item;
    std::int32_t m_action;
};

// Records the panel both in the found targets and in the step, pointer and id together, so that
// the check and the later execution name the same panel.
bool CQ7TargetRules::TakePanelFromPrevious()
{
    if (!m_previous) return false;
    CQ7Panel* p = nullptr;
    m_previous->GetPanel(&p);
    // The previous step's pointer may outlive its panel, so it is looked up among the open panels,
    // and what the lookup returns is used in its place.
    p = m_dm.FindOpenPanelObject(p);
    if (!p) return false;
    m_found.panel = p;
    m_step->SetPanel(p);
    m_step->SetPanelID(p->GetPanelID());
    return true;
}

// Needs the panel first, as the page is looked for in it. A live page ends the search; otherwise
// the previous step's popup page is tried, so one call takes at most one of the two.
void CQ7TargetRules::TakePageFromPrevious()
{
    if (!m_previous || !m_found.panel) return;
    CQ7Page* p = nullptr;
    m_previous->GetPage(&p);
    // Pointer and id of the previous step are both handed over, and just the page that LivePage
    // confirms is stored.
    p = LivePage(m_found.panel, p, m_previous->PageID());
    if (p) {
        m_found.page = p;
        m_step->SetPage(p);
        m_step->SetPageID(m_previous->PageID());
        return;
    }
    TakePopupFromPrevious();
}

// When no live popup page is found, the found targets and the step stay as they were.
void CQ7TargetRules::TakePopupFromPrevious()
{
    if (!m_previous || !m_found.panel) return;
    CQ7PopupPage* q = nullptr;
    m_previous->GetPopupPage(&q);
    q = LivePopupPage(m_found.panel, q, m_previous->PopupPageID());
    if (q) {
        m_found.popupPage = q;
        m_step->SetPopupPage(q);
        m_step->SetPopupPageID(m_previous->PopupPageID());
    }
}

void CQ7TargetRules::TakeDynamicFromPrevious()
{
    if (!m_previous) return;
    // Starts at 0, so that without an id from the previous step the search below ends at the test
    // for ids under 1.
    std::int32_t id = 0;
    m_previous->GetDynamicResourceID(&id);
    m_step->SetDynamicResourceID(id);
    // The previous step's pointer is taken only once it is found live in
    // the panel's collections: a step after the create of its resource (a
    // create with its set-value steps) finds it by the id the create gave it.
    m_step->SetDynamicResource(nullptr);
    CQ7Panel* panel = m_found.panel;
    // By now the step has the id but no pointer. It stays so when there is no panel or the id is
    // below 1, and the calling rule then finds no resource.
    if (!panel || id < 1) return;
    // The step's own type chooses the collection to search: image ids and data ids are looked up
    // in different ones.
    if (m_step->Type() == CT_DynamicImage) {
        CQ7DynamicImage* image = nullptr;
        if (panel->GetDynamicImage(id, &image) == S_OK) m_step->SetDynamicResource(image);
    } else if (m_step->Type() == CT_DynamicData || m_step->Type() == CT_DataMapping) {
        CQ8DynamicData* source = nullptr;
        if (panel->FindDynamicData(id, &source) == S_OK) m_step->SetDynamicResource(source);
        CQ8DynDataMapping* mapping = nullptr;
        // A mapping is looked for inside its data source, so the source must have been found
        // first; a plain dynamic data step stops at the source.
        if (source && m_step->Type() == CT_DataMapping && m_previous->DataMappingID() >= 1 &&
            source->FindMappingByID(m_previous->DataMappingID(), &mapping) == S_OK)
            m_step->SetDataMapping(mapping);
    }
}

// A holder already found is kept. The previous step is asked when both page and popup page are
// missing, and S_FALSE follows if it has neither.
HRESULT CQ7TargetRules::NeedHolder()
{
    if (!HasHolder()) TakePageFromPrevious();
    return OkIf(HasHolder());
}

// The rows of a state step; false for an action they do not know.
bool CQ7TargetRules::StateRows(HRESULT* result)
{
    // A set-value step may follow the create of its state and so lack the state itself. With a
    // state found it needs an item; without one the document manager resolves the state from the
    // previous step.
    if (m_action == CA_SetValue) {
        if (NeedHolder() != S_OK)
            *result = S_FALSE;
        else
            *result = m_found.state ? OkIf(m_item) : m_dm.ResolveStateFromPrevious(m_step, m_previous);
    } else if (m_action == CA_Create) {
        *result = NeedHolder();
    } else if (ActionIn({CA_Destroy, CA_Cut, CA_Copy})) {
        *result = OkIf(HasHolder() && m_found.state);
    } else if (ActionIn({CA_Paste, CA_Move, CA_Replace, CA_Edit, CA_Insert})) {
        *result = OkIf(HasHolder());
    } else {
        // *result is not touched here, so the value the caller gave it stands.
        return false;
    }
    return true;
}

HRESULT CQ7TargetRules::PanelRule()
{
    if (ActionIn({CA_SetValue, CA_Save, CA_SaveAs, CA_TemplateSave})) {
        // With panel and item present the step passes as it is. Otherwise the verdict rests on
        // whether the previous step leads to a panel that is still open.
        if (!m_found.panel || !m_item) return OkIf(TakePanelFromPrevious());
        return S_OK;
    }
    // These actions pass without a panel, which is why Check lets panel steps through without one.
    if (ActionIn({CA_Create, CA_TransferSave, CA_DeleteFolder})) return S_OK;
    if (ActionIn({CA_Destroy, CA_Undo, CA_Redo, CA_Close, CA_Backup, CA_OpenSystemPages, CA_Migrate, CA_Convert,
                  CA_RemoveImageReferences, CA_RemoveSoundReferences}))
        return OkIf(m_found.panel);
    // The panel does not exist yet when it is opened, so the item is what the step must bring.
    if (ActionIn({CA_Open, CA_OpenPartial, CA_ProbeProject, CA_OpenRenamed})) return OkIf(m_item);
    return S_FALSE;
}

// Pages and popup pages.
HRESULT CQ7TargetRules::PageRule()
{
    const bool pageType = m_found.type == CT_Page;
    // Reads the found targets anew at each call, so the second call below sees a page taken in
    // between.
    auto target = [&]() { return pageType ? m_found.page != nullptr : m_found.popupPage != nullptr; };
    if (m_action == CA_SetValue) {
        // TakePageFromPrevious may end up with a popup page instead. For a page step target() then
        // still answers false and the step is refused: a popup page does not stand in for a page.
        if (!target()) pageType ? TakePageFromPrevious() : TakePopupFromPrevious();
        return OkIf(target() && m_item);
    }
    if (ActionIn({CA_Create, CA_Destroy, CA_Cut, CA_Paste})) return S_OK;
    // The property painter also paints the external buttons of a holder,
    // which has no page object.
    if (m_action == CA_PaintProperties && pageType && !m_found.page && m_step->PageID() >= 1002)
        return OkIf(m_found.panel != nullptr);
    if (ActionIn({CA_Copy, CA_Close, CA_Order, CA_Size, CA_Align, CA_Spacing, CA_PowerAssign, CA_PaintProperties}))
        return OkIf(target());
    // As with panels, there is no page object before the opening, so the item alone is required.
    if (m_action == CA_Open) return OkIf(m_item);
    if (ActionIn({CA_Save, CA_SaveAs})) return OkIf(target() && m_item);
    return S_FALSE;
}

// Buttons, list boxes and addressed buttons.
HRESULT CQ7TargetRules::ButtonRule()
{
    if (m_action == CA_SetValue) {
        // The holder is settled first, because a button is of use here just on a known page or
        // popup page.
        if (NeedHolder() != S_OK) return S_FALSE;
        return m_found.button ? OkIf(m_item) : m_dm.ResolveButtonFromPrevious(m_step, m_previous);
    }
    if (m_action == CA_Create) return NeedHolder();
    if (ActionIn({CA_Destroy, CA_Cut, CA_Copy})) return OkIf(HasHolder() && m_found.button);
    if (m_action == CA_Paste) return OkIf(HasHolder());
    return S_FALSE;
}

HRESULT CQ7TargetRules::StateRule()
{
    // S_FALSE is the answer for an action that StateRows does not know, as it then leaves the
    // result alone.
    HRESULT result = S_FALSE;
    StateRows(&result);
    return result;
}

// The previous button's state: the button comes from the previous step,
// then the step is a state step on it.
HRESULT CQ7TargetRules::PreviousButtonStateRule()
{
    HRESULT first = S_FALSE;
    // The holder must have been found already; NeedHolder is not called at this point, so without
    // a page or popup page the step is refused.
    if (HasHolder()) first = m_found.button && m_item ? S_OK : m_dm.ResolveButtonFromPrevious(m_step, m_previous);
    // ResolveButtonFromPrevious is given the step, not the found targets, so the button is read
    // back from the step.
    m_step->GetButton(&m_found.button);
    // The type is changed in the found targets and in the step alike, so that whatever handles the
    // step afterwards treats it as a state step. This happens even when the button was not found.
    m_found.type = CT_State;
    m_step->SetType(CT_State);
    HRESULT second = first;
    // The state rows are run after a good button check alone. If they do not know the action, the
    // button's verdict stands.
    return first == S_OK && StateRows(&second) ? second : first;
}

HRESULT CQ7TargetRules::PaletteRule()
{
    CQ7Palette* palette = nullptr;
    m_step->GetPalette(&palette);
    // The palette is read from the step, as the rules for palettes do not use the found targets.
    if (m_action == CA_SetValue) return OkIf(palette && m_item);
    if (ActionIn({CA_Create, CA_Paste})) return S_OK;
    if (ActionIn({CA_Destroy, CA_Copy})) return OkIf(palette);
    // For the actions on a palette file the item is enough; no palette object is asked for.
    if (ActionIn({CA_Open, CA_Save, CA_SaveAs})) return OkIf(m_item);
    return S_FALSE;
}

HRESULT CQ7TargetRules::PaletteEntryRule()
{
    CQ7Palette* palette = nullptr;
    m_step->GetPalette(&palette);
    if (m_action == CA_SetValue) return OkIf(palette && m_item);
    if (m_action == CA_Copy) return OkIf(palette);
    if (m_action == CA_Paste) return S_OK;
    return S_FALSE;
}

HRESULT CQ7TargetRules::BitmapEntryRule()
{
    // Working on an entry needs the state it belongs to, while pasting or replacing needs just the
    // page or popup page.
    if (ActionIn({CA_SetValue, CA_Create, CA_Destroy, CA_Cut, CA_Copy})) return OkIf(HasHolder() && m_found.state);
    if (ActionIn({CA_Paste, CA_Replace})) return OkIf(HasHolder());
    return S_FALSE;
}

// Images and sounds.
HRESULT CQ7TargetRules::ResourceRule() { return S_OK; }

// Dynamic images and dynamic data.
HRESULT CQ7TargetRules::DynamicResourceRule()
{
    CQ7DynamicResource* resource = nullptr;
    m_step->GetDynamicResource(&resource);
    if (ActionIn({CA_SetValue, CA_Open, CA_Close})) {
        if (!resource) TakeDynamicFromPrevious();
        // TakeDynamicFromPrevious writes to the step, so the local pointer is read again; the old
        // value would still be null.
        m_step->GetDynamicResource(&resource);
        return OkIf(resource && m_item);
    }
    if (m_action == CA_Create) return OkIf(m_item);
    if (ActionIn({CA_Destroy, CA_Cut, CA_Copy, CA_Paste, CA_Import})) return S_OK;
    return S_FALSE;
}

HRESULT CQ7TargetRules::DataMappingRule()
{
    CQ7DynamicResource* resource = nullptr;
    CQ8DynDataMapping* mapping = nullptr;
    m_step->GetDynamicResource(&resource);
    m_step->GetDataMapping(&mapping);
    if (m_action == CA_SetValue) {
        // Resource and mapping go together: if one is missing, both are looked for through the
        // previous step. With a resource id of 5 and a mapping id of 2 there, source 5 is looked
        // up in the panel, then mapping 2 in that source.
        if (!resource || !mapping) {
            TakeDynamicFromPrevious();
            // The id is copied even if no live mapping was found; the pointer test below still
            // refuses such a step.
            if (m_previous) m_step->SetDataMappingID(m_previous->DataMappingID());
        }
        m_step->GetDynamicResource(&resource);
        m_step->GetDataMapping(&mapping);
        return OkIf(resource && mapping && m_item);
    }
    if (m_action == CA_Create) return OkIf(m_item);
    if (ActionIn({CA_Destroy, CA_Cut, CA_Copy, CA_Paste})) return S_OK;
    return S_FALSE;
}

// Dynamic setup pages and popup pages.
HRESULT CQ7TargetRules::DynSetupPageRule() { return OkIf(ActionIn({CA_Destroy, CA_Paste})); }

HRESULT CQ7TargetRules::MultiButtonRule()
{
    if (m_action == CA_Destroy) return OkIf(HasHolder() && m_found.button);
    if (m_action == CA_Paste) return OkIf(HasHolder());
    return S_FALSE;
}

// Setting a value and creating are not accepted for several states at once, unlike for a single
// state.
HRESULT CQ7TargetRules::MultiStateRule()
{
    if (ActionIn({CA_Destroy, CA_Cut, CA_Copy})) return OkIf(HasHolder() && m_found.state);
    if (ActionIn({CA_Paste, CA_Replace})) return OkIf(HasHolder());
    return S_FALSE;
}

HRESULT CQ7TargetRules::SubPageSetRule()
{
    std::int32_t setId = 0;
    m_step->GetSubPageSetID(&setId);
    if (m_action == CA_SetValue) {
        // A set id of the step's own is enough; neither the item nor the previous step is looked
        // at.
        if (setId > 0) return S_OK;
        if (!m_item) return S_FALSE;
        std::int32_t previousSet = 0;
        if (m_previous) m_previous->GetSubPageSetID(&previousSet);
        // Width and height may follow the step that made the set and so carry no id. With a
        // previous set 4, a height step with id 0 gets id 4 and is made undoable. An item of
        // another property passes with its id unchanged.
        if ((ItemIs(m_item, kPropSubPageSetWidth) || ItemIs(m_item, kPropSubPageSetHeight)) && previousSet > 0) {
            m_step->SetSubPageSetID(previousSet);
            m_step->SetUndoable(VARIANT_TRUE);
        }
        return S_OK;
    }
    if (ActionIn({CA_Create, CA_Paste})) return OkIf(m_item);
    // Two forms are accepted: a whole set given by its name, or one entry of a set whose first
    // child is the page id.
    if (m_action == CA_Destroy)
        return OkIf((ItemIs(m_item, kPropSubPageSetName) && OnlyFoldedNonSetSubCommands(m_step)) ||
                    (ItemIs(m_item, kPropSubPageSetItem) && FirstChildIs(m_item, kPropSubPageSetItemPageId)));
    if (ActionIn({CA_MoveUp, CA_MoveDown}))
        return OkIf(ItemIs(m_item, kPropSubPageSetItem) && FirstChildIs(m_item, kPropSubPageSetItemPageId));
    return S_FALSE;
}

HRESULT CQ7TargetRules::EventActionRule() { return OkIf(m_item); }

HRESULT CQ7TargetRules::AppWindowRule()
{
    if (ActionIn({CA_SetValue, CA_Create})) {
        // Asks for a popup page directly and not through NeedHolder, as an ordinary page would not
        // satisfy this rule.
        if (!m_found.popupPage) TakePopupFromPrevious();
        return OkIf(m_found.popupPage && m_item);
    }
    if (ActionIn({CA_Destroy, CA_Cut, CA_Copy})) return OkIf(m_found.popupPage);
    // A paste needs no popup page, but it must carry a text.
    if (m_action == CA_Paste) return OkIf(!m_step->Text().empty());
    return S_FALSE;
}

HRESULT CQ7TargetRules::DropGroupRule()
{
    std::int32_t groupId = 0;
    m_step->GetDropGroupID(&groupId);
    if (m_action == CA_SetValue) {
        std::int32_t previousGroup = 0;
        // The step's own group id has precedence: the previous step is asked just when the own id
        // is 0 or less, so previousGroup stays 0 otherwise. An own id of 7 is kept even if the
        // previous step has 3.
        if (groupId <= 0 && m_previous) m_previous->GetDropGroupID(&previousGroup);
        if (previousGroup > 0) {
            m_step->SetDropGroupID(previousGroup);
            m_step->SetUndoable(VARIANT_TRUE);
            return S_OK;
        }
        return OkIf(groupId > 0 || m_item);
    }
    if (ActionIn({CA_Create, CA_Paste})) return OkIf(m_item);
    // Either the whole group is deleted by its name, or one item of it, which must name both its
    // page and its button; their order among the children does not matter.
    if (m_action == CA_Destroy)
        return OkIf((ItemIs(m_item, kPropDropGroupName) && OnlyFoldedSubCommands(m_step)) ||
                    (ItemIs(m_item, kPropDropGroupItem) && HasChild(m_item, kPropDropGroupItemPageId) &&
                     HasChild(m_item, kPropDropGroupItemButtonId)));
    return S_FALSE;
}

CQ7TargetRules::Rule CQ7TargetRules::Find(std::int32_t type)
{
    struct Row {
        std::int32_t type;
        Rule rule;
    };
    // Types may share a rule: the button kinds are treated alike, while PageRule reads the found
    // type to tell pages from popup pages. The first row with the type wins, so a type belongs in
    // one row.
    static constexpr Row kRows[] = {
        {CT_Panel, &CQ7TargetRules::PanelRule},
        {CT_Page, &CQ7TargetRules::PageRule},
        {CT_PopupPage, &CQ7TargetRules::PageRule},
        {CT_Button, &CQ7TargetRules::ButtonRule},
        {CT_ListBox, &CQ7TargetRules::ButtonRule},
        {CT_AddressedButton, &CQ7TargetRules::ButtonRule},
        {CT_State, &CQ7TargetRules::StateRule},
        {CT_PreviousButtonState, &CQ7TargetRules::PreviousButtonStateRule},
        {CT_Palette, &CQ7TargetRules::PaletteRule},
        {CT_PaletteEntry, &CQ7TargetRules::PaletteEntryRule},
        {CT_BitmapEntry, &CQ7TargetRules::BitmapEntryRule},
        {CT_Image, &CQ7TargetRules::ResourceRule},
        {CT_Sound, &CQ7TargetRules::ResourceRule},
        {CT_DynamicImage, &CQ7TargetRules::DynamicResourceRule},
        {CT_DynamicData, &CQ7TargetRules::DynamicResourceRule},
        {CT_DataMapping, &CQ7TargetRules::DataMappingRule},
        {CT_DynSetupPage, &CQ7TargetRules::DynSetupPageRule},
        {CT_DynSetupPopupPage, &CQ7TargetRules::DynSetupPageRule},
        {CT_MultiButton, &CQ7TargetRules::MultiButtonRule},
        {CT_MultiState, &CQ7TargetRules::MultiStateRule},
        {CT_SubPageSet, &CQ7TargetRules::SubPageSetRule},
        {CT_EventAction, &CQ7TargetRules::EventActionRule},
        {CT_AppWindow, &CQ7TargetRules::AppWindowRule},
        {CT_DropGroup, &CQ7TargetRules::DropGroupRule},
    };
    for (const Row& row : kRows)
        if (row.type == type) return row.rule;
    // A type without a row has no rule, and Check refuses its step with S_FALSE.
    return nullptr;
}

HRESULT CQ7TargetRules::Check()
{
    // Every kind but the panel itself needs its panel found beforehand; it is not taken from the
    // previous step here. Rules behind this test can therefore rely on m_found.panel, except
    // PanelRule.
    if (m_found.type != CT_Panel && !m_found.panel) return S_FALSE;
    const Rule rule = Find(m_found.type);
    return rule ? (this->*rule)() : S_FALSE;
}

// step and found must not be null, as both are dereferenced at once. previous may be null for a
// first step, since the Take methods test it. The rule object lives for this one call, and found
// and step may come back completed.
HRESULT CQ7DocManager::CheckCommandTargets(CQ8Command* step, CQ8Command* previous, CommandTargets* found)
{
    return CQ7TargetRules(*this, step, previous, *found).Check();
}
