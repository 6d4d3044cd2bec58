// The parts the find and replace dialogs are built of alike: a titled box
// around a search grid, the "Search Sc&ope" box and the column of buttons.
#pragma once

#include <QString>

#include <cstdint>

class CQ7DocManager;
class CSearchListCtrl;
class QDialog;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class QWidget;

namespace SearchDialogParts {

// A box titled `title` holding a new grid of the mode, object name `name`.
QGroupBox* GridBox(QWidget* parent, CQ7DocManager* documents, const QString& title, const char* name, int mode,
                   std::int32_t panelId, int gridId, CSearchListCtrl** grid);
// The scope box with "Entire &Panel" and "&Current Page"; a dialog may add
// more choices to its layout.
QGroupBox* ScopeBox(QWidget* parent, QRadioButton** entirePanel, QRadioButton** currentPage);
// "&Find Next", the dialog's own second button, "Cancel" (rejects the
// dialog) and the scope box, top to bottom.
QVBoxLayout* ButtonColumn(QDialog* dialog, const QString& secondText, const char* secondName, QGroupBox* scopeBox,
                          QPushButton** findNext, QPushButton** second);

}  // namespace SearchDialogParts
