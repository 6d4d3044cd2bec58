/*
 * Implements the checked setters, getters and name rules of the model objects, plus helpers for
 * their commands. A setter tests type and range, returns early when nothing changes, records the
 * old value through RecordUndo and only then writes the field. MinimumExtent supplies the lower
 * size limit and may ask the application catalogue, which is one pointer shared by all objects.
 * CopyCommandTargets and MergeMementos work on commands, the first to give a backup its target
 * ids, the second to join two undo records.
 */
#include "model/command/CQ7DMBase.h"

#include "model/hosts/IAppCatalogueLimits.h"
#include "model/hosts/IUndoTargetAccess.h"
#include "model/core/PropertyDictionary.h"
#include "model/command/Q8Command.h"
#include "model/command/QXMemento.h"
#include "model/core/TextCompare.h"

#include <cstring>

namespace {

// Not owned. While it is null, MinimumExtent gives popup pages the general minimum of 15.
const IAppCatalogueLimits* g_catalogueLimits = nullptr;

constexpr std::size_t kMaxNameLength = 259;
constexpr const char* kNameForbidden = "|.:*?<>/\\\"";
// Forbidden characters get a code of their own, so a caller can tell them from the plain S_FALSE
// of a wrong type or length.
constexpr HRESULT kInvalidNameCharacters = MakeHResult(0xF0000813u);

HRESULT GetI2(VARIANT* out, std::int32_t mode, std::int32_t value)
{
    if (!out) return S_FALSE;
    // Clearing first is what makes mode 2 work: for a value of 0 nothing is assigned afterwards
    // and out stays cleared.
    out->Clear();
    if (mode == 1)
        *out = VARIANT::I2(0);
    else if (mode == 2) {
        if (value != 0) *out = VARIANT::I2(static_cast<std::int16_t>(value));
    } else
        *out = VARIANT::I2(static_cast<std::int16_t>(value));
    return S_OK;
}

}  // namespace

void SetAppCatalogueLimits(const IAppCatalogueLimits* limits) { g_catalogueLimits = limits; }
const IAppCatalogueLimits* GetAppCatalogueLimits() { return g_catalogueLimits; }

CQ7DMBase::CQ7DMBase() = default;
CQ7DMBase::CQ7DMBase(Q7ObjectClass objectClass) : m_class(objectClass) {}
CQ7DMBase::~CQ7DMBase() = default;

HRESULT CQ7DMBase::GetLeft(VARIANT* out, std::int32_t mode) const { return GetI2(out, mode, m_left); }
HRESULT CQ7DMBase::GetTop(VARIANT* out, std::int32_t mode) const { return GetI2(out, mode, m_top); }
HRESULT CQ7DMBase::GetWidth(VARIANT* out, std::int32_t mode) const { return GetI2(out, mode, m_width); }
HRESULT CQ7DMBase::GetHeight(VARIANT* out, std::int32_t mode) const { return GetI2(out, mode, m_height); }

HRESULT CQ7DMBase::GetObjectName(std::string* out) const
{
    if (!out) return S_FALSE;
    *out = m_name;
    return S_OK;
}

HRESULT CQ7DMBase::GetID(std::int32_t* out) const
{
    if (!out) return S_FALSE;
    *out = m_id;
    return S_OK;
}

HRESULT CQ7DMBase::RecordValue(std::int32_t old)
{
    // The old value is recorded as VT_I2 because the geometry setters accept no other type when it
    // is set back.
    const VARIANT v = VARIANT::I2(static_cast<std::int16_t>(old));
    return RecordUndo(&v);
}

HRESULT CQ7DMBase::SetPosition(const VARIANT& value, bool horizontal)
{
    if (value.vt() != VT_I2) return S_FALSE;
    const std::int32_t v = value.iVal();
    std::int32_t& field = horizontal ? m_left : m_top;
    // The far edge has to stay inside the bound: with a bound width of 800 and a width of 100,
    // left may be 0 to 700, and 701 is refused.
    const std::int32_t limit = horizontal ? m_boundWidth - m_width : m_boundHeight - m_height;
    if (v < 0 || v > limit) return S_FALSE;
    // An unchanged value counts as accepted but leaves no undo record.
    if (v == field) return S_OK;
    RecordValue(field);
    field = v;
    return S_OK;
}

