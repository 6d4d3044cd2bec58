/*
 * Pairs each ordered name list with a hash set of the same strings: adding checks the set, reading
 * copies the list, clearing empties both.
 */
#include "model/panel/CQ7PanelMissingResources.h"

#include "model/core/TextCompare.h"

void CQ7PanelMissingResources::Add(std::vector<std::string>& list, std::unordered_set<std::string>& index,
                                   const std::string& name)
{
    std::string lower = TextCompare::ToLower(name);
    if (index.count(lower)) return;
    list.push_back(lower);
    // The list takes its copy first, since the move leaves lower unspecified.
    index.insert(std::move(lower));
}

HRESULT CQ7PanelMissingResources::Copy(const std::vector<std::string>& list, std::vector<std::string>* out)
{
    if (!out) return E_INVALIDARG;
    // The caller's vector keeps its old contents here.
    if (list.empty()) return S_FALSE;
    out->clear();
    out->insert(out->end(), list.begin(), list.end());
    return S_OK;
}

void CQ7PanelMissingResources::Clear()
{
    m_images.clear();
    m_sounds.clear();
    m_imageIndex.clear();
    m_soundIndex.clear();
}

void CQ7PanelMissingResources::ClearImages()
{
    m_images.clear();
    // A name left in the index would make Add skip it although the list is empty.
    m_imageIndex.clear();
}

void CQ7PanelMissingResources::ClearSounds()
{
    m_sounds.clear();
    m_soundIndex.clear();
}
