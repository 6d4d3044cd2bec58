// Whole projects: opening a project of 200 pages of 50 buttons and 100
// image members (the panel, then every page) and saving it in place, each
// against the same members through the archive and the XML transport alone
// (no model objects: the trees are parsed and dropped, or written from trees
// made once). The save side of the transport does the same file work as the
// project save: a copy of the archive beside it, the members written into
// the copy, flushed and renamed over the file. The bytes-only figures copy
// (and read) the archive file without touching a member. Growth: the
// per-page cost of opening and saving at 200 pages against 50. First, a
// project of 500 pages of 50 buttons opened and saved against libxml2
// reading and dumping the same members, with the archive and XML share
// beside it (what the model adds is the rest). All sides
// run in interleaved rounds (BenchRounds.h), on the wall clock (the disk
// takes part, the open checks the page members on a few threads, and the
// pages read in one go are parsed ahead on two more).
// "--profile=open" or "--profile=save" runs only that side of the 500-page
// project, for a profiler, with its processor time; "--keep=PATH" then keeps
// the saved project to compare the bytes of two builds.
#include "BenchRounds.h"

#include "model/button/CQ7Button.h"
#include "model/command/Q8Command.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyDictionary.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/panel/CQ7Panel.h"
#include "platform/file/CAtomicFile.h"
#include "platform/settings/CSettingsStore.h"
#include "storage/CArchiveTransport.h"
#include "storage/CPanelArchiveHost.h"
#include "storage/CProjectStorage.h"
#include "storage/CSystemFileHost.h"
#include "storage/CTransportController.h"
#include "storage/CTransportDocument.h"

#include "storage/xml/CXmlTransport.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

double Seconds(Clock::time_point from)
{
    return std::chrono::duration<double>(Clock::now() - from).count();
}

