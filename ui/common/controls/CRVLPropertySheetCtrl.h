// A property sheet shown as a child control inside another window: a tab
// widget whose pages fill it and whose tab bar may be hidden (the embedding
// window then switches the pages itself). A page is set up the first time
// it is shown and told each time it is shown.
#pragma once

#include <QString>
#include <QTabWidget>

class CRVLPropertyPage;

class CRVLPropertySheetCtrl : public QTabWidget {
    Q_OBJECT
public:
    // The caption is kept as the sheet's window title; the page at
    // selectPage is the one shown when the sheet is created.
    CRVLPropertySheetCtrl(const QString& caption, QWidget* parent, int selectPage = 0);

    // Adds a page with its tab text (before or after Create).
    void AddPage(CRVLPropertyPage* page, const QString& title);
    // Sets up and shows the page to select first (the constructor's, or
    // the given one when not negative). Once only.
    void Create(int selectPage = -1);
    bool IsCreated() const { return m_created; }

    // Shows the page at the index (setting it up on first use); false for
    // an index without a page.
    bool SetActivePage(int index);
    int GetActiveIndex() const { return currentIndex(); }
    CRVLPropertyPage* GetActivePage() const;
    CRVLPropertyPage* GetPage(int index) const;
    int GetPageCount() const { return count(); }

    void SetTabsVisible(bool visible);

private:
    void Activate(int index);

    int m_selectPage;
    bool m_created = false;
    bool m_activating = false;
};
