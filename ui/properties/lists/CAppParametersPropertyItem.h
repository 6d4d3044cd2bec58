// The General pane's "App Parameters" row of an application window: shows
// the first parameter ("name - value", "+" when there are more, "[empty]"
// without any) and opens "Edit Parameter List" from its button, Enter or
// Space. A new list is committed by the owning General list as one command
// before the row takes it.
#pragma once

#include "ui/editors/appparams/CAppParameterEntry.h"
#include "ui/properties/grid/CPropertyItemBase.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CQ7DataModelItem;

class CAppParametersPropertyItem : public CPropertyItemBase {
public:
    static constexpr const char* kEmptyText = "[empty]";

    CAppParametersPropertyItem(const std::string& name, std::string appId, std::int32_t panelId,
                               std::uint32_t propertyId);
    ~CAppParametersPropertyItem() override;

    // Takes the parameters of an "App Parameters" item tree; 0 when it holds
    // none; with commit, the commit's answer, else 1.
    int ReadValue(const CQ7DataModelItem* item, bool commit, bool redraw);
    // With commit the owning list applies the list first; when it refuses,
    // nothing changes and 0 is returned.
    int SetEntries(const std::vector<const CAppParameterEntry*>& list, bool commit, bool redraw);
    // Runs the editor; on OK the result goes through SetEntries (commit).
    void EditParameters();
    bool IsSameApp(const VARIANT& appId) const { return appId.vt() == VT_BSTR && appId.bstrVal() == m_appId; }

    const std::string& AppId() const { return m_appId; }
    std::vector<const CAppParameterEntry*> Entries() const;
    std::string GetValueText() const override;
    bool HasValueText() const override { return true; }
    void OnButtonClicked(int controlId) override;
    void OnChar(const QRect& valueCell, int character) override;

private:
    std::string m_appId;
    std::int32_t m_panelId;
    std::vector<std::unique_ptr<CAppParameterEntry>> m_entries;
};
