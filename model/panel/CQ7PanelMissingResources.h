// The names of the images and sounds that a project's map member refers to
// but that its archive lacks: lower-cased, each name once, in the order they
// were met. The project load fills them; the reference clean-up empties them.
#pragma once

#include "platform/ResultCodes.h"

#include <string>
#include <unordered_set>
#include <vector>

class CQ7PanelMissingResources {
public:
    // Adds the lower-cased name unless it is listed.
    void AddImage(const std::string& name) { Add(m_images, m_imageIndex, name); }
    void AddSound(const std::string& name) { Add(m_sounds, m_soundIndex, name); }
    // E_INVALIDARG for null; 1 when the list is empty; else the caller's
    // list is emptied, the names appended and 0.
    HRESULT GetImages(std::vector<std::string>* out) const { return Copy(m_images, out); }
    HRESULT GetSounds(std::vector<std::string>* out) const { return Copy(m_sounds, out); }
    void Clear();
    // Empties one list.
    void ClearImages();
    void ClearSounds();

private:
    static void Add(std::vector<std::string>& list, std::unordered_set<std::string>& index, const std::string& name);
    static HRESULT Copy(const std::vector<std::string>& list, std::vector<std::string>* out);

    std::vector<std::string> m_images;
    std::vector<std::string> m_sounds;
    std::unordered_set<std::string> m_imageIndex;
    std::unordered_set<std::string> m_soundIndex;
};
