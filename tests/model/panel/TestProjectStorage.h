// A project storage for the panel and command tests: pages and popup pages
// "stored" by name are made on demand when the panel reads them, and every
// read and write is counted.
#pragma once

#include "model/hosts/IProjectStorage.h"
#include "model/panel/CQ7Panel.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CQ7DocManager;
class ITextTransport;

namespace PanelTest {

class CTestProjectStorage : public IProjectStorage {
public:
    CTestProjectStorage() { SetProjectStorage(this); }
    ~CTestProjectStorage() override { SetProjectStorage(nullptr); }

    HRESULT ReadPanel(const VARIANT& path, CQ7Panel** panel, VARIANT_BOOL fullRead) override;
    HRESULT ReadProjectData(const VARIANT&) override { return S_OK; }
    HRESULT WriteProject(const VARIANT&, CQ7Panel*) override
    {
        ++writes;
        return writeResult;
    }
    HRESULT WriteProjectWithTemplate(const VARIANT&, CQ7Panel*, std::int32_t, std::int32_t) override
    {
        ++writes;
        return writeResult;
    }
    HRESULT CloseArchive(CQ7Panel* panel) override
    {
        panel->SetArchiveHandle(-1);
        return S_OK;
    }
    HRESULT SuspendArchive(CQ7Panel* panel) override
    {
        events.push_back("suspend " + std::to_string(panel->ArchiveHandle()));
        return S_OK;
    }
    HRESULT ReopenArchive(CQ7Panel* panel) override
    {
        events.push_back("reopen " + std::to_string(panel->ArchiveHandle()));
        return S_OK;
    }
    HRESULT ReadPageMember(CQ7Panel* panel, const std::string& pageName, const std::string& memberFile,
                           std::unique_ptr<CQ7Page>* page) override;
    HRESULT ReadPopupPageMember(CQ7Panel* panel, const std::string& popupName, const std::string& memberFile,
                                std::unique_ptr<CQ7PopupPage>* popupPage) override;
    // Single members written: "page <target>" / "popup <target>".
    HRESULT WritePageMember(CQ7Panel*, const VARIANT& target, CQ7Page*, VARIANT_BOOL) override
    {
        memberWrites.push_back("page " + (target.vt() == VT_BSTR ? target.bstrVal() : std::string()));
        return writeResult;
    }
    HRESULT WritePopupPageMember(CQ7Panel*, const VARIANT& target, CQ7PopupPage*, VARIANT_BOOL) override
    {
        memberWrites.push_back("popup " + (target.vt() == VT_BSTR ? target.bstrVal() : std::string()));
        return writeResult;
    }
    std::vector<std::string> memberWrites;
    // Support-file members (external-button templates) held as item-tree
    // texts by name and parsed with the transport; a name not held, or one
    // in broken, fails to read. Every name asked for is listed.
    HRESULT ReadProjectPart(CQ7Panel* panel, const std::string& memberName,
                            std::unique_ptr<CQ7DataModelItem>* tree) override;
    std::map<std::string, std::string> partTexts;
    std::vector<std::string> partReads;

    // The archive suspensions and reopenings, in order.
    std::vector<std::string> events;
    // Paths ReadPanel was asked for, in order.
    std::vector<std::string> readPaths;
    int pageReads = 0;
    int writes = 0;
    HRESULT writeResult = S_OK;
    // Members that fail to read.
    std::set<std::string> broken;
    // The format version ReadPanel gives the panels it opens.
    std::int16_t formatVersion = 28;
    // The modifying build type of the projects ReadPanel opens.
    std::int16_t buildStatus = 4;
    HRESULT readResult = S_OK;
    // Runs on every panel ReadPanel opens, before it is handed back.
    std::function<void(CQ7Panel*)> afterRead;
    // The archive handle ReadPanel gives the panels it opens.
    std::int32_t archiveHandle = -1;
    int panelReads = 0;
    CQ7DocManager* manager = nullptr;
    // Page and popup-page members held as item-tree texts by member file
    // name; a member found here is read with the page readers (its buttons
    // and actions included), the others are made empty. Needs the transport.
    std::map<std::string, std::string> memberTexts;
    ITextTransport* transport = nullptr;
};

// Adds a page-list (popup-list) entry with that name and member file; the
// entry's id, or a failure code.
std::int32_t AddPageEntry(CQ7Panel& panel, const std::string& name, std::int32_t id = 0);
std::int32_t AddPopupEntry(CQ7Panel& panel, const std::string& name, std::int32_t type = 1, std::int32_t id = 0);

}  // namespace PanelTest
