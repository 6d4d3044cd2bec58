#include "ui/common/dialogs/names/NameField.h"

#include "platform/TextCodec.h"

#include <QLineEdit>
#include <QPushButton>

namespace NameField {

QString ToQt(const std::string& text) { return QString::fromStdString(TextCodec::Cp1252ToUtf8(text)); }

std::string FromQt(const QString& text) { return TextCodec::Utf8ToCp1252(text.toStdString()); }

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
