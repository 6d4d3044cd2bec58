#include "ui/common/dialogs/names/NameField.h"

#include "platform/TextCodec.h"

#include <QLineEdit>
#include <QPushButton>

namespace NameField {

QString ToQt(const std::string& text)
{
    // Plain ASCII reads the same in both: only other text is converted.
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return QString::fromStdString(TextCodec::Cp1252ToUtf8(text));
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

std::string FromQt(const QString& text) { return TextCodec::Utf8ToCp1252(text.toStdString()); }

std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

void Open(QLineEdit* edit, QPushButton* ok)
{
    edit->setMaxLength(kMaxNameLength);
    edit->setFocus();
    edit->selectAll();
    edit->end(true);  // the caret scrolled into view, the whole text still selected
    edit->setSelection(0, static_cast<int>(edit->text().size()));
    ok->setEnabled(!edit->text().isEmpty());
}

}  // namespace NameField
