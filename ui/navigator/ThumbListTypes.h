// Names shared by the thumbnail list, its thumbnails and its drag and drop:
// colour values, the list's style bits, view modes, hit-test parts, drop
// effects and the key codes the key handlers take.
#pragma once

#include <QColor>

#include <cstdint>

// A colour as the list keeps it: red in the low byte, then green and blue.
// TLC_NOCOLOR (-1) in a thumbnail's colours means "the group's or the
// list's colour".
using COLORREF = std::uint32_t;
constexpr COLORREF TLC_NOCOLOR = 0xFFFFFFFFu;

constexpr COLORREF TLCRgb(int red, int green, int blue)
{
    return static_cast<COLORREF>(red & 0xFF) | (static_cast<COLORREF>(green & 0xFF) << 8) |
           (static_cast<COLORREF>(blue & 0xFF) << 16);
}
inline QColor TLCColor(COLORREF c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
inline COLORREF TLCColorRef(const QColor& c) { return TLCRgb(c.red(), c.green(), c.blue()); }

// List style bits.
constexpr std::uint32_t TLCS_SINGLESEL = 0x0001;
constexpr std::uint32_t TLCS_SHOWSELALWAYS = 0x0002;
constexpr std::uint32_t TLCS_SHOWFOCUSALWAYS = 0x0004;
constexpr std::uint32_t TLCS_ENSUREVISIBLE = 0x0008;
constexpr std::uint32_t TLCS_NOLABELS = 0x0010;
constexpr std::uint32_t TLCS_GRIDLINES = 0x0020;
constexpr std::uint32_t TLCS_LABELSEPARATOR = 0x0040;
constexpr std::uint32_t TLCS_DRAGSOURCE = 0x0080;
constexpr std::uint32_t TLCS_DROPTARGET = 0x0100;
constexpr std::uint32_t TLCS_DROPHILITE = 0x0200;
constexpr std::uint32_t TLCS_NOSELECTION = 0x0400;
constexpr std::uint32_t TLCS_TYPEAHEAD = 0x0800;
constexpr std::uint32_t TLCS_SPARE1000 = 0x1000;
constexpr std::uint32_t TLCS_STYLEMASK = 0x1FFF;

// View modes.
constexpr int TLCV_ROWS = 0;
constexpr int TLCV_COLUMNS = 1;
constexpr int TLCV_SINGLECOLUMN = 2;
constexpr int TLCV_SINGLEROW = 3;

// Parts of a cell (HitTest).
constexpr int TLCHT_FRAME = 0;
constexpr int TLCHT_IMAGE = 1;
constexpr int TLCHT_LABEL = 2;
constexpr int TLCHT_GROUPBUTTON = 3;

// Group button kinds.
constexpr int TLC_BUTTON_NONE = 0;
constexpr int TLC_BUTTON_EXPAND = 1;
constexpr int TLC_BUTTON_COLLAPSE_FIRST = 2;
constexpr int TLC_BUTTON_COLLAPSE_LAST = 3;

// Directions and sides of FindNearestThumbnail.
constexpr int TLC_LEFT = 1;
constexpr int TLC_UP = 2;
constexpr int TLC_RIGHT = 4;
constexpr int TLC_DOWN = 8;

// Drop effects: the bits of Qt::DropAction.
constexpr int TLC_DROPEFFECT_NONE = 0;
constexpr int TLC_DROPEFFECT_COPY = 1;
constexpr int TLC_DROPEFFECT_MOVE = 2;
constexpr int TLC_DROPEFFECT_LINK = 4;

// Key state of a click or a drag: buttons and modifier keys held.
constexpr std::uint32_t TLC_MK_LBUTTON = 0x01;
constexpr std::uint32_t TLC_MK_RBUTTON = 0x02;
constexpr std::uint32_t TLC_MK_SHIFT = 0x04;
constexpr std::uint32_t TLC_MK_CONTROL = 0x08;
constexpr std::uint32_t TLC_MK_MBUTTON = 0x10;

// Window styles the list looks at.
constexpr std::uint32_t TLC_WS_TABSTOP = 0x00010000u;
constexpr std::uint32_t TLC_WS_VISIBLE = 0x10000000u;

// Key codes of the key handlers (letters are their capitals, digits their
// characters).
constexpr int TLC_VK_TAB = 0x09;
constexpr int TLC_VK_RETURN = 0x0D;
constexpr int TLC_VK_ESCAPE = 0x1B;
constexpr int TLC_VK_SPACE = 0x20;
constexpr int TLC_VK_PRIOR = 0x21;
constexpr int TLC_VK_NEXT = 0x22;
constexpr int TLC_VK_END = 0x23;
constexpr int TLC_VK_HOME = 0x24;
constexpr int TLC_VK_LEFT = 0x25;
constexpr int TLC_VK_UP = 0x26;
constexpr int TLC_VK_RIGHT = 0x27;
constexpr int TLC_VK_DOWN = 0x28;
