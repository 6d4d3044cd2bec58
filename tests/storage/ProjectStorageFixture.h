// Whole projects through the real storage: a document manager over a small
// support-files folder (one panel type, the version files and an application
// catalogue), the transport controller, the panel archive host and the
// project storage registered for the model, and projects built, saved,
// closed and opened through Execute. A project file is compared by its
// members: every member's text as the archive gives it back.
#pragma once

#include "PanelInfoFixture.h"

#include "model/button/CQ7Button.h"
#include "model/command/CommandTypes.h"
#include "model/core/CNotificationTarget.h"
#include "model/core/ModelNotification.h"
#include "model/core/PropertyIds.h"
#include "platform/file/CFileFaults.h"
#include "storage/CArchiveTransport.h"
#include "storage/CPanelArchiveHost.h"
#include "storage/CProjectStorage.h"
#include "storage/CTransportDocument.h"

#include <climits>
#include <cstdlib>
#include <dirent.h>

#include <algorithm>

#include <map>
#include <string>
#include <vector>

namespace ProjectStorageTest {

using MemberTexts = std::map<std::string, std::string>;

constexpr std::int32_t kPropPageNameId = 0x205;
constexpr std::int32_t kPropPopupNameId = 0x21F;
constexpr HRESULT kAlreadyOpen = MakeHResult(0xF0000829u);

// Records every progress text the document manager sends.
class ProgressRecorder : public CNotificationTarget {
public:
    std::int32_t Notify(ModelNotification* n) override
    {
        texts.push_back(n->text);
        seconds.push_back(n->secondPosition);
        return 0;
    }
    std::vector<std::string> texts;
    std::vector<std::int32_t> seconds;
};

class ProjectStorageFixture : public PanelInfo::PanelInfoFixture {
protected:
    void SetUp() override
    {
        PanelInfoFixture::SetUp();
        ASSERT_TRUE(RavlinTestSupport::WriteTextFile(support + "Q8Apps/Q8Apps.xma",
                                                     "<?xml version=\"1.0\"?>\n<apps><app>Clock</app></apps>\n"));
        SetPanelArchiveHost(&archiveHost);
        storage = std::make_unique<CProjectStorage>(*manager, controller);
        SetProjectStorage(storage.get());
        manager->SetTransport(&controller);
        projects = tmp.File("projects");
        ASSERT_EQ(0, ::mkdir(projects.c_str(), 0700));
        // Saved panels name their folder by its canonical path.
        char resolved[PATH_MAX];
        ASSERT_NE(nullptr, ::realpath(projects.c_str(), resolved));
        projects = resolved;
    }
    void TearDown() override
    {
        CFileFaults::Disarm();
        SetProjectStorage(nullptr);
        SetPanelArchiveHost(nullptr);
        manager.reset();
        storage.reset();
        PanelInfoFixture::TearDown();
    }

    // Runs one panel-level command; its own result when Execute succeeded.
    HRESULT PanelCommand(std::int32_t action, std::int32_t panelId, const std::string& path = std::string(),
                         std::int32_t* openedId = nullptr, const VARIANT* second = nullptr)
    {
        CQ8Command c;
        c.SetType(CT_Panel);
        c.SetAction(action);
        c.SetPanelID(panelId);
        c.SetUndoable(VARIANT_FALSE);
        if (!path.empty()) {
            VARIANT v = VARIANT::Bstr(path);
            c.SetDataItem(std::make_unique<CQ7DataModelItem>(kPropPanelFileName, &v));
        }
        if (second) c.SetSecondValueList(*second);
        const HRESULT hr = manager->Execute(&c);
        if (openedId) *openedId = c.PanelID();
        std::int32_t result = 0;
        c.GetResult(&result);
        return hr != S_OK ? hr : result;
    }

    // A file of that name in the projects folder.
    std::string Path(const std::string& name) { return projects + "/" + name; }

    // The project in that file, opened by the panel-open command; null when
    // it does not open.
    CQ7Panel* Open(const std::string& file)
    {
        std::int32_t id = 0;
        EXPECT_EQ(S_OK, PanelCommand(CA_Open, 0, file, &id));
        return Panel(id);
    }

