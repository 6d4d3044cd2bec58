// A project storage for the benchmarks: page members held as XML texts by
// member file name and read with the page reader through the transport, as
// demand loading reads them from a project.
#pragma once

#include "model/core/CQ7DataModelItem.h"
#include "model/hosts/IProjectStorage.h"
#include "model/panel/CQ7Panel.h"
#include "model/panel/CQ7PopupPage.h"
#include "storage/CTransportController.h"

#include <map>
#include <memory>
#include <string>

// Stands in for the project storage with pages kept in memory. A benchmark fills the map with XML
// texts, and ReadPageMember looks one up, parses it through the transport and builds a page from
// the tree. The object installs itself when constructed and leaves no storage installed when
// destroyed, so use one at a time and let the transport outlive it.
class CBenchPageStorage : public IProjectStorage {
public:
    explicit CBenchPageStorage(CTransportController& transport) : m_transport(transport) { SetProjectStorage(this); }
    ~CBenchPageStorage() override { SetProjectStorage(nullptr); }
    HRESULT ReadPanel(const VARIANT&, CQ7Panel**, VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT ReadProjectData(const VARIANT&) override { return S_OK; }
    HRESULT WriteProject(const VARIANT&, CQ7Panel*) override { return E_NOTIMPL; }
    HRESULT WriteProjectWithTemplate(const VARIANT&, CQ7Panel*, std::int32_t, std::int32_t) override
    {
        return E_NOTIMPL;
    }
    HRESULT CloseArchive(CQ7Panel*) override { return S_OK; }
    HRESULT SuspendArchive(CQ7Panel*) override { return S_OK; }
    HRESULT ReopenArchive(CQ7Panel*) override { return S_OK; }
    HRESULT ReadPageMember(CQ7Panel* panel, const std::string& name, const std::string& file,
                           std::unique_ptr<CQ7Page>* page) override
    {
        // The lookup goes by member file name; the page name only labels the page made below.
        const auto stored = members.find(file);
        if (stored == members.end()) return E_FAIL;
        std::unique_ptr<CQ7DataModelItem> tree;
        const VARIANT text = VARIANT::Bstr(stored->second);
        if (m_transport.ParseText(&text, &tree, nullptr) != S_OK || !tree) return E_FAIL;
        auto made = std::make_unique<CQ7Page>(panel);
        made->SetName(VARIANT::Bstr(name), VARIANT_FALSE);
        const HRESULT hr = made->ReadPageData(tree.get(), panel->ButtonServices(), 0, 0, 0, 0);
        // The output is assigned only after a full read, so on any failure the caller's pointer
        // keeps what it held.
        if (hr != S_OK) return hr;
        *page = std::move(made);
        return S_OK;
    }
    HRESULT ReadPopupPageMember(CQ7Panel*, const std::string&, const std::string&,
                                std::unique_ptr<CQ7PopupPage>*) override
    {
        return E_FAIL;
    }
    // Texts are parsed anew at each read, so a changed entry shows in the next page read.
    std::map<std::string, std::string> members;

private:
    CTransportController& m_transport;
};

