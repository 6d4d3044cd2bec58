// A page-flip transition effect: its name and number, the area it covers,
// whether it cuts out, and its pixel map (one byte per pixel of the area).
#pragma once

#include "model/command/CQ7DMBase.h"

#include <cstdint>
#include <string>
#include <vector>

class CQ7EffectDef : public CQ7DMBase {
public:
    CQ7EffectDef() = default;
    // A copy carries a pixel map of exactly width x height bytes: the
    // source's bytes, zero-filled where its map was shorter.
    CQ7EffectDef(const CQ7EffectDef& other);
    CQ7EffectDef& operator=(const CQ7EffectDef& other);
    ~CQ7EffectDef() override = default;

    HRESULT GetName(VARIANT* out, std::int32_t mode) const;
    HRESULT GetNumber(VARIANT* out, std::int32_t mode) const;
    HRESULT GetStartX(VARIANT* out, std::int32_t mode) const;
    HRESULT GetStartY(VARIANT* out, std::int32_t mode) const;
    HRESULT GetWidth(VARIANT* out, std::int32_t mode) const;
    HRESULT GetHeight(VARIANT* out, std::int32_t mode) const;
    HRESULT GetIsCutout(VARIANT* out, std::int32_t mode) const;

    HRESULT SetName(const VARIANT& value);
    HRESULT SetNumber(const VARIANT& value);
    HRESULT SetStartX(const VARIANT& value);
    HRESULT SetStartY(const VARIANT& value);
    HRESULT SetWidth(const VARIANT& value);
    HRESULT SetHeight(const VARIANT& value);
    HRESULT SetIsCutout(const VARIANT& value);
    // A text of hexadecimal digit pairs, one byte per pair (an odd last digit
    // is ignored, a pair that does not read gives 0); 1 for a non-text,
    // E_OUTOFMEMORY when the map cannot be made.
    HRESULT SetPixelMap(const VARIANT& value);
    // The setter of a property id (0x1903 to 0x190a); 1 for others.
    HRESULT SetProperty(std::int32_t propertyId, const VARIANT& value);

    // The pixel map as the area needs it: width x height bytes, zero-filled
    // past what the map holds; empty when the record has no map or no area.
    std::vector<std::uint8_t> GetPixelMap() const;
    bool HasPixelMap() const { return m_hasPixelMap; }
    // The bytes as the map text gave them.
    const std::vector<std::uint8_t>& StoredPixelMap() const { return m_pixelMap; }

    const std::string& DefinitionName() const { return m_defName; }
    std::int32_t Number() const { return m_number; }
    std::int32_t EffectWidth() const { return m_effectWidth; }
    std::int32_t EffectHeight() const { return m_effectHeight; }

private:
    std::size_t AreaBytes() const;

    std::string m_defName;
    std::int32_t m_number = 0;
    std::int32_t m_startX = 0;
    std::int32_t m_startY = 0;
    std::int32_t m_effectWidth = 0;
    std::int32_t m_effectHeight = 0;
    bool m_cutout = true;
    std::vector<std::uint8_t> m_pixelMap;
    bool m_hasPixelMap = false;
};
