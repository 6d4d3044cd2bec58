// The panel's dynamic-data methods, kept by its dynamic-data facet, and the
// upkeep of the buttons that show a source: a removed or renamed source
// reaches every button that names it, also on pages that are not in memory
// (they are read first). The buttons change through ordinary commands
// folded into the running command's undo record, so one undo step brings
// them back.
#include "model/panel/CQ7Panel.h"

#include "model/button/CQ7Button.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/PropertyIds.h"
#include "model/core/TextCompare.h"
#include "model/panel/CQ7PanelButtonServices.h"
#include "model/panel/CQ7PopupPage.h"

#include <new>
#include <set>
#include <utility>
#include <vector>

namespace {

// Highest holder id that a rename loads: 1001 is still read, 1002 is not.
constexpr std::int32_t kLastPopupPageID = 1001;
// The rename's loading skips this id although it lies below the limit; records that carry it are
// still renamed.
constexpr std::int32_t kNoHolderID = 501;

// Sets a text property of a button on a page or popup page through a
// generated command, which goes to out for the caller's folding.
HRESULT RunButtonTextCommand(CQ7Panel& panel, std::int32_t propertyId, const std::string& text,
                             std::int32_t holderId, std::int32_t buttonId, std::unique_ptr<CQ8Command>* out)
{
    // Emptied before the lookups, so each early return below leaves out null and the callers' test
    // of the command folds nothing.
    if (!out) return E_INVALIDARG;
    out->reset();
    CQ7Page* page = nullptr;
    CQ7PopupPage* popup = nullptr;
    // Ids below kFirstPopupPageID are looked up as pages and the others as popup pages, so at most
    // one of the two pointers is set. The command built below relies on that: it gets the holder
    // id in either the page or the popup place and 0 in the other.
    const HRESULT found = holderId < CQ7Panel::kFirstPopupPageID ? panel.GetPage(holderId, &page)
                                                                 : panel.GetPopupPage(holderId, &popup);
    if (found != S_OK) return found;
    CQ7Page* holder = page ? page : popup;
    CQ7Button* button = nullptr;
    // A button that cannot be found is no error: S_FALSE comes back without a command.
    if (!holder || holder->GetButton(buttonId, &button) != S_OK || !button) return S_FALSE;
    const VARIANT value = VARIANT::Bstr(text);
    auto command = std::unique_ptr<CQ8Command>(new (std::nothrow) CQ8Command(
        CA_SetValue, CT_Button, VARIANT::I4(propertyId), value, &panel, page, popup, button, panel.ID(),
        page ? holderId : 0, popup ? holderId : 0, buttonId));
    if (!command) return E_OUTOFMEMORY;
    CQ8Command* current = panel.GetCommand();
    // The generated command is undoable only when a running command exists and is undoable itself,
    // so a step that is not recorded gains no undo part here.
    command->SetUndoable(current && current->IsUndoable() ? VARIANT_TRUE : VARIANT_FALSE);
    // The button holds the new command only during the setter call. Its former command goes back
    // before ownership passes to out, otherwise the button would be left with a pointer to a
    // command whose life the caller decides.
    CQ8Command* previous = button->SetCommand(command.get());
    const HRESULT hr = propertyId == kPropButtonDynamicDataSource ? button->SetLvDynDataSource(value)
                                                              : button->SetLvDynDataMapping(value);
    button->SetCommand(previous);
    *out = std::move(command);
    // The setter's result is returned beside the command, so a failed setter still hands its
    // command over, and the callers pass both to FoldGeneratedCommand.
    return hr;
}

}  // namespace

// The methods from here to MakeCopyNameDynamicData pass their arguments unchanged to m_dynamicData
// and return its result, so a rule on ids or names belongs there.
HRESULT CQ7Panel::AddDynamicData(std::unique_ptr<CQ8DynamicData>* source, std::int32_t requestedId)
{
    return m_dynamicData.AddDynamicData(source, requestedId);
}

HRESULT CQ7Panel::AssignDynamicDataID(CQ8DynamicData* source, std::int32_t requestedId) const
{
    return m_dynamicData.AssignDynamicDataID(source, requestedId);
}

