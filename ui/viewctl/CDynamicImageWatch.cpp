#include "ui/viewctl/CDynamicImageWatch.h"

#include "model/docmanager/CQ7DocManager.h"
#include "model/panel/CQ7Panel.h"
#include "model/resources/CQ7DynamicResource.h"
#include "model/resources/IQ7DynamicFetchObserver.h"

#include <utility>

// The observer of one panel's fetches; it remembers the panel it was added
// to, so that it is taken off only that panel.
class CDynamicImageWatch::PanelWatch : public IQ7DynamicFetchObserver {
public:
    PanelWatch(CDynamicImageWatch& owner, std::int32_t panelId, CQ7Panel& panel)
        : m_owner(owner), m_panelId(panelId), m_panel(panel)
    {
        m_panel.DynamicImages().FetchHost().AddObserver(this);
    }
    void Detach() { m_panel.DynamicImages().FetchHost().RemoveObserver(this); }
    CQ7Panel* Panel() const { return &m_panel; }

    void OnDynamicResourceFetched(std::int16_t listType, std::int32_t, HRESULT) override
    {
        // Data sources draw nothing on a page.
        if (listType == CQ7DynamicResource::kListImages && m_owner.m_refresh) m_owner.m_refresh(m_panelId);
    }

private:
    CDynamicImageWatch& m_owner;
    std::int32_t m_panelId;
    CQ7Panel& m_panel;
};

CDynamicImageWatch::CDynamicImageWatch(std::function<CQ7DocManager*()> documents, Refresh refresh)
    : m_documents(std::move(documents)), m_refresh(std::move(refresh))
{
}

CDynamicImageWatch::~CDynamicImageWatch()
{
    while (!m_panels.empty()) Forget(m_panels.begin()->first);
}

CQ7Panel* CDynamicImageWatch::OpenPanel(std::int32_t panelId) const
{
    CQ7DocManager* documents = m_documents ? m_documents() : nullptr;
    CQ7Panel* panel = nullptr;
    if (!documents || panelId <= 0 || documents->FindPanelObject(panelId, &panel) != S_OK) return nullptr;
    return panel;
}

void CDynamicImageWatch::Watch(std::int32_t panelId)
{
    CQ7Panel* panel = OpenPanel(panelId);
    if (!panel) return;
    auto found = m_panels.find(panelId);
    if (found != m_panels.end()) {
        if (found->second->Panel() == panel) return;
        // The id names another panel now: the old one is gone.
        m_panels.erase(found);
    }
    m_panels.emplace(panelId, std::make_unique<PanelWatch>(*this, panelId, *panel));
}

void CDynamicImageWatch::Forget(std::int32_t panelId)
{
    auto found = m_panels.find(panelId);
    if (found == m_panels.end()) return;
    // A closed panel took its fetches and observers with it.
    if (OpenPanel(panelId) == found->second->Panel()) found->second->Detach();
    m_panels.erase(found);
}
