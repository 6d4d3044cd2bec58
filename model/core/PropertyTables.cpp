// The constant tables behind the property dictionary: every property row in
// table order, the enumerations, the firmware features and the named colours.
#include "model/core/PropertyTables.h"

namespace {

// 0x105 "Protection"
const PROPERTYENUMENTRY kEnum105[] = {
    {0, "none", 0},
    {1, "read-only", 0},
    {2, "locked", 0},
    {-1, nullptr, 0},
};

// 0x134 "Screen Rotation"
const PROPERTYENUMENTRY kEnum134[] = {
    {0, "normal", 0},
    {90, "90 degrees", 0},
    {180, "180 degrees", 0},
    {270, "270 degrees", 0},
    {-1, nullptr, 0},
};

// 0x161 "Modified With Build Type"
const PROPERTYENUMENTRY kEnum161[] = {
    {0, "development", 0},
    {1, "alpha", 0},
    {2, "beta", 0},
    {3, "release-candidate", 0},
    {4, "GA", 0},
    {-1, nullptr, 0},
};

// 0x204 "PopupType"
const PROPERTYENUMENTRY kEnum204[] = {
    {0, "N/A", 1},
    {1, "Standard", 0},
    {2, "SubPage", 0},
    {3, "AppWindow", 1},
    {-1, nullptr, 0},
};

// 0x220 "Collapse Direction"
const PROPERTYENUMENTRY kEnum220[] = {
    {0, "none", 0},
    {1, "Left", 0},
    {2, "Right", 0},
    {3, "Up", 0},
    {4, "Down", 0},
    {-1, nullptr, 0},
};

// 0x223 "Window Type"
const PROPERTYENUMENTRY kEnum223[] = {
    {0, "Floating, Resizeable, Moveable", 0},
    {1, "Floating, Fixed, Moveable", 0},
    {2, "Floating, Fixed, Non-moveable", 0},
    {3, "Dock Left, Fixed, Non-moveable", 0},
    {4, "Dock Right, Fixed, Non-moveable", 0},
    {5, "Dock Top, Fixed, Non-moveable", 0},
    {6, "Dock Bottom, Fixed, Non-moveable", 0},
    {-1, nullptr, 0},
};

// 0x228 "App Parameter Type"
const PROPERTYENUMENTRY kEnum228[] = {
    {0, "boolean", 0},
    {1, "integer", 0},
    {2, "string", 0},
    {-1, nullptr, 0},
};

// 0x304 "Type"
const PROPERTYENUMENTRY kEnum304[] = {
    {0, "general", 0},
    {1, "multi-state general", 0},
    {2, "bargraph", 0},
    {3, "multi-state bargraph", 0},
    {5, "text input", 0},
    {10, "listbox", 1},
    {11, "sub-page view", 0},
    {9, "listview", 0},
    {12, "external", 1},
    {-1, nullptr, 0},
};

// 0x305 "Class"
const PROPERTYENUMENTRY kEnum305[] = {
    {0, "undefined", 0},
    {1, "general", 0},
    {2, "LED", 0},
    {3, "cursor up", 0},
    {4, "cursor down", 0},
    {5, "cursor left", 0},
    {6, "cursor right", 0},
    {7, "cursor select", 0},
    {8, "cursor rotate left", 0},
    {9, "cursor rotate right", 0},
    {10, "gesture up", 0},
    {11, "gesture down", 0},
    {12, "gesture left", 0},
    {13, "gesture right", 0},
    {14, "gesture rotate left", 0},
    {15, "gesture rotate right", 0},
    {16, "gesture double press", 0},
    {17, "two-finger gesture up", 0},
    {18, "two-finger gesture down", 0},
    {19, "two-finger gesture left", 0},
    {20, "two-finger gesture right", 0},
    {-1, nullptr, 0},
};

// 0x310 "Drag/Drop Type"
const PROPERTYENUMENTRY kEnum310[] = {
    {0, "none", 0},
    {1, "draggable", 0},
    {2, "drop target", 0},
    {-1, nullptr, 0},
};

// 0x312 "Touch Style"
const PROPERTYENUMENTRY kEnum312[] = {
    {0, "active touch", 0},
    {1, "bounding box", 0},
    {2, "pass through", 0},
    {-1, nullptr, 0},
};

// 0x323 "Color Depth"
const PROPERTYENUMENTRY kEnum323[] = {
    {16, "high color (16-bit)", 0},
    {24, "true color (24-bit)", 0},
    {-1, nullptr, 0},
};

// 0x327 "Feedback"
const PROPERTYENUMENTRY kEnum327[] = {
    {0, "none", 0},
    {1, "channel", 0},
    {2, "inverted channel", 0},
    {3, "always on", 0},
    {4, "momentary", 0},
    {-1, nullptr, 0},
};

// 0x328 "Value Direction"
const PROPERTYENUMENTRY kEnum328[] = {
    {0, "vertical", 0},
    {1, "horizontal", 0},
    {2, "touch map", 0},
    {-1, nullptr, 0},
};

// 0x32f "Level Control Type"
const PROPERTYENUMENTRY kEnum32F[] = {
    {0, "none", 0},
    {1, "absolute", 0},
    {2, "relative", 0},
    {-1, nullptr, 0},
};

// 0x335 "Level Function"
const PROPERTYENUMENTRY kEnum335[] = {
    {0, "display only", 0},
    {1, "active", 0},
    {2, "active centering", 0},
    {3, "drag", 0},
    {4, "drag centering", 0},
    {-1, nullptr, 0},
};

// 0x343 "Input Type"
const PROPERTYENUMENTRY kEnum343[] = {
    {0, "unknown", 1},
    {1, "alpha-numeric", 0},
    {2, "numeric", 0},
    {3, "telephone", 0},
    {4, "date/time", 0},
    {-1, nullptr, 0},
};

// 0x345 "Display Type"
const PROPERTYENUMENTRY kEnum345[] = {
    {0, "single line", 0},
    {1, "multiple lines", 0},
    {-1, nullptr, 0},
};

// 0x34a "List Selectable"
const PROPERTYENUMENTRY kEnum34A[] = {
    {1, "single row", 0},
    {2, "multiple rows", 0},
    {-1, nullptr, 0},
};

// 0x358 "Orientation"
const PROPERTYENUMENTRY kEnum358[] = {
    {0, "horizontal", 0},
    {1, "vertical", 0},
    {-1, nullptr, 0},
};

// 0x35a "Anchor Position"
const PROPERTYENUMENTRY kEnum35A[] = {
    {0, "left/top", 0},
    {1, "middle/center", 0},
    {2, "right/bottom", 0},
    {-1, nullptr, 0},
};

// 0x363 "DEPRECATED"
const PROPERTYENUMENTRY kEnum363[] = {
    {0, "undefined", 1},
    {1, "single text", 0},
    {2, "two-line text", 0},
    {3, "single text w/ image", 0},
    {4, "two-line text w/ image", 0},
    {5, "image only", 0},
    {6, "grid view", 0},
    {-1, nullptr, 0},
};

// 0x367 "Listview Item Layout"
const PROPERTYENUMENTRY kEnum367[] = {
    {0, "undefined", 1},
    {1, "horizontal - image left", 0},
    {2, "horizontal - image right", 0},
    {3, "horizontal - image center", 1},
    {4, "vertical - image top", 0},
    {5, "vertical - image bottom", 1},
    {6, "vertical - image middle", 1},
    {-1, nullptr, 0},
};

// 0x409 "Fill Type"
const PROPERTYENUMENTRY kEnum409[] = {
    {0, "solid", 0},
    {1, "radial", 0},
    {2, "sweep", 0},
    {3, "left to right", 0},
    {4, "top-left to bottom-right", 0},
    {5, "top to bottom", 0},
    {6, "top-right to bottom-left", 0},
    {7, "right to left", 0},
    {8, "bottom-right to top-left", 0},
    {9, "bottom to top", 0},
    {10, "bottom-left to top-right", 0},
    {-1, nullptr, 0},
};

// 0x415 "Video Cropping"
const PROPERTYENUMENTRY kEnum415[] = {
    {0, "4:3/16:9 Anamorphic (0 lines)", 0},
    {60, "16:9 Letterbox (60 lines)", 0},
    {67, "1.85:1 Letterbox (67 lines)", 0},
    {9, "1.85:1 Anamorphic (9 lines)", 0},
    {104, "2.35:1 Letterbox (104 lines)", 0},
    {58, "2.35:1 Anamorphic (58 lines)", 0},
    {-1, nullptr, 0},
};

// 0x41d "Text Justification"
const PROPERTYENUMENTRY kEnum41D[] = {
    {0, "absolute", 0},
    {1, "top-left", 0},
    {2, "top-middle", 0},
    {3, "top-right", 0},
    {4, "center-left", 0},
    {5, "center-middle", 0},
    {6, "center-right", 0},
    {7, "bottom-left", 0},
    {8, "bottom-middle", 0},
    {9, "bottom-right", 0},
    {-1, nullptr, 0},
};

// 0x426 "Marquee Direction"
const PROPERTYENUMENTRY kEnum426[] = {
    {0, "disabled", 0},
    {1, "scroll left", 0},
    {2, "scroll right", 0},
    {3, "ping-pong", 0},
    {4, "scroll up", 0},
    {5, "scroll down", 0},
    {-1, nullptr, 0},
};

// 0x429 "Stretch Setup Images"
const PROPERTYENUMENTRY kEnum429[] = {
    {0, "none", 0},
    {1, "horizontal", 0},
    {2, "vertical", 0},
    {3, "both", 0},
    {-1, nullptr, 0},
};

// 0x503 "Bitmap Justification"
const PROPERTYENUMENTRY kEnum503[] = {
    {0, "absolute", 0},
    {1, "top-left", 0},
    {2, "top-middle", 0},
    {3, "top-right", 0},
    {4, "center-left", 0},
    {5, "center-middle", 0},
    {6, "center-right", 0},
    {7, "bottom-left", 0},
    {8, "bottom-middle", 0},
    {9, "bottom-right", 0},
    {10, "scale to fit", 0},
    {-1, nullptr, 0},
};

// 0x740 "Action Type"
const PROPERTYENUMENTRY kEnum740[] = {
    {0, "none", 1},
    {1, "command", 0},
    {2, "string", 0},
    {3, "launch", 0},
    {4, "custom", 0},
    {5, "page flip", 0},
    {-1, nullptr, 0},
};

// 0x748 "Action"
const PROPERTYENUMENTRY kEnum748[] = {
    {0, "none", 1},
    {1, "standard page", 0},
    {2, "previous page", 0},
    {3, "show popup", 0},
    {4, "hide popup", 0},
    {5, "toggle popup", 0},
    {6, "hide popup group", 0},
    {7, "hide popups on page", 0},
    {8, "hide all popups", 0},
    {9, "page flip forget", 0},
    {10, "standard animated", 0},
    {11, "previous animated", 0},
    {12, "password-protected", 0},
    {-1, nullptr, 0},
};

// 0x749 "PgFlip: Animation"
const PROPERTYENUMENTRY kEnum749[] = {
    {0, "none", 1},
    {1, "slide", 0},
    {2, "slide bounce", 0},
    {3, "fade", 0},
    {4, "door fade", 0},
    {5, "center door fade", 0},
    {6, "zoom in", 0},
    {7, "zoom out", 0},
    {8, "spin in", 0},
    {9, "spin out", 0},
    {-1, nullptr, 0},
};

// 0x74a "PgFlip: Origin"
const PROPERTYENUMENTRY kEnum74A[] = {
    {0, "none", 1},
    {1, "center", 0},
    {2, "top", 0},
    {3, "bottom", 0},
    {4, "left", 0},
    {5, "right", 0},
    {6, "lower left", 0},
    {7, "lower right", 0},
    {8, "upper left", 0},
    {9, "upper right", 0},
    {-1, nullptr, 0},
};

// 0x74c "PgFlip: Password"
const PROPERTYENUMENTRY kEnum74C[] = {
    {0, "none", 1},
    {1, "password 1", 0},
    {2, "password 2", 0},
    {3, "password 3", 0},
    {4, "password 4", 0},
    {5, "password 5", 1},
    {-1, nullptr, 0},
};

// 0x74d "Launch: Action"
const PROPERTYENUMENTRY kEnum74D[] = {
    {0, "none", 1},
    {1, "show", 0},
    {2, "close", 0},
    {3, "close all", 0},
    {4, "show status", 0},
    {5, "hide status", 0},
    {-1, nullptr, 0},
};

// 0x905 "Base Shape"
const PROPERTYENUMENTRY kEnum905[] = {
    {0, "rectangle", 0},
    {1, "complex", 0},
    {-1, nullptr, 0},
};

// 0x2106 "Protocol"
const PROPERTYENUMENTRY kEnum2106[] = {
    {0, "HTTP", 0},
    {1, "FTP", 0},
    {-1, nullptr, 0},
};

// 0x2111 "DDS Format"
const PROPERTYENUMENTRY kEnum2111[] = {
    {0, "undefined", 0},
    {1, "XPort Standard", 0},
    {2, "CSV (Headers)", 0},
    {3, "CSV", 0},
    {-1, nullptr, 0},
};

// 0x2143 "Dyn. Data Mapping Type"
const PROPERTYENUMENTRY kEnum2143[] = {
    {0, "undefined", 1},
    {1, "listview", 0},
    {-1, nullptr, 0},
};

// 0x2147 "Dyn. Data Mapping Entry ID"
const PROPERTYENUMENTRY kEnum2147[] = {
    {0, "undefined", 1},
    {1, "text line one", 0},
    {2, "text line two", 0},
    {3, "icon", 0},
    {-1, nullptr, 0},
};

// 0x2148 "D.D. Mapping Sort Type"
const PROPERTYENUMENTRY kEnum2148[] = {
    {0, "none", 0},
    {1, "ascending", 0},
    {2, "descending", 0},
    {3, "advanced", 0},
    {-1, nullptr, 0},
};

}  // namespace

