/*
 * Lets the user edit a list of bitmap entries as a grid with one category per entry, working on
 * copies so that the caller's list stays as it was. m_entries owns the copies, and each category
 * carries a plain pointer to its own; an entry must therefore outlive its category. AddEntryRows
 * builds the rows, and the grid sends edits back through OnValueChanged to WriteField. The order
 * of the entries is the order of the categories, not that of m_entries, and accept() gathers the
 * result in that order.
 */
#include "ui/properties/states/CBitmapEntriesDialog.h"

#include "model/core/CUserPrompt.h"
#include "model/core/PropertyDictionary.h"
#include "model/core/PropertyIds.h"
#include "ui/properties/grid/CPropertyCategory.h"
#include "ui/properties/rows/CListPropertyItem.h"
#include "ui/properties/rows/CResourcePropertyItem.h"
#include "ui/properties/rows/CTextPropertyItem.h"
#include "ui/properties/states/EntriesDialogParts.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using EntriesDialogParts::MakeButton;
using EntriesDialogParts::Numbered;
using EntriesDialogParts::SetGridColours;

CBitmapEntriesListCtrl::CBitmapEntriesListCtrl(CBitmapEntriesDialog& dialog) : CPropertyListCtrl(&dialog), m_dialog(dialog)
{
    SetGridColours(*this);
}

void CBitmapEntriesListCtrl::OnSelectionChanged(CPropertyItemBase* item, bool selected)
{
    // The base class handles the change first, so that UpdateButtons sees the grid's new
    // selection.
    CPropertyListCtrl::OnSelectionChanged(item, selected);
    m_dialog.UpdateButtons();
}

void CBitmapEntriesListCtrl::OnValueChanged(CPropertyItemBase* item, const VARIANT& value)
{
    m_dialog.WriteField(item, value);
}

CBitmapEntriesDialog::CBitmapEntriesDialog(const BitmapEntryList& source, std::int32_t panelId, QWidget* parent)
    : QDialog(parent), m_panelId(panelId)
{
    setWindowTitle(QStringLiteral("Bitmaps"));
    setObjectName(QStringLiteral("BitmapEntriesDialog"));
    m_list = new CBitmapEntriesListCtrl(*this);
    m_list->Create(CPropertyListCtrl::kRememberSplitter | CPropertyListCtrl::kSelectionWithoutFocus | WS_VISIBLE,
                   QRect(0, 0, 320, 260), this, 1689);
    m_add = MakeButton(this, "&Add", 1690, true);
    m_delete = MakeButton(this, "&Delete", 1691, false);
    m_moveUp = MakeButton(this, "Move &Up", 1692, false);
    m_moveDown = MakeButton(this, "Move Do&wn", 1693, false);
    m_clear = MakeButton(this, "&Clear", 1694, false);
    auto* ok = MakeButton(this, "OK", 1, true);
    ok->setDefault(true);
    auto* cancel = MakeButton(this, "Cancel", 2, true);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {ok, cancel, m_add, m_delete, m_moveUp, m_moveDown, m_clear}) buttons->addWidget(b);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    resize(470, 290);
    connect(m_add, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(m_moveUp, &QPushButton::clicked, this, [this] { OnMoveUp(); });
    connect(m_moveDown, &QPushButton::clicked, this, [this] { OnMoveDown(); });
    connect(m_clear, &QPushButton::clicked, this, [this] { OnClear(); });
    connect(ok, &QPushButton::clicked, this, [this] { accept(); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });

    m_list->SetRedraw(false);
    for (const BitmapEntry& e : source) {
        // Source entries past the limit are dropped here and will be absent from the result after
        // OK.
        if (m_entries.size() >= BitmapEntry::kMaxEntries) break;
        // Each entry is allocated on its own, so its address, which the category keeps, stays the
        // same when the vector grows or shrinks.
        m_entries.push_back(std::make_unique<BitmapEntry>(e));
        AddEntryRows(m_entries.back().get(), -1, true, false);
    }
    m_list->SetRedraw(true);
    m_add->setEnabled(m_entries.size() < BitmapEntry::kMaxEntries);
    m_clear->setEnabled(!m_entries.empty());
}

