// The render-side copy of one slider definition: name, twelve piece files and
// the pixels of its six pieces once loaded. The knob is the h piece in the
// horizontal direction and the v piece in the vertical one.
#pragma once

#include "platform/ResultCodes.h"
#include "support-libs/fggraphics/CFGDefinitionPart.h"
#include "support-libs/fggraphics/CFGModelDefinition.h"

#include <array>
#include <cstdint>
#include <string>

class CFGSliderDef {
public:
    // h and v middle tiles; t and b caps (horizontal), l and r caps (vertical).
    enum EPiece : std::int32_t { H = 0, V, T, B, L, R, PieceCount };

    CFGSliderDef() = default;
    CFGSliderDef(const CFGSliderDef&) = delete;
    CFGSliderDef& operator=(const CFGSliderDef&) = delete;

    // Copies the name and the twelve file paths (model order h, v, t, l, b, r,
    // image then alpha file). No file is touched.
    CFGSliderDef& LoadFromModel(const CFGModelDefinition& model);

    // Loads the pieces h, v, t, b, l, r, each image and alpha file together. 0.
    HRESULT Load();
    bool IsLoaded() const noexcept { return m_loaded != 0; }

    const std::string& GetName() const noexcept { return m_name; }
    const std::string& GetImageFile(EPiece piece) const;
    const std::string& GetAlphaFile(EPiece piece) const;

    HRESULT GetPiece(EPiece piece, EFGPieceBuffer kind, unsigned char** buffer, std::int32_t* width,
                     std::int32_t* height) const;
    // The size of the h or v piece written into size[0] (width), size[1]
    // (height); answers size. 0 × 0 before loading.
    std::int32_t* GetHSize(std::int32_t size[2]) const;
    std::int32_t* GetVSize(std::int32_t size[2]) const;

private:
    std::string m_name;
    std::int32_t m_loaded = 0;
    std::array<std::string, 2 * PieceCount> m_files;  // indexed by 2 × piece (+1 alpha)
    std::array<CFGDefinitionPart, PieceCount> m_pieces;
};
