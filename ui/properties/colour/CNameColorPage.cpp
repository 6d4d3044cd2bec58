/*
 * Fills a two-column list from the named-colour table and keeps the selected row, m_selected and
 * the dialog's swatch in step. A user's click arrives through the selection signal, while
 * OnSetActive() and SelectByName() go through SelectRow(), which silences that signal. Both ways
 * end in UpdateSwatch(), which reads the colour from the table by m_selected. OnInitDialog() has
 * to fill the rows before a selection can show.
 */
#include "ui/properties/colour/CNameColorPage.h"

#include "model/core/PropertyDictionary.h"
#include "ui/properties/colour/CAlphaColorPickerCtrl.h"
#include "ui/properties/colour/CColorSpace.h"
#include "ui/properties/colour/CColorSwatchDelegate.h"
#include "ui/properties/colour/CQ8ColorDialog.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cctype>
#include <vector>

namespace Ravlin5 {

namespace {

// Equal only if both texts end together: "Red" matches "RED" but not "Redwood". The casts to
// unsigned char are needed because tolower is undefined for negative char values.
bool EqualNoCase(const char* a, const std::string& b)
{
    std::size_t i = 0;
    for (; a[i] != '\0' && i < b.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return a[i] == '\0' && i == b.size();
}

}  // namespace

CNameColorPage::CNameColorPage(CQ8ColorDialog* dialog)
    : CRVLPropertyPage(dialog), m_dialog(dialog), m_list(new QTreeWidget(this)),
      m_swatches(new CColorSwatchDelegate(CColorSwatchDelegate::Frame::Black, this))
{
    m_list->setObjectName(QStringLiteral("Names"));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderHidden(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setColumnCount(2);
    m_list->setItemDelegateForColumn(1, m_swatches);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] {
        // SelectRow() is changing the selection from code; its callers set m_selected and update
        // the swatch themselves.
        if (m_selecting) return;
        const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
        if (selected.isEmpty()) return;
        m_selected = m_list->indexOfTopLevelItem(selected.front());
        UpdateSwatch();
    });
}

// The other methods take the first ListedCount() entries of the table as the rows. Without opacity
// this holds only while the entries with an alpha below 255 stand at the end of the table; one in
// the middle would shift the row numbers against the table.
int CNameColorPage::ListedCount() const
{
    int n = 0;
    for (const NAMEDCOLOR& c : NamedColors())
        if (m_dialog->HasOpacity() || CColorSpace::Alpha(c.value) == 255) ++n;
    return n;
}

void CNameColorPage::OnInitDialog()
{
    m_list->setHeaderLabels({QStringLiteral("Color Name"), QStringLiteral("Color")});
    // Leaves room for a vertical scroll bar and gives the names half of the rest, at least 40
    // pixels: 300 wide with a bar of 16 gives 142. The swatch column stretches over what remains.
    const int w = m_list->viewport()->width() - style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    m_list->header()->resizeSection(0, std::max(40, w / 2));
    m_list->header()->setStretchLastSection(true);
    m_swatches->SetUseAlpha(m_dialog->HasOpacity());
    const std::vector<NAMEDCOLOR>& table = NamedColors();
    const int listed = ListedCount();
    for (int i = 0; i < listed; ++i) {
        auto* item = new QTreeWidgetItem(m_list);
        item->setText(0, QString::fromLatin1(table[static_cast<std::size_t>(i)].name));
        item->setTextAlignment(0, Qt::AlignCenter);
        item->setData(1, CColorSwatchDelegate::kColorRole, table[static_cast<std::size_t>(i)].value);
    }
}

void CNameColorPage::OnSetActive()
{
    const std::vector<NAMEDCOLOR>& table = NamedColors();
    std::vector<std::uint32_t> colours;
    const int listed = ListedCount();
    for (int i = 0; i < listed; ++i) colours.push_back(table[static_cast<std::size_t>(i)].value);
    // The search compares red, green and blue only, so the alpha of the dialog's colour has no say
    // in the choice.
    const int nearest = CColorSpace::NearestByRgb(colours.data(), listed, m_dialog->GetColorValue());
    if (nearest >= 0) SelectByName(table[static_cast<std::size_t>(nearest)].name);
    // Also covers the case where no nearest colour was found: the earlier m_selected is then shown
    // again.
    SelectRow(m_selected);
    UpdateSwatch();
}

void CNameColorPage::SelectByName(const std::string& text)
{
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0]))) return;
    const std::vector<NAMEDCOLOR>& table = NamedColors();
    const int listed = ListedCount();
    for (int i = 0; i < listed; ++i) {
        // If a name occurs twice, the first listed entry wins.
        if (!EqualNoCase(table[static_cast<std::size_t>(i)].name, text)) continue;
        m_selected = i;
        SelectRow(i);
        UpdateSwatch();
        return;
    }
}

void CNameColorPage::SelectRow(int index)
{
    // topLevelItem() gives null for an index outside the list, so such an index leaves the
    // selection alone.
    QTreeWidgetItem* item = m_list->topLevelItem(index);
    if (item == nullptr) return;
    // Setting the current item fires itemSelectionChanged at once, so the flag has to be up before
    // that call and down only after the last change.
    m_selecting = true;
    m_list->setCurrentItem(item);
    item->setSelected(true);
    m_list->scrollToItem(item);
    m_selecting = false;
}

void CNameColorPage::UpdateSwatch()
{
    CAlphaColorPickerCtrl* swatch = m_dialog->GetSwatch();
    const std::vector<NAMEDCOLOR>& table = NamedColors();
    if (swatch == nullptr || m_selected < 0 || m_selected >= static_cast<int>(table.size())) return;
    const std::uint32_t value = table[static_cast<std::size_t>(m_selected)].value;
    swatch->SetRGB(value & 0xFFFFFFu);
    // Without opacity the swatch is kept fully opaque, whatever alpha the table holds.
    swatch->SetOpacity(m_dialog->HasOpacity() ? CColorSpace::Alpha(value) : 255);
}

}  // namespace Ravlin5
