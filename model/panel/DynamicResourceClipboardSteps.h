// The pieces the dynamic-image and data-source copies, cuts and pastes
// share: the transport the panel formats with, the resource lists they
// write and paste, the not undoable steps of their undo records, the ids
// they add in the command's value list, and placing a written list either in
// the running command (an undo or redo) or on the clipboard.
#pragma once

#include "platform/ResultCodes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CQ7DataModelItem;
class CQ7DynamicResource;
class CQ8Command;
class CQXMemento;
class IQ7PanelDocHost;
class ITextTransport;

// What the steps ask of the panel whose resources they copy, cut and paste:
// its id, its own and its document manager's transport, whether redo is
// off, and the command it runs.
class IQ7ResourceClipboardHost {
public:
    virtual std::int32_t GetPanelID() const = 0;
    virtual ITextTransport* PanelTransport() const = 0;
    virtual IQ7PanelDocHost* DocManager() const = 0;
    virtual VARIANT_BOOL GetNoRedoFlag() const = 0;
    virtual CQ8Command* PanelCommand() const = 0;

protected:
    ~IQ7ResourceClipboardHost() = default;
};

namespace DynamicResourceClipboardSteps {

// The panel's own transport, else the document manager's; null without both.
ITextTransport* TransportOf(const IQ7ResourceClipboardHost& panel);

// A not undoable command of the type for the panel (an undo or redo step).
std::unique_ptr<CQ8Command> MakeStep(const IQ7ResourceClipboardHost& panel, std::int32_t type, std::int32_t action,
                                     const std::string& name);

// Adds step as the next part of a record's command slot: the first becomes
// the command, the others its sub-commands.
void AddPart(std::unique_ptr<CQ8Command>* head, std::unique_ptr<CQ8Command> step);

// A record whose undo removes the resources of the ids and whose redo
// (unless redo is off) pastes the texts again.
std::unique_ptr<CQXMemento> MakeAddRecord(const IQ7ResourceClipboardHost& panel, std::int32_t type, const std::vector<std::int32_t>& ids,
                                          const std::vector<std::string>& texts, const std::string& undoName,
                                          const std::string& redoName);

// Adds to the command's record (made when it has none) an undo step that
// removes the resource of the id.
void AddRemoveStep(const IQ7ResourceClipboardHost& panel, std::int32_t type, CQ8Command* command, std::int32_t id);

// Gives the command the record, merged after the record it has already.
void AttachRecord(CQ8Command* command, std::unique_ptr<CQXMemento> record);

// The resources as one resource list of the list type under the root (its
// id becomes the panel's), each with its id, so that an undo, a redo or a
// paste into a project where the id is free gives it back its id.
HRESULT WriteResourcesWithIds(std::int16_t listType, const std::vector<const CQ7DynamicResource*>& resources,
                              CQ7DataModelItem* root);

// The definition of one resource, with its id, as text.
HRESULT DefinitionText(const IQ7ResourceClipboardHost& panel, std::int16_t listType, const CQ7DynamicResource& resource,
                       std::string* text);

// Pastes the resource list text of the running command (fromClipboard
// false) or of the clipboard in the format with add. A user's paste that
// added resources gets the redo that pastes the text again. S_FALSE without
// a text; the parser's failure (E_FAIL when it gives no tree otherwise).
HRESULT PasteResourceList(IQ7ResourceClipboardHost& panel, std::int32_t type, std::int32_t format, VARIANT_BOOL fromClipboard,
                          const std::function<HRESULT(CQ7DataModelItem*, VARIANT_BOOL)>& add);

// Stores the id of an added resource at index (counted from the array's
// lower bound) of the command's value list: a single id value is replaced;
// an array of ids too short for the index grows and keeps its ids; any
// other value, or none, gives way to a new array of count elements (or
// more, to hold the index). Nothing is stored for a negative index.
void StoreResourceId(CQ8Command* command, std::int32_t index, std::int32_t count, std::int32_t id);

// Gives an undoable cut its one record: the undo pastes back the text the
// copy put on the clipboard in the format (no undo when there is none), the
// redo runs a not undoable copy of the cut.
HRESULT RecordCut(const IQ7ResourceClipboardHost& panel, CQ8Command* command, std::int32_t type, std::int32_t format);

// Writes the list under a new panel root with write and puts its text in
// the running command (toClipboard false) or on the clipboard in the format
// (emptied first; 0xF0000803 when it cannot be opened).
HRESULT PlaceResourceList(IQ7ResourceClipboardHost& panel, const std::function<HRESULT(CQ7DataModelItem*)>& write,
                          std::int32_t format, bool toClipboard);

}  // namespace DynamicResourceClipboardSteps
