// The removal of the references to images and sounds that a project names
// but its file lacks, after the user agreed to it while the project opened.
#include "model/panel/CQ7Panel.h"

#include <string>
#include <vector>

// Each name in list order: its progress before and after, its references
// gone, the panel modified. The final text follows with the whole count.
HRESULT CQ7Panel::CleanMissingReferences(const std::vector<std::string>& names, const char* completeText,
                                         const std::function<void(const std::string&)>& remove)
{
    const auto total = static_cast<std::int32_t>(names.size());
    HRESULT result = S_FALSE;
    std::int32_t done = 0;
    for (const std::string& name : names) {
        if (name.empty()) continue;
        const std::string text = "Processing resource: " + name;
        NotifyProgress(0, 0, done, total, text);
        remove(name);
        NotifyProgress(99, 0, done, total, text);
        SetModifiedFlag();
        result = S_OK;
        ++done;
    }
    NotifyProgress(99, 0, 99, total, completeText);
    return result;
}

HRESULT CQ7Panel::RemoveSoundReferences(const std::string& soundName, std::int32_t count)
{
    (void)count;  // -1: every reference
    if (soundName.empty()) return E_INVALIDARG;
    CQ7ColSoundMap* sounds = SoundCollection();
    if (!sounds) return S_FALSE;
    return sounds->SetSoundExcluded(soundName, VARIANT_TRUE, GetCommand());
}

HRESULT CQ7Panel::CleanImageReferences()
{
    std::vector<std::string> names;
    m_missing.GetImages(&names);
    const HRESULT hr = CleanMissingReferences(names, "Image reference clean-up complete",
                                       [this](const std::string& name) { RemoveImageReferences(name, -1); });
    m_missing.ClearImages();
    return hr;
}

HRESULT CQ7Panel::CleanSoundReferences()
{
    std::vector<std::string> names;
    m_missing.GetSounds(&names);
    const HRESULT hr = CleanMissingReferences(names, "Sound reference clean-up complete",
                                       [this](const std::string& name) { RemoveSoundReferences(name, -1); });
    m_missing.ClearSounds();
    return hr;
}
