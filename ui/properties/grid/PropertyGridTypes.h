// Names and small helpers shared by the property grid, its rows and its
// row button: colour values, drop effects, key-state bits, window styles and
// the control ids the grid reserves.
#pragma once

#include <QColor>

#include <cstdint>

// A colour as the grid's colour tables keep it: red in the low byte, then
// green and blue. kNoColour (-1) in a row's overrides means "the grid's colour".
using COLORREF = std::uint32_t;
constexpr COLORREF kNoColour = 0xFFFFFFFFu;

constexpr COLORREF MakeColorRef(int red, int green, int blue)
{
    return static_cast<COLORREF>(red & 0xFF) | (static_cast<COLORREF>(green & 0xFF) << 8) |
           (static_cast<COLORREF>(blue & 0xFF) << 16);
}
inline QColor ToQColor(COLORREF c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
inline COLORREF ToColorRef(const QColor& c) { return MakeColorRef(c.red(), c.green(), c.blue()); }

// Drop effects; the bits are those of Qt::DropAction.
constexpr int DROPEFFECT_NONE = 0;
constexpr int DROPEFFECT_COPY = 1;
constexpr int DROPEFFECT_MOVE = 2;
constexpr int DROPEFFECT_LINK = 4;

// Key state of a drag: mouse buttons and modifier keys held.
constexpr std::uint32_t MK_LBUTTON = 0x01;
constexpr std::uint32_t MK_RBUTTON = 0x02;
constexpr std::uint32_t MK_SHIFT = 0x04;
constexpr std::uint32_t MK_CONTROL = 0x08;
constexpr std::uint32_t MK_MBUTTON = 0x10;
constexpr std::uint32_t MK_ALT = 0x20;

// Window styles the grid looks at (the low seven bits of a creation style
// are the grid's own options).
constexpr std::uint32_t WS_TABSTOP = 0x00010000u;
constexpr std::uint32_t WS_VISIBLE = 0x10000000u;

// Control ids reserved inside a grid: a row's button, and the editors,
// buttons and drop-downs of the row types.
constexpr int kRowButtonId = 1000;
constexpr int kFirstRowEditorId = 1001;
constexpr int kLastRowEditorId = 1008;
constexpr int kFirstRowDropDownId = 2000;
constexpr int kLastRowDropDownId = 2003;
// The dynamic property that carries a window's control id (the shared
// editors of the row types, which need not be inside the grid, set it).
constexpr const char* kControlIdProperty = "controlId";
