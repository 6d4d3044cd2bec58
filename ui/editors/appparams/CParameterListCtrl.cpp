/*
 * Shows parameter entries in a four-column table and owns them. m_entries runs parallel to the
 * table rows, so AddEntry and RemoveEntry change both together, and ShowEntry copies an entry's
 * texts into its cells after a change. The table's own cell editing is switched off; the dialog
 * puts its editors over the viewport and reloads the row on the Escape signal. Recolour paints
 * alternating rows in one of two schemes.
 */
#include "ui/editors/appparams/CParameterListCtrl.h"

#include "platform/TextCodec.h"

#include <QHeaderView>
#include <QKeyEvent>

#include <algorithm>
#include <cctype>

namespace Ravlin5 {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(TextCodec::Cp1252ToUtf8(text)); }

// Trims blanks and tabs and lowers the case, so " Speed" and "speed" compare equal. The unsigned
// char cast is needed because tolower is undefined for negative char values.
std::string Folded(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    std::string t = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return t;
}

// The lowest byte is red: 0xCD7418 gives red 0x18, green 0x74 and blue 0xCD.
QColor Colour(unsigned colorref) { return QColor(colorref & 0xFF, (colorref >> 8) & 0xFF, (colorref >> 16) & 0xFF); }

}  // namespace

CParameterListCtrl::CParameterListCtrl(QWidget* parent) : QTableWidget(0, 4, parent)
{
    setObjectName(QStringLiteral("parameterList"));
}

void CParameterListCtrl::Initialise(int rowHeight, int colourScheme)
{
    m_scheme = colourScheme != 0 ? 1 : 0;
    setHorizontalHeaderLabels({tr("Name"), tr("Type"), tr("Value"), tr("Req")});
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(std::max(rowHeight, 18));
    setColumnWidth(kName, 200);
    setColumnWidth(kType, 75);
    // 325 is the sum of the other widths, 200 + 75 + 50; below 385 pixels of viewport the minimum
    // of 60 applies.
    setColumnWidth(kValue, std::max(60, viewport()->width() - 325));
    setColumnWidth(kRequired, 50);
    horizontalHeader()->setSectionResizeMode(kValue, QHeaderView::Stretch);
}

int CParameterListCtrl::GetFirstSelected() const
{
    const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
    return ranges.isEmpty() ? -1 : ranges.front().topRow();
}

int CParameterListCtrl::FindByName(const std::string& name) const
{
    const std::string wanted = Folded(name);
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (Folded(m_entries[i]->name) == wanted) return static_cast<int>(i);
    return -1;
}

// The row being renamed is passed as exceptRow so that it does not clash with itself; case and
// blanks count here, unlike in FindByName.
bool CParameterListCtrl::HasExactName(const std::string& name, int exceptRow) const
{
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (static_cast<int>(i) != exceptRow && m_entries[i]->name == name) return true;
    return false;
}

bool CParameterListCtrl::AddEntry(std::unique_ptr<CAppParameterEntry> entry, int index, bool select)
{
    if (!entry) return false;
    index = std::clamp(index, 0, Count());
    insertRow(index);
    // Must come before ShowEntry, which looks the entry up by row and creates the cells that
    // scrollToItem needs.
    m_entries.insert(m_entries.begin() + index, std::move(entry));
    ShowEntry(index);
    if (select) {
        setCurrentCell(index, 0);
        selectRow(index);
        scrollToItem(item(index, 0));
    }
    return true;
}

void CParameterListCtrl::RemoveEntry(int row)
{
    if (row < 0 || row >= Count()) return;
    // Destroys the entry, so a pointer obtained from Entry for this row is dead afterwards. The
    // rows below move up and change parity, hence the repaint of all rows.
    m_entries.erase(m_entries.begin() + row);
    removeRow(row);
    Recolour();
}

CAppParameterEntry* CParameterListCtrl::Entry(int row) const
{
    return row >= 0 && row < Count() ? m_entries[static_cast<std::size_t>(row)].get() : nullptr;
}

void CParameterListCtrl::ShowEntry(int row)
{
    const CAppParameterEntry* e = Entry(row);
    if (!e) return;
    const QString texts[] = {Q(e->name), QString::fromLatin1(CAppParameterEntry::TypeText(e->TypeCode())),
                             Q(e->ShownValueText()), e->valueRequired ? tr("Yes") : tr("No")};
    for (int c = 0; c < 4; ++c) {
        QTableWidgetItem* cell = item(row, c);
        // A freshly inserted row has no items yet, so they are made on first display.
        if (!cell) {
            cell = new QTableWidgetItem;
            setItem(row, c, cell);
        }
        cell->setText(texts[c]);
    }
    Recolour();
}

void CParameterListCtrl::Recolour()
{
    for (int r = 0; r < rowCount(); ++r) {
        const bool even = r % 2 == 0;
        const unsigned text = m_scheme ? 0xCD7418u : 0xFFFFE0u;
        const unsigned back = m_scheme ? (even ? 0xFFE1CAu : 0xFFFFE0u) : (even ? 0xCD7418u : 0x8B8B7Au);
        for (int c = 0; c < columnCount(); ++c) {
            if (QTableWidgetItem* cell = item(r, c)) {
                cell->setForeground(Colour(text));
                cell->setBackground(Colour(back));
            }
        }
    }
}

void CParameterListCtrl::ToggleColourScheme()
{
    m_scheme = m_scheme ? 0 : 1;
    Recolour();
    viewport()->update();
}

void CParameterListCtrl::keyPressEvent(QKeyEvent* event)
{
    const bool control = event->modifiers() & Qt::ControlModifier;
    if (control && (event->key() == Qt::Key_K ||
                    (event->key() == Qt::Key_Plus && (event->modifiers() & Qt::KeypadModifier)))) {
        ToggleColourScheme();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit EnterPressed();
        return;
    }
    // The event stays accepted, so Escape with the list focused does not travel on to the dialog,
    // where it would close it.
    if (event->key() == Qt::Key_Escape) {
        emit EscapePressed();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

}  // namespace Ravlin5
