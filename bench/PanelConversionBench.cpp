// Convert and save a project of 200 pages of 100 buttons with 4 states and
// 200 images of 640 x 480 from 800 x 600 to 1024 x 768 with every scale
// option, against opening and saving the same project without conversion
// plus the same images loaded, resampled by CImagingLibrary::Resize and
// written (goal: at most 2 times). Both sides open the same file and write a
// file of their own, interleaved in rounds (BenchRounds.h), on the wall
// clock (the disk takes part).
#include "BenchRounds.h"

#include "model/button/CQ7Button.h"
#include "model/button/CQ7State.h"
#include "model/command/Q8Command.h"
#include "model/convert/CConversionRequest.h"
#include "model/convert/CPanelTypeConverter.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyDictionary.h"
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

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPages = 200, kButtons = 100, kStates = 4, kImages = 200;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

class Environment {
public:
    Environment()
    {
        char folder[] = "/tmp/rvl5-convbench-XXXXXX";
        m_root = ::mkdtemp(folder) ? folder : "/tmp";
        const std::string support = m_root + "/support/";
        for (const char* sub : {"", "PPFs", "__system", "__system/graphics", "Q8Apps"})
            ::mkdir((support + sub).c_str(), 0700);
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
    ~Environment()
    {
        SetPanelTypeConverter(nullptr);
        SetProjectStorage(nullptr);
        SetPanelArchiveHost(nullptr);
        m_manager.reset();
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

    HRESULT Run(CQ8Command& c)
    {
        c.SetUndoable(VARIANT_FALSE);
        const HRESULT hr = m_manager->Execute(&c);
        std::int32_t result = 0;
        c.GetResult(&result);
        return hr != S_OK ? hr : result;
    }
    CQ7Panel* Panel(std::int32_t id)
    {
        IDocumentPanel* found = nullptr;
        m_manager->FindPanel(id, &found);
        return dynamic_cast<CQ7Panel*>(found);
    }
    CQ7Panel* Open(const std::string& file)
    {
        CQ8Command open(CA_Open, CT_Panel, VARIANT::I4(kPropPanelFileName), VARIANT::Bstr(file), 0, 0, 0, 0, 0, 0, 0,
                        0, 0, 0, 0, 0);
        Run(open);
        return Panel(open.PanelID());
    }
    void Close(CQ7Panel* panel)
    {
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
    void Build(const std::string& file)
    {
        CQ8Command create(CA_Create, CT_Panel, VARIANT(), VARIANT(), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        Run(create);
        CQ7Panel* panel = Panel(create.PanelID());
        panel->SetPanelType(VARIANT::Bstr("Source 8"));
        panel->SetScreenWidth(VARIANT::I2(800));
        panel->SetScreenHeight(VARIANT::I2(600));
        panel->SetJobName(VARIANT::Bstr("Bench"));
        for (int p = 1; p <= kPages; ++p) {
            const std::string name = "P" + std::to_string(p);
            auto entry = std::make_unique<CPageFileList>(static_cast<std::int16_t>(-1));
            entry->SetName(VARIANT::Bstr(name));
            entry->SetFile(VARIANT::Bstr(name + ".xml"));
            CPageFileList* raw = entry.get();
            panel->AddPageFileEntry(&entry, 0);
            auto made = std::make_unique<CQ7Page>(panel);
            made->SetName(VARIANT::Bstr(name), VARIANT_FALSE);
            made->CQ7DMBase::SetWidth(VARIANT::I2(800));
            made->CQ7DMBase::SetHeight(VARIANT::I2(600));
            CQ7Page* page = made.get();
            panel->AddPage(&made, raw->EntryPageID());
            for (std::int32_t b = 1; b <= kButtons; ++b) {
                auto button = std::make_unique<CQ7Button>(panel->ButtonServices());
                CQ7Button* bt = button.get();
                page->AddButton(&button, b, CQ7Page::kAddLoad);
                bt->SetProperty(kPropButtonLeft, VARIANT::I2(static_cast<std::int16_t>(7 * b % 700)));
                bt->SetProperty(kPropButtonTop, VARIANT::I2(static_cast<std::int16_t>(5 * b % 500)));
                bt->SetProperty(kPropButtonWidth, VARIANT::I2(60));
                bt->SetProperty(kPropButtonHeight, VARIANT::I2(40));
                for (std::int32_t s = 1; s <= kStates; ++s) {
                    auto state = std::make_unique<CQ7State>(panel->ButtonServices());
                    if (bt->SetStateAt(s, state.get(), 1) == S_OK) state.release();
                }
            }
        }
        const std::string folder = panel->ResourceFolder();
        CImageBitmap bitmap;
        bitmap.Create(640, 480, 24);
        for (std::int32_t y = 0; y < 480; ++y)
            for (std::int32_t x = 0; x < 640 * 3; ++x) bitmap.Row(y)[x] = static_cast<std::uint8_t>((x * 7 + y) & 0xff);
        for (int i = 1; i <= kImages; ++i) {
            const std::string name = "image" + std::to_string(i) + ".png";
            CImagingLibrary::SaveFile(bitmap, folder + "/" + name, EImageFileFormat::Png, 9);
            m_imageNames.push_back(name);
            panel->ImageCollection()->InsertImage(CQ7Image(name, 640, 480, 1, 24, panel));
            panel->ImageCollection()->SetImageChanged(name, VARIANT_TRUE);
        }
        Save(panel, file);
        Close(panel);
    }

    std::string m_root;
    std::unique_ptr<CSettingsStore> m_store;
    CTransportController m_controller;
    CSystemFileHost m_systemFiles{m_controller};
    CPanelArchiveHost m_archiveHost{m_controller};
    std::unique_ptr<CQ7DocManager> m_manager;
    std::unique_ptr<CProjectStorage> m_storage;
    std::vector<std::string> m_imageNames;
};

void BM_ConvertAndSaveAgainstOpenSaveResize(benchmark::State& state)
{
    InitializePropertyDictionary();
    {
        Environment env;
        const std::string source = env.m_root + "/source.ZU5";
        env.Build(source);
        int round = 0;
        CBenchRounds rounds;
        const std::size_t convert = rounds.AddSide("convert and save", [&] {
            const std::string out = env.m_root + "/converted" + std::to_string(++round) + ".ZU5";
            const auto start = Clock::now();
            CQ7Panel* panel = env.Open(source);
            panel->DemandLoadPages();
            CConversionRequest r;
            r.fileName = out;
            r.panelType = "Wide 10";
            r.screenWidth = 1024;
            r.screenHeight = 768;
            CQ8Command c(CA_Convert, CT_Panel, VARIANT(), VARIANT(), panel->GetPanelID(), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                         0);
            c.SetDataItem(r.MakeChain());
            if (env.Run(c) != S_OK) std::fprintf(stderr, "conversion failed\n");
            const double took = Seconds(start);
            env.Close(panel);
            std::filesystem::remove(out);
            return took;
        });
        const std::size_t peer = rounds.AddSide("open, save and resize", [&] {
            const std::string out = env.m_root + "/saved" + std::to_string(++round) + ".ZU5";
            const auto start = Clock::now();
            CQ7Panel* panel = env.Open(source);
            panel->DemandLoadPages();
            env.Save(panel, out);
            const std::string folder = panel->ResourceFolder();
            for (const std::string& name : env.m_imageNames) {
                CImageBitmap bitmap;
                const std::string path = folder + "/" + name;
                CImagingLibrary::LoadFile(path, bitmap);
                CImagingLibrary::Resize(bitmap, 819, 614);
                CImagingLibrary::SaveFile(bitmap, path + ".out.png", EImageFileFormat::Png, 9);
            }
            const double took = Seconds(start);
            env.Close(panel);
            std::filesystem::remove(out);
            return took;
        });
        for (auto _ : state) rounds.Run(3);
        rounds.PrintSide(convert, "s");
        rounds.PrintSide(peer, "s");
        const CBenchRounds::Spread ratio = rounds.PrintRatioAtMost(convert, peer, 2.0);
        state.counters["convert_s"] = rounds.Of(convert).median;
        state.counters["peer_s"] = rounds.Of(peer).median;
        state.counters["ratio"] = ratio.median;
    }
    TerminatePropertyDictionary();
}
BENCHMARK(BM_ConvertAndSaveAgainstOpenSaveResize)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
