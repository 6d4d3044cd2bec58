// One entry of a panel's code maps: where in the project a port and code is
// used (holder and button, and for string and command actions the event and
// the actions that use it).
#pragma once

#include "platform/Variant.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace Q8DataModel {
class CQ8Action;
}

// The names a code-map entry asks its panel for when it is made without
// them. Holder ids 1 to 1001 name pages and popup pages, from 1002 the
// external-button maps (whose display name is the holder name). Each answers
// 0 and the name when the object exists, 1 when it does not.
class IQXCodeMapNameSource {
public:
    virtual ~IQXCodeMapNameSource() = default;
    virtual HRESULT GetHolderName(std::int32_t holderId, std::string* out) const = 0;
    virtual HRESULT GetButtonName(std::int32_t holderId, std::int32_t buttonId, std::string* out) const = 0;
};

class CQXCodeMap {
public:
    static constexpr std::int32_t kNoEvent = 22;

    CQXCodeMap() = default;
    // Names left empty are looked up in the panel (when given); an event
    // other than 22 lists the action index.
    CQXCodeMap(std::int32_t port, std::int32_t code, const IQXCodeMapNameSource* panel, std::int32_t pageId,
               std::int32_t buttonId, const std::string& pageName, const std::string& buttonName,
               VARIANT_BOOL auxiliary, std::int16_t secondFlag, std::int32_t eventIndex, std::int32_t actionIndex);
    CQXCodeMap(const CQXCodeMap&) = default;
    CQXCodeMap& operator=(const CQXCodeMap&) = default;
    CQXCodeMap(CQXCodeMap&&) noexcept = default;
    CQXCodeMap& operator=(CQXCodeMap&&) noexcept = default;
    virtual ~CQXCodeMap() = default;

    // 1 when the index was appended; 0 when already listed or the entry has
    // no event.
    HRESULT AddActionIndex(std::int32_t index);
    HRESULT HasActionIndex(std::int32_t index) const;
    // 1 when the first occurrence was removed, 0 when not listed.
    HRESULT RemoveActionIndex(std::int32_t index);

    std::int32_t Port() const { return m_port; }
    std::int32_t Code() const { return m_code; }
    std::int32_t PageId() const { return m_pageId; }
    std::int32_t ButtonId() const { return m_buttonId; }
    std::int32_t EventIndex() const { return m_eventIndex; }
    const std::vector<std::int32_t>& ActionIndexes() const { return m_actionIndexes; }
    const std::string& PageName() const { return m_pageName; }
    const std::string& ButtonName() const { return m_buttonName; }
    VARIANT_BOOL Auxiliary() const { return m_auxiliary; }
    std::int16_t SecondFlag() const { return m_secondFlag; }
    // Makes this the code entry (no event, no actions) of a holder's button,
    // as the constructor with those values would; the storage it holds is
    // used again.
    // Inline: a rebuild or an assign files many entries in a row.
    void SetCodeEntry(std::int32_t port, std::int32_t code, std::int32_t pageId, std::int32_t buttonId,
                      const std::string& pageName, const std::string& buttonName, VARIANT_BOOL auxiliary)
    {
        m_port = port;
        m_code = code;
        m_pageId = pageId;
        m_buttonId = buttonId;
        m_eventIndex = kNoEvent;
        m_actionIndexes.clear();
        // A store filed again for its own button most likely has the names
        // already.
        if (!SameText(m_pageName, pageName)) m_pageName = pageName;
        if (!SameText(m_buttonName, buttonName)) m_buttonName = buttonName;
        m_auxiliary = auxiliary;
        m_secondFlag = 0;
        m_actions.clear();
    }
    void SetPageName(const std::string& name) { m_pageName = name; }
    void SetButtonName(const std::string& name) { m_buttonName = name; }
    // The actions (not owned) that send the string or command of an
    // action entry, in the order they were filed.
    const std::vector<Q8DataModel::CQ8Action*>& Actions() const { return m_actions; }
    std::vector<Q8DataModel::CQ8Action*>& ActionList() { return m_actions; }

private:
    // Whether the texts of n bytes, at least a word each, are the same: their
    // first and last words (overlapping when shorter than two).
    template <typename Word>
    static bool SameEnds(const char* x, const char* y, std::size_t n)
    {
        Word x0, x1, y0, y1;
        std::memcpy(&x0, x, sizeof(Word));
        std::memcpy(&y0, y, sizeof(Word));
        std::memcpy(&x1, x + n - sizeof(Word), sizeof(Word));
        std::memcpy(&y1, y + n - sizeof(Word), sizeof(Word));
        return ((x0 ^ y0) | (x1 ^ y1)) == 0;
    }
    // Whether the texts are the same; short ones (names mostly are) are read
    // a word at a time.
    static bool SameText(const std::string& a, const std::string& b)
    {
        const std::size_t n = a.size();
        if (n != b.size()) return false;
        const char* x = a.data();
        const char* y = b.data();
        if (n > 16) return std::memcmp(x, y, n) == 0;
        if (n >= 8) return SameEnds<std::uint64_t>(x, y, n);
        if (n >= 4) return SameEnds<std::uint32_t>(x, y, n);
        for (std::size_t i = 0; i < n; ++i)
            if (x[i] != y[i]) return false;
        return true;
    }

    std::int32_t m_port = 0;
    std::int32_t m_code = 0;
    std::int32_t m_pageId = 0;
    std::int32_t m_buttonId = 0;
    std::int32_t m_eventIndex = 0;
    std::vector<std::int32_t> m_actionIndexes;
    std::string m_pageName;
    std::string m_buttonName;
    VARIANT_BOOL m_auxiliary = VARIANT_FALSE;
    std::int16_t m_secondFlag = 0;
    std::vector<Q8DataModel::CQ8Action*> m_actions;
};
