/*
 * Switches between property pages and sees that the page shown is set up and told about it. Both a
 * tab click and SetActivePage end in Activate, which initialises the page before calling
 * OnSetActive. Nothing is activated until Create has run, so pages can be added beforehand without
 * being set up. The m_activating flag mutes the tab signal while the code itself changes tabs.
 */
#include "ui/common/controls/CRVLPropertySheetCtrl.h"

#include "ui/common/controls/CRVLPropertyPage.h"

#include <QTabBar>

CRVLPropertySheetCtrl::CRVLPropertySheetCtrl(const QString& caption, QWidget* parent, int selectPage)
    : QTabWidget(parent), m_selectPage(selectPage)
{
    setWindowTitle(caption);
    setDocumentMode(false);
    // A tab chosen by the user is shown the same way as one chosen by the
    // embedding window.
    connect(this, &QTabWidget::currentChanged, this, [this](int index) {
        if (m_created && !m_activating) Activate(index);
    });
}

void CRVLPropertySheetCtrl::AddPage(CRVLPropertyPage* page, const QString& title)
{
    if (page == nullptr) return;
    // Adding the first tab makes it current and emits currentChanged; the flag keeps that from
    // activating the page.
    m_activating = true;
    addTab(page, title);
    m_activating = false;
}

void CRVLPropertySheetCtrl::Create(int selectPage)
{
    if (m_created) return;
    // Must be set before SetActivePage, which activates a page only when the sheet is created.
    m_created = true;
    if (selectPage >= 0) m_selectPage = selectPage;
    // An index without a page falls back to the first: with 3 pages, 5 becomes 0.
    const int index = m_selectPage >= 0 && m_selectPage < count() ? m_selectPage : 0;
    if (count() > 0) SetActivePage(index);
}

bool CRVLPropertySheetCtrl::SetActivePage(int index)
{
    if (index < 0 || index >= count()) return false;
    // Setting the index emits currentChanged only if it differs. Muting the signal and calling
    // Activate directly tells the page exactly once, even when it is already current.
    m_activating = true;
    setCurrentIndex(index);
    m_activating = false;
    if (m_created) Activate(index);
    return true;
}

void CRVLPropertySheetCtrl::Activate(int index)
{
    CRVLPropertyPage* page = GetPage(index);
    if (page == nullptr) return;
    page->EnsureInitialised();
    page->OnSetActive();
}

CRVLPropertyPage* CRVLPropertySheetCtrl::GetActivePage() const { return GetPage(currentIndex()); }

CRVLPropertyPage* CRVLPropertySheetCtrl::GetPage(int index) const
{
    // Gives null for an index out of range and for a tab widget that is not a CRVLPropertyPage.
    return qobject_cast<CRVLPropertyPage*>(widget(index));
}

void CRVLPropertySheetCtrl::SetTabsVisible(bool visible) { tabBar()->setVisible(visible); }
