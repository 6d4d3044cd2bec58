// A page or popup page as the owner of its event-action container: answers
// the container's questions (kind, id, panel) from the page.
#pragma once

#include "model/actions/IQ8ActionOwner.h"

class CQ7Page;

class CQ7PageActionOwner : public Q8DataModel::IQ8ActionOwner {
public:
    explicit CQ7PageActionOwner(const CQ7Page* page) : m_page(page) {}

    Q8DataModel::Q8ActionOwnerKind GetActionOwnerKind() const override;
    HRESULT GetID(std::int32_t* out) const override;
    // Pages have no button type: 1.
    HRESULT GetType(VARIANT* out, std::int32_t mode) const override;
    // A page is on no page: 0.
    std::int32_t GetHolderID() const override { return 0; }
    Q8DataModel::IQ8ActionPanel* GetActionPanel() const override;

private:
    const CQ7Page* m_page;  // the owning page
};
