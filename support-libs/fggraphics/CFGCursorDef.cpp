#include "support-libs/fggraphics/CFGCursorDef.h"

CFGCursorDef& CFGCursorDef::LoadFromModel(const CFGModelDefinition& model)
{
    VARIANT value;
    if (SUCCEEDED(model.GetName(&value)) && value.vt() == VT_BSTR)
        m_name = value.bstrVal();
    value.Clear();
    if (SUCCEEDED(model.GetPieceFile(0, &value)) && value.vt() == VT_BSTR)
        m_imageFile = value.bstrVal();
    value.Clear();
    if (SUCCEEDED(model.GetPieceFile(1, &value)) && value.vt() == VT_BSTR)
        m_alphaFile = value.bstrVal();
    return *this;
}

HRESULT CFGCursorDef::Load()
{
    m_loaded = 0;
    m_piece.LoadImage(m_imageFile);
    m_piece.LoadAlpha(m_alphaFile);
    m_loaded = 1;
    return S_OK;
}

HRESULT CFGCursorDef::GetBuffer(EFGPieceBuffer kind, unsigned char** buffer, std::int32_t* width,
                                std::int32_t* height) const
{
    return m_piece.GetBuffer(kind, buffer, width, height);
}
