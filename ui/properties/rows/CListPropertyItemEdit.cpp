// The list row's editing side: the drop-down under the row, the edit box
// of the editable styles, the arrow button and the keys that drive them.
#include "ui/properties/rows/CListPropertyItem.h"

#include "ui/properties/grid/CPropertyListCtrl.h"
#include "ui/properties/rows/CDropDownFrame.h"
#include "ui/properties/rows/CInPlaceEditSession.h"
#include "ui/properties/rows/CRowFlagScope.h"
#include "ui/properties/rows/CListDropDown.h"
#include "ui/properties/rows/DropDownLayout.h"
#include "ui/properties/rows/RowText.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <cctype>

namespace {

char LowerChar(int c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool StartsWithIgnoringCase(const std::string& text, const std::string& prefix)
{
    if (prefix.size() > text.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (LowerChar(text[i]) != LowerChar(prefix[i])) return false;
    return true;
}

// The longest text the drop-down measures of an entry; longer texts are
// cut (the frame is never wider than the screen anyway).
constexpr int kMeasuredLength = 1024;

}  // namespace

bool CListPropertyItem::IsDroppedDown() const
{
    const CListDropDown& dd = CListDropDown::Get();
    return dd.Served() == this && dd.FrameShowing();
}

bool CListPropertyItem::IsEditing() const { return CListDropDown::Get().EditShowing(this); }

bool CListPropertyItem::FillDropDownList()
{
    CListDropDown& dd = CListDropDown::Get();
    if (!dd.Frame(false)) return false;
    CListPropertyList* list = dd.List();
    list->clear();
    for (const auto& entry : m_entries) {
        auto* item = new QListWidgetItem(RowQString(entry->text));
        item->setData(Qt::UserRole, QVariant::fromValue(static_cast<qulonglong>(reinterpret_cast<quintptr>(entry.get()))));
        list->addItem(item);
    }
    if (list->count() != static_cast<int>(m_entries.size())) {
        list->clear();
        return false;
    }
    return true;
}

bool CListPropertyItem::ShowDropDown(bool focusList)
{
    CPropertyListCtrl* grid = GetOwner();
    if (!grid || m_row < 0) return false;
    const CWatch watch = Watch();
    CInPlaceEditSession::Begin(this);
    if (!watch.Alive()) return false;
    CListDropDown& dd = CListDropDown::Get();
    if (dd.Served() != this) {
        if (CListPropertyItem* other = dd.Served()) EndRowEdit(other, true);
        if (!watch.Alive()) return false;
    }
    dd.Serve(this);
    QWidget* view = grid->viewport();
    const QRect rowRect = grid->GetRowRect(m_row);
    const QRect nameCell = grid->GetNameCell(m_row);
    CDropDownFrame* frame = dd.Frame(true);
    if (!frame) return false;
    CListPropertyList* list = dd.List();
    CListButton* button = dd.Button();
    if (!FillDropDownList()) return false;

    if (list->font() != grid->font()) list->setFont(grid->font());
    if (button->font() != grid->font()) button->setFont(grid->font());
    const QFontMetrics metrics(grid->font());
    int widest = 0;
    for (const auto& entry : m_entries)
        widest = std::max(widest, metrics.horizontalAdvance(RowQString(entry->text.substr(0, kMeasuredLength))));
    CDropDownRequest request;
    request.contentWidth = widest + metrics.horizontalAdvance(QStringLiteral("0")) + 2;
    request.itemHeight = list->count() > 0 ? list->sizeHintForRow(0) : metrics.height();
    if (request.itemHeight <= 0) request.itemHeight = metrics.height();
    request.band = m_hasListButton ? request.itemHeight + 2 : 0;
    request.row = QRect(view->mapToGlobal(rowRect.topLeft()), rowRect.size());
    request.nameRight = view->mapToGlobal(QPoint(nameCell.left() + nameCell.width(), 0)).x() - 1;
    request.desktop = DropDownDesktop(grid);
    request.count = static_cast<int>(m_entries.size());
    request.maxVisibleRows = m_maxVisibleRows;
    request.scrollBarWidth = grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const CDropDownLayout layout = LayOutDropDown(request);

    frame->setGeometry(layout.frame);
    const int w = layout.frame.width(), h = layout.frame.height();
    list->setGeometry(0, 0, std::max(w - 2, 0), std::max(h - request.band - 2, 0));
    list->setVerticalScrollBarPolicy(layout.scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    const int listBottom = list->geometry().top() + list->geometry().height();
    if (m_hasListButton) {
        button->SetCaption(RowQString(m_listButtonText));
        button->setGeometry(0, listBottom - 1, std::max(w - 2, 0), std::max(h - 2 - (listBottom - 1), 0));
        button->show();
    }
    else {
        button->hide();
    }
    const int current = FindEntryIndex(m_current);
    if (current >= 0) list->setCurrentRow(current);
    else {
        list->setCurrentRow(-1);
        list->clearSelection();
    }
    list->setFocusPolicy(focusList ? Qt::StrongFocus : Qt::NoFocus);
    if (focusList) list->setFocus(Qt::PopupFocusReason);
    else list->clearFocus();
    frame->show();
    if (current >= 0) list->scrollToItem(list->item(current));
    else list->scrollToTop();
    if (focusList) list->setFocus(Qt::PopupFocusReason);
    grid->OnBeginEdit(this);
    return true;
}

void CListPropertyItem::HideDropDown()
{
    CListDropDown& dd = CListDropDown::Get();
    if (dd.Served() != this) return;
    if (CDropDownFrame* frame = dd.Frame(false)) frame->HideQuietly();
}

void CListPropertyItem::OnDropDownClosed()
{
    if (m_endEditGuard) return;
    EndRowEdit(this, true);
}

void CListPropertyItem::ShowButton(const QRect& buttonCell)
{
    CPropertyListCtrl* grid = GetOwner();
    if (!grid) return;
    CPropertyButton* arrow = CListDropDown::Get().Arrow(true);
    grid->AdoptRowButton(arrow);
    arrow->setGeometry(buttonCell);
    arrow->show();
}

void CListPropertyItem::HideButton()
{
    CPropertyListCtrl* grid = GetOwner();
    CPropertyButton* arrow = CListDropDown::Get().Arrow(false);
    if (arrow && grid && arrow->parentWidget() == grid->viewport()) arrow->hide();
}

void CListPropertyItem::OnButtonDown(int controlId)
{
    if (controlId != kArrowButtonId) return;
    CPropertyListCtrl* grid = GetOwner();
    if (CPropertyButton* arrow = CListDropDown::Get().Arrow(false)) {
        // The press ends here: the button lets the mouse go.
        QEvent cancel(QEvent::UngrabMouse);
        QApplication::sendEvent(arrow, &cancel);
    }
    if (IsDroppedDown()) {
        const CWatch watch = Watch();
        EndRowEdit(this, true);
        if (watch.Alive() && grid) grid->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!IsEditableStyle()) {
        ShowDropDown(true);
        return;
    }
    if (!IsEditing() && grid && m_row >= 0) OnChar(grid->GetEditValueCell(m_row), 13);
}

void CListPropertyItem::BeginEdit(const QRect& valueCell)
{
    CPropertyListCtrl* grid = GetOwner();
    const CWatch watch = Watch();
    if (IsEditableStyle() && grid && ShowDropDown(false) && watch.Alive()) {
        CListDropDown& dd = CListDropDown::Get();
        CListPropertyEdit* edit = dd.Edit(true);
        if (edit) {
            if (edit->parentWidget() != grid->viewport()) {
                edit->hide();
                edit->setParent(grid->viewport());
            }
            edit->setFont(grid->font());
            edit->setGeometry(valueCell);
            if (edit->isHidden()) {
                VARIANT text;
                edit->setText(VariantChangeType(&text, &m_value, 0, VT_BSTR) == S_OK ? RowQString(text.bstrVal())
                                                                                     : QString());
                edit->setCursorPosition(0);
                edit->SetCommitOnFocusLoss(true);
                edit->show();
            }
            edit->setFocus(Qt::OtherFocusReason);
        }
    }
    if (!watch.Alive()) return;
    CPropertyItemBase::BeginEdit(valueCell);
}

bool CListPropertyItem::EndEdit(bool commit)
{
    const CWatch watch = Watch();
    CPropertyItemBase::EndEdit(commit);
    if (!watch.Alive()) return true;
    bool result = true;
    CListDropDown& dd = CListDropDown::Get();
    if (IsEditableStyle() && !m_endEditGuard) {
        CRowFlagScope guard(*this, m_endEditGuard);
        if (dd.EditShowing(this)) {
            result = commit ? CommitEditText() : true;
            if (!watch.Alive()) return result;
            if (CListPropertyEdit* edit = dd.Edit(false)) edit->hide();
        }
    }
    if (!watch.Alive()) return result;
    {
        CRowFlagScope guard(*this, m_endEditGuard);
        HideDropDown();
    }
    CInPlaceEditSession::End(this);
    return result;
}

bool CListPropertyItem::CommitEditText()
{
    CListDropDown& dd = CListDropDown::Get();
    CListPropertyEdit* edit = dd.Edit(false);
    if (!edit || !dd.EditShowing(this)) return false;
    const std::string text = RowText(edit->text());
    const CWatch watch = Watch();
    bool taken = false;
    if (!(m_style == kEditableNumber && (text.empty() || text == "-" || text == "."))) {
        VARIANT value = VARIANT::Bstr(text);
        taken = SetValue(value, true, true);
        if (!watch.Alive()) return taken;
    }
    if (!taken) edit->setText(RowQString(GetValueText()));
    return taken;
}

bool CListPropertyItem::SelectFromDropDown()
{
    CListDropDown& dd = CListDropDown::Get();
    CListPropertyList* list = dd.List();
    if (!list || dd.Served() != this) return false;
    QListWidgetItem* chosen = list->currentItem();
    if (!chosen || !chosen->isSelected()) return false;
    const auto* entry =
        reinterpret_cast<const ListEntry*>(static_cast<quintptr>(chosen->data(Qt::UserRole).toULongLong()));
    if (FindEntryIndex(entry) < 0) return false;
    const CWatch watch = Watch();
    if (CListPropertyEdit* edit = dd.Edit(false); edit && dd.EditShowing(this)) {
        CRowFlagScope guard(*this, m_endEditGuard);
        edit->hide();
    }
    const ListEntry* before = m_current;
    SelectEntry(entry, true, true);
    if (!watch.Alive()) return true;
    EndRowEdit(this, false);
    if (!watch.Alive()) return true;
    if (CPropertyListCtrl* grid = GetOwner()) grid->setFocus(Qt::OtherFocusReason);
    if (m_current != before) Redraw();
    return true;
}

const CListPropertyItem::ListEntry* CListPropertyItem::FindCompletion(const std::string& text,
                                                                      std::string* valueText) const
{
    for (const auto& entry : m_entries) {
        VARIANT asText;
        if (VariantChangeType(&asText, &entry->value, 0, VT_BSTR) != S_OK) continue;
        if (StartsWithIgnoringCase(asText.bstrVal(), text)) {
            if (valueText) *valueText = asText.bstrVal();
            return entry.get();
        }
    }
    return nullptr;
}

void CListPropertyItem::AutoCompleteEditText(int character)
{
    CListDropDown& dd = CListDropDown::Get();
    CListPropertyEdit* edit = dd.Edit(false);
    if (!edit || !dd.Frame(false)) return;
    const std::string typed = RowText(edit->text());
    std::string valueText;
    const ListEntry* match = FindCompletion(typed, &valueText);
    if (match && m_autoComplete && character != 8) {
        const int caret = edit->cursorPosition();
        const QString completed = RowQString(typed + valueText.substr(typed.size()));
        edit->setText(completed);
        edit->setSelection(caret, static_cast<int>(completed.size()) - caret);
    }
    if (CListPropertyList* list = dd.List()) {
        const int at = FindEntryIndex(match);
        if (at >= 0 && at < list->count()) list->setCurrentRow(at);
        else {
            list->setCurrentRow(-1);
            list->clearSelection();
        }
    }
}

bool CListPropertyItem::AcceptsTypedCharacter(const std::string& text, int start, int end,
                                              unsigned char character) const
{
    if (m_style == kEditableNumber)
        return AcceptsNumberCharacter(text, start, end, static_cast<char>(character), m_valueType, m_range);
    const long long kept = static_cast<long long>(text.size()) - (end - start);
    return kept < m_maxTextLength;
}

void CListPropertyItem::SendToEdit(int character)
{
    CListPropertyEdit* edit = CListDropDown::Get().Edit(false);
    if (!edit) return;
    const char32_t cp = TextCodec::Cp1252ToCodePoint(static_cast<unsigned char>(character));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUcs4(&cp, 1));
    QApplication::sendEvent(edit, &press);
}

void CListPropertyItem::StepTo(const ListEntry* entry)
{
    if (entry) SelectEntry(entry, true, true);
}

void CListPropertyItem::OnChar(const QRect& valueCell, int character)
{
    if (IsEditableStyle()) {
        if (character == 13 || character == 32) {
            BeginEdit(valueCell);
            return;
        }
        bool typed = false;
        if (m_style == kEditableText) typed = character >= 0x20 && character <= 0xFF;
        else
            typed = (character >= '0' && character <= '9') || character == '-' ||
                    (character == '.' && TakesDecimalPoint(m_valueType));
        if (!typed) return;
        const bool shownBefore = IsEditing();
        const CWatch watch = Watch();
        BeginEdit(valueCell);
        if (!watch.Alive() || !IsEditing()) return;
        if (!shownBefore) CListDropDown::Get().Edit(false)->clear();
        SendToEdit(character);
        return;
    }
    if (character == 32) {
        ShowDropDown(true);
        return;
    }
    if (m_entries.empty()) return;
    const int current = FindEntryIndex(m_current);
    const std::size_t n = m_entries.size();
    const std::size_t start = current < 0 ? 0 : (static_cast<std::size_t>(current) + 1) % n;
    if (character == 13) {
        StepTo(m_entries[start].get());
        return;
    }
    const char wanted = LowerChar(character);
    for (std::size_t i = 0; i < n; ++i) {
        const ListEntry* e = m_entries[(start + i) % n].get();
        if (e->mnemonic != 0 && LowerChar(e->mnemonic) == wanted) {
            StepTo(e);
            return;
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        const ListEntry* e = m_entries[(start + i) % n].get();
        if (!e->text.empty() && LowerChar(e->text[0]) == wanted) {
            StepTo(e);
            return;
        }
    }
}

void CListPropertyItem::OnDelete(const QRect& valueCell)
{
    if (IsEditableStyle()) {
        const CWatch watch = Watch();
        BeginEdit(valueCell);
        if (!watch.Alive() || !IsEditing()) return;
        CListDropDown::Get().Edit(false)->setText(m_style == kEditableNumber ? QStringLiteral("0") : QString());
        AutoCompleteEditText(8);
        return;
    }
    if (m_valueType == VT_USERDEFINED) return;
    VARIANT empty;
    if (m_valueType == VT_BSTR) empty = VARIANT::Bstr(std::string());
    else {
        const VARIANT zero = VARIANT::I4(0);
        if (VariantChangeType(&empty, &zero, 0, m_valueType) != S_OK) return;
    }
    SetValue(empty, true, true);
}

void CListPropertyItem::MoveControls(const QRect& valueCell, const QRect& buttonCell)
{
    CListDropDown& dd = CListDropDown::Get();
    if (CListPropertyEdit* edit = dd.Edit(false); edit && dd.EditShowing(this)) {
        edit->setGeometry(valueCell);
        edit->repaint();
    }
    CPropertyListCtrl* grid = GetOwner();
    if (CPropertyButton* arrow = dd.Arrow(false);
        arrow && grid && !arrow->isHidden() && arrow->parentWidget() == grid->viewport()) {
        arrow->setGeometry(buttonCell);
        arrow->repaint();
    }
    CPropertyItemBase::MoveControls(valueCell, buttonCell);
}

bool CListPropertyItem::PreTranslateMessage(QEvent* event)
{
    if (event->type() != QEvent::KeyPress || m_mnemonic == 0) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (!(key->modifiers() & Qt::AltModifier)) return false;
    const int k = key->key();
    const char typed = k >= Qt::Key_A && k <= Qt::Key_Z ? static_cast<char>('a' + (k - Qt::Key_A))
                                                        : LowerChar(key->text().isEmpty() ? 0 : key->text().at(0).toLatin1());
    if (typed != m_mnemonic) return false;
    OnListButton();
    return true;
}
