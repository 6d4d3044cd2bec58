// What a paste of the images or sounds that came with copied buttons and
// states gives back: one row per clipboard entry, with the copy id of the
// object that used the resource, the kind of use (images: 0 a bitmap entry,
// 1 a mask image, 2 a touch map), the name on the clipboard and the name the
// resource has in the project now. Clipboard contents written without keys
// give rows of copy id 0: their objects are found by the name alone.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct CPastedResource {
    std::int32_t copyId = 0;
    std::int32_t kind = 0;
    std::string name;
    std::string finalName;
};

class CPastedResources {
public:
    void Clear() { m_rows.clear(); }
    void Add(std::int32_t copyId, std::int32_t kind, const std::string& name, const std::string& finalName)
    {
        m_rows.push_back({copyId, kind, name, finalName});
    }
    bool Empty() const { return m_rows.empty(); }
    const std::vector<CPastedResource>& Rows() const { return m_rows; }
    // The renamed resources: clipboard name as a resource key (ASCII letters
    // lowered) -> final name, for each row whose final name differs from its
    // name (ignoring the case of ASCII letters, as resource names compare).
    // keyless: only the rows of copy id 0.
    std::map<std::string, std::string> Renamed(bool keyless = false) const;

private:
    std::vector<CPastedResource> m_rows;
};
