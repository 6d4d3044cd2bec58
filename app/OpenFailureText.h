// The one message every road that opens a project file (the command line,
// File > Open, the recent files, a dropped file, a path handed over by a
// second copy) shows when the file cannot be opened: the result code's own
// message, then the file and the reason.
#pragma once

#include "platform/ResultCodes.h"
#include "platform/instance/ProjectPathCheck.h"

#include <string>
#include <vector>

struct CMemberDamage;

// The code's message followed by "File: <path>" and, when known, "Reason: <reason>."
// The path is native; the text is Windows-1252 as every prompt's.
std::string OpenFailureText(HRESULT code, const std::string& path, const std::string& reason);
// The code and the reason of a path that failed its checks before any open.
HRESULT OpenFailureCode(ProjectPathCheck check);
std::string OpenFailureReason(ProjectPathCheck check);
// The reason of an open that left members out: each member, its page and
// why, one a line.
std::string DamagedMembersText(const std::vector<CMemberDamage>& damaged);
// The warning after a save of a project with members that could not be read:
// they were kept in the file as they stood, and each is named.
std::string SavedWithDamageText(const std::string& path, const std::vector<CMemberDamage>& damaged);
