// The common part of the Preferences sheet's pages: the store, the flag
// that the page's controls were loaded (the page was shown once), the
// page's modified mark and its help number.
#pragma once

#include "ui/common/preferences/CPreferencesSheetServices.h"

#include <QWidget>

#include <cstdint>
#include <string>

class CPreferences;

class CPreferencePage : public QWidget {
    Q_OBJECT
public:
    CPreferencePage(const CPreferencesSheetServices& services, std::uint32_t helpId, QWidget* parent = nullptr);

    // Builds the page's controls when it is first shown; the page loads
    // its values then.
    void EnsureInitialised();
    bool IsInitialised() const { return m_initialised; }
    bool IsModified() const { return m_modified; }
    void SetModified(bool modified = true);
    std::uint32_t HelpId() const { return m_helpId; }

signals:
    void modifiedChanged();

protected:
    virtual void OnInitDialog() = 0;
    // A message box through the program's prompt; IDOK without one.
    int Message(const std::string& text, unsigned style) const;
    QString Wide(const std::string& text) const;
    std::string Narrow(const QString& text) const;

    CPreferencesSheetServices m_services;
    CPreferences* m_preferences;
    bool m_initialised = false;

private:
    bool m_modified = false;
    std::uint32_t m_helpId;
};
