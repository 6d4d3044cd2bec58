// What the Preferences sheet and its pages reach besides the store; any
// may be null but the store.
#pragma once

#include <functional>
#include <string>

class CImageCache;
class CPreferences;
class CQ7DocManager;
class CTransferManager;
class CViewController;
class IUiPrompt;

struct CPreferencesSheetServices {
    CPreferences* preferences = nullptr;
    CQ7DocManager* docManager = nullptr;
    CImageCache* imageCache = nullptr;
    CViewController* viewController = nullptr;
    const CTransferManager* transferManager = nullptr;
    // Messages and the folder browser.
    IUiPrompt* prompt = nullptr;
    // The program file chosen for an external editor, starting in the
    // folder: empty when cancelled. None: the open-file dialog.
    std::function<std::string(const std::string& startFolder)> chooseProgram;
};
