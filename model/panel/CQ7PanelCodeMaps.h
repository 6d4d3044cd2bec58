// The panel's code maps: who uses which port and code. The channel, address
// and level maps hold the codes of buttons, pages, sensors and the panel
// type's reserved codes; the string-output and command-string maps hold the
// actions that send on a port. Holder ids: pages 1..501, popup pages
// 502..1001, a page's external controls the page id + 1002, 0 for the
// panel's own and reserved entries. Each map is made on its first entry. The
// entries without names get them from the name source (the panel).
#pragma once

#include "model/panel/CQ7CodeMapList.h"
#include "model/resources/CQXCodeMap.h"
#include "platform/ResultCodes.h"
#include "platform/Variant.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Q8DataModel {
class CQ8Action;
}

class CQ7PanelCodeMaps {
public:
    enum Kind : std::int32_t {
        CodeMapChannel = 0,
        CodeMapAddress = 1,
        CodeMapLevel = 2,
        CodeMapStringOutput = 3,
        CodeMapCommandString = 4,
    };
    static constexpr std::int32_t kCodeMapKindCount = 5;
    static constexpr std::int32_t kExternalControlsOffset = 1002;
    static constexpr std::int32_t kHighestChannelCode = 4000;
    static constexpr std::int32_t kHighestLevelCode = 600;
    static constexpr std::int32_t kHighestFreeCodePort = 100;

    // The counts a recount raises to the highest port and codes in use.
    struct Counts {
        std::int32_t addressCount;
        std::int32_t portCount;
        std::int32_t channelCount;
        std::int32_t levelCount;
    };

    explicit CQ7PanelCodeMaps(const IQXCodeMapNameSource& names) : m_names(names) {}
    CQ7PanelCodeMaps(const CQ7PanelCodeMaps&) = delete;
    CQ7PanelCodeMaps& operator=(const CQ7PanelCodeMaps&) = delete;

    // The panel's methods of the same names forward here; their comments in
    // CQ7Panel.h say what each does.
    const CQ7CodeMapList* CodeMapList(std::int32_t kind) const;
    HRESULT AddChannelCodeMap(std::int32_t port, std::int32_t code, std::int32_t holderId, std::int32_t buttonId,
                              const std::string& holderName, const std::string& buttonName);
    HRESULT AddAddressCodeMap(std::int32_t port, std::int32_t code, std::int32_t holderId, std::int32_t buttonId,
                              const std::string& holderName, const std::string& buttonName);
    HRESULT AddLevelCodeMap(std::int32_t port, std::int32_t code, std::int32_t holderId, std::int32_t buttonId,
                            const std::string& holderName, const std::string& buttonName, VARIANT_BOOL nextCode);
    HRESULT AddCodeMap(std::int32_t port, std::int32_t code, std::int32_t holderId, std::int32_t buttonId,
                       std::int32_t kind, const std::string& holderName, const std::string& buttonName,
                       std::int16_t nextCode, std::int16_t reserved);
    HRESULT InsertCodeMap(std::int32_t kind, std::unique_ptr<CQXCodeMap> entry);
    // A button's code of a channel, address or level kind filed anew: the
    // same as RemoveCodeMap and then AddCodeMap (a level's next-code flag
    // from the joystick flag, no reserved flag), but with one look-up and in
    // the node the button's entry had.
    HRESULT RefileCodeMap(std::int32_t kind, std::int32_t port, std::int32_t code, std::int32_t holderId,
                          std::int32_t buttonId, const std::string& holderName, const std::string& buttonName,
                          VARIANT_BOOL joystick);
    // RefileCodeMap for each row in turn (no joystick flag: a level row
    // files a plain level code); E_OUTOFMEMORY when a row could not be
    // filed, the rows after it filed still.
    HRESULT RefileCodeMaps(std::int32_t kind, const CQ7CodeMapList::Refiling* rows, std::size_t count);
    HRESULT AddStringActionCodeMap(std::int32_t port, std::int32_t holderId, std::int32_t buttonId,
                                   const std::string& holderName, const std::string& buttonName,
                                   std::int32_t eventIndex, Q8DataModel::CQ8Action* action);
    HRESULT AddCommandActionCodeMap(std::int32_t port, std::int32_t holderId, std::int32_t buttonId,
                                    const std::string& holderName, const std::string& buttonName,
                                    std::int32_t eventIndex, Q8DataModel::CQ8Action* action);
    HRESULT
    SetStringActionCodeMap(std::int32_t port, std::int32_t holderId, std::int32_t buttonId,
                           const std::string& holderName, const std::string& buttonName, std::int32_t eventIndex,
                           const std::vector<Q8DataModel::CQ8Action*>& actions);
    HRESULT
    SetCommandActionCodeMap(std::int32_t port, std::int32_t holderId, std::int32_t buttonId,
                            const std::string& holderName, const std::string& buttonName, std::int32_t eventIndex,
                            const std::vector<Q8DataModel::CQ8Action*>& actions);
    HRESULT AddActionCodeMap(std::int32_t port, std::int32_t code, std::int32_t holderId, std::int32_t buttonId,
                             std::int32_t kind, const std::string& holderName, const std::string& buttonName,
                             std::int32_t eventIndex, Q8DataModel::CQ8Action* action);
    HRESULT
    SetActionCodeMap(std::int32_t port, std::int32_t code, std::int32_t holderId, std::int32_t buttonId,
                     std::int32_t kind, const std::string& holderName, const std::string& buttonName,
                     std::int32_t eventIndex, const std::vector<Q8DataModel::CQ8Action*>& actions);
    bool HasCodeMaps() const;
    HRESULT GetChannelCodeMaps(std::vector<CQXCodeMap>* out) const;
    HRESULT GetAddressCodeMaps(std::vector<CQXCodeMap>* out) const;
    HRESULT GetLevelCodeMaps(std::vector<CQXCodeMap>* out) const;
    HRESULT GetStringCodeMaps(std::vector<CQXCodeMap>* out) const;
    HRESULT GetCommandCodeMaps(std::vector<CQXCodeMap>* out) const;
    HRESULT FindCodeMap(std::int32_t kind, std::int32_t holderId, std::int32_t buttonId, std::int32_t* port,
                        std::int32_t* code) const;
    CQXCodeMap* FindActionCodeMap(std::int32_t kind, std::int32_t holderId, std::int32_t buttonId,
                                  std::int32_t eventIndex, const Q8DataModel::CQ8Action* action) const;
    CQXCodeMap* FindActionCodeMapByPort(std::int32_t kind, std::int32_t holderId, std::int32_t buttonId,
                                        std::int32_t eventIndex, std::int32_t port) const;
    HRESULT GetCheckReservedAddresses(VARIANT* out) const;
    HRESULT GetCheckReservedChannels(VARIANT* out) const;
    HRESULT GetCheckReservedLevels(VARIANT* out) const;
    HRESULT RemoveCodeMap(std::int32_t holderId, std::int32_t buttonId, std::int32_t kind);
    HRESULT RemovePanelCodeMap(std::int32_t holderId, std::int32_t buttonId, std::int32_t kind);
    HRESULT RemoveButtonCodeMaps(std::int32_t holderId, std::int32_t buttonId);
    HRESULT RemoveHolderCodeMaps(std::int32_t holderId);
    HRESULT RemoveHolderCodeMapsByName(const std::string& holderName);
    // Every entry of a page, popup page or button (holder id above 0) goes,
    // one pass over each map; the panel's own entries stay. The number gone.
    std::int32_t RemoveObjectCodeMaps();
    // A rebuild's filing: the maps place what is filed in one pass when
    // read or at the end (CQ7CodeMapList::BeginBatch).
    void BeginBatchFiling();
    void EndBatchFiling();
    bool IsBatchFiling() const { return m_batchFiling; }
    // Files in one batch for its lifetime unless a batch is already running
    // (then the outer one places everything at its end).
    class BatchScope {
    public:
        explicit BatchScope(CQ7PanelCodeMaps& maps) : m_maps(maps), m_own(!maps.IsBatchFiling())
        {
            if (m_own) m_maps.BeginBatchFiling();
        }
        ~BatchScope()
        {
            if (m_own) m_maps.EndBatchFiling();
        }
        BatchScope(const BatchScope&) = delete;
        BatchScope& operator=(const BatchScope&) = delete;

