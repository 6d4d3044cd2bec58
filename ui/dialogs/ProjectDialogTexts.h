// The texts and limits the project dialogs show and apply.
#pragma once

#include <cstdint>
#include <string>

namespace ProjectDialogTexts {
constexpr const char* kWizardCaption = "New Project Wizard";
constexpr const char* kStep1Title = "New Project Wizard - Step 1";
constexpr const char* kStep2Title = "New Project Wizard - Step 2";
constexpr const char* kFinalTitle = "New Project Wizard - Final Step";
constexpr const char* kAddPageCaption = "Add Page";
constexpr const char* kAddPopupCaption = "Add Popup Page";
constexpr const char* kSheetCaption = "Project Properties";
constexpr const char* kDefaultPageName = "Page";
// The angle brackets are among kInvalidNameCharacters, so a name that passes
// HasInvalidNameCharacter can never equal this text.
constexpr const char* kNone = "<none>";
constexpr const char* kSettingsKey = "Software\\ORV Corp.\\Ravlin5\\Settings\\New Project";

constexpr const char* kOneCharacterRequired = "One or more characters required.";
constexpr const char* kInvalidFontSize = "The value is not a valid font size.";
// The patterns reach Format as plain pointers, so the compiler does not check them against the
// arguments. A reworded text must keep the number, order and type of its placeholders.
constexpr const char* kLeftTooLarge = "Left value given is too large.\nMust be less than %i.";
constexpr const char* kTopTooLarge = "Top value given is too large.\nMust be less than %i.";
// Needs the overload with a number and a text: the pixel count comes first, the name of the
// dimension second.
constexpr const char* kTooSmall = "Popup page must be at least %d pixels in %s.";
// The first number is the sum of height and top, the second the panel's limit. A height of 400
// with a top of 100 is reported as a total of 500 pixels.
constexpr const char* kHeightDoesNotFit =
    "Popup page's height and top values total %d pixels.\nThis does not fit on the given panel, max %d pixels.";
constexpr const char* kWidthDoesNotFit =
    "Popup page's width and left values total %d pixels.\nThis does not fit on the given panel, max %d pixels.";
constexpr const char* kInvalidGroup = "Invalid Group value input, using default value.";
constexpr const char* kInvalidLeft = "Invalid Left value input, using default value.";
constexpr const char* kInvalidTop = "Invalid Top value input, using default value.";
constexpr const char* kInvalidWidth = "Invalid Width value input, using default value.";
constexpr const char* kInvalidHeight = "Invalid Height value input, using default value.";
constexpr const char* kPasswordsDiffer = "Passwords do not match.";
constexpr const char* kPasswordEmpty = "Password cannot be empty.";
constexpr const char* kNumericRequired = "A numeric value is required.";
// The lower bound is the first argument, the upper bound the second; swapped arguments would still
// compile.
constexpr const char* kRange = "You must enter a value in the range %d to %d.";
constexpr const char* kDuplicateIrPort = "IR Channel Ports must be unique; duplicate of Port %d found.";
constexpr const char* kScreenSize = "%d x %d pixels";
// The placeholder takes text, so this goes through the std::string overload. The line break
// belongs to the pattern and ends up in the result.
constexpr const char* kResolutionOption = "Resolution: %s\n";
constexpr const char* kUsingOption = "Using %s";
constexpr const char* kAllocationPrompt =
    "Use of dynamic list tables with channel codes may require the designer to specify the ports and/or channels to "
    "be allocated on the panel, if the ports/channels utilized in the dynamic table(s) will exceed those declared in "
    "the project.\n\nSelect \"Calculate\" to have Ravlin5 calculate the maximum ports/channels required, else select "
    "\"Specify\" and supply the appropriate values to be allocated.";
constexpr const char* kNoPanelTypes = "No panel types are available: the support files could not be read.";
constexpr const char* kNoResolutions = "The selected panel type has no resolutions.";
constexpr const char* kNoPicture = "No picture of this panel type is available.";

constexpr std::int32_t kJobNameLimit = 59;
constexpr std::int32_t kPageNameLimit = 128;
constexpr std::int32_t kTextLimit = 256;
constexpr std::int32_t kPasswordLimit = 20;

// The characters no panel, page or popup page name may hold.
constexpr const char* kInvalidNameCharacters = "|.:*?<>/\\\"";

// A text with one %d or %i (or %d and %s) filled in.
std::string Format(const char* format, std::int32_t value);
// The values fill the placeholders from left to right, so the order of the arguments is the order
// in the pattern.
std::string Format(const char* format, std::int32_t first, std::int32_t second);
// The pattern must have its %d before its %s. The text has to be a valid null-terminated string,
// as it is handed on to snprintf.
std::string Format(const char* format, std::int32_t value, const char* text);
// A string literal as the second argument also lands here, through its conversion to std::string.
std::string Format(const char* format, const std::string& text);

// One of the characters above or a control character.
bool HasInvalidNameCharacter(const std::string& name);
}  // namespace ProjectDialogTexts
