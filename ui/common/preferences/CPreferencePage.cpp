/*
 * Gives the preference pages loading on first use, change tracking, message boxes and text
 * conversion. EnsureInitialised calls the derived page's OnInitDialog once.
 */
#include "ui/common/preferences/CPreferencePage.h"

#include "model/core/CUserPrompt.h"
#include "platform/TextCodec.h"
#include "ui/common/CContextHelp.h"
#include "ui/viewctl/IUiPrompt.h"

CPreferencePage::CPreferencePage(const CPreferencesSheetServices& services, std::uint32_t helpId, QWidget* parent)
    : QWidget(parent), m_services(services), m_preferences(services.preferences), m_helpId(helpId)
{
    new CContextHelp(this, helpId);
}

void CPreferencePage::EnsureInitialised()
{
    if (m_initialised) return;
    OnInitDialog();
    // Set after OnInitDialog, so IsInitialised is still false while the controls are being loaded.
    m_initialised = true;
}

void CPreferencePage::SetModified(bool modified)
{
    // Only a real change is signalled; repeated calls with the same state are silent.
    if (m_modified == modified) return;
    m_modified = modified;
    emit modifiedChanged();
}

int CPreferencePage::Message(const std::string& text, unsigned style) const
{
    return m_services.prompt != nullptr ? m_services.prompt->ShowMessage(text, style, {}) : IDOK;
}

// Page text is held as code page 1252 and goes through UTF-8 on its way to Qt.
QString CPreferencePage::Wide(const std::string& text) const
{
    return QString::fromStdString(TextCodec::Cp1252ToUtf8(text));
}

std::string CPreferencePage::Narrow(const QString& text) const { return TextCodec::Utf8ToCp1252(text.toStdString()); }