    private:
        CQ7PanelCodeMaps& m_maps;
        const bool m_own;
    };
    HRESULT RemoveCodeMapsAt(std::int32_t port, std::int32_t code, std::int32_t kind);
    HRESULT RemoveActionFromCodeMap(std::int32_t holderId, std::int32_t buttonId, std::int32_t kind,
                                    std::int32_t eventIndex, const Q8DataModel::CQ8Action* action);
    HRESULT DeleteActionCodeMapEntry(std::int32_t kind, const CQXCodeMap* entry);
    HRESULT RemoveEventCodeMaps(std::int32_t holderId, std::int32_t buttonId, std::int32_t kind,
                                std::int32_t eventIndex);
    HRESULT RemoveReservedCodeMaps();
    void ClearReservedCodeChecks()
    {
        m_checkReservedAddresses = VARIANT_FALSE;
        m_checkReservedChannels = VARIANT_FALSE;
        m_checkReservedLevels = VARIANT_FALSE;
    }

    // The free-code search; the set-up port is skipped when it is above 0.
    HRESULT FindFreeCode(std::int32_t kind, std::int32_t port, std::int32_t startCode, std::int16_t wrap,
                         std::int16_t nextPort, std::int32_t setupPort, std::int32_t* outPort,
                         std::int32_t* outCode) const;
    // Gives the entries of the holder (and of its external controls) the
    // holder's name; the lookup's result is the answer once an entry is found.
    HRESULT UpdateHolderNames(std::int32_t holderId, HRESULT lookup, const std::string* holderName);
    // True when the map of the kind has an entry on the port.
    bool HasPort(std::int32_t kind, std::int32_t port) const;
    void Recount(bool countPorts, bool countChannels, Counts& counts) const;
    // On close: each map in turn, one report (index, size, stage position,
    // text) per entry, then the map goes.
    void Release(const std::function<void(std::int32_t, std::int32_t, std::int32_t, const char*)>& progress);

private:
    CQ7CodeMapList* CodeMapOf(std::int32_t kind) const;
    HRESULT MakeCodeMapEntry(std::int32_t port, std::int32_t code, std::int32_t holderId, std::int32_t buttonId,
                             const std::string& holderName, const std::string& buttonName, std::int16_t nextCode,
                             std::int16_t reserved, std::int32_t eventIndex, std::unique_ptr<CQXCodeMap>* out) const;
    std::int32_t RemoveEntriesOf(std::int32_t kind, std::int32_t holderId, std::int32_t buttonId);

    const IQXCodeMapNameSource& m_names;
    std::unique_ptr<CQ7CodeMapList> m_codeMaps[kCodeMapKindCount];
    bool m_batchFiling = false;
    VARIANT_BOOL m_checkReservedAddresses = VARIANT_FALSE;
    VARIANT_BOOL m_checkReservedChannels = VARIANT_FALSE;
    VARIANT_BOOL m_checkReservedLevels = VARIANT_FALSE;
};
