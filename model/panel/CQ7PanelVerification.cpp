// The whole-project checks: the event-action verification, which files one
// warnings record per invalid container, and the rebuild of the maps the
// panel derives from its pages and buttons, and of its font registry.
#include "model/panel/CQ7Panel.h"

#include "model/actions/CQ8ActionContainer.h"
#include "model/button/CQ7Button.h"
#include "model/button/CQ7ExternalButtonMap.h"
#include "model/button/CQ7State.h"
#include "model/core/PropertyIds.h"
#include "model/panel/CPageFileList.h"
#include "model/panel/CQ7Page.h"
#include "model/panel/CQ7PopupPage.h"

#include <cstdio>
#include <list>
#include <vector>

namespace {

// A variant that holds anything but a string reads as empty text, so callers need no type check of
// their own.
std::string TextOf(const VARIANT& value) { return value.vt() == VT_BSTR ? value.bstrVal() : std::string(); }

std::string PageNameOf(const CQ7Page& page)
{
    VARIANT name;
    page.GetName(&name, 0);
    return TextOf(name);
}

// A property that cannot be read and one that is not an integer both give 0, the same as a stored
// 0. The callers rely on this: 0 means no override, no sub-page set and no drag type that gets
// filed.
std::int32_t IntegerProperty(const CQ7Button& button, std::int32_t id)
{
    VARIANT value;
    if (button.GetProperty(id, &value, 0) != S_OK) return 0;
    std::int64_t n = 0;
    return value.GetInteger(n) ? static_cast<std::int32_t>(n) : 0;
}

bool Overrides(const CQ7Button& button) { return IntegerProperty(button, kPropButtonOverrideGlobalSettings) != 0; }

// The button's container when its type carries actions and it is invalid.
bool HasInvalidActions(const CQ7Button& button)
{
    if (!ButtonTypeHasActions(button.GetTypeValue())) return false;
    const Q8DataModel::CQ8ActionContainer* actions = button.GetActionContainer();
    return actions != nullptr && actions->VerifyActionTargets() != S_OK;
}

// Builds one comma-separated line. Object 12, button 5, name Main at 100,40 gives
// "12,5,0,Main,100,40,1," followed by the description. The position is narrowed to 16 bits, so it
// prints unchanged only from -32768 to 32767. Only numbers go through the fixed buffers; the name
// and description are joined as strings, so their length does not matter there.
std::string Record(std::int32_t objectId, std::int32_t buttonId, const std::string& name, std::int32_t left,
                   std::int32_t top, const char* description)
{
    char head[64];
    std::snprintf(head, sizeof head, "%d,%d,0,", objectId, buttonId);
    char tail[64];
    std::snprintf(tail, sizeof tail, ",%d,%d,1,", static_cast<std::int16_t>(left), static_cast<std::int16_t>(top));
    return head + name + tail + description;
}

}  // namespace

