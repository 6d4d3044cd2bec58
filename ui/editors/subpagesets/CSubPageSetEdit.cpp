/*
 * Commits a changed set name or slot size when its box loses the focus. Setup binds the box to its
 * editor, manager and property, and SetSetId names the set; until both are done, Commit does
 * nothing. The remembered text and number are the baseline for comparison, renewed on focus, by
 * SetTextQuietly and after a successful commit.
 */
#include "ui/editors/subpagesets/CSubPageSetEdit.h"

#include "model/core/PropertyIds.h"
#include "platform/Variant.h"
#include "ui/common/dialogs/names/NameField.h"
#include "ui/editors/subpagesets/CSubPageSetEditDlg.h"
#include "ui/editors/subpagesets/CSubPageSetMgr.h"
#include "ui/viewctl/UserMessages.h"

#include <QApplication>
#include <QIntValidator>

#include <cstdlib>

namespace Ravlin5 {

namespace {

constexpr std::uint32_t kNotUniqueMessage = 61214;

// Reads leading digits and gives 0 when there are none. The cast does not check the range, so
// Commit has the validator refuse anything above 32767 first.
std::int16_t SmallNumber(const std::string& text)
{
    return static_cast<std::int16_t>(std::strtol(text.c_str(), nullptr, 10));
}

}  // namespace

CSubPageSetEdit::CSubPageSetEdit(QWidget* parent) : QLineEdit(parent)
{
    setObjectName(QStringLiteral("SetName"));
    setMaxLength(NameField::kMaxNameLength);
}

void CSubPageSetEdit::Setup(CSubPageSetEditDlg* editor, CSubPageSetMgr* manager, std::int32_t propertyId, int kind)
{
    m_editor = editor;
    m_manager = manager;
    m_propertyId = propertyId;
    m_kind = kind;
    // A slot size is a small number of pixels, never negative.
    if (kind == kNumberKind) {
        setMaxLength(5);
        setValidator(new QIntValidator(0, 32767, this));
    }
}

std::string CSubPageSetEdit::Trimmed() const { return NameField::Trimmed(NameField::FromQt(text())); }

void CSubPageSetEdit::SetTextQuietly(const std::string& value)
{
    // The former state is put back instead of false, so a suppression already set by the editor
    // survives this call.
    const bool was = m_suppress;
    m_suppress = true;
    setText(NameField::ToQt(value));
    m_remembered = NameField::Trimmed(value);
    m_rememberedNumber = SmallNumber(m_remembered);
    m_suppress = was;
}

void CSubPageSetEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    m_remembered = Trimmed();
    m_rememberedNumber = SmallNumber(m_remembered);
}

void CSubPageSetEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    Commit();
}

HRESULT CSubPageSetEdit::Commit()
{
    if (m_suppress || m_manager == nullptr || m_editor == nullptr || m_setId < 1) return S_FALSE;
    const std::string now = Trimmed();
    VARIANT value;
    if (m_kind == kTextKind) {
        // Both sides are trimmed, so blanks added around the name do not count as a change.
        if (now == m_remembered) return S_FALSE;
        if (m_manager->IsNameUsed(now) == 1) {
            m_editor->ShowErrorBox(GetUserMessageText(kNotUniqueMessage));
            SetTextQuietly(m_remembered);
            return S_FALSE;
        }
        value = VARIANT::Bstr(now);
    } else {
        // A box emptied or holding no size changes nothing: the stored size
        // comes back.
        QString typed = NameField::ToQt(now);
        int at = 0;
        // An emptied box is not Acceptable to the validator, so the remembered number is written
        // back: clearing a 120 shows 120 again.
        if (validator() == nullptr || validator()->validate(typed, at) != QValidator::Acceptable) {
            SetTextQuietly(std::to_string(m_rememberedNumber));
            return S_FALSE;
        }
        const std::int16_t number = SmallNumber(now);
        // Sizes are compared as numbers, so another spelling of the same size sends no command.
        if (number == m_rememberedNumber) return S_FALSE;
        value = VARIANT::I2(number);
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const HRESULT hr = m_manager->SetSetProperty(m_setId, m_propertyId, value);
    // Each override cursor needs its own restore; doing it here ends the wait cursor before a
    // failure is reported.
    QApplication::restoreOverrideCursor();
    if (hr != S_OK) {
        // On failure the remembered values stay as they were, so the old value remains the
        // baseline.
        m_editor->OnPropertyChangeFailed(hr, m_propertyId);
        return hr;
    }
    m_remembered = now;
    m_rememberedNumber = SmallNumber(now);
    return S_OK;
}

}  // namespace Ravlin5