// The rows come from the property list in its order; the dictionary lets a
// later row replace an earlier one with the same id (0x806, 0x807 and 0x3107
// occur twice).
const PROPERTYDESCRIPTOR kPropertyTable[] = {
#define RVL_PROPERTY(name, id, display, type, listed, pane, related, enumeration) \
    {id, display, type, listed, pane, related, enumeration},
#define RVL_PROPERTY_REPEAT(id, display, type, listed, pane, related, enumeration) \
    {id, display, type, listed, pane, related, enumeration},
#define RVL_PROPERTY_ID(name, id)
#include "model/core/PropertyIds.def"
#undef RVL_PROPERTY_ID
#undef RVL_PROPERTY_REPEAT
#undef RVL_PROPERTY
};
// The count is taken from the array itself, so a row added to the property list is counted without
// a second edit. It counts rows and not distinct ids: an id that occurs twice adds two. The
// expansion above adds no closing row, unlike the enumerations, which end with a null name, so a
// reader of the rows has to stop at this count. The division has to stand after the full
// definition: the header declares the array without a length, and sizeof cannot be applied to such
// a type.
const std::size_t kPropertyTableSize = sizeof(kPropertyTable) / sizeof(kPropertyTable[0]);

// The ids run from 0 to 11 without a gap, so each id equals the index of its row: "Scriblet" has
// id 7 and stands at index 7. A row put in the middle, or a changed order, would end that match.
// The two trailing numbers are 0 in every row, which leaves the id and the name as the only
// columns that tell the features apart. A const array at namespace scope is local to its source
// file by default; the extern declaration in the included header is what lets other sources link
// to this one.
const FIRMWAREFEATURE kFirmwareFeatureTable[] = {
    {0, "Minimum Version", 0, 0},
    {1, "Inactivity Page Flip", 0, 0},
    {2, "Buttons Above Popups", 0, 0},
    {3, "Button Touch Style", 0, 0},
    {4, "Computer Control Remote Port", 0, 0},
    {5, "Power-up Popups", 0, 0},
    {6, "Scale Dynamic Images to Fit", 0, 0},
    {7, "Scriblet", 0, 0},
    {8, "Multi-state Bargraph Touch Maps", 0, 0},
    {9, "Drag Level Function", 0, 0},
    {10, "State Draw Order", 0, 0},
    {11, "State Tintmask Image", 0, 0},
};
// Twelve rows give a count of 12, one more than the highest id, 11. The feature table has no end
// marker either, so this count is the only limit for a loop over it, and valid indexes stay below
// it.
const std::size_t kFirmwareFeatureTableSize = sizeof(kFirmwareFeatureTable) / sizeof(kFirmwareFeatureTable[0]);

