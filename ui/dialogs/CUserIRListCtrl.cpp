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
constexpr int kPortRole = Qt::UserRole;
constexpr int kAcceptedRole = Qt::UserRole + 1;
constexpr std::int32_t kLowest = 0;
constexpr std::int32_t kHighest = 100;
constexpr const char* kNumericCharacters = "0123456789-.,";

// "%d" of the text's leading number (an optional sign, then digits); empty
// for an empty text.
QString IntegerText(const QString& typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty()) return {};
    const std::string bytes = text.toStdString();
    const long long value = std::strtoll(bytes.c_str(), nullptr, 10);
    return QString::number(value);
}
}  // namespace

CUserIRListCtrl::CUserIRListCtrl(const CProjectDialogServices& services, QWidget* parent)
    : QTableWidget(0, 2, parent), m_services(services)
{
    setObjectName(QStringLiteral("userIrList"));
    setHorizontalHeaderLabels({QStringLiteral("Port"), QStringLiteral("Value")});
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    connect(this, &QTableWidget::itemChanged, this, &CUserIRListCtrl::OnItemChanged);
}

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
    m_filling = true;
    setRowCount(0);
    for (std::int32_t port = 1; port <= m_count; ++port) {
        const int row = rowCount();
        insertRow(row);
        auto* portItem = new QTableWidgetItem(QString::number(port));
        portItem->setFlags(portItem->flags() & ~Qt::ItemIsEditable);
        portItem->setData(kPortRole, port);
        setItem(row, kPortColumn, portItem);
        const auto loaded = m_loaded.find(port);
        const QString text = QString::number(loaded != m_loaded.end() ? loaded->second : 0);
        auto* valueItem = new QTableWidgetItem(text);
        valueItem->setData(kAcceptedRole, text);
        setItem(row, kValueColumn, valueItem);
    }
    m_filling = false;
}

std::int32_t CUserIRListCtrl::PortOfRow(int row) const
{
    const QTableWidgetItem* port = row >= 0 && row < rowCount() ? item(row, kPortColumn) : nullptr;
    return port != nullptr ? port->data(kPortRole).toInt() : 0;
}

HRESULT CUserIRListCtrl::RowValue(int row, std::int32_t* out) const
{
    const QTableWidgetItem* value = row >= 0 && row < rowCount() ? item(row, kValueColumn) : nullptr;
    if (value == nullptr) return E_INVALIDARG;
    *out = static_cast<std::int32_t>(std::strtol(value->text().toStdString().c_str(), nullptr, 10));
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

void CUserIRListCtrl::OnItemChanged(QTableWidgetItem* changed)
{
    if (m_filling || changed == nullptr || changed->column() != kValueColumn) return;
    const QString accepted = changed->data(kAcceptedRole).toString();
    const QString text = IntegerText(changed->text());
    const auto keep = [&] {
        m_filling = true;
        changed->setText(accepted);
        m_filling = false;
        selectRow(changed->row());
    };
    if (text.isEmpty()) return keep();
    for (QChar c : text)
        if (!QString::fromLatin1(kNumericCharacters).contains(c)) {
            m_services.Message(kNumericRequired, MB_OK | MB_ICONWARNING);
            return keep();
        }
    const int value = text.toInt();
    if (value < kLowest || value > kHighest) {
        m_services.Message(Format(kRange, kLowest, kHighest), MB_OK | MB_ICONWARNING);
        return keep();
    }
    m_filling = true;
    changed->setText(text);
    changed->setData(kAcceptedRole, text);
    m_filling = false;
    emit ValueChanged(changed->row());
}

}  // namespace Ravlin5
