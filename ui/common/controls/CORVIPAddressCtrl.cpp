/*
 * Four line edits hold the bytes of the address in reading order, the first byte leftmost. Setting
 * and getting both pass through a four-byte array and the shared text conversions.
 */
#include "ui/common/controls/CORVIPAddressCtrl.h"

#include "model/core/ModelUtilities.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>

CORVIPAddressCtrl::CORVIPAddressCtrl(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        if (i > 0) layout->addWidget(new QLabel(QStringLiteral("."), this));
        auto* field = new QLineEdit(this);
        field->setMaxLength(3);
        // The validator restrains typing only; a field can still be empty or hold an unfinished
        // value, which GetAddressText has to handle.
        field->setValidator(new QIntValidator(0, 255, field));
        field->setAlignment(Qt::AlignCenter);
        layout->addWidget(field);
        m_fields[i] = field;
    }
}

bool CORVIPAddressCtrl::SetAddressText(const std::string& text)
{
    std::uint8_t bytes[4] = {};
    // The whole text is parsed into a local array before a field is touched, so a rejected text
    // changes nothing.
    if (TextToIPv4Bytes(text.c_str(), bytes) != 1) return false;
    for (std::size_t i = 0; i < m_fields.size(); ++i) m_fields[i]->setText(QString::number(bytes[i]));
    return true;
}

std::int32_t CORVIPAddressCtrl::GetAddressText(std::string* text) const
{
    std::uint8_t bytes[4] = {};
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        bool ok = false;
        const int value = m_fields[i]->text().toInt(&ok);
        // Fields reading 10, empty, 300 and 7 give the bytes 10, 0, 0 and 7.
        bytes[i] = ok && value >= 0 && value <= 255 ? static_cast<std::uint8_t>(value) : 0;
    }
    return IPv4BytesToText(bytes, text);
}
