// An IPv4 address entered in four fields of 0 to 255, read and set as a
// dotted text.
#pragma once

#include <QWidget>

#include <array>
#include <cstdint>
#include <string>

class QLineEdit;

class CORVIPAddressCtrl : public QWidget {
    Q_OBJECT
public:
    explicit CORVIPAddressCtrl(QWidget* parent = nullptr);

    // Sets the four fields from a dotted text: false (the fields unchanged)
    // when the text is no address.
    virtual bool SetAddressText(const std::string& text);
    // The four fields as a dotted text (an empty field counts as 0); the
    // text conversion's result.
    virtual std::int32_t GetAddressText(std::string* text) const;

    QLineEdit* Field(int index) const { return m_fields[static_cast<std::size_t>(index)]; }

private:
    std::array<QLineEdit*, 4> m_fields{};
};
