/*
 * Keeps an ordered list of entries, each owning one button, and acts as holder for those buttons.
 * Adding passes ownership from the caller to an entry and only then sets the holder; erasing an
 * entry deletes its button. The list is created by the first add, so the other methods treat a
 * null list like an empty one. Lookups return pointers the map still owns, valid until the entry
 * is removed.
 */
#include "model/button/CQ7ExternalButtonMap.h"

#include "model/button/CQ7Button.h"
#include "platform/Trace.h"

#include <new>

CQ7ExternalButtonMap::CQ7ExternalButtonMap(IQ7ButtonPanel* panel, std::int32_t mapId, const std::string& name)
    : m_panel(panel), m_mapId(mapId), m_name(name)
{
}

CQ7ExternalButtonMap::CQ7ExternalButtonMap(const CQ7ExternalButtonMap& other)
    : IQ7ButtonHolder(), m_panel(other.m_panel), m_mapId(other.m_mapId), m_name(other.m_name)
{
    if (!other.m_entries) return;
    for (const auto& entry : *other.m_entries) {
        if (!entry || !entry->Button()) continue;
        std::unique_ptr<CQ7Button> button(new (std::nothrow) CQ7Button(m_panel));
        // Running out of memory ends the copy quietly, leaving the buttons copied so far.
        if (!button) break;
        *button = *entry->Button();
        if (AddButton(button.get()) != S_OK) break;  // the button is deleted here
        // The entry owns the button now; without the release it would be deleted twice.
        button.release();
    }
}

CQ7ExternalButtonMap::~CQ7ExternalButtonMap() { DeleteAllButtons(); }

HRESULT CQ7ExternalButtonMap::AddButton(CQ7Button* button)
{
    if (!button) return S_FALSE;
    std::unique_ptr<CQ7ExternalButtonObj> entry(new (std::nothrow) CQ7ExternalButtonObj(button));
    if (!entry) return E_OUTOFMEMORY;
    if (!m_entries) m_entries.reset(new (std::nothrow) EntryList);
    try {
        // A missing list takes the same way out as a failed push_back. In both cases entry has not
        // been moved from, so the handler can still detach the button.
        if (!m_entries) throw std::bad_alloc();
        m_entries->push_back(std::move(entry));
    } catch (const std::bad_alloc&) {
        // The caller keeps the button: the entry must not delete it.
        entry->Detach();
        return E_OUTOFMEMORY;
    }
    button->SetHolder(this);
    return S_OK;
}

HRESULT CQ7ExternalButtonMap::RemoveButton(std::int32_t buttonId)
{
    if (!m_entries) return S_FALSE;
    for (auto it = m_entries->begin(); it != m_entries->end(); ++it) {
        if (*it && (*it)->ButtonID() == buttonId) {
            // The erase invalidates the iterator, so the loop must end here.
            m_entries->erase(it);
            return S_OK;
        }
    }
    return S_FALSE;
}

HRESULT CQ7ExternalButtonMap::DeleteAllButtons()
{
    if (!m_entries || m_entries->empty()) return S_FALSE;
    m_entries->clear();
    return S_OK;
}

bool CQ7ExternalButtonMap::HasButtons() const { return m_entries && !m_entries->empty(); }

HRESULT CQ7ExternalButtonMap::GetButtonList(std::list<CQ7ExternalButtonObj>& list) const
{
    // Emptied first, so that old entries are gone even when S_FALSE is returned.
    list.clear();
    if (!HasButtons()) return S_FALSE;
    for (const auto& entry : *m_entries)
        if (entry) list.emplace_back(*entry);
    return S_OK;
}

HRESULT CQ7ExternalButtonMap::GetDisplayName(std::string& out) const
{
    out = m_name.empty() ? std::string("[External Controls]") : m_name + " [External Controls]";
    return S_OK;
}

std::string CQ7ExternalButtonMap::GetHolderName() const
{
    std::string name;
    GetDisplayName(name);
    return name;
}

HRESULT CQ7ExternalButtonMap::GetTopZOrder(VARIANT* out, std::int32_t /*layer*/)
{
    if (!out) return E_POINTER;
    // One above the highest z-order: values 0, 4 and 2 give 5, and an empty map gives 0.
    std::int32_t top = 0;
    if (m_entries)
        for (const auto& entry : *m_entries)
            if (entry && entry->Button() && entry->Button()->GetZOrderValue() >= top)
                top = entry->Button()->GetZOrderValue() + 1;
    *out = VARIANT::I4(top);
    return S_OK;
}

HRESULT CQ7ExternalButtonMap::GetButton(std::int32_t buttonId, CQ7Button** out)
{
    // A null out is allowed, which turns the call into a test for existence.
    if (out) *out = nullptr;
    if (!m_entries) return S_FALSE;
    for (const auto& entry : *m_entries) {
        if (entry && entry->ButtonID() == buttonId) {
            if (out) *out = entry->Button();
            return S_OK;
        }
    }
    return S_FALSE;
}