// Qt deletes child widgets in the base class destructor, which runs after m_entries is already
// destroyed. Without the reset the categories would point to freed entries in between.
CBitmapEntriesDialog::~CBitmapEntriesDialog()
{
    // The grid goes before the entries its categories point to.
    m_list->ResetContent();
}

int CBitmapEntriesDialog::EntryCount() const { return m_list->GetPropertyItemCount(); }

BitmapEntry* CBitmapEntriesDialog::EntryOf(const CPropertyItemBase* category) const
{
    return category != nullptr ? static_cast<BitmapEntry*>(category->GetOwnerData()) : nullptr;
}

// Builds the category and its four rows for an entry that m_entries already owns. A position of -1
// appends; otherwise the category goes in front of the one now at that position. With choose set,
// the resource dialog opens at once, and the result is false when the user picks nothing.
bool CBitmapEntriesDialog::AddEntryRows(BitmapEntry* entry, int position, bool expand, bool choose)
{
    const int count = EntryCount();
    const int number = (position >= 0 ? position : count) + 1;
    auto* category = new CPropertyCategory(Numbered("Bitmap %d", number), static_cast<std::uint32_t>(number - 1));
    category->SetExpandOnClick(true);
    category->SetOwnerData(entry);
    CPropertyItemBase* before = position >= 0 ? m_list->GetPropertyItem(position) : nullptr;
    const bool inserted = before != nullptr ? m_list->InsertPropertyItemBefore(category, before)
                                            : m_list->InsertPropertyItem(category);
    // A category the grid did not take still belongs to this method, so it is deleted here.
    if (!inserted) {
        delete category;
        return false;
    }
    // Gives the property's name and also sets the caller's type; for an unknown id the name is
    // empty and the type keeps its former value.
    const auto nameOf = [](std::int32_t id, VARTYPE* type) {
        const PROPERTYDESCRIPTOR* d = nullptr;
        if (FindPropertyDescriptor(id, &d) != S_OK || d == nullptr) return std::string();
        *type = static_cast<VARTYPE>(d->valueType & 0xFFFF);
        return std::string(d->name != nullptr ? d->name : "");
    };
    VARTYPE vt = VT_BSTR;
    auto* bitmap = new CResourcePropertyItem(nameOf(kPropBitmapBitmap, &vt), VARIANT::Bstr(entry->fileName), m_panelId,
                                             false, kPropBitmapBitmap);
    bitmap->SetAllowNone(false);
    m_list->AddChildItem(category, bitmap);
    // Fetched in a statement of its own because nameOf also sets vt. Inside the constructor call
    // below, vt could be read before it was set, as the order of arguments is not fixed.
    const std::string justificationName = nameOf(kPropBitmapJustification, &vt);
    auto* justification =
        new CListPropertyItem(justificationName, CListPropertyItem::kFixedList, vt, kPropBitmapJustification);
    const PROPERTYDESCRIPTOR* d = nullptr;
    if (FindPropertyDescriptor(kPropBitmapJustification, &d) == S_OK && d != nullptr && d->enumeration != nullptr)
        for (const PROPERTYENUMENTRY* e = d->enumeration; e->name != nullptr; ++e) {
            if (e->hidden != 0) continue;
            VARIANT v = VARIANT::I4(e->value);
            // The enumeration holds 32-bit values, so each is converted to the property's own
            // type; one that does not convert is left out of the list.
            if (VariantChangeType(&v, &v, 0, vt) == S_OK) justification->AddEntry(e->name, v, 0);
        }
    justification->SetAddNewValues(false);
    justification->SetMaxVisibleRows(12);
    m_list->AddChildItem(category, justification);
    VARIANT j = VARIANT::I2(static_cast<std::int16_t>(entry->justification));
    justification->SetValue(j, false, true);
    for (const auto& [id, offset] : {std::pair{kPropBitmapXOffset, entry->xOffset}, std::pair{kPropBitmapYOffset, entry->yOffset}}) {
        VARTYPE t = VT_I2;
        const std::string name = nameOf(id, &t);
        m_list->AddChildItem(category, new CTextPropertyItem(name, VARIANT::I2(static_cast<std::int16_t>(offset)),
                                                             CTextPropertyItem::kNumber, VT_I2,
                                                             static_cast<std::uint32_t>(id)));
    }
    // An insertion in the middle shifts the numbers of the categories behind it; an appended one
    // already has the right number.
    if (position >= 0) RenumberEntries();
    // Run once by hand to show or hide the offset rows for the starting justification. It has to
    // follow the loop above, since WriteField looks for those rows among the children.
    WriteField(justification, justification->GetValue());
    if (expand) m_list->Expand(category);
    if (choose) {
        // The row may be gone by the time Browse returns, so the entry is examined only while the
        // watch says the row is alive.
        const CPropertyItemBase::CWatch watch = bitmap->Watch();
        const bool chosen = bitmap->Browse();
        if (!chosen || (watch.Alive() && entry->fileName.empty())) {
            // Nothing was chosen: the category goes first and then the entry it points to, which
            // leaves the list as it was before the add.
            m_list->RemovePropertyItem(category, true);
            RemoveEntry(entry);
            return false;
        }
    }
    return true;
}

