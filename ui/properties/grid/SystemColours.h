// The system colours the grid and its button are drawn with, taken from
// the application palette: window and window text, highlight and
// highlighted text, the button face with its light, shadow and dark
// shadow, the button text, and the grey of disabled text.
#pragma once

#include "ui/properties/grid/PropertyGridTypes.h"

constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_BTNHIGHLIGHT = 20;
constexpr int COLOR_3DDKSHADOW = 21;
constexpr int COLOR_3DLIGHT = 22;

// The colour now; black for an index not listed above.
COLORREF GetSysColor(int index);
