/*
 * Builds palettes of 256 colour entries and hands out their file name and number as VARIANTs. The
 * constructor fixes the member name from the number and, when asked, copies the rows of one shared
 * default table into the entries those rows name. The two getters follow the same mode rule, which
 * picks the current value, the default, or the current value only where it differs from the
 * default.
 */
#include "model/panel/CQ7Palette.h"

#include <cstdio>

// The table is built on the first call and shared by later ones, so callers may keep the
// reference. Each row carries its own entry index, which lets the greys stand from light to dark
// while their indices jump: Grey1 is 73, Grey2 84, Grey3 74. The rows cover 0..87 and 255; indices
// 88..254 have none.
const std::vector<CQ7Palette::DefaultColor>& CQ7Palette::DefaultColors()
{
    // Twelve hues in six shades (index = 6 * hue + shade), then white, the
    // greys and black, and the transparent colour.
    static const std::vector<DefaultColor> colors = {
        {0, "VeryLightRed", 0xFFFF0000},      {1, "LightRed", 0xFFDF0000},
        {2, "Red", 0xFFBF0000},               {3, "MediumRed", 0xFF9F0000},
        {4, "DarkRed", 0xFF7F0000},           {5, "VeryDarkRed", 0xFF5F0000},
        {6, "VeryLightOrange", 0xFFFF8000},   {7, "LightOrange", 0xFFDF7000},
        {8, "Orange", 0xFFBF6000},            {9, "MediumOrange", 0xFF9F5000},
        {10, "DarkOrange", 0xFF7F4000},       {11, "VeryDarkOrange", 0xFF5F3000},
        {12, "VeryLightYellow", 0xFFFFFF00},  {13, "LightYellow", 0xFFDFDF00},
        {14, "Yellow", 0xFFBFBF00},           {15, "MediumYellow", 0xFF9F9F00},
        {16, "DarkYellow", 0xFF7F7F00},       {17, "VeryDarkYellow", 0xFF5F5F00},
        {18, "VeryLightLime", 0xFF80FF00},    {19, "LightLime", 0xFF70DF00},
        {20, "Lime", 0xFF60BF00},             {21, "MediumLime", 0xFF509F00},
        {22, "DarkLime", 0xFF407F00},         {23, "VeryDarkLime", 0xFF305F00},
        {24, "VeryLightGreen", 0xFF00FF00},   {25, "LightGreen", 0xFF00DF00},
        {26, "Green", 0xFF00BF00},            {27, "MediumGreen", 0xFF009F00},
        {28, "DarkGreen", 0xFF007F00},        {29, "VeryDarkGreen", 0xFF005F00},
        {30, "VeryLightMint", 0xFF00FF80},    {31, "LightMint", 0xFF00DF70},
        {32, "Mint", 0xFF00BF60},             {33, "MediumMint", 0xFF009F50},
        {34, "DarkMint", 0xFF007F40},         {35, "VeryDarkMint", 0xFF005F30},
        {36, "VeryLightCyan", 0xFF00FFFF},    {37, "LightCyan", 0xFF00DFDF},
        {38, "Cyan", 0xFF00BFBF},             {39, "MediumCyan", 0xFF009F9F},
        {40, "DarkCyan", 0xFF007F7F},         {41, "VeryDarkCyan", 0xFF005F5F},
        {42, "VeryLightAqua", 0xFF0080FF},    {43, "LightAqua", 0xFF0070DF},
        {44, "Aqua", 0xFF0060BF},             {45, "MediumAqua", 0xFF00509F},
        {46, "DarkAqua", 0xFF004080},         {47, "VeryDarkAqua", 0xFF00305F},
        {48, "VeryLightBlue", 0xFF0000FF},    {49, "LightBlue", 0xFF0000DF},
        {50, "Blue", 0xFF0000BF},             {51, "MediumBlue", 0xFF00009F},
        {52, "DarkBlue", 0xFF000080},         {53, "VeryDarkBlue", 0xFF00005F},
        {54, "VeryLightPurple", 0xFF8000FF},  {55, "LightPurple", 0xFF7000DF},
        {56, "Purple", 0xFF6000BF},           {57, "MediumPurple", 0xFF50009F},
        {58, "DarkPurple", 0xFF40007F},       {59, "VeryDarkPurple", 0xFF30005F},
        {60, "VeryLightMagenta", 0xFFFF00FF}, {61, "LightMagenta", 0xFFDF00DF},
        {62, "Magenta", 0xFFBF00BF},          {63, "MediumMagenta", 0xFF9F009F},
        {64, "DarkMagenta", 0xFF7F007F},      {65, "VeryDarkMagenta", 0xFF5F005F},
        {66, "VeryLightPink", 0xFFFF0080},    {67, "LightPink", 0xFFDF0070},
        {68, "Pink", 0xFFBF0060},             {69, "MediumPink", 0xFF9F0050},
        {70, "DarkPink", 0xFF7F0040},         {71, "VeryDarkPink", 0xFF5F0030},
        {72, "White", 0xFFFFFFFF},            {73, "Grey1", 0xFFEEEEEE},
        {84, "Grey2", 0xFFDDDDDD},            {74, "Grey3", 0xFFCCCCCC},
        {78, "Grey4", 0xFFBBBBBB},            {75, "Grey5", 0xFFAAAAAA},
        {79, "Grey6", 0xFF999999},            {76, "Grey7", 0xFF888888},
        {80, "Grey8", 0xFF777777},            {77, "Grey9", 0xFF666666},
        {81, "Grey10", 0xFF555555},           {85, "Grey11", 0xFF444444},
        {82, "Grey12", 0xFF333333},           {83, "Grey13", 0xFF222222},
        {86, "Grey14", 0xFF111111},           {87, "Black", 0xFF000000},
        {255, "Transparent", 0x00633563},
    };
    return colors;
}

