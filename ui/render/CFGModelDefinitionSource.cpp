#include "ui/render/CFGModelDefinitionSource.h"

#include "model/docmanager/CQ7DocManager.h"
#include "model/resources/CQ7BorderDef.h"
#include "model/resources/CQ7CursorDef.h"
#include "model/resources/CQ7SliderDef.h"

#include <iterator>
#include <vector>

namespace {

// A copy of one model definition answering by its getters (current values).
template <class TDefinition>
class DefinitionView : public CFGModelDefinition {
public:
    explicit DefinitionView(TDefinition definition) : m_definition(std::move(definition)) {}
    HRESULT GetName(VARIANT* out) const override { return m_definition.GetName(out, 0); }
    // Only borders have text insets.
    HRESULT GetTextInset(ETextInset, VARIANT*) const override { return E_NOTIMPL; }

protected:
    TDefinition m_definition;
};

// A border: the sixteen files in the model's own piece order, which is the
// renderer's (image then alpha file of top-left, top-right, bottom-left,
// bottom-right, top, left, bottom, right).
class BorderView : public DefinitionView<CQ7BorderDef> {
public:
    using DefinitionView::DefinitionView;
    HRESULT GetTextInset(ETextInset side, VARIANT* out) const override
    {
        switch (side) {
        case TextLeft: return m_definition.GetTextLeft(out, 0);
        case TextTop: return m_definition.GetTextTop(out, 0);
        case TextRight: return m_definition.GetTextRight(out, 0);
        case TextBottom: return m_definition.GetTextBottom(out, 0);
        }
        return E_INVALIDARG;
    }
    HRESULT GetPieceFile(std::int32_t index, VARIANT* out) const override
    {
        if (index < 0 || index >= CQ7BorderDef::PieceCount)
            return E_INVALIDARG;
        return m_definition.GetPieceFile(static_cast<CQ7BorderDef::Piece>(index), out, 0);
    }
};

// A slider: the renderer lists its pieces h, v, t, l, b, r, each image then
// alpha file; the model keeps them t, l, b, r, h, v.
class SliderView : public DefinitionView<CQ7SliderDef> {
public:
    using DefinitionView::DefinitionView;
    HRESULT GetPieceFile(std::int32_t index, VARIANT* out) const override
    {
        static constexpr CQ7SliderDef::Piece kImages[] = {CQ7SliderDef::H,    CQ7SliderDef::V,      CQ7SliderDef::Top,
                                                          CQ7SliderDef::Left, CQ7SliderDef::Bottom, CQ7SliderDef::Right};
        if (index < 0 || index >= 2 * static_cast<std::int32_t>(std::size(kImages)))
            return E_INVALIDARG;
        // Each alpha file follows its image file in the model's order too.
        const auto piece = static_cast<CQ7SliderDef::Piece>(kImages[index / 2] + index % 2);
        return m_definition.GetPieceFile(piece, out, 0);
    }
};

// A cursor: its image file and its alpha file.
class CursorView : public DefinitionView<CQ7CursorDef> {
public:
    using DefinitionView::DefinitionView;
    HRESULT GetPieceFile(std::int32_t index, VARIANT* out) const override
    {
        if (index == 0)
            return m_definition.GetImageFile(out, 0);
        if (index == 1)
            return m_definition.GetAlphaFile(out, 0);
        return E_INVALIDARG;
    }
};

// Empties the list and appends a view of each model definition the query
// gives; the query's failure is passed on.
template <class TView, class TDefinition, class TQuery>
HRESULT Collect(TQuery query, CFGDefinitionSource::DefinitionList& out)
{
    out.clear();
    std::vector<TDefinition> definitions;
    const HRESULT hr = query(&definitions);
    if (FAILED(hr))
        return hr;
    out.reserve(definitions.size());
    for (TDefinition& definition : definitions)
        out.push_back(std::make_unique<TView>(std::move(definition)));
    return S_OK;
}

}  // namespace

CFGModelDefinitionSource::CFGModelDefinitionSource(const CQ7DocManager& docManager) : m_docManager(docManager) {}

HRESULT CFGModelDefinitionSource::GetBorderDefs(DefinitionList& out)
{
    return Collect<BorderView, CQ7BorderDef>([this](auto* list) { return m_docManager.GetBorderDefs(list); }, out);
}

HRESULT CFGModelDefinitionSource::GetCursorDefs(DefinitionList& out)
{
    return Collect<CursorView, CQ7CursorDef>([this](auto* list) { return m_docManager.GetCursorDefs(list); }, out);
}

HRESULT CFGModelDefinitionSource::GetSliderDefs(DefinitionList& out)
{
    return Collect<SliderView, CQ7SliderDef>([this](auto* list) { return m_docManager.GetSliderDefs(list); }, out);
}
