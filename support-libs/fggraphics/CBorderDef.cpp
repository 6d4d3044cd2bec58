/*
 * Copies one border definition out of the model, then loads its pixels in a separate step.
 * LoadFromModel has to run before Load, because Load takes its paths from m_files. Both share one
 * layout: piece p has its image at index 2p and its alpha at 2p+1, so BottomRight (3) uses files 6
 * and 7.
 */
#include "support-libs/fggraphics/CBorderDef.h"

namespace {

// Loading goes corner by corner clockwise, then edge by edge clockwise.
constexpr CBorderDef::EPiece kLoadOrder[CBorderDef::PieceCount] = {
    CBorderDef::TopLeft, CBorderDef::TopRight, CBorderDef::BottomRight, CBorderDef::BottomLeft,
    CBorderDef::Top,     CBorderDef::Right,    CBorderDef::Bottom,      CBorderDef::Left,
};

}  // namespace

CBorderDef& CBorderDef::LoadFromModel(const CFGModelDefinition& model)
{
    VARIANT value;
    if (SUCCEEDED(model.GetName(&value)) && value.vt() == VT_BSTR)
        m_name = value.bstrVal();
    std::int32_t* insets[4] = {&m_insets.left, &m_insets.top, &m_insets.right, &m_insets.bottom};
    for (std::int32_t side = 0; side < 4; ++side) {
        // Cleared on each round, so that a value left from the previous side cannot be taken for
        // this one.
        value.Clear();
        if (SUCCEEDED(model.GetTextInset(static_cast<CFGModelDefinition::ETextInset>(side), &value))
            && value.vt() == VT_I4)
            *insets[side] = value.lVal();
    }
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(m_files.size()); ++i) {
        value.Clear();
        if (SUCCEEDED(model.GetPieceFile(i, &value)) && value.vt() == VT_BSTR)
            m_files[static_cast<std::size_t>(i)] = value.bstrVal();
    }
    return *this;
}

HRESULT CBorderDef::Load()
{
    m_loaded = 0;
    for (EPiece piece : kLoadOrder)
        m_pieces[piece].LoadImage(m_files[2 * static_cast<std::size_t>(piece)]);
    for (EPiece piece : kLoadOrder)
        m_pieces[piece].LoadAlpha(m_files[2 * static_cast<std::size_t>(piece) + 1]);
    m_loaded = 1;
    return S_OK;
}

HRESULT CBorderDef::GetTextInsets(Insets* out) const
{
    if (out == nullptr)
        return E_INVALIDARG;
    *out = m_insets;
    return S_OK;
}

const std::string& CBorderDef::GetFileName(std::int32_t index) const
{
    // The result is a reference, so the empty answer needs an object that outlives the call.
    static const std::string kNone;
    if (index < 0 || index >= static_cast<std::int32_t>(m_files.size()))
        return kNone;
    return m_files[static_cast<std::size_t>(index)];
}

HRESULT CBorderDef::GetPiece(EPiece piece, EFGPieceBuffer kind, unsigned char** buffer, std::int32_t* width,
                             std::int32_t* height) const
{
    // PieceCount is a count and not a piece, so it is refused along with negative values.
    if (piece < 0 || piece >= PieceCount)
        return E_INVALIDARG;
    return m_pieces[piece].GetBuffer(kind, buffer, width, height);
}
