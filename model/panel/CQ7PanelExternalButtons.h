// The panel's external-button maps: the panel type's template of external
// (hardware) buttons is the map with id 0; each page with external buttons
// has a map with the page id and name, a copy of the template whose buttons
// follow it until they override it. Every id taken here may be a holder id:
// ids of 1002 and more are reduced by 1002 (1002 the template, 1007 the map
// of page 5). Lookups by id take the first map of that id in list order.
// Also the frame around the screen that the external buttons sit in.
#pragma once

#include "model/button/CQ7ExternalButtonMap.h"
#include "platform/ResultCodes.h"
#include "platform/Variant.h"

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

class CQ7Button;

class CQ7PanelExternalButtons {
public:
    static constexpr std::int32_t kHolderBase = 1002;
    // The map id of a map or holder id.
    static std::int32_t FoldHolderId(std::int32_t id) { return id >= kHolderBase ? id - kHolderBase : id; }
    // True when the button overrides the template (its override property is -1).
    static bool Overrides(const CQ7Button& button);

    // Appends the map (the list is made on first use); 1 for null.
    HRESULT AddExternalButtonMap(std::unique_ptr<CQ7ExternalButtonMap> map);
    // 1 for an id of 0 or less or when no map has the id.
    HRESULT SetExternalButtonMapName(std::int32_t mapId, const std::string& name);
    // Adds a copy of the template under the holder's id with the name; 1
    // (traced) without template, E_OUTOFMEMORY when the copy cannot be
    // listed (the copy's own members throw std::bad_alloc).
    HRESULT CopyExternalButtonTemplate(std::int32_t holderId, const std::string& name);
    // Gives the maps of the same ids the data of the source maps' buttons,
    // paired by class (1..20) and button id: page buttons only when they
    // override the template; a template button also reaches the page copies
    // that follow it. nameFlag -1 also takes the names. E_INVALIDARG for
    // null, 1 when there are no maps.
    HRESULT MergeExternalButtonMaps(const std::vector<CQ7ExternalButtonMap*>* sources, std::int32_t nameFlag);
    bool HasExternalButtons() const;
    bool HasExternalButtonMap(std::int32_t mapId) const { return FirstExternalButtonMap(mapId) != nullptr; }
    // 1 when no map has the id or the map lacks the button.
    HRESULT GetExternalButton(std::int32_t mapId, std::int32_t buttonId, CQ7Button** out) const;
    // 0 and the map; 1 (out untouched) when there is none.
    HRESULT GetExternalButtonMap(std::int32_t mapId, CQ7ExternalButtonMap** out) const;
    // The first map of the id; null when none.
    CQ7ExternalButtonMap* FirstExternalButtonMap(std::int32_t mapId) const;
    // Every map, in list order.
    std::vector<CQ7ExternalButtonMap*> MapsInOrder() const;
    // The buttons with the id on the page copies that follow the template.
    std::vector<CQ7Button*> FollowingCopies(std::int32_t buttonId) const;
    // Deletes the first map of the id and the maps of that id right after
    // it; 1 when there is none.
    HRESULT RemoveExternalButtonMap(std::int32_t mapId);
    // 1 when there is no map; else every map goes, 0.
    HRESULT RemoveAllExternalButtonMaps();
    // The whole list handed over, the panel left without maps (null when
    // it had none); and a list handed back in place of the present one,
    // whose maps are deleted.
    using MapList = std::list<std::unique_ptr<CQ7ExternalButtonMap>>;
    std::unique_ptr<MapList> TakeExternalButtonMaps() { return std::move(m_maps); }
    void RestoreExternalButtonMaps(std::unique_ptr<MapList> maps) { m_maps = std::move(maps); }
    // On close: deletes the maps one by one, reporting (index, count)
    // before each, then the list.
    void Release(const std::function<void(std::int32_t, std::int32_t)>& progress);

    // The frame; the setters store without range check (1 for a value of
    // another type, or an image name of 260 characters or more).
    HRESULT GetExtButtonFrameImage(VARIANT* out) const;
    HRESULT GetExtButtonFrameLeft(VARIANT* out) const;
    HRESULT GetExtButtonFrameTop(VARIANT* out) const;
    HRESULT GetExtButtonFrameWidth(VARIANT* out) const;
    HRESULT GetExtButtonFrameHeight(VARIANT* out) const;
    HRESULT SetExtButtonFrameImage(const VARIANT& value);
    HRESULT SetExtButtonFrameLeft(const VARIANT& value);
    HRESULT SetExtButtonFrameTop(const VARIANT& value);
    HRESULT SetExtButtonFrameWidth(const VARIANT& value);
    HRESULT SetExtButtonFrameHeight(const VARIANT& value);

private:
    using ExternalButtonMapList = std::list<std::unique_ptr<CQ7ExternalButtonMap>>;
    HRESULT MergeExternalButton(const CQ7ExternalButtonMap& source, CQ7Button* from, CQ7Button* to,
                                std::int32_t nameFlag);

    std::unique_ptr<ExternalButtonMapList> m_maps;  // made with the first map
    std::string m_frameImage;
    std::int16_t m_frameWidth = 0;
    std::int16_t m_frameHeight = 0;
    std::int16_t m_frameLeft = 0;
    std::int16_t m_frameTop = 0;
};
