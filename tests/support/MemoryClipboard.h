// A clipboard in memory for tests, with the Windows clipboard's rules: one
// opener at a time, formats kept until emptied, reads and writes only while
// open. It registers itself for its lifetime and restores the previous
// clipboard afterwards. Tests can make it refuse to open or to take data, and
// can plant blocks as another program would.
#pragma once

#include "model/clipboard/Clipboard.h"
#include "model/clipboard/IClipboard.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace RavlinTestSupport {

class MemoryClipboard : public IClipboard {
public:
    MemoryClipboard() : m_previous(GetClipboard()) { SetClipboard(this); }
    MemoryClipboard(const MemoryClipboard&) = delete;
    MemoryClipboard& operator=(const MemoryClipboard&) = delete;
    ~MemoryClipboard() override { SetClipboard(m_previous); }

    HRESULT Open() override
    {
        if (refuseOpen || m_open) return E_ACCESSDENIED;
        m_open = true;
        ++opens;
        return S_OK;
    }
    HRESULT Close() override
    {
        if (!m_open) return S_FALSE;
        m_open = false;
        return S_OK;
    }
    HRESULT Empty() override
    {
        if (!m_open) return E_ACCESSDENIED;
        blocks.clear();
        ++empties;
        return S_OK;
    }
    HRESULT SetData(std::uint32_t format, const std::string& block) override
    {
        if (!m_open) return E_ACCESSDENIED;
        if (refuseData) return E_FAIL;
        blocks[format] = block;
        return S_OK;
    }
    HRESULT GetData(std::uint32_t format, std::string* block) override
    {
        if (!m_open) return E_ACCESSDENIED;
        auto it = blocks.find(format);
        if (it == blocks.end()) return S_FALSE;
        *block = it->second;
        return S_OK;
    }
    bool IsFormatAvailable(std::uint32_t format) override { return blocks.count(format) != 0; }

    bool IsOpen() const { return m_open; }
    // What another program left on the clipboard.
    void Plant(std::uint32_t format, const std::string& block) { blocks[format] = block; }
    // The text of a format's block (up to its zero byte); empty when absent.
    std::string TextOf(std::uint32_t format) const
    {
        auto it = blocks.find(format);
        if (it == blocks.end()) return {};
        return it->second.substr(0, it->second.find('\0'));
    }
    // The registered names of the formats held, in format order.
    std::vector<std::string> FormatNames() const
    {
        std::vector<std::string> names;
        for (const auto& [format, block] : blocks) {
            std::string name;
            GetClipboardFormatNameA(format, &name);
            names.push_back(name);
        }
        return names;
    }

    std::map<std::uint32_t, std::string> blocks;
    int opens = 0;
    int empties = 0;
    bool refuseOpen = false;
    bool refuseData = false;

private:
    IClipboard* m_previous;
    bool m_open = false;
};

}  // namespace RavlinTestSupport
