/*
 * Holds a row's state and supplies default behaviour that row types override, passing whatever the
 * grid must show to the owner, if there is one. A new value runs through SetValue: it is converted
 * to the row's type, compared with the old one, offered to the grid, stored and then reported.
 * Since a grid hook may delete the row while one of its own functions is running, code that goes
 * on after a hook first asks a watch whether the row still exists. The button is made when first
 * shown and then lives in the grid's viewport.
 */
#include "ui/properties/grid/CPropertyItemBase.h"

#include "ui/properties/grid/CPLCDragData.h"
#include "ui/properties/grid/CPropertyButton.h"
#include "ui/properties/grid/CPropertyListCtrl.h"
#include "ui/properties/grid/CompareVariants.h"

#include <algorithm>

CPropertyItemBase::CPropertyItemBase(VARTYPE type, std::uint32_t itemData) : m_itemData(itemData)
{
    Initialise(type);
}

CPropertyItemBase::CPropertyItemBase(const std::string& name, VARTYPE type, std::uint32_t itemData)
    : m_name(name), m_itemData(itemData)
{
    Initialise(type);
}

void CPropertyItemBase::Initialise(VARTYPE type)
{
    std::fill(std::begin(m_colours), std::end(m_colours), kNoColour);
    m_check = 1;
    m_row = -1;
    m_value.Clear();
    m_buttonGlyph = 1;  // three dots
    SetValueType(type);  // a type of 0 leaves the row untyped
    m_childIterator = kIteratorEnd;
}

CPropertyItemBase::~CPropertyItemBase()
{
    // Goes first, so that a watch held further up the call stack reports the row as dead while the
    // steps below run.
    m_life.reset();
    HideButton();
    // The grid drops its pointers to the row and, if the row is still listed, erases it there;
    // this needs m_row intact.
    if (m_owner) m_owner->ForgetItem(this);
    if (m_dragToken != 0) CPLCDragData::Forget(this);
    // The button may be the sender of the event being handled; it goes
    // from the event loop.
    if (m_button) m_button->deleteLater();
    // A child's destructor calls the grid too, so a grid must outlive the rows that name it as
    // owner.
    m_children.clear();
}

CPropertyItemBase::CWatch CPropertyItemBase::Watch()
{
    // The token is made on the first request, so a row that nobody watches carries none; later
    // watches share it and expire together when the destructor drops it.
    if (!m_life) m_life = std::make_shared<char>(0);
    return CWatch(m_life);
}

std::string CPropertyItemBase::GetName() const { return m_name; }
VARIANT CPropertyItemBase::GetValue() const { return m_value; }
bool CPropertyItemBase::IsRequired() const { return m_required; }
std::string CPropertyItemBase::GetDisplayText() const { return m_displayText; }
std::string CPropertyItemBase::GetValueText() const { return m_valueText; }
std::string CPropertyItemBase::GetToolTipText() const { return m_toolTipText; }
std::uint32_t CPropertyItemBase::GetItemData() const { return m_itemData; }
void* CPropertyItemBase::GetOwnerData() const { return m_ownerData; }
void CPropertyItemBase::SetName(const std::string& name) { m_name = name; }
void CPropertyItemBase::SetRequired(bool required) { m_required = required; }
void CPropertyItemBase::SetItemData(std::uint32_t data) { m_itemData = data; }
void CPropertyItemBase::SetOwnerData(void* data) { m_ownerData = data; }

void CPropertyItemBase::SetRange(std::int32_t minimum, std::int32_t maximum)
{
    m_rangeMin = minimum;
    m_rangeMax = maximum;
}

void CPropertyItemBase::GetRange(std::int32_t* minimum, std::int32_t* maximum) const
{
    if (minimum) *minimum = m_rangeMin;
    if (maximum) *maximum = m_rangeMax;
}

bool CPropertyItemBase::SetValueType(VARTYPE type)
{
    if (type == 0) return false;
    if (type == m_valueType) return true;
    if (type != VT_USERDEFINED && !m_value.IsEmpty()) {
        if (type == VT_NULL) m_value.Clear();
        else if (VariantChangeType(&m_value, &m_value, 0, type) != S_OK) return false;
    }
    m_valueType = type;
    return true;
}

