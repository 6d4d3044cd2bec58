/*
 * Passes the rendering engine's document reads on to the model's CQ7DocManager, which is held by
 * reference and has to outlive the calls made here. Property and sub-page set reads go straight
 * through with the model's own result. The reads of an image file, a folder or an effect check the
 * out pointer first and write it only on success. Effects are handed out as EffectView objects,
 * made on first request and kept in a map under a lock until this object is destroyed.
 */
#include "ui/render/CFGModelDocManager.h"

#include "model/docmanager/CQ7DocManager.h"
#include "model/resources/CQ7DynamicImage.h"
#include "model/resources/CQ7EffectDef.h"

#include <vector>

// A system text effect as the font engine reads it.
class CFGModelDocManager::EffectView : public GfEffectDefinition {
public:
    // The pixel map is taken once, since GetPixelMap() hands out a raw pointer that needs storage
    // living as long as the view. The other getters read the effect at each call, so the effect
    // must outlive its view.
    explicit EffectView(const CQ7EffectDef& effect) : m_effect(effect), m_map(effect.GetPixelMap()) {}

    HRESULT GetNumber(VARIANT* out, long mode) const override { return m_effect.GetNumber(out, static_cast<std::int32_t>(mode)); }
    HRESULT GetStartX(VARIANT* out, long mode) const override { return m_effect.GetStartX(out, static_cast<std::int32_t>(mode)); }
    HRESULT GetStartY(VARIANT* out, long mode) const override { return m_effect.GetStartY(out, static_cast<std::int32_t>(mode)); }
    HRESULT GetWidth(VARIANT* out, long mode) const override { return m_effect.GetWidth(out, static_cast<std::int32_t>(mode)); }
    HRESULT GetHeight(VARIANT* out, long mode) const override { return m_effect.GetHeight(out, static_cast<std::int32_t>(mode)); }
    HRESULT GetIsCutout(VARIANT* out, long mode) const override { return m_effect.GetIsCutout(out, static_cast<std::int32_t>(mode)); }
    // An empty map answers null, because data() of an empty vector need not be null.
    const std::uint8_t* GetPixelMap() const override { return m_map.empty() ? nullptr : m_map.data(); }

private:
    const CQ7EffectDef& m_effect;
    std::vector<std::uint8_t> m_map;
};

CFGModelDocManager::CFGModelDocManager(CQ7DocManager& docManager) : m_docManager(docManager) {}

// Defined here because destroying m_effects needs the complete EffectView, which only this file
// has.
CFGModelDocManager::~CFGModelDocManager() = default;

HRESULT CFGModelDocManager::GetProperty(std::int32_t propertyId, VARIANT* out, std::int32_t panelId,
                                        std::int32_t pageId, std::int32_t buttonId, std::int32_t stateNumber,
                                        std::int32_t paletteIndex, std::int32_t entryIndex)
{
    return m_docManager.GetProperty(propertyId, out, panelId, pageId, buttonId, stateNumber, paletteIndex,
                                    entryIndex);
}

HRESULT CFGModelDocManager::GetPanelTypeProperty(std::int32_t propertyId, VARIANT* out, const std::string& panelType)
{
    return m_docManager.GetPanelTypeProperty(propertyId, out, &panelType);
}

HRESULT CFGModelDocManager::GetSubPageSetProperty(std::int32_t panelId, std::int32_t setId, std::int32_t propertyId,
                                                  VARIANT* out)
{
    return m_docManager.GetSubPageSetProperty(panelId, setId, propertyId, out);
}

HRESULT CFGModelDocManager::GetSubPageSetItemCount(std::int32_t panelId, std::int32_t setId, VARIANT* out)
{
    return m_docManager.GetSubPageSetItemCount(panelId, setId, out);
}

HRESULT CFGModelDocManager::GetDynamicImageLocalFileName(std::int32_t panelId, const std::string& name, VARIANT* out)
{
    if (out == nullptr)
        return E_INVALIDARG;
    CQ7DynamicImage* image = nullptr;
    const HRESULT hr = m_docManager.FindDynamicImageByName(panelId, name, &image);
    // A success code other than S_OK, such as S_FALSE, becomes E_FAIL, so a caller testing only
    // FAILED() does not read an unwritten out.
    if (hr != S_OK)
        return FAILED(hr) ? hr : E_FAIL;
    if (image == nullptr)
        return E_FAIL;
    return image->GetLocalFileName(out, 0);
}

HRESULT CFGModelDocManager::GetSupportFilesPath(VARIANT* out)
{
    if (out == nullptr)
        return E_INVALIDARG;
    std::string path;
    const HRESULT hr = m_docManager.GetSupportFilesPath(&path);
    if (FAILED(hr))
        return hr;
    *out = VARIANT::Bstr(path);
    return S_OK;
}

HRESULT CFGModelDocManager::GetEffectDefByNumber(std::int32_t number, const GfEffectDefinition** out)
{
    if (out == nullptr)
        return E_INVALIDARG;
    const CQ7EffectDef* effect = nullptr;
    const HRESULT hr = m_docManager.GetEffectDef(number, &effect);
    // S_OK with a null effect becomes S_FALSE; other codes pass unchanged.
    if (hr != S_OK || effect == nullptr)
        return hr == S_OK ? S_FALSE : hr;
    std::lock_guard<std::mutex> lock(m_effectsLock);
    // One view per model effect, keyed by its address. Entries are not erased, so pointers given
    // out earlier stay valid as the map grows.
    auto& view = m_effects[effect];
    if (!view)
        view = std::make_unique<EffectView>(*effect);
    *out = view.get();
    return S_OK;
}
