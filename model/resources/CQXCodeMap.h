// One entry of a panel's code maps: where in the project a port and code is
// used (holder and button, and for string and command actions the event and
// the actions that use it).
#pragma once

#include "platform/Variant.h"

#include <cstdint>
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
    void SetCodeEntry(std::int32_t port, std::int32_t code, std::int32_t pageId, std::int32_t buttonId,
                      const std::string& pageName, const std::string& buttonName, VARIANT_BOOL auxiliary);
    void SetPageName(const std::string& name) { m_pageName = name; }
    void SetButtonName(const std::string& name) { m_buttonName = name; }
    // The actions (not owned) that send the string or command of an
    // action entry, in the order they were filed.
    const std::vector<Q8DataModel::CQ8Action*>& Actions() const { return m_actions; }
    std::vector<Q8DataModel::CQ8Action*>& ActionList() { return m_actions; }

private:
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
