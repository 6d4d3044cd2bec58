/*
 * Gives the entries dialogs a common look: fixed colours for the grid, short numbered texts and
 * push buttons that carry their control id.
 */
#include "ui/properties/states/EntriesDialogParts.h"

#include "ui/properties/grid/CPropertyListCtrl.h"

#include <QPushButton>

#include <cstdio>

namespace EntriesDialogParts {

void SetGridColours(CPropertyListCtrl& list)
{
    const COLORREF category = MakeColorRef(218, 214, 226), categorySelected = MakeColorRef(186, 182, 194);
    const COLORREF name = MakeColorRef(232, 233, 242), nameSelected = MakeColorRef(200, 201, 210);
    list.SetColour(CPropertyListCtrl::kCategoryColours + 0, category);
    list.SetColour(CPropertyListCtrl::kCategoryColours + 2, categorySelected);
    list.SetColour(CPropertyListCtrl::kCategoryColours + 4, categorySelected);
    // Slot 3 copies whatever slot 1 holds at this moment, so a later change to slot 1 doesn't
    // carry over.
    list.SetColour(CPropertyListCtrl::kCategoryColours + 3, list.GetColour(CPropertyListCtrl::kCategoryColours + 1));
    list.SetColour(CPropertyListCtrl::kNameColours + 0, name);
    list.SetColour(CPropertyListCtrl::kNameColours + 2, nameSelected);
    list.SetColour(CPropertyListCtrl::kNameColours + 4, nameSelected);
    list.SetColour(CPropertyListCtrl::kNameColours + 3, list.GetColour(CPropertyListCtrl::kNameColours + 1));
    list.SetColour(CPropertyListCtrl::kHighlightedColours, MakeColorRef(200, 200, 255));
}

std::string Numbered(const char* pattern, int n)
{
    // Text longer than 95 characters is cut off, and the pattern must take exactly one int.
    char text[96];
    std::snprintf(text, sizeof text, pattern, n);
    return text;
}

QPushButton* MakeButton(QWidget* parent, const char* text, int id, bool enabled)
{
    auto* button = new QPushButton(QString::fromLatin1(text), parent);
    // The id is kept as a dynamic property, since a Qt button has no numeric control id. The
    // parent widget owns the button.
    button->setProperty("controlId", id);
    button->setEnabled(enabled);
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter could then press one
    // of them.
    button->setAutoDefault(false);
    return button;
}

}  // namespace EntriesDialogParts
