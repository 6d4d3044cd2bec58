/*
 * Keeps the process-wide table that maps the model's format kinds to registered clipboard numbers,
 * together with the folder and version texts. Registration fills it once, lookups read it, and a
 * reset returns it to the unregistered state so that registration can run again. One mutex guards
 * all of it, and the text getters return copies, so nothing refers to the state after the lock is
 * gone.
 */
#include "model/clipboard/ModelClipboardFormats.h"

#include "model/clipboard/Clipboard.h"

#include <mutex>

namespace {

// Indexed by kind - 1, so the order must follow the enum: kind 6 reads index 5, "Q7Button". A name
// left out would still compile and leave a null pointer at the end.
constexpr const char* kFormatNames[kModelClipboardKindCount] = {
    "Q7Panel",          "Q7Page",          "Q7PopupPage",      "Q7Palette",       "Q7PaletteEntry",
    "Q7Button",         "Q7State",         "Q7DataModelItem",  "Q7Image",         "Q7Sound",
    "Q7ImageInternal",  "Q7SoundInternal", "Q7DynamicImage",   "Q7DynSetupPage",  "Q7DynSetupPopup",
    "Q7DynSetupButton", "Q7DynSetupState", "Q7SubPageSet",     "Q8DynamicData",   "Q8DynDataInternal",
};

constexpr const char* kUnknownText = "[unknown]";

struct ModuleState {
    std::mutex mutex;
    bool registered = false;
    std::uint32_t formats[kModelClipboardKindCount] = {};
    std::string folder = kUnknownText;
    std::string version = kUnknownText;
};

// The state is built on the first call, so it is ready even for callers that run during static
// initialisation.
ModuleState& State()
{
    static ModuleState state;
    return state;
}

// The caller must hold the mutex. It isn't recursive, so the failure path in registration calls
// this and not the public reset, which would lock again.
void ResetLocked(ModuleState& state)
{
    state.registered = false;
    for (std::uint32_t& format : state.formats) format = 0;
    state.folder = kUnknownText;
    state.version = kUnknownText;
}

bool IsKind(std::int32_t kind) { return kind >= 1 && kind <= kModelClipboardKindCount; }

}  // namespace

const char* GetModelClipboardFormatName(std::int32_t kind) { return IsKind(kind) ? kFormatNames[kind - 1] : nullptr; }

HRESULT RegisterModelClipboardFormats(const std::string* folder, const std::string* version)
{
    ModuleState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Tested before the arguments, so a repeated call answers S_FALSE even with null texts and
    // keeps the first ones.
    if (state.registered) return S_FALSE;
    if (!folder || !version) return E_POINTER;
    if (folder->empty() || version->empty()) return E_INVALIDARG;
    state.folder = *folder;
    state.version = *version;
    state.registered = true;
    for (std::int32_t i = 0; i < kModelClipboardKindCount; ++i) {
        state.formats[i] = RegisterClipboardFormatA(kFormatNames[i]);
        // A format left at 0 would look like one that is never on the
        // clipboard: report it and leave the module unregistered.
        if (state.formats[i] == 0) {
            // Also clears the numbers and texts already stored in this call, so a later attempt
            // starts from the beginning.
            ResetLocked(state);
            return E_FAIL;
        }
    }
    return S_OK;
}

std::int32_t GetModelClipboardFormat(std::int32_t kind)
{
    if (!IsKind(kind)) return -1;
    ModuleState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Named formats end at 0xFFFF, so the cast can't turn a valid number negative and confuse it
    // with the -1 for an unknown kind.
    return static_cast<std::int32_t>(state.formats[kind - 1]);
}

void ResetModelClipboardFormats()
{
    ModuleState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    ResetLocked(state);
}

std::string GetModelClipboardFolderText()
{
    ModuleState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.folder;
}

std::string GetModelClipboardVersionText()
{
    ModuleState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.version;
}
