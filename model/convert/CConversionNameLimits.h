// The name step of a panel conversion: names of pages, popup pages, images
// and sounds longer than the target panel type's file name limit are
// shortened to "<start>~n" through ordinary rename commands, and each rename
// that ran is recorded in the panel's warnings list. A rename that cannot be
// made is recorded in the errors list and ends the step; a record is only
// ever written for a rename that ran.
#pragma once

#include "platform/ResultCodes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CQ7Panel;
class CQ7DocManager;
class CQ8Command;

class CConversionNameLimits {
public:
    // conversion may be null; when given, each rename joins it as a
    // sub-command.
    CConversionNameLimits(CQ7Panel& panel, CQ7DocManager& manager, CQ8Command* conversion)
        : m_panel(panel), m_manager(manager), m_conversion(conversion)
    {
    }

    // 1 when the limit is below 1 or nothing was shortened; the last
    // rename's result otherwise; a negative code when a rename failed.
    HRESULT EnforceNameLimits(std::int32_t limit);

    // "<name cut>~n" of at most limit characters, n from 1 to 499, that no
    // page or popup page has and that differs from the project's file name
    // (all ignoring case); empty when there is none.
    std::string MakeShortPageName(const std::string& name, std::int32_t limit) const;
    // The same for a resource file: the name without its extension is cut,
    // n from 1 to 99, the first name no file in the resource folder has.
    std::string MakeShortResourceFileName(const std::string& fileName, std::int32_t limit) const;

private:
    HRESULT RenameHolders(bool popups, std::int32_t limit, bool* renamed);
    HRESULT RenameResources(bool sounds, std::int32_t limit, bool* renamed);
    HRESULT Run(std::unique_ptr<CQ8Command> command);

    CQ7Panel& m_panel;
    CQ7DocManager& m_manager;
    CQ8Command* m_conversion;
};
