// One group of a panel's external (hardware) buttons: an id, a name and the
// buttons in order. The map is the holder of its buttons; commands and the
// panel's maps address it by its id plus 1002.
#pragma once

#include "model/button/CQ7ExternalButtonObj.h"
#include "model/button/IQ7ButtonHolder.h"
#include "platform/ResultCodes.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>

class IQ7ButtonPanel;

class CQ7ExternalButtonMap : public IQ7ButtonHolder {
public:
    using EntryList = std::list<std::unique_ptr<CQ7ExternalButtonObj>>;

    CQ7ExternalButtonMap(IQ7ButtonPanel* panel, std::int32_t mapId, const std::string& name);
    // Same panel, id and name, and a new button of the source's panel
    // copied from each of the source's buttons, in order. Copying stops at
    // the first button that cannot be added.
    CQ7ExternalButtonMap(const CQ7ExternalButtonMap& other);
    CQ7ExternalButtonMap& operator=(const CQ7ExternalButtonMap&) = delete;
    // Deletes every entry and the buttons they own.
    ~CQ7ExternalButtonMap() override;

    // Takes the button over as the last entry and becomes its holder; 1 for
    // null, E_OUTOFMEMORY (button not taken) when the list cannot be made.
    HRESULT AddButton(CQ7Button* button);
    // Deletes the first entry of that button id with its button; 1 when
    // there is none.
    HRESULT RemoveButton(std::int32_t buttonId);
    // Deletes every entry; 1 when the map was empty already.
    HRESULT DeleteAllButtons();
    bool HasButtons() const;
    // Empties list and appends a non-owning copy of each entry in map
    // order; 1 when the map has no entries.
    HRESULT GetButtonList(std::list<CQ7ExternalButtonObj>& list) const;
    // "<name> [External Controls]", or "[External Controls]" for an empty name.
    HRESULT GetDisplayName(std::string& out) const;

    IQ7ButtonPanel* GetPanel() const { return m_panel; }
    std::int32_t GetMapID() const { return m_mapId; }
    void SetMapID(std::int32_t mapId) { m_mapId = mapId; }
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }

    // ---- Holder ----
    Q7HolderKind GetHolderKind() const override { return Q7HolderKind::ExternalButtonMap; }
    std::int32_t GetHolderID() const override { return m_mapId + kExternalHolderBase; }
    std::string GetHolderName() const override;
    CQ7Page* GetPageObject() override { return nullptr; }
    CQ7PopupPage* GetPopupPageObject() override { return nullptr; }
    HRESULT GetTopZOrder(VARIANT* out, std::int32_t layer) override;
    // External buttons are not stacked: nothing to mend.
    HRESULT FixDuplicateZOrders() override { return S_OK; }
    VARIANT_BOOL GetMultiEditFlag() override { return VARIANT_FALSE; }
    // The button of the first entry with that id; 1 when none.
    HRESULT GetButton(std::int32_t buttonId, CQ7Button** out) override;

private:
    IQ7ButtonPanel* m_panel = nullptr;  // not owned
    std::int32_t m_mapId = 0;
    std::string m_name;
    std::unique_ptr<EntryList> m_entries;  // made with the first entry
};
