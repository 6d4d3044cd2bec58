#include "ui/resources/CReplacementValuesDialog.h"

#include "model/core/CUserPrompt.h"
#include "model/resources/CQ7DynamicResource.h"
#include "platform/TextCodec.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cstdio>

namespace {

constexpr int kTokenRole = Qt::UserRole + 1;

std::string ValueText(const VARIANT& value)
{
    if (value.vt() == VT_BSTR) return value.bstrVal();
    std::int64_t number = 0;
    return value.GetInteger(number) ? std::to_string(number) : std::string();
}

}  // namespace

CReplacementValuesDialog::CReplacementValuesDialog(const CResourceServices& services, QWidget* parent)
    : QDialog(parent), m_services(services)
{
    setObjectName(QStringLiteral("ReplacementValuesDialog"));
    setWindowTitle(QString::fromLatin1(kCaption));
    auto* layout = new QVBoxLayout(this);
    m_list = new QTableWidget(0, 2, this);
    m_list->setObjectName(QStringLiteral("List1549"));
    m_list->horizontalHeader()->hide();
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setAlternatingRowColors(true);
    // The light scheme of the list: pale rows, a grey-blue selection.
    m_list->setStyleSheet(QStringLiteral("QTableWidget { background: #E7E8F0; alternate-background-color: #E7E8F0; }"
                                         "QTableWidget::item:selected { background: #C5C8D0; color: black; }"));
    layout->addWidget(m_list, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CReplacementValuesDialog::accept);
    layout->addWidget(buttons);
    resize(420, 360);
}

CReplacementValuesDialog::~CReplacementValuesDialog() = default;

int CReplacementValuesDialog::exec()
{
    Fill();
    return QDialog::exec();
}

void CReplacementValuesDialog::Fill()
{
    m_list->setUpdatesEnabled(false);
    m_list->setRowCount(0);
    std::vector<std::int32_t> tokens = m_tokens;
    if (tokens.empty())
        for (std::int32_t i = 0; i < CQ7DynamicResource::kTokenCount; ++i) tokens.push_back(i);
    for (std::int32_t index : tokens) {
        VARIANT value;
        CQ7DynamicResource::GetDynamicImageDefault(index, &value);
        if (value.IsEmpty()) continue;
        const int row = m_list->rowCount();
        m_list->insertRow(row);
        char name[128];
        std::snprintf(name, sizeof name, "%s - %s", CQ7DynamicResource::TokenText(index),
                      CQ7DynamicResource::TokenDescription(index));
        auto* caption = new QTableWidgetItem(QString::fromLatin1(name));
        caption->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        caption->setData(kTokenRole, index);
        m_list->setItem(row, 0, caption);
        auto* text = new QTableWidgetItem(QString::fromStdString(TextCodec::Cp1252ToUtf8(ValueText(value))));
        // Numbers right aligned, texts as they are.
        if (value.vt() != VT_BSTR) text->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_list->setItem(row, 1, text);
    }
    m_list->resizeColumnToContents(0);
    if (m_list->rowCount() > 0) {
        m_list->setCurrentCell(0, 1);
        m_list->scrollToItem(m_list->item(0, 1));
        m_list->setFocus();
    }
    m_list->setUpdatesEnabled(true);
}

std::vector<std::int32_t> CReplacementValuesDialog::RowTokens() const
{
    std::vector<std::int32_t> tokens;
    for (int row = 0; row < m_list->rowCount(); ++row) tokens.push_back(m_list->item(row, 0)->data(kTokenRole).toInt());
    return tokens;
}

void CReplacementValuesDialog::accept()
{
    // Every row is checked before any value is stored, so that a refused
    // value leaves the store as it was.
    std::vector<std::pair<std::int32_t, VARIANT>> values;
    for (int row = 0; row < m_list->rowCount(); ++row) {
        const std::int32_t index = m_list->item(row, 0)->data(kTokenRole).toInt();
        const std::string text = TextCodec::Utf8ToCp1252(m_list->item(row, 1)->text().toStdString());
        for (unsigned char c : text) {
            if (c < 0x20 || c == 0x7F) {
                m_services.Message(kControlCharacters, MB_OK | MB_ICONWARNING);
                m_list->setCurrentCell(row, 1);
                return;
            }
        }
        VARIANT old;
        CQ7DynamicResource::GetDynamicImageDefault(index, &old);
        if (old.vt() == VT_BSTR) {
            values.emplace_back(index, VARIANT::Bstr(text));
            continue;
        }
        VARIANT converted;
        const VARIANT typed = VARIANT::Bstr(text);
        if (text.empty() || VariantChangeType(&converted, &typed, 0, old.vt()) != S_OK) {
            m_services.Message(kNotANumber, MB_OK | MB_ICONWARNING);
            m_list->setCurrentCell(row, 1);
            return;
        }
        values.emplace_back(index, converted);
    }
    for (const auto& [index, value] : values) CQ7DynamicResource::SetDynamicImageDefault(index, value);
    QDialog::accept();
}
