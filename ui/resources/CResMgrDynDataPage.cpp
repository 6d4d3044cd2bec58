/*
 * Adapts the dynamic images page to data sources by overriding its hooks for lookup, row text,
 * dialog values and command steps. The base class drives the list and the editing, and calls back
 * here where a data source differs. Data maps take a path of their own: ShowDataMaps edits a copy
 * of a mapping in a dialog, and the mapping manager commits it. Sources are looked up by id when
 * needed, and no pointer to one is stored in the page.
 */
#include "ui/resources/CResMgrDynDataPage.h"

#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/resources/CQ8DynDataMapping.h"
#include "model/resources/CQ8DynamicData.h"
#include "model/resources/CQ8DynamicDataList.h"
#include "ui/common/CContextHelp.h"
#include "ui/editors/dynamicdata/CDynDataMapLVDlg.h"
#include "ui/editors/dynamicdata/CDynDataMappingMgr.h"
#include "ui/resources/CListCtrlEx.h"

#include <QPushButton>

#include <cstdio>

CResMgrDynDataPage::CResMgrDynDataPage(const CResourceServices& services, std::int32_t panelId, QWidget* parent)
    : CResManDynImagePage(services, panelId, kDynamicDataPage, CT_DynamicData, parent)
{
    setObjectName(QStringLiteral("DynamicDataPage"));
    new CContextHelp(this, kHelpId);
    // Tied to the same panel as the page, so mappings are committed where the sources were read.
    m_mappings = std::make_unique<Ravlin5::CDynDataMappingMgr>(services.viewController, panelId);
    // Set before Initialise, so the list starts out in the report style. Initialise has to run
    // from this constructor: during the base constructor, virtual calls would not yet reach the
    // overrides below.
    m_listStyle = CListCtrlEx::kDetails;
    Initialise();
    // The inherited control is not offered for data sources, neither by mouse nor by key.
    m_liveFile->hide();
    m_liveFile->setEnabled(false);
}

// Defined here, where CDynDataMappingMgr is a complete type; the unique_ptr could not delete it
// from the header's forward declaration.
CResMgrDynDataPage::~CResMgrDynDataPage() = default;

void CResMgrDynDataPage::SetListStyle(int style)
{
    (void)style;
    // The sources always show as a report.
    CResManDynImagePage::SetListStyle(CListCtrlEx::kDetails);
}

// Null stands for an id below 1, no document manager or a failed lookup, so callers have one case
// to test.
CQ7DynamicResource* CResMgrDynDataPage::FindResource(std::int32_t id) const
{
    CQ8DynamicData* source = nullptr;
    if (id < 1 || m_services.docManager == nullptr ||
        m_services.docManager->GetDynamicData(m_panelId, id, &source) != S_OK)
        return nullptr;
    return source;
}

std::vector<std::int32_t> CResMgrDynDataPage::ResourceIds() const
{
    std::vector<std::int32_t> ids;
    CQ8DynamicDataList sources;
    if (m_services.docManager != nullptr && m_services.docManager->GetDynamicDataList(m_panelId, &sources) == S_OK)
        for (std::size_t i = 0; i < sources.Count(); ++i) ids.push_back(sources.At(i)->ID());
    return ids;
}

void CResMgrDynDataPage::FillRowColumns(int row, const CQ7DynamicResource& resource)
{
    // The cast holds because FindResource of this page yields nothing but CQ8DynamicData. The
    // column numbers follow kColumns, with the name in column 0 left to the base class.
    const auto& source = static_cast<const CQ8DynamicData&>(resource);
    m_list->SetRowText(row, 1, source.GetUrl(false));
    std::string format;
    CQ8DynamicData::DynamicDataFormatName(source.Format(), &format);
    m_list->SetRowText(row, 2, format);
    m_list->SetRowText(row, 3, std::to_string(source.Refresh()));
    m_list->SetRowText(row, 4, source.CountMappingsOfType(CQ8DynDataMapping::kTypeListView) > 0 ? "yes" : "no");
}

