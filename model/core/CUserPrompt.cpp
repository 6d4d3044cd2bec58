/*
 * Hands messages to one process-wide prompt held in an atomic pointer; each message loads it once,
 * so a concurrent change cannot null it between test and call.
 */
#include "model/core/CUserPrompt.h"

#include <atomic>

namespace {
std::atomic<CUserPrompt*> g_prompt{nullptr};
}

void SetUserPrompt(CUserPrompt* prompt) { g_prompt.store(prompt); }

CUserPrompt* GetUserPrompt() { return g_prompt.load(); }

int ShowUserMessage(const std::string& text, unsigned style)
{
    if (CUserPrompt* prompt = g_prompt.load()) return prompt->ShowMessageBox(text, style);
    switch (style & MB_TYPEMASK) {
    case MB_YESNO: return IDNO;
    case MB_OKCANCEL:
    case MB_YESNOCANCEL: return IDCANCEL;
    default: return IDOK;
    }
}
