/*
 * Accepts the edit's text only as a number between both inclusive limits; a refusal leaves *out
 * unchanged.
 */
#include "ui/dialogs/CRangeEdit.h"

#include "model/core/CUserPrompt.h"
#include "ui/dialogs/CProjectDialogServices.h"
#include "ui/dialogs/ProjectDialogTexts.h"

CRangeEdit::CRangeEdit(std::int32_t low, std::int32_t high, QWidget* parent)
    : QLineEdit(parent), m_low(low), m_high(high)
{
    // Room for the longest 32-bit number, "-2147483648".
    setMaxLength(11);
}

bool CRangeEdit::Read(const CProjectDialogServices& services, std::int32_t* out)
{
    bool ok = false;
    // Parsed in 64 bits, so 99999999999 fails the range check before the value is narrowed.
    const qlonglong value = text().trimmed().toLongLong(&ok);
    if (ok && value >= m_low && value <= m_high) {
        *out = static_cast<std::int32_t>(value);
        return true;
    }
    services.Message(ProjectDialogTexts::Format(ProjectDialogTexts::kRange, m_low, m_high), MB_OK | MB_ICONWARNING);
    setFocus();
    selectAll();
    return false;
}
