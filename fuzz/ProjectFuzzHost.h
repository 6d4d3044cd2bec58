// The program's project road without its windows, for the fuzz targets and
// the seed writer that open and save whole project files: a document
// manager over a small support-files folder (one panel type with external
// buttons at 800x480, the version files and an application catalogue), the transport controller, the
// system-file host, the panel archive host and the project storage
// registered for the model, as the application wires them at start-up. The
// host's folder is made with mkdtemp (0700, fresh name) in the temporary
// folder and goes with the object; its "projects" folder is where project
// files are written.
#pragma once

#include "model/button/CQ7Button.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyDictionary.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/hosts/IPanelArchiveHost.h"
#include "model/hosts/IProjectStorage.h"
#include "model/panel/CQ7Page.h"
#include "model/panel/CQ7Panel.h"
#include "model/panel/CQ7PopupPage.h"
#include "platform/settings/CSettingsStore.h"
#include "storage/CArchiveTransport.h"
#include "storage/CFSFile.h"
#include "storage/CPanelArchiveHost.h"
#include "storage/CProjectStorage.h"
#include "storage/CSystemFileHost.h"
#include "storage/CTransportController.h"
#include "storage/CTransportDocument.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

class ProjectFuzzHost {
public:
    static constexpr std::int32_t kPropPageNameId = 0x205;
    static constexpr std::int32_t kPropPopupNameId = 0x21F;

    // Aborts when the folder or the manager cannot be set up: nothing can
    // run without them.
    explicit ProjectFuzzHost(const std::string& folderPrefix) : m_root(MakeFolder(folderPrefix))
    {
        InitializePropertyDictionary();
        m_support = m_root + "/support/";
        for (const char* folder : {"", "PPFs", "__system", "__system/graphics", "Q8Apps"})
            if (::mkdir((m_support + folder).c_str(), 0700) != 0) std::abort();
        m_projects = m_root + "/projects";
        if (::mkdir(m_projects.c_str(), 0700) != 0) std::abort();
        WriteFile(m_support + "PPFs/PPF.xml",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<ppfRoot><includes><reservedCodeGroup><name>Panel Codes</name><file>reserved.xml</file>"
                  "</reservedCodeGroup></includes>"
                  "<panelEntry><type>Touch 7</type><deviceClass>panel</deviceClass>"
                  "<reservedCodeGroup>Panel Codes</reservedCodeGroup>"
                  "<resolution><resolutionEntry><width>800</width><height>480</height>"
                  "<externalButtons>keys480.xml</externalButtons></resolutionEntry>"
                  "<resolutionEntry><width>1024</width><height>600</height></resolutionEntry></resolution>"
                  "</panelEntry></ppfRoot>\n");
        // The external buttons of the 800x480 screen: two keys beside it.
        WriteFile(m_support + "PPFs/keys480.xml",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<root><externalButtons><page><pageID>0</pageID><name>Keys</name>"
                  "<left>40</left><top>20</top><width>880</width><height>520</height>"
                  "<button type=\"external\"><class>general</class><buttonID>1</buttonID><name>Key 1</name>"
                  "<left>4</left><top>40</top><width>30</width><height>20</height></button>"
                  "<button type=\"external\"><class>general</class><buttonID>2</buttonID><name>Key 2</name>"
                  "<left>4</left><top>80</top><width>30</width><height>20</height></button>"
                  "</page></externalButtons></root>\n");
        WriteFile(m_support + "PPFs/reserved.xml",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<ppfInclude><reservedChannels><reservedEntry><id>1</id><port>1</port><code>8</code>"
                  "<text>Power</text></reservedEntry></reservedChannels></ppfInclude>\n");
        WriteFile(m_support + "__system/graphics/version.xma", "<version>3</version>");
        WriteFile(m_support + "Q8Apps/version.xma", "<version>12</version>");
        WriteFile(m_support + "Q8Apps/Q8Apps.xma", "<?xml version=\"1.0\"?>\n<apps><app>Clock</app></apps>\n");
        m_store = std::make_unique<CSettingsStore>(m_root + "/settings");
        if (m_store->SetText(SettingsHive::LocalMachine, CQ7DMPreferences::kSupportFilesKey, "Path", m_support) !=
            S_OK)
            std::abort();
        m_systemFiles = std::make_unique<CSystemFileHost>(m_controller);
        m_manager = std::make_unique<CQ7DocManager>(*m_store);
        m_manager->SetSystemFileHost(m_systemFiles.get());
        if (m_manager->ReadPanelProductFiles(VARIANT::Bstr(m_support + "PPFs/PPF.xml")) != S_OK) std::abort();
        SetPanelArchiveHost(&m_archiveHost);
        m_storage = std::make_unique<CProjectStorage>(*m_manager, m_controller);
        SetProjectStorage(m_storage.get());
        m_manager->SetTransport(&m_controller);
        // Saved panels name their folder by its canonical path.
        char resolved[PATH_MAX];
        if (!::realpath(m_projects.c_str(), resolved)) std::abort();
        m_projects = resolved;
    }
    ProjectFuzzHost(const ProjectFuzzHost&) = delete;
    ProjectFuzzHost& operator=(const ProjectFuzzHost&) = delete;
    ~ProjectFuzzHost()
    {
        SetProjectStorage(nullptr);
        SetPanelArchiveHost(nullptr);
        m_manager.reset();
        m_storage.reset();
        TerminatePropertyDictionary();
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }
    const std::string& Root() const { return m_root; }

