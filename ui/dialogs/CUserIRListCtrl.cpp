/*
 * Shows one row per user IR port and lets its value be edited in place. After SetPanel,
 * LoadUserIRPorts reads the port count and values into m_count and m_loaded, and Fill then makes
 * the rows from them. Accept is set as the check for typed text, and a committed cell is announced
 * by ValueChanged. m_loaded keeps the values as read, so RowChanged can tell what has been edited.
 */
#include "ui/dialogs/CUserIRListCtrl.h"

#include "model/core/CUserPrompt.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/resources/CQ7PPF.h"
#include "ui/dialogs/ProjectDialogTexts.h"

#include <QHeaderView>

#include <cstdlib>

using namespace ProjectDialogTexts;

namespace Ravlin5 {

namespace {
constexpr int kPortColumn = 0;
constexpr int kValueColumn = 1;
constexpr std::int32_t kLowest = 0;
constexpr std::int32_t kHighest = 100;
constexpr const char* kNumericCharacters = "0123456789-.,";
}  // namespace

CUserIRListCtrl::CUserIRListCtrl(const CProjectDialogServices& services, QWidget* parent)
    : CVQEditListCtrl(parent), m_services(services)
{
    setObjectName(QStringLiteral("userIrList"));
    InsertColumn(kPortColumn, QStringLiteral("Port"), 60);
    InsertColumn(kValueColumn, QStringLiteral("Value"), 80);
    header()->setStretchLastSection(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    LockColumn(kPortColumn);
    (void)SetColumnFormat(kValueColumn, kFormatNumeric, true);
    (void)SetColumnFormat(kValueColumn, kFormatInteger, true);
    // Neither a double click below the rows nor Delete changes the ports.
    gestures = 0;
    validator = [this](const QString& text) { return Accept(text); };
    cellCommitted = [this](int row, int) { emit ValueChanged(row); };
}

// A port whose value cannot be read gets no entry in m_loaded by this call; Fill shows a missing
// entry as 0 and LoadedValue reports it as S_FALSE. The count is accepted as VT_I2 and the values
// as VT_I4.
HRESULT CUserIRListCtrl::LoadUserIRPorts()
{
    if (m_panelId <= 0) return E_FAIL;
    CQ7PPF type;
    m_count = 0;
    if (m_services.FindProjectPanelType(m_panelId, &type)) {
        VARIANT count;
        if (type.GetUserIRCount(&count, 0) == S_OK && count.vt() == VT_I2) m_count = count.iVal();
    }
    if (m_services.docManager == nullptr) return E_FAIL;
    for (std::int32_t port = 1; port <= m_count; ++port) {
        VARIANT value;
        if (m_services.docManager->GetUserIRPort(m_panelId, &value, port) == S_OK && value.vt() == VT_I4)
            m_loaded[port] = value.lVal();
    }
    return S_OK;
}

void CUserIRListCtrl::Fill()
{
    DeleteAllRows();
    for (std::int32_t port = 1; port <= m_count; ++port) {
        const int row = InsertRow(rowCount(), QString::number(port));
        if (row < 0) continue;
        // The port goes with the row itself, so PortOfRow stays right even if an earlier row could
        // not be inserted.
        SetItemUserData(row, static_cast<std::uint32_t>(port));
        const auto loaded = m_loaded.find(port);
        topLevelItem(row)->setText(kValueColumn, QString::number(loaded != m_loaded.end() ? loaded->second : 0));
    }
}

std::int32_t CUserIRListCtrl::PortOfRow(int row) const { return static_cast<std::int32_t>(GetItemUserData(row)); }

// A row outside the list leaves nothing selected, because the old selection is cleared first.
void CUserIRListCtrl::selectRow(int row)
{
    clearSelection();
    if (QTreeWidgetItem* item = topLevelItem(row)) {
        setCurrentItem(item);
        item->setSelected(true);
    }
}

int CUserIRListCtrl::currentRow() const { return currentItem() != nullptr ? indexOfTopLevelItem(currentItem()) : -1; }

// For a row outside the list, out is left untouched.
HRESULT CUserIRListCtrl::RowValue(int row, std::int32_t* out) const
{
    if (row < 0 || row >= rowCount()) return E_INVALIDARG;
    *out = static_cast<std::int32_t>(std::strtol(CellText(row, kValueColumn).toStdString().c_str(), nullptr, 10));
    return S_OK;
}

HRESULT CUserIRListCtrl::LoadedValue(std::int32_t port, std::int32_t* out) const
{
    if (port < 1 || port > m_count) return E_INVALIDARG;
    const auto loaded = m_loaded.find(port);
    if (loaded == m_loaded.end()) {
        *out = 0;
        return S_FALSE;
    }
    *out = loaded->second;
    return S_OK;
}

// Both values start at 0, so a port without a loaded value counts as 0: entering 5 is a change,
// leaving 0 is not.
bool CUserIRListCtrl::RowChanged(int row) const
{
    std::int32_t value = 0, loaded = 0;
    RowValue(row, &value);
    LoadedValue(PortOfRow(row), &loaded);
    return value != loaded;
}

int CUserIRListCtrl::FirstRowWithValue(std::int32_t value) const
{
    for (int row = 0; row < rowCount(); ++row) {
        std::int32_t v = 0;
        if (RowValue(row, &v) == S_OK && v == value) return row;
    }
    return -1;
}

// The minus sign passes the character test, so "-5" is refused by the range test instead; 100 is
// accepted and 101 is not. The user is told before false is returned.
bool CUserIRListCtrl::Accept(const QString& text)
{
    for (QChar c : text)
        if (!QString::fromLatin1(kNumericCharacters).contains(c)) {
            m_services.Message(kNumericRequired, MB_OK | MB_ICONWARNING);
            return false;
        }
    const int value = text.toInt();
    if (value < kLowest || value > kHighest) {
        m_services.Message(Format(kRange, kLowest, kHighest), MB_OK | MB_ICONWARNING);
        return false;
    }
    return true;
}

}  // namespace Ravlin5