std::int32_t CQ7Panel::VerifyEventActions()
{
    const char* text = "Validating Event Actions...";
    const std::int32_t total = m_idLists.PageList().count + m_idLists.PopupList().count;
    // A project without pages and popup pages has no step to take.
    const double step = total > 0 ? 100.0 / static_cast<double>(total) : 0.0;
    double progress = 0.0;
    // Warnings of an earlier run are dropped first, because the return value is derived from
    // whether the list is empty at the end.
    m_results.Clear();
    DemandLoadPages();

    for (CQ7ExternalButtonMap* map : m_externalButtons.MapsInOrder()) {
        std::list<CQ7ExternalButtonObj> entries;
        map->GetButtonList(entries);
        for (const CQ7ExternalButtonObj& entry : entries) {
            const CQ7Button* button = entry.Button();
            if (!button) continue;
            // Buttons of map 0 are all checked, while those of a map with a positive id count only
            // if they override the global settings. Button 7 in map 12 without the override is
            // passed over here. RebuildFunctionMaps applies the same rule, and the two should stay
            // in step.
            if (map->GetMapID() > 0 && !Overrides(*button)) continue;
            if (HasInvalidActions(*button))
                m_results.AddWarning(Record(map->GetMapID(), entry.ButtonID(), map->GetName(), 0, 0,
                                            "Invalid Action Located."));
        }
    }

    // Slots are numbered from 1 and the loop runs to the capacity, not to the count, because slots
    // in between can be empty. The count serves only to size the progress step.
    for (std::int32_t slot = 1; slot <= m_idLists.PageList().capacity; ++slot) {
        const CPageFileList* entry = m_idLists.PageList().slots[slot].get();
        if (!entry) continue;
        CQ7Page* page = nullptr;
        if (GetPage(entry->EntryPageID(), &page) != S_OK || !page || !page->TakesEvents()) continue;
        Q8DataModel::CQ8ActionContainer* own = page->GetActionContainer();
        if (!own) continue;
        const std::string name = PageNameOf(*page);
        // An invalid container of the page itself gives one record with button id 0 and ends the
        // work on this page: its buttons are not examined and the progress does not move on.
        if (own->VerifyActionTargets() != S_OK) {
            m_results.AddWarning(Record(page->ID(), 0, name, 0, 0, "Invalid Action(s) Located."));
            continue;
        }
        for (std::int32_t n = 1; n <= page->ButtonCount(); ++n) {
            CQ7Button* button = nullptr;
            if (page->GetButtonByIndex(n, &button) != S_OK || !button) continue;
            if (HasInvalidActions(*button))
                m_results.AddWarning(Record(page->ID(), button->ID(), name, IntegerProperty(*button, kPropButtonLeft),
                                            IntegerProperty(*button, kPropButtonTop), "Invalid Page Flip Located."));
        }
        // Progress is reported before the step is added, so it starts at 0. With three holders the
        // step is 33.33 and the reported values are 0, 33 and 66, cut to whole numbers. Skipped
        // holders add nothing; the final call after both loops brings the display to 100.
        NotifyProgress(0, 0, static_cast<std::int32_t>(progress), 100, text);
        progress += step;
    }

    for (std::int32_t slot = 1; slot <= m_idLists.PopupList().capacity; ++slot) {
        const CPageFileList* entry = m_idLists.PopupList().slots[slot].get();
        if (!entry) continue;
        CQ7PopupPage* popup = nullptr;
        if (GetPopupPage(entry->EntryPageID(), &popup) != S_OK || !popup) continue;
        const std::string name = PageNameOf(*popup);
        // For a popup page only the buttons are verified; unlike a page, it has no check of its
        // own container here.
        for (std::int32_t n = 1; n <= popup->ButtonCount(); ++n) {
            CQ7Button* button = nullptr;
            if (popup->GetButtonByIndex(n, &button) != S_OK || !button) continue;
            if (HasInvalidActions(*button))
                m_results.AddWarning(Record(popup->ID(), button->ID(), name,
                                            IntegerProperty(*button, kPropButtonLeft),
                                            IntegerProperty(*button, kPropButtonTop), "Invalid Action(s) Located."));
        }
        NotifyProgress(0, 0, static_cast<std::int32_t>(progress), 100, text);
        progress += step;
    }

    NotifyProgress(0, 0, 100, 100, "Page Flip Validation Complete");
    // The result is 0 when no warning was filed and 1 otherwise, not the number of warnings.
    return m_results.Warnings().empty() ? 0 : 1;
}

namespace {

std::string TextProperty(const CQ7Button& button, std::int32_t id)
{
    VARIANT value;
    if (button.GetProperty(id, &value, 0) != S_OK) return std::string();
    return TextOf(value);
}

std::string ButtonNameOf(const CQ7Button& button)
{
    std::string name;
    button.GetNameText(&name);
    return name;
}

// The page's own state and every state of a button file their images and
// sounds again.
void FileStateReferences(CQ7State& state)
{
    state.UpdateMaskImageReference(std::string());
    state.AddAllBitmapReferences();
    state.UpdateSoundReference(std::string());
}

// The type is tested before the container is asked for, so buttons of types without actions are
// left alone, as in HasInvalidActions.
void ResolveTargets(const CQ7Button& button)
{
    if (!ButtonTypeHasActions(button.GetTypeValue())) return;
    if (Q8DataModel::CQ8ActionContainer* actions = button.GetActionContainer()) actions->ResolveActionTargets();
}

void FileButtonCodes(CQ7Button& button)
{
    button.RegisterCodeMap(CQ7Panel::CodeMapChannel, VARIANT_FALSE);
    button.RegisterCodeMap(CQ7Panel::CodeMapAddress, VARIANT_FALSE);
    // The level code is the one of the three whose flag depends on the button: it is true for type
    // 4 and false for every other type.
    button.RegisterCodeMap(CQ7Panel::CodeMapLevel, button.GetTypeValue() == 4 ? VARIANT_TRUE : VARIANT_FALSE);
}

// The walks over a page's buttons are bound by memory: the buttons ahead
// are fetched while button n is worked on.
void PrefetchAhead(const std::vector<CQ7Button*>& buttons, std::size_t n)
{
    // Fields are fetched two buttons ahead and states and actions one ahead, so a button's fields
    // are requested a step before its states. With five buttons, n = 0 touches the fields of index
    // 2 and the states of index 1. Adding to n instead of subtracting from the unsigned size keeps
    // the tests correct for very short lists.
    if (n + 2 < buttons.size()) buttons[n + 2]->PrefetchFields();
    if (n + 1 < buttons.size()) buttons[n + 1]->PrefetchStatesAndActions();
}

}  // namespace

