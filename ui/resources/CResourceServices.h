// What the resource manager's windows use of the program: the managers, the
// preferences, the prompt for message boxes and questions, and the start of
// an outside edit (the file-watch link of the main window).
#pragma once

#include "platform/ResultCodes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CPreferences;
class CQ7DocManager;
class CViewController;
class ISoundGraph;
class IUiPrompt;

struct CResourceServices {
    CQ7DocManager* docManager = nullptr;
    CViewController* viewController = nullptr;
    CPreferences* preferences = nullptr;
    IUiPrompt* prompt = nullptr;
    // Opens the panel's resource (kind 0 image, 1 sound) for an outside
    // editor: the path of the watched copy the editor is started on.
    std::function<HRESULT(std::int32_t panelId, const std::string& name, std::int32_t kind,
                          std::int32_t notifyWindow, std::string* editPath)>
        startEdit;
    // Makes the player of one playback of the sounds page; none where the
    // machine has no media player.
    std::function<std::unique_ptr<ISoundGraph>()> makeSoundGraph;

    // A message box through the prompt (the model's prompt without one).
    int Message(const std::string& text, unsigned style, const std::string& caption = {}) const;
    // The panel's text property (the resource folder 0x808, for instance);
    // empty when it cannot be read.
    std::string PanelText(std::int32_t panelId, std::int32_t propertyId) const;
    // Whether the panel's edits are locked.
    bool EditsLocked(std::int32_t panelId) const;
};

// The path of a resource inside its folder ("/" between): false for a name
// that is not a plain name or an empty folder, so that no name found in a
// project leads out of the folder.
bool ResourcePathIn(const std::string& folder, const std::string& name, std::string* out);
