// The panel as the owner of its own event-action container: answers the
// container's questions (kind, id, panel) from the panel.
#pragma once

#include "model/actions/IQ8ActionOwner.h"

namespace Q8DataModel {
class IQ8ActionPanel;
}

// What the panel's own action owner asks of the panel.
class IQ7PanelActionOwnerHost {
public:
    virtual std::int32_t GetPanelID() const = 0;
    virtual Q8DataModel::IQ8ActionPanel* GetActionPanel() = 0;

protected:
    ~IQ7PanelActionOwnerHost() = default;
};

class CQ7PanelActionOwner : public Q8DataModel::IQ8ActionOwner {
public:
    explicit CQ7PanelActionOwner(IQ7PanelActionOwnerHost& panel) : m_panel(panel) {}

    Q8DataModel::Q8ActionOwnerKind GetActionOwnerKind() const override;
    // The panel's id.
    HRESULT GetID(std::int32_t* out) const override;
    // The panel has no button type: 1.
    HRESULT GetType(VARIANT* out, std::int32_t mode) const override;
    // The panel is on no page: 0.
    std::int32_t GetHolderID() const override { return 0; }
    Q8DataModel::IQ8ActionPanel* GetActionPanel() const override;

private:
    IQ7PanelActionOwnerHost& m_panel;  // the owning panel
};