// A support-files folder, a document manager and the storage over one
// transport controller, registered for the model while it lives.
class BenchEnvironment {
public:
    BenchEnvironment()
    {
        char folder[] = "/tmp/rvl5-projbench-XXXXXX";
        m_root = ::mkdtemp(folder) ? folder : "/tmp";
        const std::string support = m_root + "/support/";
        for (const char* sub : {"", "PPFs", "__system", "__system/graphics", "Q8Apps"})
            ::mkdir((support + sub).c_str(), 0700);
        WriteFile(support + "PPFs/PPF.xml",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ppfRoot><panelEntry><type>Touch 7</type>"
                  "<deviceClass>panel</deviceClass><resolution><resolutionEntry><width>800</width>"
                  "<height>480</height></resolutionEntry></resolution></panelEntry></ppfRoot>\n");
        WriteFile(support + "__system/graphics/version.xma", "<version>3</version>");
        WriteFile(support + "Q8Apps/version.xma", "<version>12</version>");
        WriteFile(support + "Q8Apps/Q8Apps.xma", "<?xml version=\"1.0\"?>\n<apps><app>Clock</app></apps>\n");
        m_store = std::make_unique<CSettingsStore>(m_root + "/settings");
        m_store->SetText(SettingsHive::LocalMachine, CQ7DMPreferences::kSupportFilesKey, "Path", support);
        m_manager = std::make_unique<CQ7DocManager>(*m_store);
        m_manager->SetSystemFileHost(&m_systemFiles);
        m_manager->ReadPanelProductFiles(VARIANT::Bstr(support + "PPFs/PPF.xml"));
        m_manager->SetTransport(&m_controller);
        SetPanelArchiveHost(&m_archiveHost);
        m_storage = std::make_unique<CProjectStorage>(*m_manager, m_controller);
        SetProjectStorage(m_storage.get());
    }
    ~BenchEnvironment()
    {
        SetProjectStorage(nullptr);
        SetPanelArchiveHost(nullptr);
        m_manager.reset();
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
    BenchEnvironment(const BenchEnvironment&) = delete;
    BenchEnvironment& operator=(const BenchEnvironment&) = delete;

    std::string m_root;
    std::unique_ptr<CSettingsStore> m_store;
    CTransportController m_controller;
    CSystemFileHost m_systemFiles{m_controller};
    CPanelArchiveHost m_archiveHost{m_controller};
    std::unique_ptr<CQ7DocManager> m_manager;
    std::unique_ptr<CProjectStorage> m_storage;
};

// One project of the given size in two files: one to open, one to save in
// place (kept open with every page in memory).
class ProjectBench {
public:
    ProjectBench(BenchEnvironment& environment, int pages)
        : m_pages(pages), m_root(environment.m_root + "/p" + std::to_string(pages) + "-" + std::to_string(++s_made)),
          m_controller(environment.m_controller), m_manager(environment.m_manager),
          m_storage(environment.m_storage)
    {
        std::filesystem::create_directory(m_root);
        m_openFile = m_root + "/open.ZU5";
        m_saveFile = m_root + "/save.ZU5";
        CQ7Panel* panel = Build();
        m_storage->WriteProjectWithTemplate(VARIANT::Bstr(m_openFile), panel, 0, 0);
        Close(panel);
        AddImages(m_openFile);
        std::filesystem::copy_file(m_openFile, m_saveFile);

        // The members the transport sides read and write: every member the
        // model's save writes, parsed from a saved file (the catalogue is a
        // plain file copied in, the images are carried over by the copy).
        m_saved = Open(m_saveFile);
        m_saved->DemandLoadPages();
        m_storage->WriteProjectWithTemplate(VARIANT::Bstr(m_saveFile), m_saved, 0, 0);
        m_storage->SuspendArchive(m_saved);
        const CTransportDocument record(0, kArchiveKindContainer, m_saveFile, kFormatKindXml);
        std::int32_t key = -1;
        m_controller.RegisterDocument(&record, true, &key);
        std::vector<CArchiveListEntry> members;
        m_controller.ListMembers(key, "*.xm?", &members);
        for (const CArchiveListEntry& member : members) {
            if (member.m_name == "Q8Apps.xma") continue;
            std::unique_ptr<CQ7DataModelItem> tree;
            if (m_controller.DoOpenAndParse(key, member.m_name, &tree, nullptr) != S_OK || !tree) continue;
            m_trees.emplace_back(member.m_name, std::move(tree));
            m_members.push_back(member.m_name);
        }
        m_controller.UnregisterDocument(key);
        m_storage->ReopenArchive(m_saved);
        m_catalogue = environment.m_root + "/support/Q8Apps/Q8Apps.xma";
    }
    ~ProjectBench() { Close(m_saved); }
    static inline int s_made = 0;
    ProjectBench(const ProjectBench&) = delete;
    ProjectBench& operator=(const ProjectBench&) = delete;

    int Pages() const { return m_pages; }

    // Opens the project and reads every page; seconds.
    double ModelOpen()
    {
        const auto start = Clock::now();
        CQ7Panel* panel = Open(m_openFile);
        panel->DemandLoadPages();
        const double took = Seconds(start);
        Close(panel);
        return took;
    }

    // The open as it is: the panel, and every page member checked (not
    // built; pages are read when first needed); seconds.
    double CheckedOpen()
    {
        const auto start = Clock::now();
        CQ7Panel* panel = Open(m_openFile);
        const double took = Seconds(start);
        Close(panel);
        return took;
    }

    // The panel alone (its map and fonts), no page looked at; seconds.
    double PanelOnlyOpen()
    {
        const auto start = Clock::now();
        CQ7Panel* panel = nullptr;
        m_storage->ReadPanel(VARIANT::Bstr(m_openFile), &panel, VARIANT_TRUE);
        const double took = Seconds(start);
        Close(panel);
        return took;
    }

