// A stock slider: its number, sizes and the twelve piece and mask file
// names that follow from its base name.
#pragma once

#include "model/command/CQ7DMBase.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CQ7SliderDef : public CQ7DMBase {
public:
    enum Piece : std::int32_t {
        Top, TopAlpha, Left, LeftAlpha, Bottom, BottomAlpha, Right, RightAlpha, H, HAlpha, V, VAlpha, PieceCount
    };

    CQ7SliderDef() = default;
    // The image folder is the sliders folder of the system graphics.
    explicit CQ7SliderDef(const std::string& supportFilesFolder);
    CQ7SliderDef(const CQ7SliderDef&) = default;
    CQ7SliderDef& operator=(const CQ7SliderDef&) = default;
    ~CQ7SliderDef() override = default;

    HRESULT GetName(VARIANT* out, std::int32_t mode) const;
    HRESULT GetNumber(VARIANT* out, std::int32_t mode) const;
    HRESULT GetIsMultiColor(VARIANT* out, std::int32_t mode) const;
    HRESULT GetMinSize(VARIANT* out, std::int32_t mode) const;
    HRESULT GetIncRepeat(VARIANT* out, std::int32_t mode) const;
    HRESULT GetFixedSize(VARIANT* out, std::int32_t mode) const;
    HRESULT GetTopFile(VARIANT* out, std::int32_t mode) const { return GetPieceFile(Top, out, mode); }
    HRESULT GetTopAlphaFile(VARIANT* out, std::int32_t mode) const { return GetPieceFile(TopAlpha, out, mode); }
    HRESULT GetLeftFile(VARIANT* out, std::int32_t mode) const { return GetPieceFile(Left, out, mode); }
    HRESULT GetLeftAlphaFile(VARIANT* out, std::int32_t mode) const { return GetPieceFile(LeftAlpha, out, mode); }
    HRESULT GetBottomFile(VARIANT* out, std::int32_t mode) const { return GetPieceFile(Bottom, out, mode); }
    HRESULT GetBottomAlphaFile(VARIANT* out, std::int32_t mode) const { return GetPieceFile(BottomAlpha, out, mode); }
    HRESULT GetRightFile(VARIANT* out, std::int32_t mode) const { return GetPieceFile(Right, out, mode); }
    HRESULT GetRightAlphaFile(VARIANT* out, std::int32_t mode) const { return GetPieceFile(RightAlpha, out, mode); }
    HRESULT GetHFile(VARIANT* out, std::int32_t mode) const { return GetPieceFile(H, out, mode); }
    HRESULT GetHAlphaFile(VARIANT* out, std::int32_t mode) const { return GetPieceFile(HAlpha, out, mode); }
    HRESULT GetVFile(VARIANT* out, std::int32_t mode) const { return GetPieceFile(V, out, mode); }
    HRESULT GetVAlphaFile(VARIANT* out, std::int32_t mode) const { return GetPieceFile(VAlpha, out, mode); }
    HRESULT GetPieceFile(Piece piece, VARIANT* out, std::int32_t mode) const;

    HRESULT SetName(const VARIANT& value);
    // Also sets every piece file name from the base name.
    HRESULT SetBaseFile(const VARIANT& value);
    HRESULT SetIsMultiColor(const VARIANT& value);
    // Accepted: 1 only.
    HRESULT AddQ6Equivalent(const VARIANT& value);
    // The setter of a property id (0x1403 to 0x1409, 0x1007); 1 for others.
    HRESULT SetProperty(std::int32_t propertyId, const VARIANT& value);

    const std::string& DefinitionName() const { return m_defName; }
    std::int32_t Number() const { return m_number; }
    const std::vector<std::int16_t>& Q6Equivalents() const { return m_q6Equivalents; }

private:
    std::string m_defName;
    std::string m_baseFile;
    bool m_multiColor = true;
    std::int32_t m_number = 0;
    std::int32_t m_minSize = 0;
    std::int32_t m_incRepeat = 0;
    std::int32_t m_fixedSize = 0;
    std::string m_imageFolder;
    std::array<std::string, PieceCount> m_pieces;
    std::vector<std::int16_t> m_q6Equivalents;
};