HRESULT CQ7Panel::RebuildFunctionMaps()
{
    DemandLoadPages();

    // The entries of pages, popup pages and buttons go; the panel's own
    // (holder 0: reserved codes, sensors) are not derived from objects and stay.
    // Every button's codes are filed anew: placed in one pass at the end,
    // in the nodes the removed entries leave.
    CQ7PanelCodeMaps::BatchScope batch(m_codeMaps);
    // The batch scope must be open before this removal, since it places all codes filed below in
    // one pass when it ends. Clearing comes before any filing; entries would otherwise remain for
    // objects that no longer use them.
    m_codeMaps.RemoveObjectCodeMaps();
    if (m_images) m_images->ClearAllMapEntries();
    if (m_sounds) m_sounds->ClearAllMapEntries();
    if (CQ7PanelButtonServices* services = ButtonServiceObject()) services->ButtonMaps().Clear();
    // The target maps are filed anew in the nodes the old entries leave.
    m_eventMaps.BeginRefill(3);
    // Each BeginRefill needs its FinishRefill, which the destructor below supplies on every way
    // out of the method. Locals are destroyed in reverse order, so the refills finish before the
    // code map batch closes.
    m_eventMaps.BeginRefill(5);
    struct Refill {
        CQ7PanelEventMaps& maps;
        ~Refill()
        {
            maps.FinishRefill(3);
            maps.FinishRefill(5);
        }
    } refill {m_eventMaps};

    for (CQ7ExternalButtonMap* map : m_externalButtons.MapsInOrder()) {
        std::list<CQ7ExternalButtonObj> entries;
        map->GetButtonList(entries);
        for (const CQ7ExternalButtonObj& entry : entries) {
            CQ7Button* button = entry.Button();
            if (!button) continue;
            if (map->GetMapID() > 0 && !Overrides(*button)) continue;
            FileButtonCodes(*button);
            ResolveTargets(*button);
        }
    }

    // Handles pages and popup pages alike. The popup flag holds back the steps done for pages
    // only: refreshing the page's code map, resolving its own action targets and filing drop group
    // members.
    auto fileHolder = [this](CQ7Page& page, bool popup) {
        const std::int32_t pageId = page.ID();
        const std::string pageName = PageNameOf(page);
        if (!popup) {
            page.RefreshCodeMap(false);
            page.RefreshCodeMap(true);
        }
        FileStateReferences(*page.GetOwnState());
        if (!popup && page.TakesEvents())
            if (Q8DataModel::CQ8ActionContainer* own = page.GetActionContainer()) own->ResolveActionTargets();
        CQ7PanelButtonServices* services = ButtonServiceObject();
        const std::vector<CQ7Button*> buttons = page.Buttons();
        for (std::size_t n = 0; n < buttons.size(); ++n) {
            // Button n is worked on in full before the next one, so the prefetch for the following
            // two runs at the start of each round.
            PrefetchAhead(buttons, n);
            CQ7Button* button = buttons[n];
            const std::int32_t type = button->GetTypeValue();
            FileButtonCodes(*button);
            button->MoveTouchMapReference(std::string());
            // Only the types that carry them are asked for their set and source.
            if (services && type == 11) {
                // Only a positive set id is filed, which also leaves out buttons whose property is
                // missing, as IntegerProperty gives 0 for them.
                const std::int32_t setId = IntegerProperty(*button, kPropButtonSubPageSet);
                if (setId > 0) services->ButtonMaps().AddSubPageViewButtonMap(setId, pageId, button->ID());
            }
            if (services && type == 9) {
                const std::string source = TextProperty(*button, kPropButtonDynamicDataSource);
                if (!source.empty())
                    services->ButtonMaps().AddDynDataButtonMap(1, source,
                                                               TextProperty(*button, kPropButtonDynamicDataMapping),
                                                               pageId, button->ID());
            }
            ResolveTargets(*button);
            // Drag and drop is looked at for button types 0 and 1 only. Drag type 2 is filed as a
            // drop target on pages and popup pages alike, drag type 1 as a member of a drop group
            // on pages only.
            if ((type == 0 || type == 1) && services) {
                const std::int32_t dragType = IntegerProperty(*button, kPropButtonDragDropType);
                if (dragType == 2) {
                    services->ButtonMaps().AddButtonDropTargetMap(pageId, button->ID(), pageName,
                                                                  ButtonNameOf(*button));
                } else if (dragType == 1 && !popup) {
                    const std::string group = TextProperty(*button, kPropButtonDropGroup);
                    std::int32_t groupId = 0;
                    // The button stores its group by name while the map is keyed by id. If the
                    // name is empty or does not lead to a positive id, the button is left out of
                    // the map.
                    if (!group.empty() && GetDropGroupIDByName(group, &groupId) == S_OK && groupId > 0)
                        services->ButtonMaps().AddButtonDropGroupMap(groupId, group, pageId, pageName, button->ID(),
                                                                     ButtonNameOf(*button));
                }
            }
            // States are numbered from 1 through StateCount, unlike the button vector, which
            // starts at 0.
            for (std::int32_t s = 1; s <= button->StateCount(); ++s) {
                CQ7State* state = nullptr;
                if (button->GetState(s, &state) == S_OK && state) FileStateReferences(*state);
            }
        }
    };
    for (std::int32_t slot = 1; slot <= m_idLists.PageList().capacity; ++slot) {
        const CPageFileList* entry = m_idLists.PageList().slots[slot].get();
        CQ7Page* page = nullptr;
        // A slot that is empty or whose page cannot be fetched is skipped, and the rebuild goes on
        // with the next one.
        if (entry && GetPage(entry->EntryPageID(), &page) == S_OK && page) fileHolder(*page, false);
    }
    for (std::int32_t slot = 1; slot <= m_idLists.PopupList().capacity; ++slot) {
        const CPageFileList* entry = m_idLists.PopupList().slots[slot].get();
        CQ7PopupPage* popup = nullptr;
        if (entry && GetPopupPage(entry->EntryPageID(), &popup) == S_OK && popup) fileHolder(*popup, true);
    }
    return S_OK;
}