    CQ7DocManager& Manager() { return *m_manager; }
    CTransportController& Controller() { return m_controller; }
    // The folder project files are written in (canonical, no "/" at its end).
    const std::string& Projects() const { return m_projects; }
    std::string Path(const std::string& name) const { return m_projects + "/" + name; }

    // Runs one panel-level command; its own result when Execute succeeded.
    // The command's text (the reason of a failed open) goes to *text.
    HRESULT PanelCommand(std::int32_t action, std::int32_t panelId, const std::string& path = std::string(),
                         std::int32_t* openedId = nullptr, std::string* text = nullptr)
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
        const HRESULT hr = m_manager->Execute(&c);
        if (openedId) *openedId = c.PanelID();
        if (text) *text = c.Text();
        std::int32_t result = 0;
        c.GetResult(&result);
        return hr != S_OK ? hr : result;
    }

    CQ7Panel* Panel(std::int32_t id)
    {
        IDocumentPanel* found = nullptr;
        return id > 0 && m_manager->FindPanel(id, &found) == S_OK ? dynamic_cast<CQ7Panel*>(found) : nullptr;
    }

    // A new project of the host's panel type, made by the panel-create
    // command as File New makes it.
    CQ7Panel* NewProject(const std::string& job)
    {
        CQ8Command create;
        create.SetType(CT_Panel);
        create.SetAction(CA_Create);
        if (m_manager->Execute(&create) != S_OK) return nullptr;
        CQ7Panel* panel = Panel(create.PanelID());
        if (!panel) return nullptr;
        panel->SetPanelType(VARIANT::Bstr("Touch 7"));
        panel->SetScreenWidth(VARIANT::I2(800));
        panel->SetScreenHeight(VARIANT::I2(480));
        panel->SetJobName(VARIANT::Bstr(job));
        return panel;
    }

    // A page (popup page) made by its create command, with buttons of a few
    // kinds of text, place and size; its id, or 0.
    std::int32_t AddPage(CQ7Panel* panel, const std::string& name, std::int32_t buttons, bool popup = false)
    {
        CQ8Command c;
        c.SetType(popup ? CT_PopupPage : CT_Page);
        c.SetAction(CA_Create);
        c.SetPanelID(panel->GetPanelID());
        c.SetUndoable(VARIANT_FALSE);
        VARIANT v = VARIANT::Bstr(name);
        c.SetDataItem(std::make_unique<CQ7DataModelItem>(popup ? kPropPopupNameId : kPropPageNameId, &v));
        if (m_manager->Execute(&c) != S_OK) return 0;
        const std::int32_t id = popup ? c.PopupPageID() : c.PageID();
        CQ7Page* page = nullptr;
        if (popup) {
            CQ7PopupPage* p = nullptr;
            panel->GetPopupPage(id, &p);
            page = p;
        } else {
            panel->GetPage(id, &page);
        }
        if (!page) return 0;
        if (popup) {
            page->CQ7DMBase::SetWidth(VARIANT::I2(720));
            page->CQ7DMBase::SetHeight(VARIANT::I2(440));
        }
        for (std::int32_t b = 1; b <= buttons; ++b) {
            auto button = std::make_unique<CQ7Button>(panel->ButtonServices());
            button->SetProperty(0x307, VARIANT::Bstr(name + " button " + std::to_string(b)));
            button->SetProperty(0x30a, VARIANT::I2(static_cast<std::int16_t>(10 * b % 700)));
            button->SetProperty(0x30b, VARIANT::I2(static_cast<std::int16_t>(7 * b % 400)));
            button->SetProperty(0x30c, VARIANT::I2(60));
            button->SetProperty(0x30d, VARIANT::I2(30));
            button->SetProperty(0x309, VARIANT::Bstr("described " + std::to_string(b)));
            if (page->AddButton(&button, b, CQ7Page::kAddLoad) != S_OK) return 0;
        }
        return id;
    }

    // The XML text of a tree as the storage writes members; empty when it
    // cannot be formatted.
    std::string Text(CQ7DataModelItem* tree)
    {
        VARIANT text;
        if (m_controller.FormatText(kTransportFormatXmlText, &text, tree, std::int32_t{0}) != S_OK) return {};
        return text.vt() == VT_BSTR ? text.bstrVal() : std::string();
    }

    // The members of a project file and their texts as the archive gives
    // them back (unpacked and deciphered); empty when it cannot be opened.
    static std::vector<std::pair<std::string, std::string>> MemberTexts(const std::string& path)
    {
        std::vector<std::pair<std::string, std::string>> texts;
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
            if (archive && archive->ReadMember(&registered, entry.m_name, &text, nullptr) == S_OK &&
                text.vt() == VT_BSTR)
                texts.emplace_back(entry.m_name, text.bstrVal());
        }
        reader.UnregisterDocument(key);
        return texts;
    }

    // A copy of a project file whose XML members are stored as plain text
    // (the reader takes plain XML as such), so that a change of its bytes
    // reaches the members' parse; other members (images, sounds) are
    // copied as they are. False when it cannot be made.
    static bool WritePlainCopy(const std::string& from, const std::string& to)
    {
        const auto texts = MemberTexts(from);
        CFSFile source;
        CFileException error;
        if (texts.empty() || !source.Open(from, CFile::modeRead | CFile::shareDenyNone, &error)) return false;
        std::vector<const FSFileEntry*> entries;
        source.List("", entries);
        CFSFile archive;
        if (!archive.Open(to, CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive, &error)) return false;
        bool added = true;
        for (const FSFileEntry* entry : entries) {
            const std::string name = entry->name;
            const auto text = std::find_if(texts.begin(), texts.end(), [&](const auto& t) { return t.first == name; });
            std::unique_ptr<std::uint8_t[]> bytes;
            std::uint32_t length = 0;
            if (text != texts.end() && text->second.rfind("<?xml", 0) == 0) {
                added = archive.AddData(name, reinterpret_cast<const std::uint8_t*>(text->second.data()),
                                        text->second.size()) &&
                        added;
                continue;
            }
            try {
                source.ReadData(name, bytes, length);
            } catch (const CFileException&) {
                added = false;
                continue;
            }
            added = archive.AddData(name, bytes.get(), length) && added;
        }
        archive.Close();
        source.Close();
        return added;
    }

    static void WriteFile(const std::string& path, const std::string& bytes)
    {
        std::FILE* out = std::fopen(path.c_str(), "wb");
        if (!out) std::abort();
        const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
        if (std::fclose(out) != 0 || !written) std::abort();
    }

private:
    static std::string MakeFolder(const std::string& prefix)
    {
        const std::string base = std::filesystem::temp_directory_path().string() + "/" + prefix + "-XXXXXX";
        std::vector<char> templ(base.begin(), base.end());
        templ.push_back('\0');
        if (::mkdtemp(templ.data()) == nullptr) std::abort();
        return templ.data();
    }

    std::string m_root;
    std::string m_support;
    std::string m_projects;
    std::unique_ptr<CSettingsStore> m_store;
    CTransportController m_controller;
    std::unique_ptr<CSystemFileHost> m_systemFiles;
    std::unique_ptr<CQ7DocManager> m_manager;
    CPanelArchiveHost m_archiveHost{m_controller};
    std::unique_ptr<CProjectStorage> m_storage;
};
