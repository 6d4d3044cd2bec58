// What the Rename and Name Copy dialogs share: the name edit, limited to
// 128 characters, that gets the focus with its whole text selected, and
// the OK button that is enabled only while the name is not empty.
#pragma once

#include <QString>

#include <string>

class QLineEdit;
class QPushButton;

namespace NameField {

constexpr int kMaxNameLength = 128;

// The text as Qt shows it and as the program keeps it (Windows-1252).
QString ToQt(const std::string& text);
std::string FromQt(const QString& text);
// The name as typed, without the spaces, tabs and line ends around it.
std::string Trimmed(const std::string& text);

// Opening: limit, focus, select, and OK only for a name.
void Open(QLineEdit* edit, QPushButton* ok);

}  // namespace NameField