void CResMgrDynDataPage::ReadDialogValues(const CQ7DynamicResource& resource, CDynamicResourceValues* values) const
{
    // The base class fills the common values first; the lines below then replace or add what is
    // particular to a source, so the order matters.
    CResManDynImagePage::ReadDialogValues(resource, values);
    const auto& source = static_cast<const CQ8DynamicData&>(resource);
    values->preserve = false;
    values->forceReload = source.ForceReload();
    values->format = source.Format();
}

void CResMgrDynDataPage::AddValueCommands(Steps& steps, const CDynamicResourceValues& values, std::int32_t id,
                                          bool create)
{
    CDynamicResourceValues sent = values;
    if (!create) sent.protocol = values.protocol;
    // For an edit, the replacement below relies on the base class ending with its fetch-newest
    // step. A step added after that one in the base class would be overwritten instead. The two
    // format steps must follow the replacement for the same reason.
    CResManDynImagePage::AddValueCommands(steps, sent, id, create);
    // An edited source never fetches by wildcard: its last step says so.
    if (!create && !steps.empty()) steps.back() = MakeCommand(CA_SetValue, kPropDynamicFetchNewest, VARIANT::Bool(false), id);
    AddStep(steps, kPropDynamicDdsFormat, VARIANT::I2(static_cast<std::int16_t>(values.format)), id);
    AddStep(steps, kPropDynamicDdsForceReload, VARIANT::Bool(values.forceReload), id);
}

void CResMgrDynDataPage::OpenSelection() { Rename(); }

HRESULT CResMgrDynDataPage::Refresh() { return CResManDynImagePage::Refresh(); }

HRESULT CResMgrDynDataPage::RefreshSelecting(const std::string& name)
{
    const HRESULT hr = Refresh();
    // The refill may move rows, so the entry is found again by its name in column 0.
    const int row = m_list->FindRow(name, 0);
    SelectOnly(row);
    UpdateButtons();
    return hr;
}

void CResMgrDynDataPage::ShowDataMaps()
{
    if (m_services.EditsLocked(m_panelId)) return;
    const std::vector<int> rows = m_list->GetSelectedRows();
    if (rows.empty()) return;
    // With several rows selected, the first one is edited.
    const std::int32_t id = RowId(rows.front());
    auto* source = static_cast<CQ8DynamicData*>(FindResource(id));
    if (id < 1 || source == nullptr) return;
    // Copied before the dialog opens, because the source may be gone afterwards and the name is
    // needed to select its row again.
    const std::string sourceName = source->ResourceName();
    CQ8DynDataMapping mapping;
    VARIANT type = VARIANT::I2(CQ8DynDataMapping::kTypeListView);
    mapping.SetType(type);
    bool isNew = false;
    std::string name;
    // S_FALSE means the source has no list-view mapping yet, so a new one gets the default name
    // with number 1. S_OK means the copy was filled and is edited. Other results end the command.
    const HRESULT found = source->CopyFirstMappingOfType(CQ8DynDataMapping::kTypeListView, &mapping);
    if (found == S_FALSE) {
        isNew = true;
        char text[64];
        std::snprintf(text, sizeof text, CQ8DynamicData::DefaultMappingNameFormat(CQ8DynDataMapping::kTypeListView), 1);
        name = text;
        mapping.SetName(VARIANT::Bstr(name));
    } else if (found == S_OK) {
        name = mapping.MappingName();
    } else {
        return;
    }
    Ravlin5::CDynDataMapLVDlg dialog(m_services.preferences, false, this);
    dialog.SetMapping(mapping);
    if (dialog.exec() != QDialog::Accepted) return;
    dialog.GetMapping(&mapping);
    // The source may have gone while the dialog was open.
    if (FindResource(id) == nullptr) {
        (void)Refresh();
        UpdateButtons();
        return;
    }
    // The name is the one from before the dialog, so the manager receives it next to the edited
    // mapping. If the commit fails, list and selection stay as they are.
    if (m_mappings->CommitMapping(mapping, id, isNew, name) == S_OK) RefreshSelecting(sourceName);
}
