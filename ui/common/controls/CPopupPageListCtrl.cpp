/*
 * Keeps a map of page entries keyed by page id and shows the entries marked as shown as rows of a
 * three-column tree. Load fills the map from the source given to SetManager, and SetShown and
 * ShowAll change only the marks. Refresh is what turns the map into rows, so a change of marks
 * stays invisible until it runs. Rows carry their page id as item data, which is how a row number
 * leads back to its entry.
 */
#include "ui/common/controls/CPopupPageListCtrl.h"

#include "model/core/PropertyIds.h"
#include "platform/TextCodec.h"
#include "platform/Variant.h"

#include <QApplication>
#include <QHeaderView>

namespace Ravlin5 {

namespace {

// An empty variant, a text or another numeric type counts as 0, so such a width or height is
// listed as 0.
std::int32_t Number(const VARIANT& v)
{
    switch (v.vt()) {
    case VT_I2: return v.iVal();
    case VT_I4: return v.lVal();
    default: return 0;
    }
}

}  // namespace

CPopupPageListCtrl::CPopupPageListCtrl(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("PopupPageList"));
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// Null is ignored and leaves the earlier manager and argument in place. The pointer is kept for
// later Load calls, so the manager has to outlive them.
void CPopupPageListCtrl::SetManager(ISubPageSource* manager, std::int32_t argument)
{
    if (manager == nullptr) return;
    m_manager = manager;
    m_argument = argument;
}

void CPopupPageListCtrl::InitColumns()
{
    setColumnCount(3);
    setHeaderLabels({QStringLiteral("Sub-Page"), QStringLiteral("Width"), QStringLiteral("Height")});
    // Widths are taken once from the current viewport, and resizeEvent does not redo them.
    // Division rounds down: 333 pixels give 199, 66 and 66, together 331, so the columns do not
    // exceed the viewport.
    const int width = viewport()->width();
    setColumnWidth(0, width * 60 / 100);
    setColumnWidth(1, width * 20 / 100);
    setColumnWidth(2, width * 20 / 100);
    for (int i = 0; i < 3; ++i) headerItem()->setTextAlignment(i, Qt::AlignLeft | Qt::AlignVCenter);
}

void CPopupPageListCtrl::resizeEvent(QResizeEvent* event)
{
    QTreeWidget::resizeEvent(event);
    // The public flag is read here, so changing it takes effect at the next resize.
    setHorizontalScrollBarPolicy(noHorizontalScrollBar ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

// Adds to the map without emptying it. A page read again gets a fresh entry, which is marked as
// shown even if it was hidden before.
HRESULT CPopupPageListCtrl::Load()
{
    if (m_manager == nullptr) return E_POINTER;
    std::vector<std::pair<std::int32_t, std::string>> pages;
    const HRESULT hr = m_manager->GetCandidatePages(&pages, m_argument);
    if (hr != S_OK || pages.empty()) return hr;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    HRESULT result = S_OK;
    for (const auto& [id, name] : pages) {
        Entry entry;
        entry.pageId = id;
        entry.name = name;
        VARIANT width;
        // A width that cannot be read stays 0 and loading goes on; a failed height ends it.
        if (m_manager->GetPageProperty(id, kPropPageWidth, &width) >= 0) entry.width = Number(width);
        VARIANT height;
        const HRESULT read = m_manager->GetPageProperty(id, kPropPageHeight, &height);
        if (read < 0) {
            result = read;
            // Leaves the loop rather than the method, so that the wait cursor is taken off again.
            // Pages read before the failure stay in the map.
            break;
        }
        entry.height = Number(height);
        m_entries[id] = entry;
    }
    QApplication::restoreOverrideCursor();
    return result;
}

void CPopupPageListCtrl::Refresh(bool selectFirst)
{
    clear();
    // The map is ordered by page id, so rows appear in ascending id order, not in the order the
    // manager gave them.
    for (const auto& [id, entry] : m_entries) {
        if (!entry.shown) continue;
        auto* row = new QTreeWidgetItem(
            QStringList{QString::fromStdString(TextCodec::Cp1252ToUtf8(entry.name)), QString::number(entry.width),
                        QString::number(entry.height)});
        row->setData(0, Qt::UserRole, id);
        addTopLevelItem(row);
    }
    if (topLevelItemCount() > 0) {
        // The remembered value is a row number, not a page id. With row 3 remembered and only 3
        // rows left, 3 is out of range and row 0 is selected.
        const int row = !selectFirst && m_remembered >= 0 && m_remembered < topLevelItemCount() ? m_remembered : 0;
        setCurrentItem(topLevelItem(row));
        topLevelItem(row)->setSelected(true);
    }
    // A remembered row serves one Refresh; RememberSelection must be called again before the next.
    m_remembered = -1;
}

void CPopupPageListCtrl::ShowAll(bool refresh, bool selectFirst)
{
    for (auto& [id, entry] : m_entries) entry.shown = true;
    if (refresh) Refresh(selectFirst);
}

HRESULT CPopupPageListCtrl::SetShown(std::int32_t pageId, bool shown)
{
    const auto found = m_entries.find(pageId);
    if (found == m_entries.end()) return E_INVALIDARG;
    if (found->second.shown == shown) return 1;
    found->second.shown = shown;
    return S_OK;
}

HRESULT CPopupPageListCtrl::RememberSelection()
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    if (selected.isEmpty()) return 1;
    m_remembered = indexOfTopLevelItem(selected.front());
    return S_OK;
}

std::int32_t CPopupPageListCtrl::PageOf(int row) const
{
    const QTreeWidgetItem* item = row >= 0 ? topLevelItem(row) : nullptr;
    // The tree returns null for a row past the end, which gives 0 like a negative row.
    return item != nullptr ? item->data(0, Qt::UserRole).toInt() : 0;
}

HRESULT CPopupPageListCtrl::GetSize(int row, std::int32_t* width, std::int32_t* height) const
{
    if (row < 0 || row >= topLevelItemCount()) return E_INVALIDARG;
    // Sizes come from the numeric entry rather than from the text of the row.
    const auto found = m_entries.find(PageOf(row));
    if (found == m_entries.end()) return E_FAIL;
    if (width == nullptr || height == nullptr) return E_POINTER;
    *width = found->second.width;
    *height = found->second.height;
    return S_OK;
}

}  // namespace Ravlin5
