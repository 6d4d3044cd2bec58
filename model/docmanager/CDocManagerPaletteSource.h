// The document manager's answer to palette-index colour texts: the colour
// parser asks the generic getter for the panel's active palette and the
// entry's colour. The application registers it with the colour parser at
// start-up (SetPaletteColorSource); it unregisters itself when it goes.
#pragma once

#include "model/core/PropertyDictionary.h"

class CQ7DocManager;

class CDocManagerPaletteSource : public IPaletteColorSource {
public:
    explicit CDocManagerPaletteSource(const CQ7DocManager& manager);
    ~CDocManagerPaletteSource() override;
    CDocManagerPaletteSource(const CDocManagerPaletteSource&) = delete;
    CDocManagerPaletteSource& operator=(const CDocManagerPaletteSource&) = delete;

    HRESULT GetPanelProperty(std::int32_t panelId, std::int32_t propertyId, std::int32_t entryKey,
                             VARIANT* out) override;

private:
    const CQ7DocManager& m_manager;
};