std::string CQ7Palette::MemberName(std::int32_t number)
{
    // The longest result, for -2147483648, has 19 characters, so 24 bytes hold any number and the
    // closing zero. Short numbers are padded to three digits: 1 gives pal_001.xma.
    char text[24];
    std::snprintf(text, sizeof text, "pal_%03d.xma", number);
    return text;
}

CQ7Palette::CQ7Palette(std::int32_t number, bool defaultColors, CQ7Panel* owner)
    : m_owner(owner), m_fileName(MemberName(number))
{
    // The id belongs to the base class, so it cannot be set in the initialiser list.
    m_id = number;
    // Without the defaults all 256 entries keep an empty name and colour 0; with them entries
    // 88..254 still do.
    if (!defaultColors) return;
    for (const DefaultColor& row : DefaultColors()) {
        m_entries[static_cast<std::size_t>(row.index)].name = row.name;
        m_entries[static_cast<std::size_t>(row.index)].color = row.color;
    }
}

HRESULT CQ7Palette::GetFileName(VARIANT* out, std::int32_t mode) const
{
    if (!out) return E_INVALIDARG;
    // Modes other than 1 and 2 act as mode 0. In mode 2 an empty name leaves out as the caller
    // passed it, still with S_OK, so the caller must pass an empty VARIANT to notice.
    if (mode == 1)
        *out = VARIANT::Bstr(std::string());
    else if (mode != 2 || !m_fileName.empty())
        *out = VARIANT::Bstr(m_fileName);
    return S_OK;
}

HRESULT CQ7Palette::GetNumber(VARIANT* out, std::int32_t mode) const
{
    if (!out) return E_INVALIDARG;
    // The default 0 lies below kFirstNumber, so mode 2 writes the number of any palette numbered
    // 1..255.
    if (mode == 1)
        *out = VARIANT::I4(0);
    else if (mode != 2 || m_id != 0)
        *out = VARIANT::I4(m_id);
    return S_OK;
}
