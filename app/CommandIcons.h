// The icons of the commands on the toolbars (and beside their menu
// entries): the installed icon theme's where it has one for the command,
// else a small icon of the program's own. Commands without a row here show
// their text.
#pragma once

#include <QIcon>

#include <cstdint>
#include <vector>

struct CommandIconRow {
    std::uint32_t id;
    const char* themeName;  // freedesktop name, nullptr when the theme has none
    const char* ownName;    // the program's own icon (OwnIconPath), nullptr when not needed
};

// Every command with an icon, in command-id order of the toolbars.
const std::vector<CommandIconRow>& CommandIconRows();
// The resource path of one of the program's own icons.
QString OwnIconPath(const char* name);
// The command's icon; a null icon for a command without one.
QIcon CommandIcon(std::uint32_t id);
// Makes the installed theme the one icons are looked up in when the desktop
// names none (a bare X server, the offscreen platform); true when it did so.
bool UseInstalledIconTheme();
// Sets the installed theme up and starts looking the commands' theme icons
// up on a worker (CThemeIconsAhead), ready when the toolbars first need them
// (not under a desktop's platform theme, whose icon engine may be its own).
void LookUpCommandIconsAhead();
