// The program's own font configuration: loaded on first use, once for the
// process, shared by everything of ours that lists the installed fonts, and
// released at exit. It is not the process's current configuration, which
// the window system's font database loads and owns.
#pragma once

#include <fontconfig/fontconfig.h>

// The configuration with a reference for the caller, who drops it with
// FcConfigDestroy; null when it cannot be loaded.
FcConfig* AcquireProgramFontConfiguration();
