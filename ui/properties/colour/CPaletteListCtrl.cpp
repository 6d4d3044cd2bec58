/*
 * Shows a palette as rows that can be sorted and reports which one the user picks. Fill reads the
 * entries, numbers them from 1 and keeps their names and values in m_entries; the tree items carry
 * the same number as user data, so rows can move while lookups still go by number. Sort orders the
 * items itself through OnCompareItems and then puts the selection back. m_quiet is raised while
 * these methods rebuild rows or select one, so that their own changes do not emit rowSelected.
 */
#include "ui/properties/colour/CPaletteListCtrl.h"

#include "model/docmanager/CQ7DocManager.h"
#include "platform/TextCodec.h"
#include "ui/properties/colour/CColorSpace.h"
#include "ui/properties/colour/CColorSwatchDelegate.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <strings.h>

namespace {

// Hue, saturation and lightness on the 0..255 scale of the fields.
void ScaledHsl(std::uint32_t argb, int* h, int* s, int* l)
{
    double hue = 0, sat = 0, light = 0;
    CColorSpace::RGBtoHSL(argb, &hue, &sat, &light);
    *h = CColorSpace::UnitToField(hue);
    *s = CColorSpace::UnitToField(sat);
    *l = CColorSpace::UnitToField(light);
}

}  // namespace

CPaletteListCtrl::CPaletteListCtrl(QWidget* parent)
    : QTreeWidget(parent), m_swatches(new CColorSwatchDelegate(CColorSwatchDelegate::Frame::Text, this))
{
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
    setItemDelegateForColumn(kColor, m_swatches);
    InitColumns();
    // The header is wired by hand and the widget's own sorting is not turned on, because that
    // would compare the number cells as text and put 10 before 2.
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(true);
    // A click on another column starts with ascending true, a click on the current one flips the
    // direction. As the list starts on the number column with false, the first click there gives
    // true.
    connect(header(), &QHeaderView::sectionClicked, this,
            [this](int column) { Sort(column, column == m_sortColumn ? !m_sortAscending : true); });
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!m_quiet && !selectedItems().isEmpty()) emit rowSelected();
    });
}

void CPaletteListCtrl::InitColumns()
{
    setColumnCount(3);
    setHeaderLabels({QStringLiteral("#"), QStringLiteral("Name"), QStringLiteral("Color")});
    header()->resizeSection(kNumber, 35);
    header()->resizeSection(kName, 150);
    header()->setStretchLastSection(true);
}

HRESULT CPaletteListCtrl::Fill(std::int32_t panelId, std::int32_t palette, bool useAlpha)
{
    setUpdatesEnabled(false);
    m_quiet = true;
    clear();
    m_entries.clear();
    HRESULT hr = S_OK;
    if (panelId < 1 || palette < 0 || m_documents == nullptr) {
        hr = E_INVALIDARG;
    } else {
        std::vector<std::pair<std::string, std::uint32_t>> list;
        hr = m_documents->GetPaletteEntries(panelId, palette, &list);
        if (hr == S_OK) {
            int n = 1;
            for (const auto& [name, argb] : list) {
                // Without alpha the value itself is made opaque, so 0x40112233 becomes 0xFF112233.
                // Sorting and GetSelectedEntry then work with the opaque value as well.
                const std::uint32_t value = useAlpha ? argb : (argb | 0xFF000000u);
                auto* item = new QTreeWidgetItem(this);
                item->setText(kNumber, QString::number(n));
                item->setText(kName, QString::fromStdString(TextCodec::Cp1252ToUtf8(name)));
                item->setData(kNumber, Qt::UserRole, n);
                item->setData(kColor, CColorSwatchDelegate::kColorRole, value);
                m_entries[n] = {name, value};
                ++n;
            }
            // Only a successful read changes the remembered panel, palette and alpha mode. After a
            // failure the list is empty, but these keep their former values.
            m_panelId = panelId;
            m_palette = palette;
            m_useAlpha = useAlpha;
            m_swatches->SetUseAlpha(useAlpha);
        }
    }
    m_quiet = false;
    // clear() has dropped the selection, so Sort finds none to restore; a caller that wants a
    // selected row calls SelectRow after Fill.
    Sort(m_sortColumn, m_sortAscending);
    setUpdatesEnabled(true);
    return hr;
}

QTreeWidgetItem* CPaletteListCtrl::RowOf(int entryNumber) const
{
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (topLevelItem(i)->data(kNumber, Qt::UserRole).toInt() == entryNumber) return topLevelItem(i);
    return nullptr;
}

