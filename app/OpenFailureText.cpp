/*
 * Builds the prompt texts for a failed open and for a save with unreadable members, and turns a
 * failed path check into a result code and a reason. Reasons carry no closing full stop, since the
 * texts that take them in add it.
 */
#include "app/OpenFailureText.h"

#include "model/core/CMemberDamage.h"
#include "ui/common/NativePathText.h"
#include "ui/viewctl/UserMessages.h"

namespace {

constexpr HRESULT kFileNotFound = MakeHResult(0xF0000807u);
constexpr HRESULT kInvalidFile = MakeHResult(0xF0000800u);

}  // namespace

std::string OpenFailureText(HRESULT code, const std::string& path, const std::string& reason)
{
    std::string text = GetErrorMessageText(code);
    text += "\n\nFile: " + NativePathToCp1252(path);
    if (!reason.empty()) text += "\nReason: " + reason + ".";
    return text;
}

HRESULT OpenFailureCode(ProjectPathCheck check)
{
    // Every value but Missing gives the invalid-file code, so only a check that failed belongs
    // here.
    return check == ProjectPathCheck::Missing ? kFileNotFound : kInvalidFile;
}

std::string OpenFailureReason(ProjectPathCheck check) { return ProjectPathCheckText(check); }

std::string DamagedMembersText(const std::vector<CMemberDamage>& damaged)
{
    std::string text;
    for (const CMemberDamage& d : damaged) {
        // The separator goes before each member but the first. An empty list gives an empty text,
        // for which OpenFailureText would leave out its reason line.
        if (!text.empty()) text += ";\n";
        text += "the member " + d.member;
        if (!d.object.empty()) text += std::string(d.popup ? " (popup page " : " (page ") + d.object + ")";
        text += " cannot be read: " + d.reason;
    }
    return text;
}

std::string SavedWithDamageText(const std::string& path, const std::vector<CMemberDamage>& damaged)
{
    return "The panel file was saved. The parts of it that could not be read were kept as they were, "
           "unchanged.\n\nFile: " +
           NativePathToCp1252(path) + "\nReason: " + DamagedMembersText(damaged) + ".";
}
