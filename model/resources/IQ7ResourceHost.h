// What the image and sound records and the panel's image and sound
// collections need of their panel, and through it of the pages, buttons and
// states that use the resources. The panel implements it (its operations are
// named as the panel names them); tests provide a double.
//
// Users are reached as model objects: the walks set the command they made as
// the object's current command (CQ7DMBase::SetCommand) and then run the
// object's own setter through this interface, so that the setter records its
// undo into that command.
#pragma once

#include "model/command/CQ7DMBase.h"
#include "platform/Variant.h"

#include <cstdint>
#include <string>

class CQ8Command;

class IQ7ResourceHost {
public:
    virtual ~IQ7ResourceHost() = default;

    // ---- The panel ----
    // The panel's id (-1 without one).
    virtual std::int32_t GetResourcePanelID() const = 0;
    // The resource folder that holds every image and sound file of the
    // project, and its "_THUMB" sub-folder; E_INVALIDARG for a null out.
    virtual HRESULT GetImageFolder(std::string* out) const = 0;
    virtual HRESULT GetThumbnailFolder(std::string* out) const = 0;
    // -1 when the panel makes no redo commands and no partners.
    virtual VARIANT_BOOL GetNoRedoFlag() const = 0;
    // The panel's file move: deletes the target and moves the source onto
    // it; 0 or E_FAIL.
    virtual HRESULT MoveFileORV(const std::string& source, const std::string& target) = 0;
    // The removed-resource list: names of deleted image and sound files.
    virtual void AddRemovedResource(const std::string& name) = 0;
    // Removes an entry equal to the name (exact comparison); 1 when none.
    virtual HRESULT RemoveRemovedResource(const std::string& name) = 0;
    // The panel type's file-name limit: 0 and the limit when the type has one
    // (hasFilenameLimit true and filenameLimit above 0), else 1.
    virtual HRESULT GetFilenameLimit(std::int32_t* limit) const = 0;

    // ---- The document manager, as the panel reaches it ----
    // Queues a command generated while another executes, for the views'
    // change hints; the queue takes ownership.
    virtual HRESULT QueueCommand(std::unique_ptr<CQ8Command> command) = 0;
    // Tells the sound-change listeners that the named sound is about to be
    // moved, renamed or overwritten.
    virtual HRESULT NotifySoundChange(const std::string& soundName) = 0;

    // ---- Pages, buttons and states ----
    // The page (1 to 501) or popup page (502 and up) when it is in memory;
    // null when it is absent or not loaded.
    virtual CQ7DMBase* GetReferencePage(std::int32_t pageId) = 0;
    // The page loader: loads the page or popup page that a command of type
    // CT_Page or CT_PopupPage names from the project archive.
    virtual HRESULT ResolveReference(CQ8Command* command) = 0;
    // The button of that id on the page; null when absent.
    virtual CQ7DMBase* GetReferenceButton(CQ7DMBase* page, std::int32_t buttonId) = 0;
    // The state of that number of the button, or of the page's own state
    // when button is null; null when absent.
    virtual CQ7DMBase* GetReferenceState(CQ7DMBase* page, CQ7DMBase* button, std::int32_t stateNumber) = 0;

    // A button's touch map (touchMap, 0x329).
    virtual HRESULT GetTouchMap(CQ7DMBase* button, std::string* out) = 0;
    // The button's touch-map setter; with checkInProject false the check
    // that the image is in the project is skipped.
    virtual HRESULT SetTouchMap(CQ7DMBase* button, const VARIANT& value, bool checkInProject) = 0;
    // A state's bitmap entries (fileName, 0x501).
    virtual std::int32_t GetBitmapEntryCount(CQ7DMBase* state) = 0;
    virtual HRESULT GetBitmapEntryFileName(CQ7DMBase* state, std::int32_t index, std::string* out) = 0;
    virtual HRESULT SetBitmapEntryFileName(CQ7DMBase* state, std::int32_t index, const VARIANT& value,
                                           bool checkInProject) = 0;
    // A state's mask image (maskImage, 0x407).
    virtual HRESULT GetMaskImage(CQ7DMBase* state, std::string* out) = 0;
    virtual HRESULT SetMaskImage(CQ7DMBase* state, const VARIANT& value, bool checkInProject) = 0;
    // A state's sound (sound, 0x425).
    virtual HRESULT GetSound(CQ7DMBase* state, std::string* out) = 0;
    virtual HRESULT SetSound(CQ7DMBase* state, const VARIANT& value, bool checkInProject) = 0;
};