    // Parses the same members through the transport alone; seconds.
    double TransportOpen()
    {
        const auto start = Clock::now();
        const CTransportDocument record(0, kArchiveKindContainer, m_openFile, kFormatKindXml);
        std::int32_t key = -1;
        m_controller.RegisterDocument(&record, true, &key);
        std::unique_ptr<CQ7DataModelItem> tree;
        for (const std::string& member : m_members) m_controller.DoOpenAndParse(key, member, &tree, nullptr);
        m_controller.UnregisterDocument(key);
        return Seconds(start);
    }

    // Saves the open project (every page in memory) in place; seconds.
    double ModelSave()
    {
        const auto start = Clock::now();
        m_storage->WriteProjectWithTemplate(VARIANT::Bstr(m_saveFile), m_saved, 0, 0);
        return Seconds(start);
    }

    // The same file work and member writes without the model; seconds.
    double TransportSave()
    {
        const auto start = Clock::now();
        m_storage->SuspendArchive(m_saved);
        CAtomicFile temporary;
        temporary.Open(m_saveFile, nullptr, 0600);
        CopyInto(m_saveFile, temporary.File());
        temporary.CloseForWriter();
        const CTransportDocument record(0, kArchiveKindContainer, temporary.TempPath(), kFormatKindXml);
        std::int32_t key = -1;
        m_controller.RegisterDocument(&record, false, &key);
        m_controller.OpenDocument(key, kArchiveAccessReadWrite, kArchiveShareNone);
        m_controller.BeginUpdate(key);
        for (auto& [member, tree] : m_trees) m_controller.DoWrite(key, member, tree.get(), nullptr);
        m_controller.ImportFile(m_catalogue, key, "Q8Apps.xma", nullptr);
        m_controller.EndUpdate(key);
        m_controller.UnregisterDocument(key);
        temporary.SetCommitMode(0644);
        temporary.Commit();
        const double took = Seconds(start);
        m_storage->ReopenArchive(m_saved);
        return took;
    }

    // The archive's bytes copied beside it and renamed over a spare file.
    double BytesCopy()
    {
        const std::string spare = m_root + "/spare.ZU5";
        const auto start = Clock::now();
        CAtomicFile temporary;
        temporary.Open(spare, nullptr, 0600);
        CopyInto(m_openFile, temporary.File());
        temporary.Commit();
        return Seconds(start);
    }

    // The archive's bytes read once.
    double BytesRead()
    {
        const auto start = Clock::now();
        CFile in;
        in.Open(m_openFile, CFile::modeRead | CFile::shareDenyNone);
        std::vector<char> buffer(1u << 20);
        std::size_t total = 0;
        while (const std::size_t n = in.Read(buffer.data(), buffer.size())) total += n;
        benchmark::DoNotOptimize(total);
        return Seconds(start);
    }

    const std::string& SaveFile() const { return m_saveFile; }
    std::uint64_t FileSize() const { return std::filesystem::file_size(m_openFile); }

    // The text of every XML member the open reads and the save writes.
    std::vector<std::string> MemberTexts() const
    {
        CXmlTransport transport;
        std::vector<std::string> texts;
        for (const auto& [member, tree] : m_trees) {
            CQ7DataModelItem copy(*tree);
            VARIANT text;
            if (transport.FormatText(&text, &copy, nullptr) == S_OK) texts.push_back(text.bstrVal());
        }
        return texts;
    }

private:
    static void CopyInto(const std::string& source, CFile& out)
    {
        CFile in;
        in.Open(source, CFile::modeRead | CFile::shareDenyNone);
        std::vector<char> buffer(1u << 20);
        while (const std::size_t n = in.Read(buffer.data(), buffer.size())) out.Write(buffer.data(), n);
    }

