/*
 * Two things are checked here: that sampled result codes lead to the right message id and wording,
 * and that no id the code table can give is left without a text. GetErrorMessageId turns a code
 * into an id, GetUserMessageText turns an id into a text, and GetErrorMessageText goes from code
 * to text in one call. The first test compares fixed rows, and the second sweeps the code ranges
 * and counts the codes that have a message of their own. A change to the table or to the texts
 * therefore has to be matched in the rows and in the count.
 */
#include "model/core/ErrorMessageIds.h"
#include "ui/viewctl/UserMessages.h"

#include <gtest/gtest.h>

#include <vector>

TEST(UserMessagesTest, TextsOfSampleCodes)
{
    struct Row {
        std::uint32_t code;
        std::uint32_t id;
        const char* text;
    };
    // Several codes may share one id: 0xF0000814 and 0xF0000841 both give 365 and the same text.
    // The texts are compared to the letter, line breaks and blanks included.
    const std::vector<Row> rows = {
        {0x00000001u, 403, "Task did not complete as requested."},
        {0x00000200u, 111, "There are no updates available at this time."},
        {0x80070005u, 61294,
         "Access to the requested file was denied.\n\nThis may be a result of insufficient file permissions, or "
         "the file may be\nin use by another application."},
        {0xF0000805u, 305,
         "The maximum number of pages / popup pages have been exceeded.\n\n No further page / popup page creation "
         "possible in this panel file."},
        {0xF0000813u, 364,
         "An invalid character or characters were detected in the name.\n\nPlease reenter a name without any of the "
         "following characters...\n\n(Pipe | ), (period . ), (colon : ), (asterisk * ),\n(question mark ? ), (less "
         "than sign < ), (greater than sign > ),\n(forward slash / ), (backward slash \\ ), (double quote \")\nor "
         "Unicode characters."},
        {0xF0000814u, 365,
         "The maximum number of buttons has been exceeded.\n\nNo further button creation is possible on this page or "
         "popup page."},
        {0xF0000841u, 365,
         "The maximum number of buttons has been exceeded.\n\nNo further button creation is possible on this page or "
         "popup page."},
        // Typos and doubled blanks are the program's own.
        {0xF0000836u, 385, "The last inter-button spacing action was unnecssary and has been discarded."},
        {0xF000082Eu, 61412,
         "The page location in the  frame  image provided for the external buttons specified for this panel type "
         "and resolution is invalid.\n\nExternal buttons will not be available.\n\nIf this error persists, please "
         "contact Technical Support."},
        {0xF000084Fu, 32816,
         "This sub-page is currently assigned to one or more sets.\n\nThe sub-page must be removed from all sub-page "
         "sets before it's type can be modified."},
        {0xF0000870u, 1008, "Invalid action."},
        {0xF0001003u, 733,
         "The format of the update is intended for a later version of Ravlin5 and will not be installed.\n\nIt will "
         "be necessary to install a more recent version of Ravlin5 before this update can be installed."},
        // Gaps, edges and unknown codes share the fallback.
        {0, 400, "An error condition occurred while performing this task.\n\nPlease contact Technical Support."},
        {0xF000081Du, 400, "An error condition occurred while performing this task.\n\nPlease contact Technical Support."},
        {0xF0000826u, 400, "An error condition occurred while performing this task.\n\nPlease contact Technical Support."},
        {0xF0000844u, 400, "An error condition occurred while performing this task.\n\nPlease contact Technical Support."},
        {0xF0000871u, 400, "An error condition occurred while performing this task.\n\nPlease contact Technical Support."},
        {0xF0001004u, 400, "An error condition occurred while performing this task.\n\nPlease contact Technical Support."},
        {0x80004005u, 400, "An error condition occurred while performing this task.\n\nPlease contact Technical Support."},
    };
    for (const Row& r : rows) {
        // The trace prints the code in hex, so a failure inside the loop names its row.
        SCOPED_TRACE(testing::Message() << std::hex << r.code);
        // HRESULT is a signed 32-bit type while the rows hold unsigned codes. The cast keeps the
        // bits, so 0xF0000805 goes in as a negative number.
        EXPECT_EQ(GetErrorMessageId(static_cast<HRESULT>(r.code)), r.id);
        EXPECT_EQ(GetErrorMessageText(static_cast<HRESULT>(r.code)), r.text);
    }
}

// Every id the code table gives has a text here.
TEST(UserMessagesTest, EveryTableIdHasAText)
{
    std::vector<std::uint32_t> codes;
    // Both ends are included, which makes 0x71 = 113 codes here and four in the next range. The
    // gaps are swept too, and they must still lead to a text.
    for (std::uint32_t c = 0xF0000800u; c <= 0xF0000870u; ++c) codes.push_back(c);
    for (std::uint32_t c = 0xF0001000u; c <= 0xF0001003u; ++c) codes.push_back(c);
    for (std::uint32_t c : {1u, 0x102u, 0x200u, 0x80070005u, 0x8007000Eu, 0x80070057u}) codes.push_back(c);
    int withOwnMessage = 0;
    for (std::uint32_t c : codes) {
        SCOPED_TRACE(testing::Message() << std::hex << c);
        const std::uint32_t id = GetErrorMessageId(static_cast<HRESULT>(c));
        EXPECT_STRNE(GetUserMessageText(id), "");
        // Codes that end at the fallback id have a text but are not counted. Of the 123 codes
        // swept, 19 fall back, which leaves 104.
        if (id != kUnknownErrorMessageId) ++withOwnMessage;
    }
    // 0xF0000800..0xF0000870 less the 13 named gaps and 0xF000083A..0xF000083F
    // (the numbering goes on at 0xF0000840), the four catalogue codes and the
    // six others.
    EXPECT_EQ(withOwnMessage, 113 - 13 - 6 + 4 + 6);
    // An id without a text gives an empty string and not null, since EXPECT_STREQ would fail on a
    // null pointer.
    EXPECT_STREQ(GetUserMessageText(12345), "");
}
