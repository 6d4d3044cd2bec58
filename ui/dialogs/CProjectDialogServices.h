// What the project dialogs (new-project wizard, add page, add popup page,
// project properties) need of the program: the view controller that runs
// their commands, the document manager they read, the user preferences that
// carry the page defaults, the settings store of their remembered choices and
// the prompt that shows their messages. None of them is owned.
#pragma once

#include "platform/ResultCodes.h"
#include "platform/Variant.h"

#include <cstdint>
#include <string>

class CPreferences;
class CQ7DocManager;
class CQ7PPF;
class CSettingsStore;
class CViewController;
class IUiPrompt;

struct CProjectDialogServices {
    CViewController* viewController = nullptr;
    CQ7DocManager* docManager = nullptr;
    CPreferences* preferences = nullptr;
    CSettingsStore* settings = nullptr;
    IUiPrompt* prompt = nullptr;

    // A message box through the prompt (the model's user prompt without one).
    int Message(const std::string& text, unsigned style) const;
    // The message of a result code, with the warning icon.
    void ErrorMessage(HRESULT code) const;
    // The panel of the view controller's current target; 0 without one.
    std::int32_t CurrentPanelId() const;
    // A property of the panel; an empty value when it cannot be read.
    VARIANT PanelProperty(std::int32_t propertyId, std::int32_t panelId) const;
    std::string PanelText(std::int32_t propertyId, std::int32_t panelId) const;
    // The panel type of that name; false when there is none.
    bool FindPanelType(const std::string& name, CQ7PPF* out) const;
    // The panel's own panel type.
    bool FindProjectPanelType(std::int32_t panelId, CQ7PPF* out) const;
    // The support-files folder, ending in a separator.
    std::string DataFolder() const;
    bool SetupPageDesigner() const;
};

// A VT_BOOL panel-type flag: unset when it cannot be read.
bool PanelTypeFlag(const CQ7PPF& type, std::int32_t propertyId, bool* out);
// The number of a VT_I2 or VT_I4 value, else the fallback.
std::int32_t VariantNumber(const VARIANT& value, std::int32_t fallback);
std::string VariantText(const VARIANT& value);