    CQ7Panel* Build()
    {
        CQ8Command create;
        create.SetType(CT_Panel);
        create.SetAction(CA_Create);
        m_manager->Execute(&create);
        IDocumentPanel* found = nullptr;
        m_manager->FindPanel(create.PanelID(), &found);
        auto* panel = dynamic_cast<CQ7Panel*>(found);
        panel->SetPanelType(VARIANT::Bstr("Touch 7"));
        panel->SetScreenWidth(VARIANT::I2(800));
        panel->SetScreenHeight(VARIANT::I2(480));
        for (int p = 1; p <= m_pages; ++p) {
            CQ8Command page;
            page.SetType(CT_Page);
            page.SetAction(CA_Create);
            page.SetPanelID(panel->GetPanelID());
            page.SetUndoable(VARIANT_FALSE);
            VARIANT name = VARIANT::Bstr("Page " + std::to_string(p));
            page.SetDataItem(std::make_unique<CQ7DataModelItem>(0x205, &name));
            m_manager->Execute(&page);
            CQ7Page* made = nullptr;
            panel->GetPage(page.PageID(), &made);
            for (int b = 1; made && b <= 50; ++b) {
                auto button = std::make_unique<CQ7Button>(panel->ButtonServices());
                button->SetProperty(0x307, VARIANT::Bstr("Button " + std::to_string(b)));
                button->SetProperty(0x30a, VARIANT::I2(static_cast<std::int16_t>(12 * b % 700)));
                button->SetProperty(0x30b, VARIANT::I2(static_cast<std::int16_t>(8 * b % 400)));
                button->SetProperty(0x30c, VARIANT::I2(60));
                button->SetProperty(0x30d, VARIANT::I2(30));
                button->SetProperty(0x32b, VARIANT::I4(b));
                made->AddButton(&button, b, CQ7Page::kAddLoad);
            }
        }
        return panel;
    }