HRESULT CQ7Panel::FindDynamicData(std::int32_t id, CQ8DynamicData** out) const
{
    return m_dynamicData.FindDynamicData(id, out);
}

HRESULT CQ7Panel::FindDynamicDataByName(const std::string& name, CQ8DynamicData** out) const
{
    return m_dynamicData.FindDynamicDataByName(name, out);
}

std::int32_t CQ7Panel::GetDynamicDataCount() const { return m_dynamicData.GetDynamicDataCount(); }

HRESULT CQ7Panel::GetDynamicDataMappingCount(std::int32_t sourceId, std::int32_t mappingType,
                                             std::int32_t* out) const
{
    return m_dynamicData.GetDynamicDataMappingCount(sourceId, mappingType, out);
}

HRESULT CQ7Panel::RemoveDynamicData(const CQ8DynamicData* source, std::int32_t* flag)
{
    return m_dynamicData.RemoveDynamicData(source, flag);
}

HRESULT CQ7Panel::ReadDynamicDataSources(CQ7DataModelItem* list) { return m_dynamicData.ReadDynamicDataSources(list); }

HRESULT CQ7Panel::ReadDynamicDataList(CQ8DynamicDataList* list, CQ7DataModelItem* tree)
{
    return m_dynamicData.ReadDynamicDataList(list, tree);
}

bool CQ7Panel::IsDynamicDataNameInUse(const std::string& name) const
{
    return m_dynamicData.IsDynamicDataNameInUse(name);
}

void CQ7Panel::MakeCopyNameDynamicData(std::string* name) const { m_dynamicData.MakeCopyNameDynamicData(name); }

// ---- Button map ----

HRESULT CQ7Panel::AddDynDataButtonMap(std::int32_t mappingType, const std::string& sourceName,
                                      const std::string& mappingName, std::int32_t pageId, std::int32_t buttonId)
{
    CQ7PanelButtonServices* services = ButtonServiceObject();
    // Without a service object there is no map to change, and S_FALSE says so without an error.
    return services ? services->ButtonMaps().AddDynDataButtonMap(mappingType, sourceName, mappingName, pageId,
                                                                 buttonId)
                    : S_FALSE;
}

HRESULT CQ7Panel::RemoveDynDataButtonMap(std::int32_t pageId, std::int32_t buttonId)
{
    CQ7PanelButtonServices* services = ButtonServiceObject();
    return services ? services->ButtonMaps().RemoveDynDataButtonMap(pageId, buttonId) : S_FALSE;
}

bool CQ7Panel::HasDynDataButtonMaps() const
{
    CQ7PanelButtonServices* services = ButtonServiceObject();
    return services && services->ButtonMaps().HasDynDataButtonMaps();
}

HRESULT CQ7Panel::GetDynDataButtonMaps(std::vector<CQ8DynDataButtonMap>* out) const
{
    CQ7PanelButtonServices* services = ButtonServiceObject();
    // A null out is refused even when there is no service object.
    if (!out) return E_INVALIDARG;
    return services ? services->ButtonMaps().GetDynDataButtonMaps(out) : S_FALSE;
}

// ---- Reference upkeep ----

