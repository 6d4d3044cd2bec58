// The render-side copy of one border definition of the system graphics: its
// name, text insets and sixteen piece files, and the pixels of its eight
// pieces once loaded.
#pragma once

#include "platform/ResultCodes.h"
#include "support-libs/fggraphics/CFGDefinitionPart.h"
#include "support-libs/fggraphics/CFGModelDefinition.h"

#include <array>
#include <cstdint>
#include <string>

class CBorderDef {
public:
    // Pieces in the order of the definition's files.
    enum EPiece : std::int32_t {
        TopLeft = 0, TopRight, BottomLeft, BottomRight, Top, Left, Bottom, Right, PieceCount
    };

    // How far a button's text area lies inside the border.
    struct Insets {
        std::int32_t left = 0;
        std::int32_t top = 0;
        std::int32_t right = 0;
        std::int32_t bottom = 0;
    };

    CBorderDef() = default;
    CBorderDef(const CBorderDef&) = delete;
    CBorderDef& operator=(const CBorderDef&) = delete;

    // Copies name, insets and file paths from the model definition (each only
    // when it comes with the expected type). No file is touched.
    CBorderDef& LoadFromModel(const CFGModelDefinition& model);

    // Loads every piece: all image files, then all alpha files. Always 0.
    HRESULT Load();
    bool IsLoaded() const noexcept { return m_loaded != 0; }

    const std::string& GetName() const noexcept { return m_name; }
    HRESULT GetTextInsets(Insets* out) const;
    // Image (even index) and alpha file (odd index) of each piece.
    const std::string& GetFileName(std::int32_t index) const;

    // One buffer of one piece and the piece's size, without copying. 0;
    // E_INVALIDARG for a piece out of range.
    HRESULT GetPiece(EPiece piece, EFGPieceBuffer kind, unsigned char** buffer, std::int32_t* width,
                     std::int32_t* height) const;

private:
    std::string m_name;
    std::int32_t m_loaded = 0;
    Insets m_insets;
    std::array<std::string, 2 * PieceCount> m_files;
    std::array<CFGDefinitionPart, PieceCount> m_pieces;
};
