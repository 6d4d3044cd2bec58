/*
 * Keeps one slider definition in two steps: LoadFromModel copies its name and file paths, and Load
 * then reads the pixels that GetPiece and the size getters hand out. Paths are stored by the
 * piece's own number, not by the model's order, so a lookup needs only 2 × piece, plus 1 for the
 * alpha file.
 */
#include "support-libs/fggraphics/CFGSliderDef.h"

namespace {

// The model lists its files for h, v, t, l, b, r.
constexpr CFGSliderDef::EPiece kModelOrder[CFGSliderDef::PieceCount] = {
    CFGSliderDef::H, CFGSliderDef::V, CFGSliderDef::T, CFGSliderDef::L, CFGSliderDef::B, CFGSliderDef::R,
};

// One shared empty string, so that the getters can answer a reference for a piece out of range.
const std::string& NoFile()
{
    static const std::string kNone;
    return kNone;
}

}  // namespace

CFGSliderDef& CFGSliderDef::LoadFromModel(const CFGModelDefinition& model)
{
    VARIANT value;
    if (SUCCEEDED(model.GetName(&value)) && value.vt() == VT_BSTR)
        m_name = value.bstrVal();
    for (std::int32_t i = 0; i < 2 * PieceCount; ++i) {
        value.Clear();
        if (SUCCEEDED(model.GetPieceFile(i, &value)) && value.vt() == VT_BSTR) {
            const std::size_t piece = static_cast<std::size_t>(kModelOrder[i / 2]);
            // Model entry 7 is the alpha file of the fourth listed piece, L, whose number is 4, so
            // it lands at 2 × 4 + 1 = 9.
            m_files[2 * piece + static_cast<std::size_t>(i % 2)] = value.bstrVal();
        }
    }
    return *this;
}

HRESULT CFGSliderDef::Load()
{
    // IsLoaded stays false until every piece has been tried, whatever the single loads gave.
    m_loaded = 0;
    for (std::int32_t piece = 0; piece < PieceCount; ++piece) {
        m_pieces[static_cast<std::size_t>(piece)].LoadImage(m_files[2 * static_cast<std::size_t>(piece)]);
        m_pieces[static_cast<std::size_t>(piece)].LoadAlpha(m_files[2 * static_cast<std::size_t>(piece) + 1]);
    }
    m_loaded = 1;
    return S_OK;
}

const std::string& CFGSliderDef::GetImageFile(EPiece piece) const
{
    if (piece < 0 || piece >= PieceCount)
        return NoFile();
    return m_files[2 * static_cast<std::size_t>(piece)];
}

const std::string& CFGSliderDef::GetAlphaFile(EPiece piece) const
{
    if (piece < 0 || piece >= PieceCount)
        return NoFile();
    return m_files[2 * static_cast<std::size_t>(piece) + 1];
}

HRESULT CFGSliderDef::GetPiece(EPiece piece, EFGPieceBuffer kind, unsigned char** buffer, std::int32_t* width,
                               std::int32_t* height) const
{
    if (piece < 0 || piece >= PieceCount)
        return E_INVALIDARG;
    return m_pieces[static_cast<std::size_t>(piece)].GetBuffer(kind, buffer, width, height);
}

std::int32_t* CFGSliderDef::GetHSize(std::int32_t size[2]) const
{
    if (size) {
        size[0] = m_pieces[H].Width();
        size[1] = m_pieces[H].Height();
    }
    return size;
}

std::int32_t* CFGSliderDef::GetVSize(std::int32_t size[2]) const
{
    if (size) {
        size[0] = m_pieces[V].Width();
        size[1] = m_pieces[V].Height();
    }
    return size;
}
