// A page of a property sheet control. The page is set up (OnInitDialog)
// the first time its sheet shows it and told each time it is shown
// (OnSetActive), as a property page whose window is made on first use.
#pragma once

#include <QWidget>

class CRVLPropertySheetCtrl;

class CRVLPropertyPage : public QWidget {
    Q_OBJECT
public:
    explicit CRVLPropertyPage(QWidget* parent = nullptr);

    // Whether OnInitDialog has run.
    bool IsInitialised() const { return m_initialised; }
    // Runs OnInitDialog once.
    void EnsureInitialised();

protected:
    friend class CRVLPropertySheetCtrl;
    virtual void OnInitDialog() {}
    virtual void OnSetActive() {}

private:
    bool m_initialised = false;
};
