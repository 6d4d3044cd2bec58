/*
 * Serves panels, pages, popup pages and support parts from the public fields of the test storage,
 * so a test decides each read by filling those fields first. ReadPanel has the document manager
 * create the panel and then stamps the configured values on it. The page readers build their
 * object locally and move it to the caller only on success, so a failed read leaves the caller's
 * pointer as it was. The two helpers at the end register list entries with a name and a member
 * file.
 */
#include "TestProjectStorage.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/command/Q8Command.h"
#include "model/hosts/ITextTransport.h"

namespace PanelTest {

HRESULT CTestProjectStorage::ReadPanel(const VARIANT& path, CQ7Panel** panel, VARIANT_BOOL)
{
    // A refused call is not counted, so panelReads and readPaths stay the same length.
    if (!manager || !panel || path.vt() != VT_BSTR) return E_INVALIDARG;
    ++panelReads;
    readPaths.push_back(path.bstrVal());
    // A reader makes its panel through a nested, not undoable create.
    CQ8Command create;
    create.SetType(CT_Panel);
    create.SetAction(CA_Create);
    create.SetUndoable(VARIANT_FALSE);
    // The nested flag is on for this one Execute and is cleared before the result is looked at, so
    // a failed create cannot leave the manager in nested mode.
    manager->SetNestedExecution(VARIANT_TRUE);
    HRESULT hr = manager->Execute(&create);
    manager->SetNestedExecution(VARIANT_FALSE);
    if (hr != S_OK) return hr;
    IDocumentPanel* made = nullptr;
    if (manager->FindPanel(create.PanelID(), &made) != S_OK) return E_FAIL;
    auto* opened = dynamic_cast<CQ7Panel*>(made);
    const std::string& text = path.bstrVal();
    // "proj/Main" splits into folder "proj/" and file "Main". Without a slash the search gives
    // npos, and npos + 1 wraps to 0: the folder is empty and the whole text is the file name.
    const std::size_t slash = text.find_last_of('/');
    opened->SetProjectFolder(text.substr(0, slash + 1));
    opened->SetFileName(VARIANT::Bstr(text.substr(slash + 1)));
    opened->SetFormatVersion(VARIANT::I2(formatVersion));
    opened->SetBuildStatusModValue(buildStatus);
    opened->SetArchiveHandle(archiveHandle);
    // Comes after the setters so that the callback can override any of the values above.
    if (afterRead) afterRead(opened);
    *panel = opened;
    // A failing readResult still comes with *panel set and the panel created in the manager.
    return readResult;
}

HRESULT CTestProjectStorage::ReadPageMember(CQ7Panel* panel, const std::string& pageName,
                                            const std::string& memberFile, std::unique_ptr<CQ7Page>* page)
{
    ++pageReads;
    if (broken.count(memberFile)) return E_FAIL;
    auto made = std::make_unique<CQ7Page>(panel);
    made->SetName(VARIANT::Bstr(pageName), VARIANT_FALSE);
    // A member without stored text is no failure: the page is handed back with just its name.
    if (const auto stored = memberTexts.find(memberFile); stored != memberTexts.end()) {
        std::unique_ptr<CQ7DataModelItem> tree;
        const VARIANT text = VARIANT::Bstr(stored->second);
        // E_ABORT marks text that could not be parsed, or a transport not set, as distinct from
        // the E_FAIL of a broken member.
        if (!transport || transport->ParseText(&text, &tree, 0) != S_OK || !tree) return E_ABORT;
        const HRESULT hr = made->ReadPageData(tree.get(), panel->ButtonServices(), 0, 0, 0, 0);
        if (hr != S_OK) return hr;
    }
    *page = std::move(made);
    return S_OK;
}

HRESULT CTestProjectStorage::ReadPopupPageMember(CQ7Panel* panel, const std::string& popupName,
                                                 const std::string& memberFile,
                                                 std::unique_ptr<CQ7PopupPage>* popupPage)
{
    ++pageReads;
    if (broken.count(memberFile)) return E_FAIL;
    auto made = std::make_unique<CQ7PopupPage>(panel);
    made->SetName(VARIANT::Bstr(popupName), VARIANT_FALSE);
    *popupPage = std::move(made);
    return S_OK;
}

HRESULT CTestProjectStorage::ReadProjectPart(CQ7Panel* panel, const std::string& memberName,
                                             std::unique_ptr<CQ7DataModelItem>* tree)
{
    if (!panel || !tree) return E_INVALIDARG;
    // Noted before the lookup, so names that then fail are listed too.
    partReads.push_back(memberName);
    const auto stored = partTexts.find(memberName);
    if (stored == partTexts.end() || broken.count(memberName)) return E_FAIL;
    const VARIANT text = VARIANT::Bstr(stored->second);
    if (!transport || transport->ParseText(&text, tree, 0) != S_OK || !*tree) return E_ABORT;
    return S_OK;
}

std::int32_t AddPageEntry(CQ7Panel& panel, const std::string& name, std::int32_t id)
{
    auto entry = std::make_unique<CPageFileList>(static_cast<std::int16_t>(-1));
    entry->SetName(VARIANT::Bstr(name));
    entry->SetFile(VARIANT::Bstr(name + ".xma"));
    // The raw pointer is taken first because the call gets the owning pointer by address; it is
    // read only after S_OK.
    CPageFileList* raw = entry.get();
    HRESULT hr = panel.AddPageFileEntry(&entry, id);
    return hr == S_OK ? raw->EntryPageID() : hr;
}

std::int32_t AddPopupEntry(CQ7Panel& panel, const std::string& name, std::int32_t type, std::int32_t id)
{
    auto entry = std::make_unique<CPageFileList>(static_cast<std::int16_t>(-1));
    entry->SetName(VARIANT::Bstr(name));
    entry->SetFile(VARIANT::Bstr(name + ".xma"));
    entry->SetPopupType(VARIANT::I2(static_cast<std::int16_t>(type)));
    CPageFileList* raw = entry.get();
    HRESULT hr = panel.AddPopupPageFileEntry(&entry, id);
    return hr == S_OK ? raw->EntryPageID() : hr;
}

}  // namespace PanelTest
