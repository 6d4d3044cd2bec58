// The way the model shows a message to the user and asks a yes/no question.
// The model has no window system of its own: the application registers its
// implementation (a modal message box) at start-up, tests register a double.
// The style bits and answers keep the framework's message-box values.
#pragma once

#include <string>

// Buttons.
constexpr unsigned MB_OK = 0x00000000u;
constexpr unsigned MB_OKCANCEL = 0x00000001u;
constexpr unsigned MB_YESNOCANCEL = 0x00000003u;
constexpr unsigned MB_YESNO = 0x00000004u;
constexpr unsigned MB_TYPEMASK = 0x0000000Fu;
// Icons.
constexpr unsigned MB_ICONERROR = 0x00000010u;
constexpr unsigned MB_ICONQUESTION = 0x00000020u;
constexpr unsigned MB_ICONWARNING = 0x00000030u;
constexpr unsigned MB_ICONINFORMATION = 0x00000040u;
constexpr unsigned MB_ICONMASK = 0x000000F0u;

// Answers.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

class CUserPrompt {
public:
    virtual ~CUserPrompt() = default;
    // Shows the text (8-bit Windows-1252, "\n" for line breaks) with the
    // buttons and icon of the style, waits for the user and gives the answer.
    virtual int ShowMessageBox(const std::string& text, unsigned style) = 0;
};

// Registers the prompt the model uses (null: none). Not owned.
void SetUserPrompt(CUserPrompt* prompt);
CUserPrompt* GetUserPrompt();

// Shows the message through the registered prompt. With no prompt
// registered nobody can answer: the result is the cautious answer of the
// style (IDOK for an OK box, IDNO for yes/no, IDCANCEL where Cancel is offered).
int ShowUserMessage(const std::string& text, unsigned style);
