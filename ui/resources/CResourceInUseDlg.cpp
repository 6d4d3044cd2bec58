/*
 * Warns before images that are still in use are removed. CheckResourcesInUse asks the document
 * manager for the uses of each name and gathers them in one map; if the map stays empty, no dialog
 * appears. Otherwise the modal dialog gets a pointer to that map, and FillList turns its entries
 * into rows with the text from Describe.
 */
#include "ui/resources/CResourceInUseDlg.h"

#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/resources/CQXImageMapEntry.h"
#include "model/resources/Q7ResourceUsers.h"
#include "ui/common/CContextHelp.h"

#include <QHeaderView>

#include <cstdio>

HRESULT CheckResourcesInUse(QWidget* parent, std::int32_t kind, std::int32_t panelId,
                            const std::vector<std::string>& names, const CQ7DocManager& documents, bool* warningOn)
{
    HRESULT result = 1;
    CResourceUses uses;
    for (const std::string& name : names) {
        if (kind != 0 && kind != 1) continue;
        if (name.empty()) return E_INVALIDARG;
        std::list<std::unique_ptr<CQXImageMapEntry>> list;
        const HRESULT found = documents.FindResourceUsers(panelId, name, &list, 0);
        // S_OK brings uses and S_FALSE none; either sets the answer to 0, which the dialog's
        // outcome replaces if one is shown. A name given twice replaces its own map entry.
        if (found == S_OK) {
            uses[name] = std::move(list);
            result = 0;
        } else if (found == S_FALSE) {
            result = 0;
        } else {
            // A lookup that failed cannot tell whether the image is used:
            // the deletion stops rather than going on unwarned.
            return found;
        }
    }
    if (uses.empty()) return result;
    Ravlin5::CResourceInUseDlg dialog(documents, parent);
    Ravlin5::CResourceInUseDlg::Contents contents;
    contents.panelId = panelId;
    contents.uses = &uses;
    contents.caption = Ravlin5::CResourceInUseDlg::kCaption;
    contents.message = Ravlin5::CResourceInUseDlg::kMessage;
    dialog.SetContents(&contents);
    dialog.m_hideCheckBox = false;
    result = dialog.exec() == 1 ? 0 : 1;
    // Written after a cancel too. When no dialog was shown, the caller's value stays as it was.
    if (warningOn != nullptr) *warningOn = !dialog.GetDontShowAgain();
    return result;
}

namespace Ravlin5 {

CResourceInUseDlg::CResourceInUseDlg(const CQ7DocManager& documents, QWidget* parent)
    : CListCtrlDialog(parent), m_documents(documents)
{
    setObjectName(QStringLiteral("ResourceInUseDlg"));
    new CContextHelp(this, kHelpId);
    resize(520, 300);
}

HRESULT CResourceInUseDlg::SetContents(const Contents* contents)
{
    if (contents == nullptr) return E_POINTER;
    if (contents->uses == nullptr || contents->message.empty()) return E_INVALIDARG;
    m_panelId = contents->panelId;
    // Only the pointer is kept, so the map must outlive the dialog's use of it. A call that fails
    // the checks above changes no member.
    m_uses = contents->uses;
    m_caption = contents->caption;
    m_message = contents->message;
    return S_OK;
}

int CResourceInUseDlg::InitColumns()
{
    const int w = List()->width();
    const int a = static_cast<int>(w * 0.1);
    // Fractions are cut off and the last column takes the rest, so the three fill the width
    // exactly: 505 gives 50, 136 and 319.
    const int b = static_cast<int>((w - a) * 0.3);
    List()->SetColumns({QStringLiteral("Type"), QStringLiteral("Resource"), QStringLiteral("Description")});
    List()->setColumnWidth(0, a);
    List()->setColumnWidth(1, b);
    List()->setColumnWidth(2, w - a - b);
    return 0;
}

std::string CResourceInUseDlg::Describe(const CQXImageMapEntry& use) const
{
    std::string text;
    char buffer[600];
    if (use.PageID() != 0) {
        std::snprintf(buffer, sizeof buffer, use.PageID() < kFirstReferencePopupPageId ? "Page: %s" : "Popup: %s",
                      use.PageName().c_str());
        text = buffer;
    }
    if (use.ButtonID() != 0) {
        if (!text.empty()) text += ", ";
        std::snprintf(buffer, sizeof buffer, "Button: %s", use.ButtonName().c_str());
        text += buffer;
        if (use.StateNumber() != 0) {
            VARIANT type;
            const HRESULT read =
                m_documents.GetProperty(kPropButtonType, &type, m_panelId, use.PageID(), use.ButtonID(), 0, -1, 0);
            // The variant's type is checked before iVal is read. A failed read or a button type
            // other than 0 shows the number: state 2 reads "State: On" for type 0, else "State:
            // 2".
            if (read == S_OK && type.vt() == VT_I2 && type.iVal() == 0)
                std::snprintf(buffer, sizeof buffer, "State: %s", use.StateNumber() == 1 ? "Off" : "On");
            else
                std::snprintf(buffer, sizeof buffer, "State: %d", use.StateNumber());
            text += ", ";
            text += buffer;
        }
    }
    return text;
}

void CResourceInUseDlg::FillList()
{
    if (m_uses == nullptr) return;
    // Map order gives rows sorted by name; null entries and kinds other than bitmap get no row.
    for (const auto& [name, list] : *m_uses)
        for (const auto& use : list)
            if (use && use->Kind() == CQXImageMapEntry::kBitmapEntry) List()->AppendRow({"Bitmap", name, Describe(*use)});
}

}  // namespace Ravlin5
