/*
 * Stores a page-flip effect's fields and converts its pixel map from hexadecimal text to bytes.
 * SetProperty routes a property id to the matching setter; SetPixelMap decodes its text through
 * ReadPair and keeps the bytes exactly as given. Width and height are held apart from those bytes,
 * and GetPixelMap fits the two together on each call, so size and map may be set in either order.
 * Copying goes through GetPixelMap too, so a copy holds the fitted map rather than the stored one.
 */
#include "model/resources/CQ7EffectDef.h"

#include "model/core/PropertyIds.h"
#include "model/resources/Q7ResourceGetters.h"

#include <cstdio>
#include <new>

namespace {

// Gives -1 for a non-digit, which lets ReadPair tell it from a real zero; 'c' gives 12.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One pair read as "%02x" (blanks before a digit and a sign are taken as
// that format takes them); 0 when the pair does not read. Two digits, by
// far the common case in a map of thousands of pairs, are read directly.
std::uint8_t ReadPair(char first, char second)
{
    // "1f" gives 1 * 16 + 15 = 31 here. With only one good digit the slower read below decides:
    // "4g" gives 4, "g4" gives 0, and "-1" wraps to all ones, of which the mask keeps 255.
    const int high = HexDigit(first);
    const int low = HexDigit(second);
    if (high >= 0 && low >= 0) return static_cast<std::uint8_t>(high * 16 + low);
    const char pair[3] = {first, second, '\0'};
    unsigned int byte = 0;
    if (std::sscanf(pair, "%02x", &byte) != 1) return 0;
    return static_cast<std::uint8_t>(byte & 0xffu);
}

}  // namespace

// The map flag is worked out from the already copied m_pixelMap, so that member must stay declared
// before m_hasPixelMap. A source that has a map but no area yields a copy without one.
CQ7EffectDef::CQ7EffectDef(const CQ7EffectDef& other)
    : CQ7DMBase(other),
      m_defName(other.m_defName),
      m_number(other.m_number),
      m_startX(other.m_startX),
      m_startY(other.m_startY),
      m_effectWidth(other.m_effectWidth),
      m_effectHeight(other.m_effectHeight),
      m_cutout(other.m_cutout),
      m_pixelMap(other.GetPixelMap()),
      m_hasPixelMap(other.m_hasPixelMap && !m_pixelMap.empty())
{
}

// Without the self check, assigning a record to itself would cut its stored bytes down to the
// current area.
CQ7EffectDef& CQ7EffectDef::operator=(const CQ7EffectDef& other)
{
    if (this != &other) {
        CQ7DMBase::operator=(other);
        m_defName = other.m_defName;
        m_number = other.m_number;
        m_startX = other.m_startX;
        m_startY = other.m_startY;
        m_effectWidth = other.m_effectWidth;
        m_effectHeight = other.m_effectHeight;
        m_cutout = other.m_cutout;
        m_pixelMap = other.GetPixelMap();
        m_hasPixelMap = other.m_hasPixelMap && !m_pixelMap.empty();
    }
    return *this;
}

std::size_t CQ7EffectDef::AreaBytes() const
{
    if (m_effectWidth <= 0 || m_effectHeight <= 0) return 0;
    // Both sides are widened before multiplying, so the product is not formed in signed 32-bit
    // arithmetic.
    return static_cast<std::size_t>(m_effectWidth) * static_cast<std::size_t>(m_effectHeight);
}

// The stored bytes stay untouched: an area of 4 x 2 with 5 stored bytes gives those 5 and three
// zeros, while 10 stored bytes give the first 8, and the other 2 return if the area grows.
std::vector<std::uint8_t> CQ7EffectDef::GetPixelMap() const
{
    if (!m_hasPixelMap) return {};
    const std::size_t area = AreaBytes();
    std::vector<std::uint8_t> map(area, 0);
    const std::size_t stored = m_pixelMap.size() < area ? m_pixelMap.size() : area;
    for (std::size_t i = 0; i < stored; ++i) map[i] = m_pixelMap[i];
    return map;
}

HRESULT CQ7EffectDef::GetName(VARIANT* out, std::int32_t mode) const { return ResourceGetText(out, mode, m_defName); }
HRESULT CQ7EffectDef::GetNumber(VARIANT* out, std::int32_t mode) const { return ResourceGetNumber(out, mode, m_number); }
HRESULT CQ7EffectDef::GetStartX(VARIANT* out, std::int32_t mode) const { return ResourceGetNumber(out, mode, m_startX); }
HRESULT CQ7EffectDef::GetStartY(VARIANT* out, std::int32_t mode) const { return ResourceGetNumber(out, mode, m_startY); }
HRESULT CQ7EffectDef::GetWidth(VARIANT* out, std::int32_t mode) const { return ResourceGetNumber(out, mode, m_effectWidth); }
HRESULT CQ7EffectDef::GetHeight(VARIANT* out, std::int32_t mode) const { return ResourceGetNumber(out, mode, m_effectHeight); }
HRESULT CQ7EffectDef::GetIsCutout(VARIANT* out, std::int32_t mode) const { return ResourceGetBool(out, mode, m_cutout, true); }

HRESULT CQ7EffectDef::SetName(const VARIANT& value) { return ResourceSetText(&m_defName, value); }
HRESULT CQ7EffectDef::SetNumber(const VARIANT& value) { return ResourceSetNumber(&m_number, value); }
HRESULT CQ7EffectDef::SetStartX(const VARIANT& value) { return ResourceSetNumber(&m_startX, value); }
HRESULT CQ7EffectDef::SetStartY(const VARIANT& value) { return ResourceSetNumber(&m_startY, value); }
HRESULT CQ7EffectDef::SetWidth(const VARIANT& value) { return ResourceSetNumber(&m_effectWidth, value); }
HRESULT CQ7EffectDef::SetHeight(const VARIANT& value) { return ResourceSetNumber(&m_effectHeight, value); }
HRESULT CQ7EffectDef::SetIsCutout(const VARIANT& value) { return ResourceSetFlag(&m_cutout, value); }

HRESULT CQ7EffectDef::SetPixelMap(const VARIANT& value)
{
    if (value.vt() != VT_BSTR) return S_FALSE;
    const std::string& text = value.bstrVal();
    // The map is built aside and moved in at the end, so running out of memory leaves the previous
    // map and flag in place.
    std::vector<std::uint8_t> map;
    try {
        map.resize(text.size() / 2);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    for (std::size_t i = 0; i < map.size(); ++i) map[i] = ReadPair(text[2 * i], text[2 * i + 1]);
    m_pixelMap = std::move(map);
    // Set for an empty text as well; GetPixelMap then gives an all-zero map of the full area.
    m_hasPixelMap = true;
    return S_OK;
}

HRESULT CQ7EffectDef::SetProperty(std::int32_t propertyId, const VARIANT& value)
{
    switch (propertyId) {
    case kPropEffectName: return SetName(value);
    case kPropEffectNumber: return SetNumber(value);
    case kPropEffectStartX: return SetStartX(value);
    case kPropEffectStartY: return SetStartY(value);
    case kPropEffectWidth: return SetWidth(value);
    case kPropEffectHeight: return SetHeight(value);
    case kPropEffectIsCutout: return SetIsCutout(value);
    case kPropEffectPixelMap: return SetPixelMap(value);
    // S_FALSE also comes from SetPixelMap for a non-text, so a caller can't tell an unknown id
    // from that case by the result alone.
    default: return S_FALSE;
    }
}