HRESULT CQ7DMBase::SetExtent(const VARIANT& value, bool horizontal)
{
    if (value.vt() != VT_I2) return S_FALSE;
    std::int32_t v = value.iVal();
    std::int32_t& field = horizontal ? m_width : m_height;
    const std::int32_t bound = horizontal ? m_boundWidth : m_boundHeight;
    const std::int32_t limit = bound - (horizontal ? m_left : m_top);
    // The range is tested on the value as passed, before a page is widened. A page at left 0 with
    // bound 800 refuses 10, but takes 300 and becomes 800 wide.
    if (v < MinimumExtent(horizontal) || v > limit) return S_FALSE;
    // A page always covers the whole panel.
    if (m_class == Q7ObjectClass::Page) v = bound;
    if (v == field) return S_OK;
    RecordValue(field);
    field = v;
    return S_OK;
}

HRESULT CQ7DMBase::SetLeft(const VARIANT& value) { return SetPosition(value, true); }
HRESULT CQ7DMBase::SetTop(const VARIANT& value) { return SetPosition(value, false); }
HRESULT CQ7DMBase::SetWidth(const VARIANT& value) { return SetExtent(value, true); }
HRESULT CQ7DMBase::SetHeight(const VARIANT& value) { return SetExtent(value, false); }

HRESULT CQ7DMBase::SetBoundHeight(std::int32_t value)
{
    // A larger value is ignored and the old bound stays. Position and size are not fitted to a new
    // bound; it counts from the next setter call on.
    if (value <= 2048) m_boundHeight = value;
    return S_OK;
}

HRESULT CQ7DMBase::SetBoundWidth(std::int32_t value)
{
    if (value <= 2048) m_boundWidth = value;
    return S_OK;
}

HRESULT CQ7DMBase::GetAppWindowFacts(AppWindowFacts*) const { return S_FALSE; }

std::int32_t CQ7DMBase::MinimumExtent(bool horizontal) const
{
    // Popup pages alone leave the switch and go on to the catalogue; the other classes have fixed
    // minimums.
    switch (m_class) {
    case Q7ObjectClass::SubPageSet: return 0;
    case Q7ObjectClass::Page: return 15;
    case Q7ObjectClass::PopupPage: break;
    default: return 4;
    }
    AppWindowFacts facts;
    const IAppCatalogueLimits* catalogue = g_catalogueLimits;
    // The command names a panel by a positive id or by a resolved object; the object is looked up
    // only when the id is not positive.
    const bool namesPanel = m_command && (m_command->PanelID() > 0 || [this] {
                                CQ7Panel* p = nullptr;
                                m_command->GetPanel(&p);
                                return p != nullptr;
                            }());
    if (!catalogue || !namesPanel || GetAppWindowFacts(&facts) != S_OK || facts.popupType != 3) return 15;
    const std::int32_t minHeight = catalogue->GetAppMinHeight(facts.appId);
    const std::int32_t minWidth = catalogue->GetAppMinWidth(facts.appId);
    // On a panel held upright the catalogue's width and height swap places.
    const bool landscape = facts.panelWidth >= facts.panelHeight;
    // With a 600 by 1024 panel and catalogue minimums of 400 wide and 300 high, the least width is
    // 300 and the least height 400. A square panel counts as landscape.
    if (horizontal) return landscape ? minWidth : minHeight;
    return landscape ? minHeight : minWidth;
}

HRESULT CQ7DMBase::SetName(const VARIANT& value, VARIANT_BOOL ignoreCase)
{
    if (value.vt() != VT_BSTR) return S_FALSE;
    const std::string& name = value.bstrVal();
    // Text is 8-bit throughout, so no character can lie above 255 here.
    if (name.empty() || name.size() > kMaxNameLength) return S_FALSE;
    if (name.find_first_of(kNameForbidden) != std::string::npos) return kInvalidNameCharacters;
    // With ignoreCase set, renaming "Menu" to "menu" returns S_OK and keeps the old spelling;
    // without it the new spelling is stored and recorded.
    const bool same = ignoreCase == VARIANT_TRUE ? TextCompare::EqualsNoCase(name, m_name) : name == m_name;
    if (same) return S_OK;
    const VARIANT old = VARIANT::Bstr(m_name);
    RecordUndo(&old);
    m_name = name;
    return S_OK;
}