    // A new project of the fixture's panel type.
    CQ7Panel* NewProject(const std::string& job = "Lobby")
    {
        CQ7Panel* panel = NewPanel();
        if (!panel) return nullptr;
        panel->SetPanelType(VARIANT::Bstr("Touch 7"));
        panel->SetScreenWidth(VARIANT::I2(800));
        panel->SetScreenHeight(VARIANT::I2(480));
        panel->SetJobName(VARIANT::Bstr(job));
        return panel;
    }

    // A page (popup page) made by its create command, with buttons.
    std::int32_t AddPage(CQ7Panel* panel, const std::string& name, std::int32_t buttons, bool popup = false)
    {
        CQ8Command c;
        c.SetType(popup ? CT_PopupPage : CT_Page);
        c.SetAction(CA_Create);
        c.SetPanelID(panel->GetPanelID());
        c.SetUndoable(VARIANT_FALSE);
        VARIANT v = VARIANT::Bstr(name);
        c.SetDataItem(std::make_unique<CQ7DataModelItem>(popup ? kPropPopupNameId : kPropPageNameId, &v));
        EXPECT_EQ(S_OK, manager->Execute(&c)) << name;
        const std::int32_t id = popup ? c.PopupPageID() : c.PageID();
        CQ7Page* page = nullptr;
        if (popup) {
            CQ7PopupPage* p = nullptr;
            panel->GetPopupPage(id, &p);
            page = p;
        } else {
            panel->GetPage(id, &page);
        }
        EXPECT_NE(nullptr, page) << name;
        if (popup && page) {
            page->CQ7DMBase::SetWidth(VARIANT::I2(720));
            page->CQ7DMBase::SetHeight(VARIANT::I2(440));
        }
        for (std::int32_t b = 1; page && b <= buttons; ++b) {
            auto button = std::make_unique<CQ7Button>(panel->ButtonServices());
            button->SetProperty(0x307, VARIANT::Bstr(name + " button " + std::to_string(b)));
            button->SetProperty(0x30a, VARIANT::I2(static_cast<std::int16_t>(10 * b % 700)));
            button->SetProperty(0x30b, VARIANT::I2(static_cast<std::int16_t>(7 * b % 400)));
            button->SetProperty(0x30c, VARIANT::I2(60));
            button->SetProperty(0x30d, VARIANT::I2(30));
            button->SetProperty(0x309, VARIANT::Bstr("described " + std::to_string(b)));
            EXPECT_EQ(S_OK, page->AddButton(&button, b, CQ7Page::kAddLoad)) << name << " " << b;
        }
        return id;
    }

    // The page of that name as the program reaches it when it is shown: read
    // from its member when it is not in memory yet; null when it cannot be.
    static CQ7Page* ShownPage(CQ7Panel* panel, const std::string& name)
    {
        CPageFileList* entry = nullptr;
        if (panel->FindPageFileEntry(name, &entry) != S_OK || !entry) return nullptr;
        CQ8Command show;
        show.SetType(CT_Page);
        show.SetPageID(entry->EntryPageID());
        if (panel->ResolveReference(&show) != S_OK) return nullptr;
        CQ7Page* page = nullptr;
        panel->GetPage(entry->EntryPageID(), &page);
        return page;
    }

    std::vector<CQ7Panel*> OpenPanels()
    {
        std::vector<CQ7Panel*> open;
        for (std::int32_t id = 1; id <= 65535 && static_cast<std::int32_t>(open.size()) < manager->GetPanelCount();
             ++id)
            if (CQ7Panel* panel = Panel(id)) open.push_back(panel);
        return open;
    }

    CQ7Panel* Panel(std::int32_t id)
    {
        IDocumentPanel* found = nullptr;
        return manager->FindPanel(id, &found) == S_OK ? dynamic_cast<CQ7Panel*>(found) : nullptr;
    }

