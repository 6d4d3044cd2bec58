// The font configuration the program's listings of the installed fonts
// use: loaded on first use, once for the process, shared by every listing,
// and released at exit. By default it is a configuration of the program's
// own; a program whose window system loads the process's current
// configuration (and releases it at exit) shares that one instead, so the
// configuration files are parsed once.
#pragma once

#include <fontconfig/fontconfig.h>

// The configuration with a reference for the caller, who drops it with
// FcConfigDestroy; null when it cannot be loaded.
FcConfig* AcquireProgramFontConfiguration();

// When the installed fonts or the configuration files changed since the
// configuration was loaded, the listings from now on use a freshly loaded
// one; true when it was replaced, false when nothing changed (or it could
// not be reloaded, the old one stays).
bool RefreshProgramFontConfiguration();

// Makes the listings share the process's current configuration. Call once,
// before the first listing, only where the window system owns and releases
// the current configuration.
void ShareProcessFontConfiguration();