HRESULT CQ7DMBase::AppendPropertyName(std::int32_t propertyId, std::string* text)
{
    const PROPERTYDESCRIPTOR* d = nullptr;
    HRESULT hr = FindPropertyDescriptor(propertyId, &d);
    // The text is extended only after a successful lookup; a null text still yields the lookup's
    // code.
    if (hr == S_OK && d && d->name && text) text->append(d->name);
    return hr;
}

HRESULT CQ7DMBase::CopyCommandTargets(CQ8Command* target) const
{
    if (!target || !m_command) return S_FALSE;
    const CQ8Command& cur = *m_command;
    IUndoTargetAccess* access = GetUndoTargetAccess();
    auto resolved = [&](bool isResolved, UndoTarget which, std::int32_t id) {
        // A positive id is kept. Otherwise the number is asked for only if the command has
        // resolved the object, and a failed query leaves the id as it was.
        if (id > 0 || !isResolved || !access) return id;
        std::int32_t number = 0;
        return access->GetTargetNumber(cur, which, &number) == S_OK ? number : id;
    };
    CQ7Panel* panel = nullptr;
    CQ7Page* page = nullptr;
    CQ7PopupPage* popup = nullptr;
    CQ7Button* button = nullptr;
    CQ7State* state = nullptr;
    CQ7Palette* palette = nullptr;
    cur.GetPanel(&panel);
    cur.GetPage(&page);
    cur.GetPopupPage(&popup);
    cur.GetButton(&button);
    cur.GetState(&state);
    cur.GetPalette(&palette);
    target->SetPanelID(resolved(panel != nullptr, UndoTarget::Panel, cur.PanelID()));
    target->SetPageID(resolved(page != nullptr, UndoTarget::Page, cur.PageID()));
    target->SetPopupPageID(resolved(popup != nullptr, UndoTarget::PopupPage, cur.PopupPageID()));
    target->SetButtonID(resolved(button != nullptr, UndoTarget::Button, cur.ButtonID()));
    target->SetStateID(resolved(state != nullptr, UndoTarget::State, cur.StateID()));
    std::int32_t code = cur.PaletteCode();
    // The palette number goes above the low eight bits, so palette 3 gives code 768. Unlike the
    // ids above, a code of 0 is kept.
    if (code < 0 && palette && access) {
        std::int32_t number = 0;
        if (access->GetTargetNumber(cur, UndoTarget::Palette, &number) == S_OK) code = number * 256;
    }
    target->SetPaletteCode(code);
    target->SetItemIndex(cur.ItemIndex());
    return S_FALSE;
}

HRESULT CQ7DMBase::MergeMementos(CQ8Command* first, CQ8Command* second)
{
    // A command cannot be merged with itself, since its record would be folded into itself and
    // then dropped.
    if (!first || !second || first == second) return S_FALSE;
    CQXMemento* into = first->Memento();
    CQXMemento* from = second->Memento();
    if (!into || !from || into == from) return S_FALSE;
    auto fold = [](CQ8Command* target, std::unique_ptr<CQ8Command> step) {
        // RecordUndo skips commands that are not undoable, so a folded step leaves no record of
        // its own when it runs.
        step->SetUndoable(VARIANT_FALSE);
        CQ8Command* const added = step.get();
        target->AddSubCommand(std::move(step));
        // Keep the result two levels deep.
        if (added->IsComposite()) added->MoveSubCommandsTo(target);
    };
    if (into->UndoCommand() && from->UndoCommand()) fold(into->UndoCommand(), from->ReleaseUndoCommand());
    if (into->RedoCommand() && from->RedoCommand()) fold(into->RedoCommand(), from->ReleaseRedoCommand());
    // The second command gives up its record, so the merged change is held by the first command
    // alone.
    second->SetMemento(nullptr);
    return S_OK;
}

HRESULT CQ7DMBase::GetFixupObjectKey(std::int32_t* kind, std::int32_t* id) const
{
    if (!kind || !id) return E_INVALIDARG;
    if (m_class != Q7ObjectClass::Button) return S_FALSE;
    *kind = 3;
    *id = m_id;
    return S_OK;
}