    // 100 image members of 16 KiB each, as resource files the saves carry over.
    void AddImages(const std::string& file)
    {
        const std::string folder = m_root + "/images";
        std::filesystem::create_directory(folder);
        const CTransportDocument record(0, kArchiveKindContainer, file, kFormatKindXml);
        std::int32_t key = -1;
        m_controller.RegisterDocument(&record, false, &key);
        std::string bytes(16384, '\0');
        for (int i = 0; i < 100; ++i) {
            for (std::size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<char>((k * 31 + i * 7) & 0xFF);
            const std::string image = folder + "/image" + std::to_string(i) + ".png";
            WriteFile(image, bytes);
            m_controller.ImportFile(image, key, "image" + std::to_string(i) + ".png", nullptr);
        }
        m_controller.UnregisterDocument(key);
    }

    CQ7Panel* Open(const std::string& file)
    {
        CQ8Command open;
        open.SetType(CT_Panel);
        open.SetAction(CA_Open);
        open.SetUndoable(VARIANT_FALSE);
        VARIANT path = VARIANT::Bstr(file);
        open.SetDataItem(std::make_unique<CQ7DataModelItem>(0x11f, &path));
        m_manager->Execute(&open);
        IDocumentPanel* found = nullptr;
        m_manager->FindPanel(open.PanelID(), &found);
        return dynamic_cast<CQ7Panel*>(found);
    }

    void Close(CQ7Panel* panel)
    {
        if (!panel) return;
        CQ8Command close;
        close.SetType(CT_Panel);
        close.SetAction(CA_Close);
        close.SetPanelID(panel->GetPanelID());
        close.SetUndoable(VARIANT_FALSE);
        m_manager->Execute(&close);
    }

    int m_pages;
    std::string m_root;
    CTransportController& m_controller;
    std::unique_ptr<CQ7DocManager>& m_manager;
    std::unique_ptr<CProjectStorage>& m_storage;
    std::string m_openFile;
    std::string m_saveFile;
    CQ7Panel* m_saved = nullptr;
    std::vector<std::pair<std::string, std::unique_ptr<CQ7DataModelItem>>> m_trees;
    std::vector<std::string> m_members;
    std::string m_catalogue;
};

// libxml2 reading each member into its tree (freed), and dumping each
// member's tree, summed over the members; seconds.
double LibxmlReadAll(const std::vector<std::string>& texts)
{
    const auto start = Clock::now();
    for (const std::string& t : texts) {
        xmlDocPtr d = xmlReadMemory(t.data(), static_cast<int>(t.size()), "member", nullptr, 0);
        benchmark::DoNotOptimize(d);
        xmlFreeDoc(d);
    }
    return Seconds(start);
}

double LibxmlDumpAll(const std::vector<xmlDocPtr>& documents)
{
    const auto start = Clock::now();
    for (xmlDocPtr d : documents) {
        xmlChar* out = nullptr;
        int size = 0;
        xmlDocDumpMemory(d, &out, &size);
        benchmark::DoNotOptimize(out);
        xmlFree(out);
    }
    return Seconds(start);
}

// The whole project of 500 pages x 50 buttons opened (panel and every page)
// and saved in place, against libxml2 reading and dumping the same members.
void PrintLibxmlFigures(BenchEnvironment& environment)
{
    ProjectBench large(environment, 500);
    const std::vector<std::string> texts = large.MemberTexts();
    std::vector<xmlDocPtr> documents;
    std::size_t bytes = 0;
    for (const std::string& t : texts) {
        documents.push_back(xmlReadMemory(t.data(), static_cast<int>(t.size()), "member", nullptr, 0));
        bytes += t.size();
    }
    std::printf("Project of 500 pages x 50 buttons (%zu XML members, %.1f MiB of XML), ms per operation:\n",
                texts.size(), static_cast<double>(bytes) / (1024.0 * 1024.0));
    CBenchRounds rounds;
    auto ms = [](double s) { return s * 1000.0; };
    const std::size_t open = rounds.AddSide("open: panel and every page", [&] { return ms(large.ModelOpen()); });
    const std::size_t checked =
        rounds.AddSide("open: panel, every page member checked", [&] { return ms(large.CheckedOpen()); });
    const std::size_t panelOnly =
        rounds.AddSide("open: panel alone, no page looked at", [&] { return ms(large.PanelOnlyOpen()); });
    const std::size_t read = rounds.AddSide("libxml2 read of the members", [&] { return ms(LibxmlReadAll(texts)); });
    const std::size_t save = rounds.AddSide("save in place", [&] { return ms(large.ModelSave()); });
    const std::size_t dump = rounds.AddSide("libxml2 dump of the members", [&] { return ms(LibxmlDumpAll(documents)); });
    // The storage's own share: the same members through the archive and the
    // XML transport, no model objects.
    const std::size_t open0 = rounds.AddSide("open: archive + XML alone", [&] { return ms(large.TransportOpen()); });
    const std::size_t save0 = rounds.AddSide("save: archive + XML alone", [&] { return ms(large.TransportSave()); });
    rounds.Run(5);
    for (std::size_t side : {open, checked, panelOnly, read, open0, save, dump, save0}) rounds.PrintSide(side, "ms");
    rounds.PrintRatioAtMost(open, read, 1.3);
    rounds.PrintRatio(open0, read);
    rounds.PrintRatio(save0, dump);
    // What naming every damaged member at open costs: checking each member
    // against building every page, both over the open of the panel alone.
    rounds.PrintRatio(checked, panelOnly);
    rounds.PrintRatio(open, panelOnly);
    rounds.PrintRatio(open, checked);
    rounds.PrintRatioAtMost(save, dump, 1.3);
    for (xmlDocPtr d : documents) xmlFreeDoc(d);
}

void PrintFigures()
{
    InitializePropertyDictionary();
    BenchEnvironment environment;
    PrintLibxmlFigures(environment);
    {
        ProjectBench large(environment, 200);
        std::printf("Project of 200 pages x 50 buttons and 100 images (%.1f MiB), ms per operation:\n",
                    static_cast<double>(large.FileSize()) / (1024.0 * 1024.0));
        CBenchRounds rounds;
        auto ms = [](double s) { return s * 1000.0; };
        const std::size_t open = rounds.AddSide("open: panel and every page", [&] { return ms(large.ModelOpen()); });
        const std::size_t open0 = rounds.AddSide("open: archive + XML alone", [&] { return ms(large.TransportOpen()); });
        const std::size_t save = rounds.AddSide("save in place", [&] { return ms(large.ModelSave()); });
        const std::size_t save0 = rounds.AddSide("save: archive + XML alone", [&] { return ms(large.TransportSave()); });
        const std::size_t copy = rounds.AddSide("bytes only: atomic copy", [&] { return ms(large.BytesCopy()); });
        const std::size_t read = rounds.AddSide("bytes only: read", [&] { return ms(large.BytesRead()); });
        rounds.Run(7);
        for (std::size_t side : {open, open0, save, save0, copy, read}) rounds.PrintSide(side, "ms");
        rounds.PrintRatioAtMost(open, open0, 1.5);
        rounds.PrintRatioAtMost(save, save0, 1.5);
    }
    {
        ProjectBench small(environment, 50);
        ProjectBench large(environment, 200);
        std::printf("Growth, ms per page:\n");
        CBenchRounds rounds;
        auto perPage = [](double s, const ProjectBench& b) { return s * 1000.0 / b.Pages(); };
        const std::size_t open50 = rounds.AddSide("open at 50 pages", [&] { return perPage(small.ModelOpen(), small); });
        const std::size_t open200 = rounds.AddSide("open at 200 pages", [&] { return perPage(large.ModelOpen(), large); });
        const std::size_t save50 = rounds.AddSide("save at 50 pages", [&] { return perPage(small.ModelSave(), small); });
        const std::size_t save200 = rounds.AddSide("save at 200 pages", [&] { return perPage(large.ModelSave(), large); });
        rounds.Run(7);
        for (std::size_t side : {open50, open200, save50, save200}) rounds.PrintSide(side, "ms/page");
        rounds.PrintRatioAtMost(open200, open50, 1.3);
        rounds.PrintRatioAtMost(save200, save50, 1.3);
    }
    TerminatePropertyDictionary();
}

void BM_ProjectOpenAndSave(benchmark::State& state)
{
    InitializePropertyDictionary();
    {
        BenchEnvironment environment;
        ProjectBench bench(environment, 50);
        for (auto _ : state) {
            benchmark::DoNotOptimize(bench.ModelOpen());
            benchmark::DoNotOptimize(bench.ModelSave());
        }
    }
    TerminatePropertyDictionary();
}
BENCHMARK(BM_ProjectOpenAndSave)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

// For a profiler: "--profile=open" or "--profile=save" runs that side of the
// 500-page project over and over and prints nothing else.
bool RunProfile(int argc, char** argv)
{
    std::string side;
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]).rfind("--profile=", 0) == 0) side = std::string(argv[i]).substr(10);
    if (side.empty()) return false;
    InitializePropertyDictionary();
    {
        BenchEnvironment environment;
        ProjectBench large(environment, 500);
        double total = 0.0;
        const auto cpuStart = CBenchProcessClock::now();
        for (int i = 0; i < 20; ++i) total += side == "save" ? large.ModelSave() : large.ModelOpen();
        const double cpu = std::chrono::duration<double>(CBenchProcessClock::now() - cpuStart).count();
        std::printf("%s: %.1f ms per run, %.1f ms of processor time\n", side.c_str(), total * 1000.0 / 20,
                    cpu * 1000.0 / 20);
        // "--keep=PATH": the saved project's bytes, to compare the output of two builds.
        for (int i = 1; i < argc; ++i)
            if (std::string(argv[i]).rfind("--keep=", 0) == 0)
                std::filesystem::copy_file(large.SaveFile(), std::string(argv[i]).substr(7),
                                           std::filesystem::copy_options::overwrite_existing);
    }
    TerminatePropertyDictionary();
    return true;
}

int main(int argc, char** argv)
{
    if (RunProfile(argc, argv)) return 0;
    PrintFigures();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
