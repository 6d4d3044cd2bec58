// The twenty named clipboard formats under which model objects travel, one
// per kind of object. The application registers them once at start-up
// (after the property dictionary is loaded) and resets them at exit; the
// copy and paste code asks for the registered number of a kind.
#pragma once

#include "platform/ResultCodes.h"

#include <cstdint>
#include <string>

// The kinds, numbered as the copy and paste code asks for them.
enum ModelClipboardKind : std::int32_t {
    MCF_Panel = 1,             // "Q7Panel"
    MCF_Page = 2,              // "Q7Page"
    MCF_PopupPage = 3,         // "Q7PopupPage"
    MCF_Palette = 4,           // "Q7Palette"
    MCF_PaletteEntry = 5,      // "Q7PaletteEntry"
    MCF_Button = 6,            // "Q7Button"
    MCF_State = 7,             // "Q7State"
    MCF_DataModelItem = 8,     // "Q7DataModelItem"
    MCF_Image = 9,             // "Q7Image"
    MCF_Sound = 10,            // "Q7Sound"
    MCF_ImageInternal = 11,    // "Q7ImageInternal"
    MCF_SoundInternal = 12,    // "Q7SoundInternal"
    MCF_DynamicImage = 13,     // "Q7DynamicImage"
    MCF_DynSetupPage = 14,     // "Q7DynSetupPage"
    MCF_DynSetupPopup = 15,    // "Q7DynSetupPopup"
    MCF_DynSetupButton = 16,   // "Q7DynSetupButton"
    MCF_DynSetupState = 17,    // "Q7DynSetupState"
    MCF_SubPageSet = 18,       // "Q7SubPageSet"
    MCF_DynamicData = 19,      // "Q8DynamicData"
    MCF_DynDataInternal = 20,  // "Q8DynDataInternal"
};
constexpr std::int32_t kModelClipboardKindCount = 20;

// The format name of a kind; null for any other number.
const char* GetModelClipboardFormatName(std::int32_t kind);

// Registers the twenty formats in kind order and keeps both texts (the
// program's folder and its file version text). 1 and nothing changes when
// they are registered already; E_POINTER for a null text, E_INVALIDARG for
// an empty one, E_FAIL (nothing kept) when a format cannot be registered;
// else 0.
HRESULT RegisterModelClipboardFormats(const std::string* folder, const std::string* version);
// The registered number of kinds 1 to 20 (0 before registration, which
// callers take as a format that is not on the clipboard); -1 for any other kind.
std::int32_t GetModelClipboardFormat(std::int32_t kind);
// At exit: both texts become "[unknown]", the formats unregistered.
void ResetModelClipboardFormats();
// The texts given at registration ("[unknown]" before and after).
std::string GetModelClipboardFolderText();
std::string GetModelClipboardVersionText();
