// The "Dynamic Data Sources" page of the resource manager: the panel's data
// sources with address, format, refresh rate and whether a list-view
// mapping exists. It works as the dynamic images page does, on commands of
// the data-source type, and edits a source's list-view mapping (Data Maps).
#pragma once

#include "ui/resources/CResManDynImagePage.h"

#include <memory>

namespace Ravlin5 {
class CDynDataMappingMgr;
}

class CResMgrDynDataPage : public CResManDynImagePage {
    Q_OBJECT
public:
    static constexpr const char* kColumns = "Name,150;URL,290;Format,89;Refresh,54;Mapping,60";
    static constexpr std::uint32_t kHelpId = 161;

    CResMgrDynDataPage(const CResourceServices& services, std::int32_t panelId, QWidget* parent);
    ~CResMgrDynDataPage() override;

    void OpenSelection() override;
    void Export() override {}
    void SetListStyle(int style) override;
    void ShowDataMaps() override;
    HRESULT Refresh() override;
    // Fills the list again and selects the entry with the caption.
    HRESULT RefreshSelecting(const std::string& name);

    Ravlin5::CDynDataMappingMgr* MappingManager() const { return m_mappings.get(); }

protected:
    CQ7DynamicResource* FindResource(std::int32_t id) const override;
    std::vector<std::int32_t> ResourceIds() const override;
    void FillRowColumns(int row, const CQ7DynamicResource& resource) override;
    int DialogKind() const override { return CDynamicResourceDialog::kDynamicData; }
    void ReadDialogValues(const CQ7DynamicResource& resource, CDynamicResourceValues* values) const override;
    void AddValueCommands(Steps& steps, const CDynamicResourceValues& values, std::int32_t id, bool create) override;
    void AfterEdit() override {}
    const char* PasteFormat() const override { return "Q8DynamicData"; }
    bool ChecksUse() const override { return false; }
    void PresetNewValues(CDynamicResourceValues* values) const override { values->format = 1; }

private:
    std::unique_ptr<Ravlin5::CDynDataMappingMgr> m_mappings;
};
