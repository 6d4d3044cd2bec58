// The checks a project path from outside (the command line, a second copy
// of the program, a file dropped from a file manager) passes before it is
// opened: it names an existing regular file, after following links, whose
// extension is ".zu5" in any letter case. The canonical path is what is
// opened, never the text as given.
#pragma once

#include <string>

enum class ProjectPathCheck {
    Ok,
    Empty,
    TooLong,         // longer than the system's path limit
    Missing,         // nothing there, or a folder on the way is missing
    NotRegularFile,  // a folder, a FIFO, a device or a socket
    WrongExtension,  // an existing regular file that is not a project file
};

// Canonicalises the path and checks it; the canonical path goes to
// *canonical when the result is Ok or WrongExtension.
ProjectPathCheck CheckProjectPath(const std::string& path, std::string* canonical);
const char* ProjectPathCheckText(ProjectPathCheck result);
// Whether the name ends with ".zu5", ignoring the case of letters.
bool HasProjectExtension(const std::string& name);