HRESULT CQ7Panel::RemoveDynDataReferences(std::int32_t mappingType, const std::string& sourceName,
                                          const std::string& mappingName)
{
    std::vector<CQ8DynDataButtonMap> records;
    if (!HasDynDataButtonMaps() || GetDynDataButtonMaps(&records) != S_OK) return S_FALSE;
    // Both a positive type and a mapping name are needed to narrow the removal. With type 2 and an
    // empty name, every button recorded for the source is taken, whatever its mapping.
    const bool byMapping = mappingType > 0 && !mappingName.empty();
    // A copy: the button setters take their records out as they change.
    std::vector<std::pair<std::int32_t, std::int32_t>> buttons;
    // A set, so a page with five matching buttons is loaded once.
    std::set<std::int32_t> holders;
    for (const CQ8DynDataButtonMap& r : records) {
        if (!TextCompare::EqualsNoCase(r.sourceName, sourceName)) continue;
        if (byMapping && (r.mappingType != mappingType || !TextCompare::EqualsNoCase(r.mappingName, mappingName)))
            continue;
        buttons.emplace_back(r.pageId, r.buttonId);
        holders.insert(r.pageId);
    }
    HRESULT result = S_FALSE;
    // A holder that cannot be read is passed over; its buttons keep the source.
    for (const std::int32_t holderId : holders) result = LoadHolder(holderId);
    CQ8Command* running = GetCommand();
    for (const auto& [holderId, buttonId] : buttons) {
        // Each property is cleared through a command of its own, source first, and each command is
        // folded separately.
        for (const std::int32_t propertyId : {kPropButtonDynamicDataSource, kPropButtonDynamicDataMapping}) {
            std::unique_ptr<CQ8Command> command;
            result = SetButtonDynDataByCommand(propertyId, holderId, buttonId, &command);
            if (command) FoldGeneratedCommand(std::move(command), result, running);
        }
    }
    // Puts back the command that was current before the loop, whatever the folding left there.
    SetCommand(running);
    return result;
}

HRESULT CQ7Panel::RenameDynDataReferences(const std::string& oldName, const std::string& newName)
{
    // An empty new name would clear the buttons' source, as the removal does.
    if (oldName.empty() || newName.empty()) return E_INVALIDARG;
    CQ7PanelButtonServices* services = ButtonServiceObject();
    if (!services || !services->ButtonMaps().HasDynDataButtonMaps()) return S_FALSE;
    std::vector<CQ8DynDataButtonMap> records;
    services->ButtonMaps().GetDynDataButtonMaps(&records);
    std::set<std::int32_t> holders;
    for (const CQ8DynDataButtonMap& r : records)
        if (TextCompare::EqualsNoCase(r.sourceName, oldName) && r.pageId <= kLastPopupPageID && r.pageId != kNoHolderID)
            holders.insert(r.pageId);
    HRESULT result = S_FALSE;
    for (const std::int32_t holderId : holders) result = LoadHolder(holderId);
    // Reading the holders may have filed their records again: the records
    // are renamed as they stand now.
    std::vector<std::pair<std::int32_t, std::int32_t>> buttons;
    // Renames in the map itself, not in the copy taken above. The buttons are only listed here and
    // changed after the loop, because their setters alter the records and would upset a walk over
    // the live vector.
    if (std::vector<CQ8DynDataButtonMap>* live = services->ButtonMaps().DynDataRecords()) {
        for (CQ8DynDataButtonMap& r : *live) {
            if (!TextCompare::EqualsNoCase(r.sourceName, oldName)) continue;
            buttons.emplace_back(r.pageId, r.buttonId);
            r.SetSourceName(newName);
        }
    }
    CQ8Command* running = GetCommand();
    for (const auto& [holderId, buttonId] : buttons) {
        std::unique_ptr<CQ8Command> command;
        // Only the source property is set; no command is made for the mapping.
        result = SetButtonDataSourceByCommand(newName, holderId, buttonId, &command);
        if (command) FoldGeneratedCommand(std::move(command), result, running);
    }
    SetCommand(running);
    return result;
}

HRESULT CQ7Panel::SetButtonDynDataByCommand(std::int32_t propertyId, std::int32_t holderId, std::int32_t buttonId,
                                            std::unique_ptr<CQ8Command>* out)
{
    // RunButtonTextCommand treats every id but the source's as the mapping, so any other property
    // must be stopped here.
    if (propertyId != kPropButtonDynamicDataSource && propertyId != kPropButtonDynamicDataMapping) return E_INVALIDARG;
    return RunButtonTextCommand(*this, propertyId, std::string(), holderId, buttonId, out);
}

HRESULT CQ7Panel::SetButtonDataSourceByCommand(const std::string& sourceName, std::int32_t holderId,
                                               std::int32_t buttonId, std::unique_ptr<CQ8Command>* out)
{
    return RunButtonTextCommand(*this, kPropButtonDynamicDataSource, sourceName, holderId, buttonId, out);
}
