/*
 * Turns a numeric string id, or a result code by way of its string id, into the English text shown
 * to the user. The texts sit in one constant table ordered by id, and a binary search finds the
 * row. The order is proved while compiling, so the search can rely on it without a check at run
 * time. A result code takes one step more: it is first mapped to a string id and then follows the
 * same path. An id without a row gives an empty text, not an error, so callers that must show
 * something have to test for that.
 */
#include "ui/viewctl/UserMessages.h"

#include "model/core/ErrorMessageIds.h"

#include <algorithm>
#include <array>

namespace {

// One row of the table. It stays a plain aggregate of a number and a pointer so that the whole
// table can be a compile-time constant, which the order check below needs. Replacing the pointer
// by a std::string would break that: strings of this length need heap memory, which a constexpr
// variable cannot keep.
struct MessageText {
    // The search key, unique in the table. Ids need not be consecutive: the rows jump from 371 to
    // 376 and from 1012 to 32816, so an id can never serve as an index into the array.
    std::uint32_t id;
    // A string literal, so it lives as long as the program and nobody frees it. The text is final
    // and has no placeholders, but some rows hold a bare percent sign (522 has "40%", 905 has
    // "25%"). Show it as plain text and never pass it as a printf-style format. Line breaks are
    // part of the text.
    const char* text;
};

// Sorted by string id. The texts stand exactly as the program has always
// shown them.
constexpr std::array<MessageText, 104> kTexts = {{
    {111, "There are no updates available at this time."},
    {112, "An error occurred loading the Application Windows feature.\nTry running Application Windows Update from the Help menu.\n\nIf the problem persists, please contact Technical Support."},
    {113, "Unable to connect to the Application Windows update server.\n Please try again later.\n\nIf the problem persists, please contact technical support."},
    {114, "The update for Application Windows appears to be corrupt or invalid and will not be installed.\n\nPlease contact technical support."},
    {300, "Invalid panel file.\n\nPlease send this file to Technical Support for possible correction."},
    {301, "Duplicate page name encountered in file.\n\nPlease send this file to Technical Support for possible correction."},
    {302, "Invalid panel file.\n\nPanel files must have at least one page to be considered valid."},
    {303, "Unable to open the Windows Clipboard.\n\nCopy, cut or paste task failed."},
    {304, "A page or popup page must exist to fulfill this request."},
    {305, "The maximum number of pages / popup pages have been exceeded.\n\n No further page / popup page creation possible in this panel file."},
    {306, "Invalid or missing page in panel file encountered.\n\nPlease send this file to Technical Support for possible correction."},
    {307, "Unable to open the panel file.\n\nThe panel file was not found in the specified folder."},
    {308, "An error occurred while initializing the border definitions.\n\nIf this error persists, please contact Technical Support."},
    {309, "An error occurred while initializing the panel product file options.\n\nIf this error persists, please contact Technical Support."},
    {310, "The selected popup group name was not unique\n\nPlease ensure that your group name is unique."},
    {349, "Invalid filter entry height. \n\nThe filter entry requires a minimum height of 24 pixels."},
    {356, "Duplicate page name encountered in file. Using default name."},
    {357, "Duplicate popup page name encountered in file. Using default name."},
    {358, "A page or popup page name is identical to the panel file name. Using default name."},
    {359, "The requested system port is in use by an address code.\n\nPlease select another system port or reset the address code usage."},
    {360, "The requested system port is in use by a channel code.\n\nPlease select another system port or reset the channel code usage."},
    {361, "The requested system port is in use by a level code.\n\nPlease select another system port or reset the level code usage."},
    {362, "The selected page name is a duplicate of an existing name.\n\nPage names must be unique across all pages, popup pages and the panel name in a project."},
    {363, "The selected popup page name is a duplicate of an existing name.\n\nPopup page names must be unique across all pages, popup pages, sub-pages, application windows and the panel name in a project."},
    {364, "An invalid character or characters were detected in the name.\n\nPlease reenter a name without any of the following characters...\n\n(Pipe | ), (period . ), (colon : ), (asterisk * ),\n(question mark ? ), (less than sign < ), (greater than sign > ),\n(forward slash / ), (backward slash \\ ), (double quote \")\nor Unicode characters."},
    {365, "The maximum number of buttons has been exceeded.\n\nNo further button creation is possible on this page or popup page."},
    {366, "Leading spaces are not allowed in panel, page or popup page names.\n\nPlease reenter a valid name."},
    {367, "The applications paste memory limits have been exceeded.  Please select fewer items to copy and try again."},
    {368, "A file or files are write protected in some manner.  Save unsuccessful."},
    {369, "Insufficient space is available on the target media.  Please select a new location."},
    {370, "Write access was denied for some reason.  Save unsuccessful."},
    {371, "The file type you attempted to import is not a supported type for this operation."},
    {376, "Completion of the request would have moved one or more of the selected buttons off the page.\n\nRequest cancelled"},
    {377, "A button or buttons do not have a border style set.\nThis command only works when all selected buttons have assigned border styles."},
    {378, "This file was created with a graphics version greater than the installed version.\n\nUnable to open panel file for editing.  Please upgrade your graphics version and try again."},
    {379, "The file is already open."},
    {380, "The selected name is a reserved operating system name.  Please select an alternate name and try again."},
    {381, "No page flips exist for this panel file."},
    {382, "The last Z-Order shifting action was unnecessary and has been discarded."},
    {383, "The last button alignment action was unnecessary and has been discarded."},
    {384, "The last button sizing action was unnecessary and has been discarded."},
    {385, "The last inter-button spacing action was unnecssary and has been discarded."},
    {386, "The minimum size for this border has been reached.  The last action has been discarded."},
    {387, "The file format for the following image(s) are corrupt.\n\nPlease load the image in a graphics package and resave to correct."},
    {388, "The left plus the width value exceeds the boundaries of this page.\n\nPlease enter a value that allows the button to be placed within the page boundaries."},
    {389, "The top plus the height value exceeds the boundaries of this page.\n\nPlease enter a value that allows the button to be placed within the page boundaries."},
    {390, "Leading double underscores are not allowed in panel, page or popup page names.\n\nPlease reenter a valid name."},
    {392, "The encountered panel type is not supported by this version of the software.\n\nPlease ensure that you are utilizing the latest available version of Ravlin5."},
    {393, "This panel file is locked and does not allow edits."},
    {394, "No multistate buttons are used in this project."},
    {398, "Invalid item height. \n\nA list item requires a minimum height of 48 pixels."},
    {399, "This file was created with a Q8 applications version greater than the installed version.\n\nUnable to open panel file for editing.  Please upgrade your Q8 Application Data  and try again."},
    {400, "An error condition occurred while performing this task.\n\nPlease contact Technical Support."},
    {401, "A low memory condition has occurred.\n\nPlease exit other applications and try again."},
    {402, "An invalid argument was passed to a function\n\nPlease contact Technical Support."},
    {403, "Task did not complete as requested."},
    {522, "Invalid partition value.\n\nPartition values must be a percentage in the range 5 to 95 (eg. 40 for 40%)."},
    {733, "The format of the update is intended for a later version of Ravlin5 and will not be installed.\n\nIt will be necessary to install a more recent version of Ravlin5 before this update can be installed."},
    {734, "The button already exists in the drop-target group."},
    {735, "The selected drop-target group name was not unique\n\nPlease ensure that your group name is unique."},
    {736, "Corrupt or invalid drop-target group data."},
    {905, "The value exceeds the limit for the filter height.\nThe maximum is 25% of the button height."},
    {1001, "Unable to complete action:  Button cannot exceed page width."},
    {1002, "Unable to complete action:  Button cannot exceed page height."},
    {1003, "Unable to complete action:  Button cannot exceed page boundary."},
    {1007, "Invalid or corrupt action list."},
    {1008, "Invalid action."},
    {1009, "Duplicate border definition."},
    {1010, "Invalid border definition."},
    {1011, "Duplicate border family."},
    {1012, "Invalid border family."},
    {32816, "This sub-page is currently assigned to one or more sets.\n\nThe sub-page must be removed from all sub-page sets before it's type can be modified."},
    {33110, "The sub-page already exists in the sub-page set."},
    {33164, "Allow edits for individual listbox child-buttons\nDisable ListBox Management"},
    {33165, "Panel Protection level is Locked."},
    {33187, "Corrupt or invalid Sub-Page Set data."},
    {61214, "The selected subpage set name was not unique\n\nPlease ensure that your set name is unique."},
    {61293, "Unable to assign images to all selected slots."},
    {61294, "Access to the requested file was denied.\n\nThis may be a result of insufficient file permissions, or the file may be\nin use by another application."},
    {61341, "The name is already being used, please choose another."},
    {61344, "This project has been password protected and cannot be opened with this version of Ravlin5.\nPlease contact technical support for an upgrade."},
    {61345, "The System Pages Template for this panel type is already open."},
    {61362, "Insufficient space is available in Ravlin5's temp folder.  Please save and\nclose all open projects, and select a new location in Preferences."},
    {61363, "The project was last modified by a pre-release version of Ravlin5 and cannot be opened by this version."},
    {61364, "The project was last modified by a pre-release version of Ravlin5; unexpected problems may occur."},
    {61365, "This project was last modified by a newer version of Ravlin5 and cannot be opened in this version.\nPlease use Netfresh to ensure that the latest Ravlin5 is installed."},
    {61370, "Computer Control is not supported on this device.\n\nButtons of this type cannot be added to this project."},
    {61371, "Scriblet is not supported on this device.\n\nButtons of this type cannot be added to this project."},
    {61372, "Text Input is not supported on this device.\n\nButtons of this type cannot be added to this project."},
    {61376, "Invalid columns value.\n\nValue must be 1 or greater.\n\nThe  columns value must allow for a minimum\ncolumn width of 48 pixels for ea. column displayed.  \n\n1)  Reduce the number of columns, or\n2)  Increase the width of the button accordingly."},
    {61384, "The input string is either empty or exceeds the maximum allowable characters."},
    {61387, "Function code value is reserved on the current port. Select another value or change the current port."},
    {61388, "The current function code is reserved on the new port value. You must modify the code to a non-reserved value prior to changing the port to the new value."},
    {61390, "Table does not contain a defined channel code column."},
    {61398, "No data on the clipboard for the specified format."},
    {61399, "Data on clipboard is insufficient or invalid for this paste operation."},
    {61401, "Page or resource name exceeds the maximum length for the target device."},
    {61407, "The external buttons frame image is undefined for this panel type and resolution.\n\nExternal buttons will not be available.\n\nIf this error persists, please contact Technical Support."},
    {61408, "The external buttons frame image specified for this panel type and resolution is not found.\n\nExternal buttons will not be available.\n\nIf this error persists, please contact Technical Support."},
    {61409, "The external buttons frame image specified for this panel type and resolution is invalid.\n\nExternal buttons will not be available.\n\nIf this error persists, please contact Technical Support."},
    {61410, "External button data specified for this panel type and resolution are invalid.\n\nExternal buttons will not be available.\n\nIf this error persists, please contact Technical Support."},
    {61411, "Coordinates specified for one or more external buttons specified for this panel type and resolution are invalid.\n\nExternal buttons will not be available.\n\nIf this error persists, please contact Technical Support."},
    {61412, "The page location in the  frame  image provided for the external buttons specified for this panel type and resolution is invalid.\n\nExternal buttons will not be available.\n\nIf this error persists, please contact Technical Support."},
    {61413, "Source and target resolutions must have the same orientations.\n\nLandscape-to-portrait or portrait-to-landscape are not supported."},
}};

// Compares neighbours only, which is enough: if each id is smaller than the next, the whole table
// is in order. The test is strict, so a repeated id fails as well as a misplaced one. Rows 371,
// 376 pass; 376, 371 and 371, 371 both give false.
constexpr bool IsSorted()
{
    // Starts at 1 because each step looks back at row i - 1; from 0 the unsigned index would wrap
    // round to a huge value. With 104 rows, i runs from 1 to 103 and makes 103 comparisons.
    for (std::size_t i = 1; i < kTexts.size(); ++i)
        if (kTexts[i - 1].id >= kTexts[i].id) return false;
    // Reached only when no pair was out of order; a table with one row or none would also end
    // here.
    return true;
}
// Guards the row count too. The array's size is written out as 104, so a new row needs that number
// raised, or the compiler rejects the surplus initializer. If the number is larger than the rows
// listed, the rest are filled with id 0 and a null text; 0 after 61413 breaks the order and the
// build stops here. So no row with a null text can slip in by a wrong count.
static_assert(IsSorted(), "the message table must stay sorted");

}  // namespace

