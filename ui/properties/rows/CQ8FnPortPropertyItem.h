// The port row of a page's or button's address, channel or level port: an
// editable list of the ports that make sense for the panel (its setup port
// with its label, its IR emitter ports, its user IR ports and the ports its
// codes of that kind use), sorted by port.
#pragma once

#include "ui/properties/rows/CListPropertyItem.h"

#include <cstdint>
#include <string>

class CQ7DocManager;

class CQ8FnPortPropertyItem : public CListPropertyItem {
public:
    static constexpr std::int32_t kMaxListedPort = 100;
    static constexpr std::int32_t kFirstExternalHolder = 1002;

    CQ8FnPortPropertyItem(const std::string& name, int style, std::uint32_t propertyId);

    void SetDocManager(CQ7DocManager* documents) { m_documents = documents; }
    void SetOfferSetupPort(bool on) { m_offerSetupPort = on; }
    // 0 or the failing result (an accessor's 1 counts as 0).
    HRESULT Rebuild(std::int32_t panelId, std::int32_t pageId);

    // A negative port is refused, and the setup port while it is not offered.
    bool SetValue(VARIANT& value, bool notify = true, bool redraw = true) override;
    // The Delete key: the edit begins at port 1, matched against the entries.
    void OnDelete(const QRect& valueCell) override;

private:
    CQ7DocManager* m_documents = nullptr;
    std::int32_t m_panelId = 0;
    std::int32_t m_pageId = 0;
    bool m_offerSetupPort = true;
};