// 0xAARRGGBB, searched in this order.
const NAMEDCOLOR kNamedColorTable[] = {
    {"VeryLightRed", 0xFFFF0000u},
    {"LightRed", 0xFFDF0000u},
    {"Red", 0xFFBF0000u},
    {"MediumRed", 0xFF9F0000u},
    {"DarkRed", 0xFF7F0000u},
    {"VeryDarkRed", 0xFF5F0000u},
    {"VeryLightOrange", 0xFFFF8000u},
    {"LightOrange", 0xFFDF7000u},
    {"Orange", 0xFFBF6000u},
    {"MediumOrange", 0xFF9F5000u},
    {"DarkOrange", 0xFF7F4000u},
    {"VeryDarkOrange", 0xFF5F3000u},
    {"VeryLightYellow", 0xFFFFFF00u},
    {"LightYellow", 0xFFDFDF00u},
    {"Yellow", 0xFFBFBF00u},
    {"MediumYellow", 0xFF9F9F00u},
    {"DarkYellow", 0xFF7F7F00u},
    {"VeryDarkYellow", 0xFF5F5F00u},
    {"VeryLightLime", 0xFF80FF00u},
    {"LightLime", 0xFF70DF00u},
    {"Lime", 0xFF60BF00u},
    {"MediumLime", 0xFF509F00u},
    {"DarkLime", 0xFF407F00u},
    {"VeryDarkLime", 0xFF305F00u},
    {"VeryLightGreen", 0xFF00FF00u},
    {"LightGreen", 0xFF00DF00u},
    {"Green", 0xFF00BF00u},
    {"MediumGreen", 0xFF009F00u},
    {"DarkGreen", 0xFF007F00u},
    {"VeryDarkGreen", 0xFF005F00u},
    {"VeryLightMint", 0xFF00FF80u},
    {"LightMint", 0xFF00DF70u},
    {"Mint", 0xFF00BF60u},
    {"MediumMint", 0xFF009F50u},
    {"DarkMint", 0xFF007F40u},
    {"VeryDarkMint", 0xFF005F30u},
    {"VeryLightCyan", 0xFF00FFFFu},
    {"LightCyan", 0xFF00DFDFu},
    {"Cyan", 0xFF00BFBFu},
    {"MediumCyan", 0xFF009F9Fu},
    {"DarkCyan", 0xFF007F7Fu},
    {"VeryDarkCyan", 0xFF005F5Fu},
    {"VeryLightAqua", 0xFF0080FFu},
    {"LightAqua", 0xFF0070DFu},
    {"Aqua", 0xFF0060BFu},
    {"MediumAqua", 0xFF00509Fu},
    {"DarkAqua", 0xFF004080u},
    {"VeryDarkAqua", 0xFF00305Fu},
    {"VeryLightBlue", 0xFF0000FFu},
    {"LightBlue", 0xFF0000DFu},
    {"Blue", 0xFF0000BFu},
    {"MediumBlue", 0xFF00009Fu},
    {"DarkBlue", 0xFF000080u},
    {"VeryDarkBlue", 0xFF00005Fu},
    {"VeryLightPurple", 0xFF8000FFu},
    {"LightPurple", 0xFF7000DFu},
    {"Purple", 0xFF6000BFu},
    {"MediumPurple", 0xFF50009Fu},
    {"DarkPurple", 0xFF40007Fu},
    {"VeryDarkPurple", 0xFF30005Fu},
    {"VeryLightMagenta", 0xFFFF00FFu},
    {"LightMagenta", 0xFFDF00DFu},
    {"Magenta", 0xFFBF00BFu},
    {"MediumMagenta", 0xFF9F009Fu},
    {"DarkMagenta", 0xFF7F007Fu},
    {"VeryDarkMagenta", 0xFF5F005Fu},
    {"VeryLightPink", 0xFFFF0080u},
    {"LightPink", 0xFFDF0070u},
    {"Pink", 0xFFBF0060u},
    {"MediumPink", 0xFF9F0050u},
    {"DarkPink", 0xFF7F0040u},
    {"VeryDarkPink", 0xFF5F0030u},
    {"White", 0xFFFFFFFFu},
    {"Grey1", 0xFFEEEEEEu},
    {"Grey2", 0xFFDDDDDDu},
    {"Grey3", 0xFFCCCCCCu},
    {"Grey4", 0xFFBBBBBBu},
    {"Grey5", 0xFFAAAAAAu},
    {"Grey6", 0xFF999999u},
    {"Grey7", 0xFF888888u},
    {"Grey8", 0xFF777777u},
    {"Grey9", 0xFF666666u},
    {"Grey10", 0xFF555555u},
    {"Grey11", 0xFF444444u},
    {"Grey12", 0xFF333333u},
    {"Grey13", 0xFF222222u},
    {"Grey14", 0xFF111111u},
    {"Black", 0xFF000000u},
    {"Transparent", 0x00633563u},
};
// The count is 89: twelve hues in six shades make 72, White through the fourteen greys to Black
// make 16, and Transparent adds one. The strong channel falls in steps of 0x20 (FF, DF, BF, 9F,
// 7F, 5F) and a half-strength channel in steps of 0x10 (80, 70, 60, 50, 40, 30). DarkAqua and
// DarkBlue hold 0x80 where the other Dark rows hold 0x7F, so take a value from its row and do not
// compute it from the name. Transparent is the only row with a zero alpha byte; its colour bytes
// are still part of the stored value.
const std::size_t kNamedColorTableSize = sizeof(kNamedColorTable) / sizeof(kNamedColorTable[0]);