// Never returns null: the result is a row's text or "", and both stay valid for the life of the
// program, so callers may keep the pointer. The argument is a string id, not a result code; a
// failure code such as 0x80004005 is greater than the last id and would simply find nothing.
const char* GetUserMessageText(std::uint32_t stringId)
{
    // Finds the first row whose id is not less than the one asked for, in about seven comparisons
    // for 104 rows. The lambda compares a row with a bare number, so no dummy row has to be built
    // for the search. It must use the same order as the table: with rows out of order, the search
    // could miss an id that is present.
    auto it = std::lower_bound(kTexts.begin(), kTexts.end(), stringId,
                               [](const MessageText& row, std::uint32_t k) { return row.id < k; });
    // The row found may be the next larger one, so its id is compared again. For 363 the search
    // stops on 363 and its text is returned; for 372 it stops on 376, and the result is "". For
    // 61414 it reaches the end, which must be tested first because end() may not be dereferenced.
    return it != kTexts.end() && it->id == stringId ? it->text : "";
}

// Returns a string of its own, unlike the lookup by id, so the caller may change or extend it. It
// is empty when the id the code maps to has no row in the table.
std::string GetErrorMessageText(HRESULT code)
{
    // The conversion from const char* to std::string needs a pointer that is not null, and the
    // lookup guarantees one by answering "" for an unknown id. Keep that guarantee if the lookup
    // is changed, since constructing a string from null is undefined.
    return GetUserMessageText(GetErrorMessageId(code));
}
