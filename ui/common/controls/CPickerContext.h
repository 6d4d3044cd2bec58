// What the panel-type, resolution and port pickers read of the program: the
// document manager with its panel-type database and the two preferences they
// follow ("Setup Page Designer" and the support-files folder). The dialog
// that owns a picker hands it over; none of it is owned.
#pragma once

#include <functional>
#include <string>

class CQ7DocManager;

struct CPickerContext {
    CQ7DocManager* docManager = nullptr;
    // The support-files folder, ending in a separator; unset: no pictures.
    std::function<std::string()> supportFilesPath;
    // The "Setup Page Designer" preference; unset: the preferences store is
    // missing.
    std::function<bool()> setupPageDesigner;

    bool HasPreferences() const { return static_cast<bool>(setupPageDesigner); }
    bool ShowDesignerOnly() const { return setupPageDesigner && setupPageDesigner(); }
};
