/*
 * Keeps one record for each open page and carries what a closed page showed over to the record
 * made at its next opening. RemovePageInfo puts that state aside and GetOrCreatePageInfo takes it
 * out again, so a saved entry serves a single reopening.
 */
#include "ui/viewctl/CVCPanelInfo.h"

CVCPanelInfo::CVCPanelInfo(std::int32_t panelId, std::string jobName, std::int32_t icon)
    : m_panelId(panelId), m_jobName(std::move(jobName)), m_icon(icon)
{
    // The external-controls page shows its external buttons the first time.
    m_savedExternal[CTargID::kExternalButtonsBase] = 1;
}

CVCPageInfo* CVCPanelInfo::FindPageInfo(std::int32_t pageId, std::int32_t kind) const
{
    const auto& map = kind == CTargID::kKindPage ? m_pages : m_popupPages;
    auto found = map.find(pageId);
    return found == map.end() ? nullptr : found->second.get();
}

CVCPageInfo* CVCPanelInfo::GetOrCreatePageInfo(std::int32_t pageId, std::int32_t kind)
{
    if (pageId <= 0) return nullptr;
    auto& map = kind == CTargID::kKindPage ? m_pages : m_popupPages;
    auto found = map.find(pageId);
    if (found != map.end()) return found->second.get();
    auto record = std::make_unique<CVCPageInfo>(m_panelId, pageId);
    // The saved maps are keyed by the page id alone, without the kind. Taking an entry also erases
    // it, so from here on the live record is the only holder of that state.
    if (auto saved = m_savedPopups.find(pageId); saved != m_savedPopups.end()) {
        record->ShownPopupPages() = std::move(saved->second);
        m_savedPopups.erase(saved);
    }
    if (auto saved = m_savedExternal.find(pageId); saved != m_savedExternal.end()) {
        record->SetExternalButtonsShown(saved->second);
        m_savedExternal.erase(saved);
    }
    CVCPageInfo* raw = record.get();
    map.emplace(pageId, std::move(record));
    return raw;
}

std::int32_t CVCPanelInfo::RemovePageInfo(std::int32_t pageId, std::int32_t kind)
{
    if (pageId <= 0) return 0;
    auto& map = kind == CTargID::kKindPage ? m_pages : m_popupPages;
    auto found = map.find(pageId);
    if (found == map.end()) return 0;
    CVCPageInfo& record = *found->second;
    // Must come before the erase, which destroys the record. An empty list or a switch of 0 needs
    // no entry, because a new record starts with just these values.
    if (!record.ShownPopupPages().empty()) m_savedPopups[pageId] = record.ShownPopupPages();
    if (record.ExternalButtonsShown() != 0) m_savedExternal[pageId] = record.ExternalButtonsShown();
    map.erase(found);
    return 1;
}

void CVCPanelInfo::ForgetSavedState(std::int32_t pageId)
{
    m_savedPopups.erase(pageId);
    m_savedExternal.erase(pageId);
}
