// A project for the conversion benchmarks: support files with two panel
// types ("Source 8", 800 x 600, and "Wide 10", 1024 x 768), the document
// manager and project storage on them, and Build, which makes and saves a
// project of the given pages of buttons with states and images of
// 640 x 480 in "Source 8".
#pragma once

#include "model/button/CQ7Button.h"
#include "model/button/CQ7State.h"
#include "model/command/Q8Command.h"
#include "model/convert/CPanelTypeConverter.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/hosts/IPanelTypeConverter.h"
#include "model/panel/CPageFileList.h"
#include "model/panel/CQ7Page.h"
#include "model/panel/CQ7Panel.h"
#include "model/resources/CQ7ColImageMap.h"
#include "model/resources/CQ7Image.h"
#include "platform/imaging/CImageBitmap.h"
#include "platform/imaging/CImagingLibrary.h"
#include "platform/settings/CSettingsStore.h"
#include "storage/CPanelArchiveHost.h"
#include "storage/CProjectStorage.h"
#include "storage/CSystemFileHost.h"
#include "storage/CTransportController.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

// Sets up a document environment in a temporary folder and drives it through commands. The
// constructor writes the support files, builds settings store, manager and storage on them, then
// installs the archive host and the storage through free functions, so keep one such object alive
// at a time. Build makes a panel in the model, saves it and closes it; Open brings it back from
// its file. Open, Close, Save and Build send their commands through Run, and Panel turns the id a
// command carries into the object.
class CBenchConversionProject {
public:
    CBenchConversionProject()
    {
        char folder[] = "/tmp/rvl5-convbench-XXXXXX";
        m_root = ::mkdtemp(folder) ? folder : "/tmp";
        const std::string support = m_root + "/support/";
        // mkdir makes one level at a time, so parents come first: the empty entry makes the
        // support folder itself, and __system precedes __system/graphics.
        for (const char* sub : {"", "PPFs", "__system", "__system/graphics", "Q8Apps"})
            ::mkdir((support + sub).c_str(), 0700);
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // on disk before ReadPanelProductFiles reads it below.
        std::ofstream(support + "PPFs/PPF.xml")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ppfRoot>"
               "<panelEntry><type>Source 8</type><deviceClass>panel</deviceClass><resolution>"
               "<resolutionEntry><width>800</width><height>600</height></resolutionEntry></resolution></panelEntry>"
               "<panelEntry><type>Wide 10</type><deviceClass>panel</deviceClass><resolution>"
               "<resolutionEntry><width>1024</width><height>768</height></resolutionEntry></resolution></panelEntry>"
               "</ppfRoot>\n";
        std::ofstream(support + "__system/graphics/version.xma") << "<version>3</version>";
        std::ofstream(support + "Q8Apps/version.xma") << "<version>12</version>";
        std::ofstream(support + "Q8Apps/Q8Apps.xma") << "<?xml version=\"1.0\"?>\n<apps><app>Clock</app></apps>\n";
        m_store = std::make_unique<CSettingsStore>(m_root + "/settings");
        // The support path goes into the settings before the manager is constructed on them, so it
        // is there whenever the manager first looks it up.
        m_store->SetText(SettingsHive::LocalMachine, CQ7DMPreferences::kSupportFilesKey, "Path", support);
        m_manager = std::make_unique<CQ7DocManager>(*m_store);
        m_manager->SetSystemFileHost(&m_systemFiles);
        m_manager->ReadPanelProductFiles(VARIANT::Bstr(support + "PPFs/PPF.xml"));
        m_manager->SetTransport(&m_controller);
        SetPanelArchiveHost(&m_archiveHost);
        m_storage = std::make_unique<CProjectStorage>(*m_manager, m_controller);
        SetProjectStorage(m_storage.get());
        CPanelTypeConverter::Register();
    }
    ~CBenchConversionProject()
    {
        // The installed pointers are taken back first, while the storage and the archive host they
        // point to still exist; the manager then goes before the folder its files are in.
        SetPanelTypeConverter(nullptr);
        SetProjectStorage(nullptr);
        SetPanelArchiveHost(nullptr);
        m_manager.reset();
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

    HRESULT Run(CQ8Command& c)
    {
        // Commands run here are marked not undoable. The caller's own command object is executed,
        // so ids can be read from it afterwards, as Open and Build do with PanelID.
        c.SetUndoable(VARIANT_FALSE);
        const HRESULT hr = m_manager->Execute(&c);
        std::int32_t result = 0;
        c.GetResult(&result);
        // Two outcomes become one: a value other than S_OK from Execute wins, otherwise the
        // command's own result counts. If GetResult writes nothing, the initial 0 stands, which is
        // S_OK.
        return hr != S_OK ? hr : result;
    }
    CQ7Panel* Panel(std::int32_t id)
    {
        IDocumentPanel* found = nullptr;
        m_manager->FindPanel(id, &found);
        // Null when no panel was found, since dynamic_cast of a null pointer gives null, and also
        // when the object is not a CQ7Panel. The caller does not own the result.
        return dynamic_cast<CQ7Panel*>(found);
    }
    CQ7Panel* Open(const std::string& file)
    {
        CQ8Command open(CA_Open, CT_Panel, VARIANT::I4(kPropPanelFileName), VARIANT::Bstr(file), 0, 0, 0, 0, 0, 0, 0,
                        0, 0, 0, 0, 0);
        // The result of the command is dropped; a caller learns of a failure only from the pointer
        // returned, so test it for null.
        Run(open);
        return Panel(open.PanelID());
    }
    void Close(CQ7Panel* panel)
    {
        // Null is accepted, so what Open returned can be passed on untested. Save has no such test
        // and needs a panel.
        if (!panel) return;
        CQ8Command close(CA_Close, CT_Panel, VARIANT(), VARIANT(), panel->GetPanelID(), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                         0);
        Run(close);
    }
    HRESULT Save(CQ7Panel* panel, const std::string& file)
    {
        CQ8Command save(CA_Save, CT_Panel, VARIANT::I4(kPropPanelFileName), VARIANT::Bstr(file), panel->GetPanelID(),
                        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        return Run(save);
    }

    // The project, built in memory and saved once.
    void Build(const std::string& file, int pages, int buttons, int states, int images)
    {
        CQ8Command create(CA_Create, CT_Panel, VARIANT(), VARIANT(), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        Run(create);
        CQ7Panel* panel = Panel(create.PanelID());
        // The type name must match an entry of the PPF.xml written by the constructor, and the
        // screen size below is the resolution given there for it.
        panel->SetPanelType(VARIANT::Bstr("Source 8"));
        panel->SetScreenWidth(VARIANT::I2(800));
        panel->SetScreenHeight(VARIANT::I2(600));
        panel->SetJobName(VARIANT::Bstr("Bench"));
        for (int p = 1; p <= pages; ++p) {
            const std::string name = "P" + std::to_string(p);
            auto entry = std::make_unique<CPageFileList>(static_cast<std::int16_t>(-1));
            entry->SetName(VARIANT::Bstr(name));
            entry->SetFile(VARIANT::Bstr(name + ".xml"));
            // The plain pointer is kept because the entry is handed over by the address of its
            // unique_ptr. The page is added below under this entry's id, which ties it to its
            // file.
            CPageFileList* raw = entry.get();
            panel->AddPageFileEntry(&entry, 0);
            auto made = std::make_unique<CQ7Page>(panel);
            made->SetName(VARIANT::Bstr(name), VARIANT_FALSE);
            // The qualified call runs the CQ7DMBase version, whatever CQ7Page itself declares
            // under that name.
            made->CQ7DMBase::SetWidth(VARIANT::I2(800));
            made->CQ7DMBase::SetHeight(VARIANT::I2(600));
            CQ7Page* page = made.get();
            panel->AddPage(&made, raw->EntryPageID());
            for (std::int32_t b = 1; b <= buttons; ++b) {
                auto button = std::make_unique<CQ7Button>(panel->ButtonServices());
                CQ7Button* bt = button.get();
                page->AddButton(&button, b, CQ7Page::kAddLoad);
                // Positions repeat after 100 buttons: button 1 is at 7, 5, button 99 at 693, 495,
                // button 100 at 0, 0, and button 101 lies on button 1 again. With 60 x 40 the
                // farthest edges are 753 and 535, inside 800 x 600.
                bt->SetProperty(kPropButtonLeft, VARIANT::I2(static_cast<std::int16_t>(7 * b % 700)));
                bt->SetProperty(kPropButtonTop, VARIANT::I2(static_cast<std::int16_t>(5 * b % 500)));
                bt->SetProperty(kPropButtonWidth, VARIANT::I2(60));
                bt->SetProperty(kPropButtonHeight, VARIANT::I2(40));
                for (std::int32_t s = 1; s <= states; ++s) {
                    auto state = std::make_unique<CQ7State>(panel->ButtonServices());
                    // SetStateAt takes a plain pointer, so ownership is given up only on S_OK; a
                    // state that was refused is freed here.
                    if (bt->SetStateAt(s, state.get(), 1) == S_OK) state.release();
                }
            }
        }
        const std::string folder = panel->ResourceFolder();
        CImageBitmap bitmap;
        bitmap.Create(640, 480, 24);
        // x counts bytes, three to a pixel, and the mask wraps the value: in row 0, byte 36 is 252
        // and byte 37 is 259 - 256 = 3. Every image gets these same pixels and differs by name
        // alone.
        for (std::int32_t y = 0; y < 480; ++y)
            for (std::int32_t x = 0; x < 640 * 3; ++x) bitmap.Row(y)[x] = static_cast<std::uint8_t>((x * 7 + y) & 0xff);
        for (int i = 1; i <= images; ++i) {
            const std::string name = "image" + std::to_string(i) + ".png";
            CImagingLibrary::SaveFile(bitmap, folder + "/" + name, EImageFileFormat::Png, 9);
            // The names pile up over repeated calls of Build on one object; nothing here clears
            // the list.
            m_imageNames.push_back(name);
            panel->ImageCollection()->InsertImage(CQ7Image(name, 640, 480, 1, 24, panel));
            panel->ImageCollection()->SetImageChanged(name, VARIANT_TRUE);
        }
        Save(panel, file);
        Close(panel);
    }

    std::string m_root;
    std::unique_ptr<CSettingsStore> m_store;
    // Declared before the two hosts because both are constructed on it, and before the manager,
    // which is given its address.
    CTransportController m_controller;
    CSystemFileHost m_systemFiles{m_controller};
    CPanelArchiveHost m_archiveHost{m_controller};
    std::unique_ptr<CQ7DocManager> m_manager;
    std::unique_ptr<CProjectStorage> m_storage;
    std::vector<std::string> m_imageNames;
};
