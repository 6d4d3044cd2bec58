// A custom action (type 4): raises a custom event with a key, an id, a
// type, a flag and up to five texts.
#pragma once

#include "model/actions/CQ8Action.h"

namespace Q8DataModel {

class CQXCustomAction : public CQ8Action {
public:
    CQXCustomAction();
    CQXCustomAction(const CQXCustomAction&) = default;
    CQXCustomAction& operator=(const CQXCustomAction&) = default;
    ~CQXCustomAction() override;

    HRESULT GetProperty(std::int32_t propertyId, VARIANT* out) override;
    HRESULT SetProperty(std::int32_t propertyId, const VARIANT& value) override;
    HRESULT DetailsDiffer(const CQ7DataModelItem* item) const override;
    HRESULT ReadData(const CQ7DataModelItem* item) override;
    HRESULT WriteData(CQ7DataModelItem* parent, std::int32_t mode) const override;
    HRESULT CopyFrom(const CQ8Action& source) override;

    // Getters with the getter modes for 0x74F..0x758 (numbers default 0,
    // texts default empty). The name has no source: it is empty, and in
    // mode 2 present only for a non-zero key.
    HRESULT GetModeProperty(std::int32_t propertyId, VARIANT* out, std::int32_t mode) const;

private:
    std::int32_t* NumberField(std::int32_t propertyId);
    const std::int32_t* NumberField(std::int32_t propertyId) const;
    std::string* TextField(std::int32_t propertyId);
    const std::string* TextField(std::int32_t propertyId) const;

    std::int32_t m_key = 0;
    std::int32_t m_customId = 0;
    std::int32_t m_customType = 0;
    std::int32_t m_flag = 0;
    std::string m_value1;
    std::string m_value2;
    std::string m_value3;
    std::string m_customText;
    std::string m_encode;
};

}  // namespace Q8DataModel
