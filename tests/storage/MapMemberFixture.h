// What the map member tests need: panels with working folders and the same
// page lists, the storage's real archive transport registered as the
// panels' archive host (counting the files stored per member), archives
// made by the test, and the XML transport's text of a tree and tree of a
// text.
#pragma once

#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyDictionary.h"
#include "model/hosts/ITextTransport.h"
#include "model/panel/CQ7Panel.h"
#include "storage/CPanelArchiveHost.h"
#include "storage/CTransportController.h"
#include "storage/CTransportDocument.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace MapMember {

// The real host, counting the imports of each member.
class CountingArchiveHost : public CPanelArchiveHost {
public:
    using CPanelArchiveHost::CPanelArchiveHost;
    HRESULT ImportFile(const std::string& path, std::int32_t key, const std::string& member,
                       bool refreshIfNewer) override
    {
        ++imports[member];
        return CPanelArchiveHost::ImportFile(path, key, member, refreshIfNewer);
    }
    std::map<std::string, int> imports;
};

// The pages every panel of these tests lists.
struct ListedPage {
    std::int32_t id;
    const char* name;
};
inline const ListedPage kListedPages[] = {{1, "Main"}, {2, "Lights"}, {502, "Menu"}, {503, "Clock"}};

class MapMemberFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitializePropertyDictionary();
        SetPanelArchiveHost(&host);
    }
    void TearDown() override
    {
        panels.clear();
        SetPanelArchiveHost(nullptr);
        TerminatePropertyDictionary();
    }

    // A panel with its own working folders and the listed pages.
    CQ7Panel& NewPanel()
    {
        auto panel = std::make_unique<CQ7Panel>(nullptr);
        EXPECT_EQ(S_OK, panel->SetPanelID(VARIANT::I4(static_cast<std::int32_t>(100 + panels.size()))));
        EXPECT_EQ(S_OK, panel->CreateWorkingFolders());
        for (const ListedPage& page : kListedPages) {
            auto entry = std::make_unique<CPageFileList>();
            entry->SetName(VARIANT::Bstr(page.name));
            entry->SetFile(VARIANT::Bstr(std::string(page.name) + ".xml"));
            entry->SetPageID(page.id);
            const bool popup = page.id >= CQ7Panel::kFirstPopupPageID;
            if (popup) entry->SetPopupType(VARIANT::I2(1));
            EXPECT_EQ(S_OK, popup ? panel->AddPopupPageFileEntry(&entry, page.id)
                                  : panel->AddPageFileEntry(&entry, page.id));
        }
        panels.push_back(std::move(panel));
        return *panels.back();
    }

    // An archive holding the files (member name -> content), made through
    // the controller; its path.
    std::string MakeArchive(const std::vector<std::pair<std::string, std::string>>& files)
    {
        const std::string path = tmp.File("made" + std::to_string(++archives) + ".zu5");
        const std::string staging = tmp.File("staging" + std::to_string(archives));
        EXPECT_EQ(0, ::mkdir(staging.c_str(), 0700));
        const CTransportDocument record(0, kArchiveKindContainer, path, kFormatKindXml);
        std::int32_t key = -1;
        EXPECT_EQ(S_OK, controller.RegisterDocument(&record, false, &key));
        for (const auto& [name, content] : files) {
            EXPECT_TRUE(RavlinTestSupport::WriteTextFile(staging + "/" + name, content));
            EXPECT_EQ(S_OK, controller.ImportFile(staging + "/" + name, key, name, nullptr)) << name;
        }
        if (files.empty()) {
            CQ7DataModelItem root(0x101);
            EXPECT_EQ(S_OK, controller.DoWrite(key, "prj.xma", &root, nullptr));
        }
        controller.CloseDocument(key);
        controller.UnregisterDocument(key);
        return path;
    }

    // Binds the panel to the archive for reading.
    void Bind(CQ7Panel& panel, const std::string& archive)
    {
        ASSERT_EQ(S_OK, panel.OpenArchive(kFormatKindXml, kArchiveKindContainer, archive, true));
        ASSERT_NE(panel.ArchiveHandle(), -1);
    }

    std::string Text(CQ7DataModelItem* tree)
    {
        VARIANT text;
        EXPECT_EQ(controller.FormatText(kTransportFormatXmlText, &text, tree, std::int32_t{0}), S_OK);
        return text.vt() == VT_BSTR ? text.bstrVal() : std::string();
    }
    std::unique_ptr<CQ7DataModelItem> Parse(const std::string& text)
    {
        std::unique_ptr<CQ7DataModelItem> tree;
        const VARIANT v = VARIANT::Bstr(text);
        EXPECT_EQ(controller.ParseText(&v, &tree, std::int32_t{0}), S_OK);
        return tree;
    }
    // A member of the sections' XML text.
    static std::string Member(const std::string& sections)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root>" + sections + "</root>";
    }
    // The member text the panel writes (marks and stores as a save would).
    std::string Written(CQ7Panel& panel)
    {
        CQ7DataModelItem root;
        EXPECT_EQ(S_OK, panel.WriteMapData(&root, 36, VARIANT_FALSE, 100, 100));
        return Text(&root);
    }

    RavlinTestSupport::ScopedTempFolder tmp;
    CTransportController controller;
    CountingArchiveHost host{controller};
    std::vector<std::unique_ptr<CQ7Panel>> panels;
    int archives = 0;
};

}  // namespace MapMember
