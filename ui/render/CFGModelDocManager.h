// The renderer's document manager over the model's CQ7DocManager: property
// reads by ids, panel-type properties, sub-page set sizes and counts, the
// local files of fetched dynamic images, the support-files folder and the
// system text effects, each the model's own answer.
#pragma once

#include "support-libs/fggraphics/CFGDocManager.h"

#include <map>
#include <memory>
#include <mutex>

class CQ7DocManager;
class CQ7EffectDef;

class CFGModelDocManager : public CFGDocManager {
public:
    explicit CFGModelDocManager(CQ7DocManager& docManager);
    ~CFGModelDocManager() override;
    CFGModelDocManager(const CFGModelDocManager&) = delete;
    CFGModelDocManager& operator=(const CFGModelDocManager&) = delete;

    HRESULT GetProperty(std::int32_t propertyId, VARIANT* out, std::int32_t panelId, std::int32_t pageId,
                        std::int32_t buttonId, std::int32_t stateNumber, std::int32_t paletteIndex,
                        std::int32_t entryIndex) override;
    HRESULT GetPanelTypeProperty(std::int32_t propertyId, VARIANT* out, const std::string& panelType) override;
    HRESULT GetSubPageSetProperty(std::int32_t panelId, std::int32_t setId, std::int32_t propertyId,
                                  VARIANT* out) override;
    HRESULT GetSubPageSetItemCount(std::int32_t panelId, std::int32_t setId, VARIANT* out) override;
    HRESULT GetDynamicImageLocalFileName(std::int32_t panelId, const std::string& name, VARIANT* out) override;
    HRESULT GetSupportFilesPath(VARIANT* out) override;
    HRESULT GetEffectDefByNumber(std::int32_t number, const GfEffectDefinition** out) override;

private:
    class EffectView;

    CQ7DocManager& m_docManager;
    std::mutex m_effectsLock;
    std::map<const CQ7EffectDef*, std::unique_ptr<EffectView>> m_effects;
};
