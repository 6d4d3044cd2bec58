/*
 * Runs a page's setup once, raising the flag first so that a nested call returns at once.
 */
#include "ui/common/controls/CRVLPropertyPage.h"

CRVLPropertyPage::CRVLPropertyPage(QWidget* parent) : QWidget(parent) {}

void CRVLPropertyPage::EnsureInitialised()
{
    if (m_initialised) return;
    m_initialised = true;
    OnInitDialog();
}
