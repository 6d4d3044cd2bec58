// A custom action of an event: a numeric id, type and flag with up to three
// values, a text and an encoding, sent on a port.
#pragma once

#include "ui/editors/actions/CActionListEntry.h"

namespace Ravlin5 {

class CCustomActionListEntry : public CActionListEntry {
public:
    CCustomActionListEntry();

    HRESULT ReadData(const CQ7DataModelItem* item) override;
    HRESULT AddPropertyCommands(const CTargID& target, std::int32_t eventId, std::int32_t actionIndex,
                                CQ8Command* composite) const override;
    HRESULT WriteData(std::unique_ptr<CQ7DataModelItem>* out) const override;
    int GetDescription(std::string* out, bool decorated) const override;
    std::unique_ptr<CActionListEntry> Clone() const override;

    std::int32_t GetKey() const { return m_key; }
    void SetKey(std::int32_t v) { m_key = v; }
    std::int32_t GetId() const { return m_id; }
    void SetId(std::int32_t v) { m_id = v; }
    std::int32_t GetType() const { return m_type; }
    void SetType(std::int32_t v) { m_type = v; }
    std::int32_t GetFlag() const { return m_flag; }
    void SetFlag(std::int32_t v) { m_flag = v; }
    // Values 1 to 3; E_INVALIDARG for another index.
    HRESULT GetValue(int index, std::string* out) const;
    HRESULT SetValue(int index, const std::string& text);
    const std::string& GetText() const { return m_text; }
    void SetText(const std::string& v) { m_text = v; }
    const std::string& GetEncode() const { return m_encode; }
    void SetEncode(const std::string& v) { m_encode = v; }

private:
    std::int32_t m_key = 0;
    std::int32_t m_id = 0;
    std::int32_t m_type = 0;
    std::int32_t m_flag = 0;
    std::string m_values[3] = {"none", "none", "none"};
    std::string m_text = "none";
    std::string m_encode = "none";
};

}  // namespace Ravlin5
