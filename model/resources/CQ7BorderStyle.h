// A named set of four border definitions: what a button state draws in its
// off, on, drag and drop states, with the family the style belongs to and
// its equivalents among the older panels' borders.
#pragma once

#include "model/command/CQ7DMBase.h"

#include <cstdint>
#include <string>
#include <vector>

class CQ7BorderStyle : public CQ7DMBase {
public:
    CQ7BorderStyle() = default;
    CQ7BorderStyle(const CQ7BorderStyle&) = default;
    CQ7BorderStyle& operator=(const CQ7BorderStyle&) = default;
    ~CQ7BorderStyle() override = default;

    HRESULT GetName(VARIANT* out, std::int32_t mode) const;
    HRESULT GetOffStyle(VARIANT* out, std::int32_t mode) const;
    HRESULT GetOnStyle(VARIANT* out, std::int32_t mode) const;
    HRESULT GetDragStyle(VARIANT* out, std::int32_t mode) const;
    HRESULT GetDropStyle(VARIANT* out, std::int32_t mode) const;

    HRESULT SetName(const VARIANT& value);
    HRESULT SetOffStyle(const VARIANT& value);
    HRESULT SetOnStyle(const VARIANT& value);
    HRESULT SetDragStyle(const VARIANT& value);
    HRESULT SetDropStyle(const VARIANT& value);
    void SetFamilyName(const std::string& name) { m_familyName = name; }
    // Accepted: 0 to 12, 20 to 27, 40 and 41.
    HRESULT AddQ6Equivalent(const VARIANT& value);
    // The setter of a property id (0x1002 to 0x1007); 1 for other ids.
    HRESULT SetProperty(std::int32_t propertyId, const VARIANT& value);

    const std::string& StyleName() const { return m_styleName; }
    const std::string& FamilyName() const { return m_familyName; }
    const std::string& OffStyle() const { return m_off; }
    const std::string& OnStyle() const { return m_on; }
    const std::string& DragStyle() const { return m_drag; }
    const std::string& DropStyle() const { return m_drop; }
    const std::vector<std::int16_t>& Q6Equivalents() const { return m_q6Equivalents; }

private:
    std::string m_styleName;
    std::string m_familyName;
    std::string m_drag;
    std::string m_drop;
    std::string m_on;
    std::string m_off;
    std::vector<std::int16_t> m_q6Equivalents;
};
