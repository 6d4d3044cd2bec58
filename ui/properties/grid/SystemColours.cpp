/*
 * Maps a system colour index to a role of the application palette and packs the result as a
 * COLORREF, reading the palette anew at each call so that a changed palette shows from the next
 * call on.
 */
#include "ui/properties/grid/SystemColours.h"

#include <QGuiApplication>
#include <QPalette>

COLORREF GetSysColor(int index)
{
    const QPalette palette = QGuiApplication::palette();
    switch (index) {
    case COLOR_WINDOW: return ToColorRef(palette.color(QPalette::Active, QPalette::Window));
    case COLOR_WINDOWTEXT: return ToColorRef(palette.color(QPalette::Active, QPalette::WindowText));
    case COLOR_HIGHLIGHT: return ToColorRef(palette.color(QPalette::Active, QPalette::Highlight));
    case COLOR_HIGHLIGHTTEXT: return ToColorRef(palette.color(QPalette::Active, QPalette::HighlightedText));
    case COLOR_BTNFACE: return ToColorRef(palette.color(QPalette::Active, QPalette::Button));
    case COLOR_BTNSHADOW: return ToColorRef(palette.color(QPalette::Active, QPalette::Dark));
    // Grey text is the one colour taken from the Disabled group; the others use Active, whether or
    // not the window is active.
    case COLOR_GRAYTEXT: return ToColorRef(palette.color(QPalette::Disabled, QPalette::Text));
    case COLOR_BTNTEXT: return ToColorRef(palette.color(QPalette::Active, QPalette::ButtonText));
    case COLOR_BTNHIGHLIGHT:
    case COLOR_3DLIGHT: return ToColorRef(palette.color(QPalette::Active, QPalette::Light));
    case COLOR_3DDKSHADOW: return ToColorRef(palette.color(QPalette::Active, QPalette::Shadow));
    default: return 0;
    }
}
