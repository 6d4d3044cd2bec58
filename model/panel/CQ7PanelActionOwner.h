// The panel as the owner of its own event-action container: answers the
// container's questions (kind, id, panel) from the panel.
#pragma once

#include "model/actions/IQ8ActionOwner.h"

class CQ7Panel;

class CQ7PanelActionOwner : public Q8DataModel::IQ8ActionOwner {
public:
    explicit CQ7PanelActionOwner(CQ7Panel& panel) : m_panel(panel) {}

    Q8DataModel::Q8ActionOwnerKind GetActionOwnerKind() const override;
    // The panel's id.
    HRESULT GetID(std::int32_t* out) const override;
    // The panel has no button type: 1.
    HRESULT GetType(VARIANT* out, std::int32_t mode) const override;
    // The panel is on no page: 0.
    std::int32_t GetHolderID() const override { return 0; }
    Q8DataModel::IQ8ActionPanel* GetActionPanel() const override;

private:
    CQ7Panel& m_panel;  // the owning panel
};
