/*
 * Keeps the modified flag, emitting Modified only when setting it.
 */
#include "ui/dialogs/CProjectPropertyPage.h"

void CProjectPropertyPage::SetModified(bool modified)
{
    m_modified = modified;
    if (modified) emit Modified();
}