bool CPaletteListCtrl::SelectRow(int entryNumber, bool scroll)
{
    QTreeWidgetItem* item = RowOf(entryNumber);
    if (item == nullptr) return false;
    m_quiet = true;
    setCurrentItem(item);
    item->setSelected(true);
    m_quiet = false;
    if (scroll) scrollToItem(item);
    return true;
}

void CPaletteListCtrl::UpdateRow(int entryNumber, std::uint32_t argb, const std::string& name)
{
    QTreeWidgetItem* item = RowOf(entryNumber);
    if (item == nullptr) return;
    const std::uint32_t value = m_useAlpha ? argb : (argb | 0xFF000000u);
    m_entries[entryNumber] = {name, value};
    item->setText(kName, QString::fromStdString(TextCodec::Cp1252ToUtf8(name)));
    item->setData(kColor, CColorSwatchDelegate::kColorRole, value);
    // The number order depends on neither name nor colour, so the row can stay where it is; under
    // the other two columns the change may move it.
    if (m_sortColumn != kNumber) Sort(m_sortColumn, m_sortAscending);
}

// Either pointer may be null. With no selection both outputs stay untouched, and the name is
// handed out in its stored Cp1252 bytes, not as the UTF-8 text of the row.
int CPaletteListCtrl::GetSelectedEntry(std::string* name, std::uint32_t* argb) const
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    if (selected.isEmpty()) return -1;
    const int n = selected.front()->data(kNumber, Qt::UserRole).toInt();
    const auto found = m_entries.find(n);
    if (found != m_entries.end()) {
        if (name) *name = found->second.name;
        if (argb) *argb = found->second.value;
    }
    return n;
}

int CPaletteListCtrl::OnCompareItems(int a, int b, int column) const
{
    if (a == b) return 0;
    // Numbers and names answer in reverse: for 1 and 2 this is 1, which Sort negates when
    // ascending is false, so that false lists 1, 2, 3. It also breaks ties in the other columns,
    // so two different entries never compare as equal.
    const int byNumber = a < b ? 1 : -1;
    const auto ea = m_entries.find(a), eb = m_entries.find(b);
    if (ea == m_entries.end() || eb == m_entries.end()) return byNumber;
    if (column == kName) {
        const std::string& na = ea->second.name;
        const std::string& nb = eb->second.name;
        // Empty names are handled apart, because strcasecmp ranks them below any text. Here a name
        // beats an empty one, which puts the named rows first when ascending is false.
        if (!na.empty() && !nb.empty()) {
            const int c = strcasecmp(na.c_str(), nb.c_str());
            return c != 0 ? (c < 0 ? 1 : -1) : byNumber;
        }
        if (!na.empty()) return 1;
        if (!nb.empty()) return -1;
        return byNumber;
    }
    if (column == kColor) {
        int ha, sa, la, hb, sb, lb;
        ScaledHsl(ea->second.value, &ha, &sa, &la);
        ScaledHsl(eb->second.value, &hb, &sb, &lb);
        // The first differing key decides, and colour runs the natural way: a lower hue gives -1.
        // The keys are field numbers, so hues that round to the same number are told apart by
        // saturation next.
        const int keysA[4] = {ha, sa, la, CColorSpace::Alpha(ea->second.value)};
        const int keysB[4] = {hb, sb, lb, CColorSpace::Alpha(eb->second.value)};
        for (int k = 0; k < 4; ++k)
            if (keysA[k] != keysB[k]) return keysA[k] < keysB[k] ? -1 : 1;
        return byNumber;
    }
    return byNumber;
}

void CPaletteListCtrl::Sort(int column, bool ascending)
{
    m_sortColumn = column;
    m_sortAscending = ascending;
    header()->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    const int selected = GetSelectedEntry(nullptr, nullptr);
    m_quiet = true;
    // Taking an item out passes its ownership to this list and drops its selection; that is why
    // the selected number is read beforehand and the items must all go back into the tree.
    QList<QTreeWidgetItem*> rows;
    while (topLevelItemCount() > 0) rows.append(takeTopLevelItem(0));
    std::stable_sort(rows.begin(), rows.end(), [&](QTreeWidgetItem* x, QTreeWidgetItem* y) {
        int r = OnCompareItems(x->data(kNumber, Qt::UserRole).toInt(), y->data(kNumber, Qt::UserRole).toInt(), column);
        if (!ascending) r = -r;
        return r < 0;
    });
    addTopLevelItems(rows);
    m_quiet = false;
    if (selected > 0) SelectRow(selected, false);
}

std::vector<int> CPaletteListCtrl::RowOrder() const
{
    std::vector<int> order;
    for (int i = 0; i < topLevelItemCount(); ++i) order.push_back(topLevelItem(i)->data(kNumber, Qt::UserRole).toInt());
    return order;
}
