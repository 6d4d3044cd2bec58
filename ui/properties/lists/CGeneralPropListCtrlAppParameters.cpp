// The application-parameters row of the General list: its row, and a new
// parameter list committed as one command that replaces each target page's
// parameters (undone as one step, "Modify App Parameters").
#include "ui/properties/lists/CGeneralPropListCtrl.h"

#include "model/command/CCommandBuilder.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/CUserPrompt.h"
#include "model/core/PropertyDictionary.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "ui/properties/lists/CAppParametersPropertyItem.h"
#include "ui/properties/lists/PropertyListIds.h"
#include "ui/viewctl/CViewController.h"

#include <QApplication>
#include <QCursor>

#include <algorithm>

// The application's id is read from the page through the document manager, and no row is made
// without it: a failed read or a value that is not a string returns null.
CPropertyItemBase* CGeneralPropListCtrl::MakeAppParametersRow(const PROPERTYDESCRIPTOR& d, const CQ7DataModelItem* item)
{
    // The window's page: the list's popup page, or the first target's page.
    std::int32_t page = m_pageId;
    if (IsPlainPageId(page) && !m_targets.empty()) page = TargetPage(m_targets.begin()->second);
    VARIANT appId;
    if (m_services.docManager == nullptr ||
        m_services.docManager->GetProperty(kPropPageAppWindowId, &appId, m_panelId, page, 0, 0, -1, 0) != S_OK ||
        appId.vt() != VT_BSTR)
        return nullptr;
    auto* row = new CAppParametersPropertyItem(d.name != nullptr ? d.name : "", appId.bstrVal(), m_panelId,
                                               static_cast<std::uint32_t>(d.id));
    // With commit off the row takes the parameters of the tree without ApplyAppParameters being
    // called.
    row->ReadValue(item, false, false);
    return row;
}

// The whole composite is built before anything is sent: per page one Destroy, then a Create, a
// type and a value command per parameter. Two pages and three parameters give 2 * (1 + 3 * 3) = 20
// commands, the root included, and ReportResults compares the successes with that count. An empty
// list leaves just the Destroy commands.
bool CGeneralPropListCtrl::ApplyAppParameters(CPropertyItemBase* row, const std::vector<const CAppParameterEntry*>& list)
{
    if (row == nullptr || m_services.viewController == nullptr) return false;
    const std::vector<Target> targets = Targets();
    if (targets.size() >= 2 && row->GetParent() == nullptr) return false;
    std::vector<std::int32_t> pages;
    if (targets.empty()) {
        pages.push_back(m_pageId);
    } else {
        std::int32_t previous = m_pageId;
        for (const Target& t : targets) {
            // A target without a page takes the page of the target before it: ids 501, 0, 502 give
            // the pages 501 and 502. Repeats are left out, or a page would be cleared and filled
            // again for each of its targets.
            const std::int32_t page = t.pageId > 0 ? t.pageId : previous;
            previous = page;
            if (std::find(pages.begin(), pages.end(), page) == pages.end()) pages.push_back(page);
        }
    }
    std::unique_ptr<CQ8Command> root;
    std::int32_t expected = 0;
    try {
        const auto append = [&](std::unique_ptr<CQ8Command> command) {
            ++expected;
            if (!root) {
                root = std::move(command);
                root->SetName("Modify App Parameters");
                return;
            }
            if (root->AddSubCommand(std::move(command)) != S_OK) throw std::runtime_error("sub-command");
        };
        // The type and value commands carry the parameter's name as a child of their data item,
        // because their own property and value do not say which parameter is meant.
        const auto withName = [](std::unique_ptr<CQ8Command> command, const std::string& name) {
            CQ7DataModelItem* data = nullptr;
            if (command->GetDataItem(&data) != S_OK || data == nullptr) throw std::runtime_error("data item");
            VARIANT value = VARIANT::Bstr(name);
            auto child = std::make_unique<CQ7DataModelItem>(kPropPageAppParameter, &value);
            if (data->AddChild(child.get()) != S_OK) throw std::runtime_error("data item");
            // Ownership passes to the data item once AddChild has succeeded; on failure the
            // unique_ptr still frees the child.
            child.release();
            return command;
        };
        for (const std::int32_t page : pages) {
            append(CCommandBuilder(CA_Destroy, CT_AppWindow).Property(kPropPageAppParameters).Value(VARIANT())
                       .Panel(m_panelId).Page(page).Make());
            for (const CAppParameterEntry* p : list) {
                if (p == nullptr) continue;
                append(CCommandBuilder(CA_Create, CT_AppWindow).Property(kPropPageAppParameter)
                           .Value(VARIANT::Bstr(p->name)).Panel(m_panelId).Page(page).Make());
                append(withName(CCommandBuilder(CA_SetValue, CT_AppWindow).Property(kPropPageAppParameterType)
                                    .Value(VARIANT::I4(p->TypeCode())).Panel(m_panelId).Page(page).Make(),
                                p->name));
                append(withName(CCommandBuilder(CA_SetValue, CT_AppWindow).Property(kPropPageAppParameterValue)
                                    .Value(VARIANT::Bstr(p->ValueText())).Panel(m_panelId).Page(page).Make(),
                                p->name));
            }
        }
    } catch (...) {
        // Nothing has been sent yet, so dropping the half-built root leaves the model as it was.
        return false;
    }
    if (!root) return false;
    {
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        m_ownCommand = root.get();
        const HRESULT hr = m_services.viewController->ProcessCommand(root.get(), CViewController::kModeNormal);
        // Cleared before root is destroyed on return, or the member would be left dangling.
        m_ownCommand = nullptr;
        QApplication::restoreOverrideCursor();
        if (hr != S_OK) {
            ShowMessage(kCommandFailedText, MB_OK | MB_ICONERROR);
            setFocus();
            return false;
        }
    }
    // ReportResults empties its value after a partial success; the parameter list is not taken
    // from it, so a throwaway is passed.
    VARIANT unused;
    return ReportResults(*root, expected, unused);
}
