/*
 * Builds a composite command from a mapping and runs it through the view controller. CommitMapping
 * is the entry for running it: it calls BuildCommand, which creates the main command and uses
 * AddSubCommand for each step below it. The manager holds just the controller pointer and the
 * panel id, so calls do not depend on earlier ones. Failures come back as result codes, and a
 * composite that could not be completed is dropped without being run.
 */
#include "ui/editors/dynamicdata/CDynDataMappingMgr.h"

#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"
#include "model/resources/CQ8DynDataMapping.h"
#include "ui/viewctl/CViewController.h"

#include <new>

namespace Ravlin5 {

CDynDataMappingMgr::CDynDataMappingMgr(CViewController* viewController, std::int32_t panelId)
    : m_viewController(viewController), m_panelId(panelId)
{
}

// Creates the step, puts the optional child into its data item and hands the step over to the
// parent. Allocations use nothrow, so running out of memory gives E_OUTOFMEMORY instead of an
// exception.
HRESULT CDynDataMappingMgr::AddSubCommand(CQ8Command& parent, std::int32_t propertyId, const VARIANT& value,
                                          std::int32_t sourceId, std::int32_t mappingId, std::int32_t childId,
                                          const VARIANT& childValue) const
{
    std::unique_ptr<CQ8Command> step(new (std::nothrow) CQ8Command(
        CA_SetValue, CT_DataMapping, VARIANT::I4(propertyId), value, m_panelId, 0, 0, 0, 0, 0, sourceId, 0, 0, 0,
        mappingId, 0));
    if (!step) return E_OUTOFMEMORY;
    if (childId != 0) {
        VARIANT copy = childValue;
        auto* child = new (std::nothrow) CQ7DataModelItem(childId, &copy);
        // The child is still owned here, so it is freed by hand when the step has no data item to
        // take it. Deleting null is harmless if the child's own allocation failed.
        if (child == nullptr || step->DataItem() == nullptr) {
            delete child;
            return E_OUTOFMEMORY;
        }
        const HRESULT added = step->DataItem()->AddChild(child);
        if (FAILED(added)) return added;
    }
    return parent.AddSubCommand(std::move(step));
}

// Fills *out on success and leaves it untouched on failure. The main command carries the name in
// both cases; a mapping with three entries gets six steps below it: three entries, sort type, sort
// entries and query.
HRESULT CDynDataMappingMgr::BuildCommand(const CQ8DynDataMapping& mapping, std::int32_t sourceId, bool isNew,
                                         const std::string& name, std::unique_ptr<CQ8Command>* out) const
{
    // Source ids start at 1, so 0 or a negative id is refused before anything is allocated.
    if (sourceId < 1) return E_INVALIDARG;
    // A mapping still to be created has no id of its own yet, so its steps carry 0; for an
    // existing one, the main command and the steps carry the same id.
    const std::int32_t mappingId = isNew ? 0 : mapping.ID();
    std::unique_ptr<CQ8Command> main(new (std::nothrow) CQ8Command(
        isNew ? CA_Create : CA_SetValue, CT_DataMapping, VARIANT::I4(kPropDynamicDynDataMappingName),
        VARIANT::Bstr(name), m_panelId, 0, 0, 0, 0, 0, sourceId, 0, 0, 0, 0, 0));
    if (!main || main->DataItem() == nullptr) return E_OUTOFMEMORY;
    HRESULT hr = S_OK;
    if (isNew) {
        // The type goes along as a child only on creation. An existing mapping is addressed by its
        // id, and no type is sent for it.
        VARIANT type = VARIANT::I2(static_cast<std::int16_t>(mapping.Type()));
        auto* child = new (std::nothrow) CQ7DataModelItem(kPropDynamicDynDataMappingType, &type);
        if (child == nullptr) return E_OUTOFMEMORY;
        hr = main->DataItem()->AddChild(child);
        if (FAILED(hr)) return hr;
    } else {
        main->SetDataMappingID(mappingId);
    }
    for (const auto& [entryId, text] : mapping.Entries()) {
        // The step's value is the entry's text, and its child says which entry is meant. Without
        // the child the steps for the entries could not be told apart by id.
        hr = AddSubCommand(*main, kPropDynamicDynDataMappingEntry, VARIANT::Bstr(text), sourceId, mappingId,
                           kPropDynamicDynDataMappingEntryId, VARIANT::I2(static_cast<std::int16_t>(entryId)));
        if (FAILED(hr)) return hr;
    }
    hr = AddSubCommand(*main, kPropDynamicDDMappingSortType,
                       VARIANT::I2(static_cast<std::int16_t>(mapping.Sort().SortType())), sourceId, mappingId, 0,
                       VARIANT());
    if (FAILED(hr)) return hr;
    // None: an empty text; one: the text; more: an array of texts.
    const std::vector<std::string>& items = mapping.Sort().SortItems();
    // The step is added for an empty list too, so removing the last sort entry is also sent. With
    // three items the value is a BSTR array with indexes 0 to 2.
    VARIANT sortEntries = VARIANT::Bstr("");
    if (items.size() == 1) {
        sortEntries = VARIANT::Bstr(items.front());
    } else if (items.size() > 1) {
        auto array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<std::uint32_t>(items.size()));
        if (!array) return E_OUTOFMEMORY;
        for (std::size_t i = 0; i < items.size(); ++i) array->At(i) = VARIANT::Bstr(items[i]);
        sortEntries = VARIANT::Array(std::move(*array));
    }
    hr = AddSubCommand(*main, kPropDynamicDDMappingSortEntryList, sortEntries, sourceId, mappingId, 0, VARIANT());
    if (FAILED(hr)) return hr;
    hr = AddSubCommand(*main, kPropDynamicDDAdvancedSortQuery, VARIANT::Bstr(mapping.Sort().AdvancedQuery()), sourceId,
                       mappingId, 0, VARIANT());
    if (FAILED(hr)) return hr;
    *out = std::move(main);
    return S_OK;
}

// Returns the first code that is not S_OK from building or running, and otherwise the result the
// command itself reports. A caller therefore has to check the return value even when the command
// was run.
HRESULT CDynDataMappingMgr::CommitMapping(const CQ8DynDataMapping& mapping, std::int32_t sourceId, bool isNew,
                                          const std::string& name)
{
    if (m_viewController == nullptr) return E_FAIL;
    std::unique_ptr<CQ8Command> command;
    const HRESULT built = BuildCommand(mapping, sourceId, isNew, name, &command);
    if (built != S_OK) return built;
    const HRESULT run = m_viewController->ProcessCommand(command.get(), CViewController::kModeNormal);
    if (run != S_OK) return run;
    std::int32_t result = 0;
    // The result is read while the command still exists; the local pointer destroys it on return.
    command->GetResult(&result);
    return result;
}

}  // namespace Ravlin5