HRESULT CQ7Panel::RebuildFontReferences()
{
    const HRESULT loaded = DemandLoadPages();
    // Leaving before any count is touched keeps the old counts if the pages cannot be loaded;
    // otherwise fonts of unloaded pages would look unused.
    if (FAILED(loaded)) return loaded;
    // The records stay (a font kept in the project has no installed font to
    // be described from again); only their counts start over.
    for (const auto& [key, font] : m_fonts.ByFullName())
        if (font) font->RemoveUsage(font->UsageCount());
    // Each state that names a font adds one use. A page whose own state and one button with three
    // states all name the same font file adds 4 to that font. States without a font file name add
    // nothing.
    auto countFont = [this](const CQ7State& state) {
        if (!state.FontFileName().empty()) AddFontReference(state.FontFileName(), 1);
    };
    auto countHolder = [&](const CQ7Page& page) {
        countFont(*page.GetOwnState());
        const std::vector<CQ7Button*> buttons = page.Buttons();
        for (std::size_t n = 0; n < buttons.size(); ++n) {
            PrefetchAhead(buttons, n);
            const CQ7Button* button = buttons[n];
            for (std::int32_t s = 1; s <= button->StateCount(); ++s) {
                CQ7State* state = nullptr;
                if (button->GetState(s, &state) == S_OK && state) countFont(*state);
            }
        }
    };
    for (std::int32_t slot = 1; slot <= m_idLists.PageList().capacity; ++slot) {
        const CPageFileList* entry = m_idLists.PageList().slots[slot].get();
        CQ7Page* page = nullptr;
        if (entry && GetPage(entry->EntryPageID(), &page) == S_OK && page) countHolder(*page);
    }
    // Popup pages add to the same counts as pages, so a font used only on a popup page is still
    // counted as used.
    for (std::int32_t slot = 1; slot <= m_idLists.PopupList().capacity; ++slot) {
        const CPageFileList* entry = m_idLists.PopupList().slots[slot].get();
        CQ7PopupPage* popup = nullptr;
        if (entry && GetPopupPage(entry->EntryPageID(), &popup) == S_OK && popup) countHolder(*popup);
    }
    return S_OK;
}
