// The button as the owner of its event-action container: answers the
// container's questions (kind, id, type, holder, panel) from the button.
#pragma once

#include "model/actions/IQ8ActionOwner.h"

class CQ7Button;

class CQ7ButtonActionOwner : public Q8DataModel::IQ8ActionOwner {
public:
    explicit CQ7ButtonActionOwner(const CQ7Button* button) : m_button(button) {}

    Q8DataModel::Q8ActionOwnerKind GetActionOwnerKind() const override;
    HRESULT GetID(std::int32_t* out) const override;
    HRESULT GetType(VARIANT* out, std::int32_t mode) const override;
    std::int32_t GetHolderID() const override;
    Q8DataModel::IQ8ActionPanel* GetActionPanel() const override;
    std::string GetOwnerName() const override;

private:
    const CQ7Button* m_button;  // the owning button
};
