// Parts the "Bitmap Entries" and "Gradient Colors" dialogs share: the
// colours of their entries grid, numbered texts and their push buttons.
#pragma once

#include <string>

class CPropertyListCtrl;
class QPushButton;
class QWidget;

namespace EntriesDialogParts {

// The grid colours of an entries dialog's list.
void SetGridColours(CPropertyListCtrl& list);
// The pattern (one %d) filled with n.
std::string Numbered(const char* pattern, int n);
// A push button with its control id, never the dialog's default.
QPushButton* MakeButton(QWidget* parent, const char* text, int id, bool enabled);

}  // namespace EntriesDialogParts