bool CPropertyItemBase::SetValue(VARIANT& value, bool notify, bool redraw)
{
    if (m_valueType == VT_NULL) return false;
    // The caller's variant itself is converted, so it comes back in the row's type even if the
    // grid then vetoes the change.
    if (!value.IsEmpty() && m_valueType != VT_USERDEFINED &&
        VariantChangeType(&value, &value, 0, m_valueType) != S_OK)
        return false;
    VARIANT text;
    const bool haveText = VariantChangeType(&text, &value, 0, VT_BSTR) == S_OK;
    // An equal value only refreshes the text: no hook is asked or told, and nothing is redrawn.
    if (CompareVariants(value, m_value) == 0) {
        if (haveText) m_valueText = text.bstrVal();
        return true;
    }
    // The grid's hooks may remove and delete this row.
    const CWatch watch = Watch();
    bool result = true;
    if (notify && m_owner) {
        result = m_owner->OnValueChanging(this, value);
        if (!watch.Alive() || !result) return false;
    }
    m_value = value;
    if (haveText) m_valueText = text.bstrVal();
    if (m_owner) {
        m_owner->OnValueChanged(this, m_value);
        if (!watch.Alive()) return result;
        if (redraw) Redraw();
    }
    return result;
}

bool CPropertyItemBase::CanConvert(const VARIANT& value) const
{
    if (value.IsEmpty() || m_valueType == VT_USERDEFINED || value.vt() == m_valueType) return true;
    VARIANT copy;
    return VariantChangeType(&copy, &value, 0, m_valueType) == S_OK;
}

void CPropertyItemBase::PopulateChildren() {}

bool CPropertyItemBase::HasValueText() const { return !GetValueText().empty(); }

bool CPropertyItemBase::CustomDraw(QPainter&, const QRect&) { return false; }

void CPropertyItemBase::ShowButton(const QRect& buttonCell)
{
    if (!m_hasButton || !m_owner) return;
    // Made on first use, and again if the viewport that held the button was destroyed, since the
    // QPointer then reads as null.
    if (!m_button) {
        m_button = new CPropertyButton(nullptr);
        m_button->SetControlId(kRowButtonId);
        m_button->SetGlyph(m_buttonGlyph);
        m_button->hide();
    }
    // Comes before setGeometry because buttonCell is in the coordinates of the grid's viewport,
    // which must be the parent by then.
    m_owner->AdoptRowButton(m_button);
    m_button->setGeometry(buttonCell);
    m_button->show();
}

void CPropertyItemBase::HideButton()
{
    if (m_button && m_button->isVisible()) m_button->hide();
}

bool CPropertyItemBase::IsButtonShown() const { return m_button && m_button->isVisible(); }

void CPropertyItemBase::SetButtonGlyph(int glyph)
{
    m_buttonGlyph = glyph;
    if (m_button) m_button->SetGlyph(glyph);
}

void CPropertyItemBase::OnButtonDown(int) {}
void CPropertyItemBase::OnButtonUp(int) {}
void CPropertyItemBase::OnButtonClicked(int) {}

void CPropertyItemBase::BeginEdit(const QRect&)
{
    if (m_owner) m_owner->OnBeginEdit(this);
}

bool CPropertyItemBase::EndEdit(bool)
{
    if (m_owner) m_owner->OnEndEdit(this);
    return true;
}

void CPropertyItemBase::OnChar(const QRect& valueCell, int character)
{
    if (character == 13 || character == 32) BeginEdit(valueCell);
}

void CPropertyItemBase::OnDelete(const QRect&) {}

void CPropertyItemBase::MoveControls(const QRect&, const QRect& buttonCell)
{
    if (!IsButtonShown()) return;
    m_button->setGeometry(buttonCell);
    m_button->repaint();
}

