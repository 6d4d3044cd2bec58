// A page or popup page as the owner of its event-action container: answers
// the container's questions (kind, id, panel) from the page as a holder of
// buttons and from the services the page hands its buttons.
#pragma once

#include "model/actions/IQ8ActionOwner.h"

class IQ7ButtonHolder;
class IQ7ButtonPanel;

class CQ7PageActionOwner : public Q8DataModel::IQ8ActionOwner {
public:
    // The services are the page's own pointer to them, which the owner reads
    // whenever it is asked: the page may be given others later.
    CQ7PageActionOwner(const IQ7ButtonHolder& page, IQ7ButtonPanel* const& services)
        : m_page(page), m_services(services)
    {
    }

    Q8DataModel::Q8ActionOwnerKind GetActionOwnerKind() const override;
    HRESULT GetID(std::int32_t* out) const override;
    // Pages have no button type: 1.
    HRESULT GetType(VARIANT* out, std::int32_t mode) const override;
    // A page is on no page: 0.
    std::int32_t GetHolderID() const override { return 0; }
    Q8DataModel::IQ8ActionPanel* GetActionPanel() const override;

private:
    const IQ7ButtonHolder& m_page;      // the owning page
    IQ7ButtonPanel* const& m_services;  // the page's services
};
