// The panel's handlers of the dynamic-data commands: property sets, fetches
// and dropping the fetched copy (type 11) and the mapping commands (type 12)
// go to the source; create, remove and the paste that restores removed
// sources (from an undo record) change the panel's list and record their
// undo on the panel. A removal or rename reaches the buttons that show the
// source in the same undo step.
#pragma once

#include "platform/ResultCodes.h"
#include "platform/Variant.h"

#include <cstdint>
#include <memory>
#include <string>

class CQ8Command;
class IQ7ResourceClipboardHost;
class CQ8DynamicData;

// What the dynamic-data command handlers ask of the panel: its sources by id
// and name, adding and removing them, the buttons that name them, the undo
// record of the running command, and the panel's data-source clipboard.
class IQ7DynamicDataCommandsHost {
public:
    virtual HRESULT FindDynamicData(std::int32_t id, CQ8DynamicData** out) const = 0;
    virtual HRESULT FindDynamicDataByName(const std::string& name, CQ8DynamicData** out) const = 0;
    virtual bool IsDynamicDataNameInUse(const std::string& name) const = 0;
    virtual HRESULT AddDynamicData(std::unique_ptr<CQ8DynamicData>* source, std::int32_t requestedId) = 0;
    virtual HRESULT RemoveDynamicData(const CQ8DynamicData* source, std::int32_t* flag) = 0;
    virtual HRESULT RemoveDynDataReferences(std::int32_t mappingType, const std::string& sourceName,
                                            const std::string& mappingName) = 0;
    virtual HRESULT RenameDynDataReferences(const std::string& oldName, const std::string& newName) = 0;
    virtual HRESULT RecordPanelUndo(const VARIANT* oldValue) = 0;
    virtual HRESULT CopyDynamicData(const VARIANT& ids, VARIANT_BOOL toClipboard) = 0;
    virtual HRESULT PasteDynamicData(VARIANT_BOOL fromClipboard) = 0;
    virtual HRESULT ImportDynamicData() = 0;

    // The panel as the clipboard steps of a cut see it.
    virtual const IQ7ResourceClipboardHost& ResourceClipboard() const = 0;

protected:
    ~IQ7DynamicDataCommandsHost() = default;
};

namespace PanelDynamicDataCommands {

HRESULT ForwardToSource(IQ7DynamicDataCommandsHost& panel, CQ8Command* command);
HRESULT Create(IQ7DynamicDataCommandsHost& panel, CQ8Command* command);
HRESULT Remove(IQ7DynamicDataCommandsHost& panel, CQ8Command* command);
HRESULT Paste(IQ7DynamicDataCommandsHost& panel, CQ8Command* command);

}  // namespace PanelDynamicDataCommands
