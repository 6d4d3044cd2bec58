// What undo recording needs of the objects a command targets: their numbers
// and names, and their snapshots as item trees. The classes of those objects
// (panel, pages, buttons, states, palettes, dynamic resources, event actions,
// sub-page sets, drop groups) sit in the sub-folders of the model; the panel
// code implements this once for all of them and registers it at start-up.
#pragma once

#include "platform/ResultCodes.h"

#include <cstdint>
#include <string>

class CQ8Command;
class CQ7DataModelItem;

enum class UndoTarget : std::int32_t {
    Panel,      // id
    Page,       // id, name
    PopupPage,  // id, name
    Button,     // id
    State,      // number within its button
    Palette,    // number, name
};

enum class UndoSnapshot : std::int32_t {
    Page,                // the page writer, for undo (mode 2)
    PopupPage,           // the popup-page writer, for undo (mode 2)
    Button,              // the button's clipboard tree (0, 2)
    ButtonOverride,      // the button's clipboard tree (0, 0): all its own settings
    State,               // the state's clipboard tree (0, 2)
    BitmapEntry,         // the state's bitmap entry args.index (0, 2)
    Palette,             // the palette member
    PaletteEntry,        // the palette entry of the command's palette code
    DynamicImage,        // (0, 2)
    DynamicData,         // (0, 2)
    DataMapping,         // the mapping with its data source frame (2)
    DataMappingDefinition,  // the mapping alone, as 0x2141 (0)
    AppWindowParameters, // the popup page's application parameters
    EventAction,         // the action args.index of the event args.eventId
    EventData,           // the whole event args.eventId with its actions
    SubPageSet,          // the command's sub-page set
    SubPageSetItem,      // the set's item for page args.pageId
    DropGroup,           // the group under its snapshot path
    DropGroupTarget,     // the group's target args.pageId / args.buttonId under its snapshot path
};

struct UndoSnapshotArgs {
    std::int32_t index = 0;
    std::int32_t eventId = 0;
    std::int32_t pageId = 0;
    std::int32_t buttonId = 0;
};

class IUndoTargetAccess {
public:
    virtual ~IUndoTargetAccess() = default;
    // The number of a target that the command has resolved (ids; a state's
    // number; a palette's number); 1 when it is not resolved.
    virtual HRESULT GetTargetNumber(const CQ8Command& command, UndoTarget target, std::int32_t* out) = 0;
    // The current name of the command's page, popup page or palette.
    virtual HRESULT GetTargetName(const CQ8Command& command, UndoTarget target, std::string* out) = 0;
    // The popup type (0 none, 1 popup, 2 sub-page, 3 application window) of
    // the command's popup page.
    virtual HRESULT GetPopupType(const CQ8Command& command, std::int32_t* out) = 0;
    // Writes the object into parent: for the whole-object kinds parent is the
    // snapshot root (0x101), for the others the item the object belongs
    // under. 0, or a failure code when the object is missing or its writer
    // fails.
    virtual HRESULT WriteSnapshot(const CQ8Command& command, UndoSnapshot kind, const UndoSnapshotArgs& args,
                                  CQ7DataModelItem* parent) = 0;
};

// Null removes the registration; undo records that need a snapshot then fail.
void SetUndoTargetAccess(IUndoTargetAccess* access);
IUndoTargetAccess* GetUndoTargetAccess();
