// The system-code row shown instead of the code row while the port is the
// panel's setup port: the panel type's system codes of the row's kind as a
// tree of categories ("category: name" texts; "Misc." without a category),
// switched between the basic and the advanced codes by the row's button.
#pragma once

#include "ui/properties/rows/CTreePropertyItem.h"

#include <cstdint>
#include <map>
#include <string>

class CQ7DocManager;

class CQ7SysCodePropertyItem : public CTreePropertyItem {
public:
    static constexpr const char* kMiscCategory = "Misc.";

    CQ7SysCodePropertyItem(CQ7DocManager* documents, std::int32_t panelId, const std::string& name,
                           std::uint32_t propertyId);

    // Nothing for the panel already loaded.
    HRESULT Rebuild(std::int32_t panelId);
    void SwitchCodes();
    bool IsAdvancedShown() const { return m_advancedShown; }

    bool SetValue(VARIANT& value, bool notify = true, bool redraw = true) override;
    std::string GetValueText() const override;
    void OnTreeButton() override;

private:
    using Codes = std::map<std::string, std::map<std::string, std::int32_t>>;
    HRESULT Load(std::int32_t panelId);
    void BuildTree();
    static bool Holds(const Codes& codes, std::int32_t code);

    CQ7DocManager* m_documents;
    std::int32_t m_panelId = 0;
    bool m_loaded = false;
    bool m_advancedShown = false;
    Codes m_basic;
    Codes m_advanced;
};
