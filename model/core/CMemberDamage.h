// A member of a project that could not be read: which, of what kind, and
// why, in words for the user. The open collects them so that one message
// can name them all, and the save says which it kept as they stood.
#pragma once

#include <string>

struct CMemberDamage {
    std::string member;  // the member's name in the project file
    std::string object;  // the page or popup page it holds, when known
    bool popup = false;
    std::string reason;  // "it is missing from the project file", ...
};