bool CPropertyItemBase::PreTranslateMessage(QEvent*) { return false; }
bool CPropertyItemBase::OnContextMenu(int, int) { return false; }
bool CPropertyItemBase::HasValue() const { return m_kind == kPropertyRow && !m_value.IsEmpty(); }
void CPropertyItemBase::OnEndDrag() {}
int CPropertyItemBase::OnDragOver(const QMimeData*, std::uint32_t) { return -1; }
int CPropertyItemBase::OnDropEx(const QMimeData*, int, int) { return -1; }
bool CPropertyItemBase::OnDrop(const QMimeData*, int, bool*) { return false; }

bool CPropertyItemBase::IsHidden() const
{
    for (const CPropertyItemBase* item = this; item; item = item->m_parent)
        if (item->m_hidden) return true;
    return false;
}

// With three rows, successive calls give positions 0, 1 and 2, then null with the iterator back at
// the end; the next call starts again at 0.
CPropertyItemBase* CPropertyItemBase::NextInTurn(const CItemList& items, std::size_t* iterator)
{
    *iterator = *iterator == kIteratorEnd ? 0 : *iterator + 1;
    if (*iterator >= items.size()) {
        *iterator = kIteratorEnd;
        return nullptr;
    }
    return items[*iterator].get();
}

// With the iterator at 2, losing row 1 moves it to 1, so the next call gives position 2, the row
// that stood at 3. Losing row 0 while at 0 sets it to the end, so position 0 comes next.
void CPropertyItemBase::ErasedFromTurn(std::size_t* iterator, std::size_t erased)
{
    // The row after the one that left comes next.
    if (*iterator != kIteratorEnd && erased <= *iterator) *iterator = *iterator == 0 ? kIteratorEnd : *iterator - 1;
}

CPropertyItemBase* CPropertyItemBase::GetNextChild() { return NextInTurn(m_children, &m_childIterator); }

void CPropertyItemBase::SetReadOnly(bool readOnly)
{
    if (readOnly == m_readOnly) return;
    m_readOnly = readOnly;
    if (readOnly) {
        const CWatch watch = Watch();
        // An open edit is dropped without commit; the hook this runs may delete the row, hence the
        // watch.
        if (m_owner && m_row >= 0) EndEdit(false);
        if (!watch.Alive()) return;
        HideButton();
    }
    Redraw();
}

void CPropertyItemBase::SetCheckBox(bool checkBox)
{
    if (checkBox == m_checkBox) return;
    m_checkBox = checkBox;
    Redraw();
}

void CPropertyItemBase::SetColourOverride(int pair, COLORREF background, COLORREF text)
{
    if (pair < 0 || pair >= kColourPairCount) return;
    // Background and text of a pair lie side by side: pair 4 uses slots 8 and 9.
    m_colours[2 * pair] = background;
    m_colours[2 * pair + 1] = text;
}

COLORREF CPropertyItemBase::GetColourOverride(int pair, bool text) const
{
    if (pair < 0 || pair >= kColourPairCount) return kNoColour;
    return m_colours[2 * pair + (text ? 1 : 0)];
}

void CPropertyItemBase::SetCheck(std::int32_t state, bool makeVisible)
{
    // In a grid, the grid stores the state, carries it to child rows and tells its hook.
    if (m_owner) m_owner->SetCheck(this, state, makeVisible);
    else m_check = state;
}

bool CPropertyItemBase::Expand(bool makeVisible) { return m_owner && m_owner->Expand(this, makeVisible); }

bool CPropertyItemBase::Show(bool show, bool makeVisible)
{
    return m_owner && m_owner->ShowPropertyItem(this, show, makeVisible);
}

bool CPropertyItemBase::Select(bool makeVisible, bool expand)
{
    return m_owner && m_owner->SelectPropertyItem(this, makeVisible, expand);
}

bool CPropertyItemBase::StartEdit() { return m_owner && m_owner->BeginItemEdit(this); }

bool CPropertyItemBase::StopEdit(bool commit) { return m_owner && m_owner->EndItemEdit(this, commit); }

void CPropertyItemBase::Redraw()
{
    if (m_owner && m_row >= 0) m_owner->RedrawPropertyItem(this);
}
