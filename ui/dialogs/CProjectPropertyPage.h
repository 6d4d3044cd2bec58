// The base of the project properties pages: a modified flag that enables
// the sheet's Apply, and a set-up that runs when the page is first shown
// (a page never shown keeps the values the sheet loaded into its fields).
#pragma once

#include "ui/dialogs/CProjectDialogServices.h"

#include <QWidget>

class CProjectPropertyPage : public QWidget {
    Q_OBJECT
public:
    CProjectPropertyPage(const CProjectDialogServices& services, QWidget* parent = nullptr)
        : QWidget(parent), m_services(services)
    {
    }

    bool IsModified() const { return m_modified; }
    void SetModified(bool modified = true);
    bool IsSetUp() const { return m_setUp; }
    // The first showing: copies the fields into the controls.
    void EnsureSetUp()
    {
        if (m_setUp) return;
        m_setUp = true;
        SetUp();
    }
    // The fields into the controls again (after the sheet reloaded them).
    virtual void LoadControls() = 0;
    // The controls into the fields; false after a refusal (message shown,
    // the offending control focused).
    virtual bool ReadControls() = 0;

signals:
    void Modified();
    // Asks the sheet to show this page.
    void Activate();

protected:
    virtual void SetUp() = 0;
    const CProjectDialogServices& Services() const { return m_services; }

private:
    CProjectDialogServices m_services;
    bool m_modified = false;
    bool m_setUp = false;
};
