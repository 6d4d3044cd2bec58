// A stock border: its base image name (from which the sixteen piece and
// mask file names follow), colouring, fill and text insets and the sizes
// the arrange tools fit buttons to.
#pragma once

#include "model/command/CQ7DMBase.h"

#include <array>
#include <cstdint>
#include <string>

class CQ7BorderDef : public CQ7DMBase {
public:
    enum Piece : std::int32_t {
        TopLeft, TopLeftAlpha, TopRight, TopRightAlpha, BottomLeft, BottomLeftAlpha, BottomRight, BottomRightAlpha,
        Top, TopAlpha, Left, LeftAlpha, Bottom, BottomAlpha, Right, RightAlpha, PieceCount
    };

    CQ7BorderDef() = default;
    // The image folder is the borders folder of the system graphics.
    explicit CQ7BorderDef(const std::string& supportFilesFolder);
    CQ7BorderDef(const CQ7BorderDef&) = default;
    CQ7BorderDef& operator=(const CQ7BorderDef&) = default;
    ~CQ7BorderDef() override = default;

    HRESULT GetName(VARIANT* out, std::int32_t mode) const;
    HRESULT GetIsMultiColor(VARIANT* out, std::int32_t mode) const;
    HRESULT GetTextTop(VARIANT* out, std::int32_t mode) const;
    HRESULT GetTextLeft(VARIANT* out, std::int32_t mode) const;
    HRESULT GetTextBottom(VARIANT* out, std::int32_t mode) const;
    HRESULT GetTextRight(VARIANT* out, std::int32_t mode) const;
    HRESULT GetIdealHeight(VARIANT* out, std::int32_t mode) const;
    HRESULT GetIdealWidth(VARIANT* out, std::int32_t mode) const;
    HRESULT GetMinHeight(VARIANT* out, std::int32_t mode) const;
    HRESULT GetMinWidth(VARIANT* out, std::int32_t mode) const;
    HRESULT GetIncHeight(VARIANT* out, std::int32_t mode) const;
    HRESULT GetIncWidth(VARIANT* out, std::int32_t mode) const;
    HRESULT GetTopLeftFile(VARIANT* out, std::int32_t mode) const { return GetPieceFile(TopLeft, out, mode); }
    HRESULT GetTopLeftAlphaFile(VARIANT* out, std::int32_t mode) const { return GetPieceFile(TopLeftAlpha, out, mode); }
    HRESULT GetTopRightFile(VARIANT* out, std::int32_t mode) const { return GetPieceFile(TopRight, out, mode); }
    HRESULT GetTopRightAlphaFile(VARIANT* out, std::int32_t mode) const { return GetPieceFile(TopRightAlpha, out, mode); }
    HRESULT GetBottomLeftFile(VARIANT* out, std::int32_t mode) const { return GetPieceFile(BottomLeft, out, mode); }
    HRESULT GetBottomLeftAlphaFile(VARIANT* out, std::int32_t mode) const { return GetPieceFile(BottomLeftAlpha, out, mode); }
    HRESULT GetBottomRightFile(VARIANT* out, std::int32_t mode) const { return GetPieceFile(BottomRight, out, mode); }
    HRESULT GetBottomRightAlphaFile(VARIANT* out, std::int32_t mode) const { return GetPieceFile(BottomRightAlpha, out, mode); }
    HRESULT GetTopFile(VARIANT* out, std::int32_t mode) const { return GetPieceFile(Top, out, mode); }
    HRESULT GetTopAlphaFile(VARIANT* out, std::int32_t mode) const { return GetPieceFile(TopAlpha, out, mode); }
    HRESULT GetLeftFile(VARIANT* out, std::int32_t mode) const { return GetPieceFile(Left, out, mode); }
    HRESULT GetLeftAlphaFile(VARIANT* out, std::int32_t mode) const { return GetPieceFile(LeftAlpha, out, mode); }
    HRESULT GetBottomFile(VARIANT* out, std::int32_t mode) const { return GetPieceFile(Bottom, out, mode); }
    HRESULT GetBottomAlphaFile(VARIANT* out, std::int32_t mode) const { return GetPieceFile(BottomAlpha, out, mode); }
    HRESULT GetRightFile(VARIANT* out, std::int32_t mode) const { return GetPieceFile(Right, out, mode); }
    HRESULT GetRightAlphaFile(VARIANT* out, std::int32_t mode) const { return GetPieceFile(RightAlpha, out, mode); }
    HRESULT GetPieceFile(Piece piece, VARIANT* out, std::int32_t mode) const;

    // Plain 16-bit accessors for the arrange tools.
    std::int16_t FillTop() const { return static_cast<std::int16_t>(m_fillTop); }
    std::int16_t FillLeft() const { return static_cast<std::int16_t>(m_fillLeft); }
    std::int16_t FillBottom() const { return static_cast<std::int16_t>(m_fillBottom); }
    std::int16_t FillRight() const { return static_cast<std::int16_t>(m_fillRight); }
    std::int16_t IdealHeight() const { return static_cast<std::int16_t>(m_idealHeight); }
    std::int16_t IdealWidth() const { return static_cast<std::int16_t>(m_idealWidth); }
    std::int16_t MinHeight() const { return static_cast<std::int16_t>(m_minHeight); }
    std::int16_t MinWidth() const { return static_cast<std::int16_t>(m_minWidth); }
    std::int16_t IncHeight() const { return static_cast<std::int16_t>(m_incHeight); }
    std::int16_t IncWidth() const { return static_cast<std::int16_t>(m_incWidth); }

    // Value setters: 1 and no change for a value of the wrong type.
    HRESULT SetName(const VARIANT& value);
    // Also sets every piece file name from the base name.
    HRESULT SetBaseFile(const VARIANT& value);
    HRESULT SetIsMultiColor(const VARIANT& value);
    // The setter of a property id of the definition (0x903 to 0x91b); 1 for
    // other ids.
    HRESULT SetProperty(std::int32_t propertyId, const VARIANT& value);

    const std::string& DefinitionName() const { return m_defName; }
    const std::string& BaseFile() const { return m_baseFile; }
    const std::string& ImageFolder() const { return m_imageFolder; }
    const std::string& PieceFileName(Piece piece) const { return m_pieces[piece]; }

private:
    std::string m_defName;
    std::string m_baseFile;
    bool m_multiColor = true;
    std::int32_t m_fillTop = 0;
    std::int32_t m_fillLeft = 0;
    std::int32_t m_fillBottom = 0;
    std::int32_t m_fillRight = 0;
    std::int32_t m_textTop = 0;
    std::int32_t m_textLeft = 0;
    std::int32_t m_textBottom = 0;
    std::int32_t m_textRight = 0;
    std::int32_t m_idealHeight = 0;
    std::int32_t m_idealWidth = 0;
    std::int32_t m_minHeight = 0;
    std::int32_t m_minWidth = 0;
    std::int32_t m_incHeight = 0;
    std::int32_t m_incWidth = 0;
    std::string m_imageFolder;
    std::array<std::string, PieceCount> m_pieces;
};

// The stock one-pixel border is named "Single Line" in the border
// definitions, while the preferences' default border of new popup pages
// spells it "Line Single". That spelling (in any case) gives the
// definitions' name, so that a new popup page and a project saved with it
// name a border that exists; every other name comes back unchanged.
std::string BorderDefinitionName(const std::string& name);