// Copies a changed row into its entry. The row's item data is the property id that tells which
// field to set, and the parent category leads to the entry. A category itself has no parent and is
// ignored, and a value of an unexpected type leaves the field alone.
void CBitmapEntriesDialog::WriteField(CPropertyItemBase* row, const VARIANT& value)
{
    CPropertyItemBase* category = row != nullptr ? row->GetParent() : nullptr;
    BitmapEntry* entry = EntryOf(category);
    if (entry == nullptr) return;
    switch (row->GetItemData()) {
    case kPropBitmapBitmap:
        if (value.vt() == VT_BSTR) entry->fileName = value.bstrVal();
        if (value.vt() == VT_EMPTY) entry->fileName.clear();
        break;
    case kPropBitmapJustification:
        if (value.vt() == VT_I2) {
            entry->justification = value.iVal();
            for (std::size_t i = 0; i < category->GetChildCount(); ++i) {
                CPropertyItemBase* child = category->GetChild(i);
                // The offsets are shown only for absolute placement. Hiding them does not clear
                // them, so the entry keeps its offsets if the user switches back.
                if (child->GetItemData() == kPropBitmapXOffset || child->GetItemData() == kPropBitmapYOffset)
                    m_list->ShowPropertyItem(child, entry->justification == BitmapEntry::kAbsolute);
            }
        }
        break;
    case kPropBitmapXOffset:
        if (value.vt() == VT_I2) entry->xOffset = value.iVal();
        break;
    case kPropBitmapYOffset:
        if (value.vt() == VT_I2) entry->yOffset = value.iVal();
        break;
    default: break;
    }
}

void CBitmapEntriesDialog::RenumberEntries()
{
    m_list->SetRedraw(false);
    for (int i = 0; i < EntryCount(); ++i) {
        CPropertyItemBase* category = m_list->GetPropertyItem(i);
        category->SetName(Numbered("Bitmap %d", i + 1));
        // The item data is the position counted from 0, while the name counts from 1: the third
        // category is "Bitmap 3" with item data 2.
        category->SetItemData(static_cast<std::uint32_t>(i));
    }
    m_list->SetRedraw(true);
}

CPropertyItemBase* CBitmapEntriesDialog::CurrentCategory() const
{
    CPropertyItemBase* current = m_list->GetCurrentItem();
    if (current == nullptr) return nullptr;
    // The current item may be a category or one of its rows; either way the category is returned,
    // so the buttons work from both.
    return current->GetParent() != nullptr ? current->GetParent() : current;
}

int CBitmapEntriesDialog::PositionOf(const CPropertyItemBase* category) const
{
    return category != nullptr ? m_list->GetPropertyItemIndex(category) : -1;
}

void CBitmapEntriesDialog::RemoveEntry(BitmapEntry* entry)
{
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [&](const std::unique_ptr<BitmapEntry>& e) { return e.get() == entry; }),
                    m_entries.end());
}

void CBitmapEntriesDialog::OnAdd()
{
    if (EntryCount() >= static_cast<int>(BitmapEntry::kMaxEntries)) {
        ShowUserMessage(Numbered(kMaximumText, static_cast<int>(BitmapEntry::kMaxEntries)), MB_OK | MB_ICONINFORMATION);
        return;
    }
    // Taken before the new rows exist: true when this add fills the last free place. Add is then
    // disabled only if the entry really stays, not when the user cancels the choice.
    const bool wasFour = EntryCount() == static_cast<int>(BitmapEntry::kMaxEntries) - 1;
    m_entries.push_back(std::make_unique<BitmapEntry>());
    if (AddEntryRows(m_entries.back().get(), -1, true, true) && wasFour) m_add->setEnabled(false);
    m_clear->setEnabled(EntryCount() > 0);
    UpdateButtons();
}