    // The members of a project file and their texts; empty when it cannot be
    // opened. Read through a controller of its own, after the open panels let
    // go of their files (they open them again when next used).
    MemberTexts Members(const std::string& path)
    {
        for (CQ7Panel* open : OpenPanels())
            if (open->ArchiveHandle() != -1) controller.CloseDocument(open->ArchiveHandle());
        MemberTexts texts;
        CTransportController reader;
        const CTransportDocument record(0, kArchiveKindContainer, path, kFormatKindXml);
        std::int32_t key = -1;
        if (reader.RegisterDocument(&record, true, &key) != S_OK) {
            if (key != -1) reader.UnregisterDocument(key);
            return texts;
        }
        std::vector<CArchiveListEntry> list;
        reader.ListMembers(key, "*", &list);
        CArchiveTransport* archive = reader.GetDocumentTransport(key);
        const CTransportDocument registered(key, kArchiveKindContainer, path, kFormatKindXml);
        for (const CArchiveListEntry& entry : list) {
            VARIANT text;
            if (archive->ReadMember(&registered, entry.m_name, &text, nullptr) == S_OK) texts[entry.m_name] = text.bstrVal();
            else texts[entry.m_name] = "<unreadable>";
        }
        reader.UnregisterDocument(key);
        return texts;
    }

    // The panel as it would be written: its information member and every
    // page and popup page (each loaded first).
    MemberTexts Written(CQ7Panel* panel)
    {
        MemberTexts texts;
        panel->DemandLoadPages();
        texts["prj"] = Member(*panel, 1);
        std::vector<CPageFileList> entries;
        panel->GetPageFileEntries(&entries);
        for (const CPageFileList& entry : entries) {
            CQ7Page* page = nullptr;
            panel->GetPage(entry.EntryPageID(), &page);
            CQ7DataModelItem root;
            if (page) page->WritePageData(&root, 2, 1, 1, 0, 0, 0);
            texts["page " + entry.EntryName()] = page ? Text(&root) : "<missing>";
        }
        for (const std::int32_t number : panel->Palettes().Numbers()) {
            CQ7DataModelItem root;
            panel->WritePaletteData(number, &root);
            texts["palette " + std::to_string(number)] = Text(&root);
        }
        if (panel->HasExternalButtons()) {
            CQ7DataModelItem root;
            panel->WriteExternalButtons(&root, 0, 0, 0);
            texts["external"] = Text(&root);
        }
        panel->GetPopupPageFileEntries(&entries, VARIANT_FALSE, VARIANT_FALSE);
        for (const CPageFileList& entry : entries) {
            CQ7PopupPage* popup = nullptr;
            panel->GetPopupPage(entry.EntryPageID(), &popup);
            CQ7DataModelItem root;
            if (popup) popup->WritePopupPageData(&root, 2, 1, 1, 0, 0);
            texts["popup " + entry.EntryName()] = popup ? Text(&root) : "<missing>";
        }
        return texts;
    }

    // The members of two files of one project as written under different
    // file names: the panel member's file name is left out.
    MemberTexts MembersBesideName(const std::string& path)
    {
        MemberTexts texts = Members(path);
        if (texts.count("prj.xma")) {
            std::string& prj = texts["prj.xma"];
            const std::size_t from = prj.find("<fileName>");
            const std::size_t to = prj.find("</fileName>");
            if (from != std::string::npos && to != std::string::npos) prj.erase(from, to - from);
        }
        return texts;
    }

    // The names in the folder, hidden ones included.
    static std::vector<std::string> FolderEntries(const std::string& folder)
    {
        std::vector<std::string> names;
        if (DIR* dir = ::opendir(folder.c_str())) {
            while (const dirent* e = ::readdir(dir)) {
                const std::string name = e->d_name;
                if (name != "." && name != "..") names.push_back(name);
            }
            ::closedir(dir);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // The lowest key a new registration gets: 3 when none is left over.
    std::int32_t NextFreeKey()
    {
        const CTransportDocument record(0, kArchiveKindPlainFiles, "", kFormatKindXml);
        std::int32_t key = -1;
        controller.RegisterDocument(&record, false, &key);
        controller.UnregisterDocument(key);
        return key;
    }

    CPanelArchiveHost archiveHost{controller};
    std::unique_ptr<CProjectStorage> storage;
    std::string projects;
};

}  // namespace ProjectStorageTest