void CBitmapEntriesDialog::OnDelete()
{
    CPropertyItemBase* category = CurrentCategory();
    if (category == nullptr) return;
    // The pointer is read from the category, so this has to come before the category is removed.
    BitmapEntry* entry = EntryOf(category);
    m_list->RemovePropertyItem(category, true);
    RemoveEntry(entry);
    RenumberEntries();
    m_add->setEnabled(true);
    if (EntryCount() == 0) m_clear->setEnabled(false);
    UpdateButtons();
}

// Moves the current entry by removing its rows and building them again at the new place. The entry
// stays in m_entries untouched, so the edited values come back from it.
void CBitmapEntriesDialog::Move(int by)
{
    CPropertyItemBase* category = CurrentCategory();
    const int p = PositionOf(category);
    if (p < 0 || p + by < 0 || p + by >= EntryCount()) return;
    BitmapEntry* entry = EntryOf(category);
    const bool expanded = category->IsExpanded();
    m_list->SetRedraw(false);
    m_list->RemovePropertyItem(category, true);
    // EntryCount() is already one lower here. Of four entries, moving index 1 down inserts before
    // the present index 2; moving index 2 down gives 3, which is no longer below the count, so the
    // category is appended.
    AddEntryRows(entry, p + by < EntryCount() ? p + by : -1, expanded, false);
    m_list->SetRedraw(true);
    RenumberEntries();
    if (CPropertyItemBase* moved = m_list->GetPropertyItem(p + by)) m_list->SelectPropertyItem(moved, true, false);
    UpdateButtons();
}

void CBitmapEntriesDialog::OnMoveUp() { Move(-1); }
void CBitmapEntriesDialog::OnMoveDown() { Move(1); }

void CBitmapEntriesDialog::OnClear()
{
    // The grid is emptied before the entries for the same reason as in the destructor.
    m_list->ResetContent();
    m_entries.clear();
    m_add->setEnabled(true);
    for (QPushButton* b : {m_delete, m_moveUp, m_moveDown, m_clear}) b->setEnabled(false);
}

void CBitmapEntriesDialog::UpdateButtons()
{
    CPropertyItemBase* current = m_list->GetCurrentItem();
    CPropertyItemBase* category = CurrentCategory();
    // An item can be current without being selected, and then the buttons that act on an entry
    // stay disabled.
    if (current == nullptr || !current->IsSelected() || category == nullptr) {
        for (QPushButton* b : {m_delete, m_moveUp, m_moveDown}) b->setEnabled(false);
        return;
    }
    const int n = PositionOf(category);
    m_delete->setEnabled(true);
    // With three entries, the first can only move down, the last only up and the middle one both
    // ways.
    m_moveUp->setEnabled(n > 0);
    m_moveDown->setEnabled(n < EntryCount() - 1);
}

void CBitmapEntriesDialog::accept()
{
    // All entries are checked before m_result is touched. The first one without a bitmap is
    // selected and the dialog stays open, because QDialog::accept() is not reached.
    for (int i = 0; i < EntryCount(); ++i) {
        CPropertyItemBase* category = m_list->GetPropertyItem(i);
        const BitmapEntry* entry = EntryOf(category);
        if (entry != nullptr && entry->fileName.empty()) {
            // Child 0 is the bitmap row, because AddEntryRows adds it first.
            if (CPropertyItemBase* bitmap = category->GetChild(0)) m_list->SelectPropertyItem(bitmap, true, true);
            m_list->setFocus();
            ShowUserMessage(kNoBitmapText, MB_OK | MB_ICONINFORMATION);
            return;
        }
    }
    m_result.clear();
    // Walks the grid and not m_entries, since Move changes only the order of the categories.
    for (int i = 0; i < EntryCount(); ++i)
        if (const BitmapEntry* entry = EntryOf(m_list->GetPropertyItem(i))) m_result.push_back(*entry);
    QDialog::accept();
}
