// Fuzz target for the whole road of opening a project file as File Open
// takes it, and of saving it again: the input is a project file beside a
// project that is already open. It is probed, opened (the archive, the
// panel information, the map with its resources, the external buttons and
// the font list, every page and popup-page member checked), its power-up
// page shown, every page and popup page read; then it is saved in place
// once with a write of the file layer failing, once for good, closed and
// opened again from what the save wrote.
//
// Nothing may crash, hang or read outside a buffer. The entry returns
// nonzero when the road breaks a promise: a failed open that leaves a
// panel behind or names no reason; a page list beyond its limit; a holder
// whose buttons are not found under their own ids; a failing save that
// changes the file or reports success; a good save whose file does not
// open again or opens with other pages, buttons or members than the panel
// wrote (a page member that could not be read must be in the saved file;
// it may read there, the save's compaction having laid its blocks anew);
// a file made anywhere in the projects folder but the project file
// (a member name leading out of its folder); or the project that was open
// before changing or going.
//
// ProjectOpenFuzz::RunInput is also driven by the storage tests over
// mutated project files, without libFuzzer; LLVMFuzzerTestOneInput exists
// only in the libFuzzer build.
#include "fuzz/ProjectFuzzHost.h"
#include "model/core/CMemberDamage.h"
#include "platform/file/CFileFaults.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace ProjectOpenFuzz {

// What a failed step of one run was; empty when the run kept every promise.
using Broken = std::string;

constexpr HRESULT kResourcesMissing = CProjectStorage::kResourcesMissing;

inline std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return "<missing>";
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The names in a folder, hidden ones included.
inline std::vector<std::string> FolderEntries(const std::string& folder)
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

// Every button once, under its own id, within the limit.
inline bool HolderIsSound(CQ7Page& holder)
{
    const std::int32_t count = holder.ButtonCount();
    if (count < 0 || count > CQ7Page::kMaxButtons) return false;
    const auto buttons = holder.Buttons();
    if (static_cast<std::int32_t>(buttons.size()) != count) return false;
    std::set<CQ7Button*> seen;
    for (CQ7Button* button : buttons) {
        if (!button || !seen.insert(button).second) return false;
        CQ7Button* found = nullptr;
        if (holder.GetButton(button->ID(), &found) != S_OK || found != button) return false;
    }
    return true;
}

// The panel as it would be written, member by member: its information and
// map, every page and popup page (each read first), palettes and external
// buttons; damaged page members by name. Empty text for a holder that could not
// be read.
inline std::map<std::string, std::string> Written(ProjectFuzzHost& host, CQ7Panel* panel, Broken* broken)
{
    std::map<std::string, std::string> texts;
    panel->DemandLoadPages();
    {
        CQ7DataModelItem root;
        panel->WritePanelInfo(&root, 1);
        texts["prj"] = host.Text(&root);
    }
    {
        CQ7DataModelItem root;
        if (panel->WriteMapData(&root, 36, VARIANT_FALSE, 100, 100) == S_OK) texts["map"] = host.Text(&root);
    }
    std::int32_t pages = 0, popups = 0;
    panel->GetPageCount(&pages);
    panel->GetPopupPageCount(&popups);
    if (pages < 0 || pages > CQ7Panel::kMaxPages || popups < 0 || popups > CQ7Panel::kMaxPages)
        *broken = "a page list beyond its limit";
    std::vector<CPageFileList> entries;
    panel->GetPageFileEntries(&entries);
    for (const CPageFileList& entry : entries) {
        CQ7Page* page = nullptr;
        panel->GetPage(entry.EntryPageID(), &page);
        std::string& text = texts["page " + entry.EntryName()];
        if (!page) continue;
        if (!HolderIsSound(*page)) *broken = "page " + entry.EntryName() + " holds buttons not under their ids";
        CQ7DataModelItem root;
        page->WritePageData(&root, 2, 1, 1, 0, 0, 0);
        text = host.Text(&root);
    }
    panel->GetPopupPageFileEntries(&entries, VARIANT_FALSE, VARIANT_FALSE);
    for (const CPageFileList& entry : entries) {
        CQ7PopupPage* popup = nullptr;
        panel->GetPopupPage(entry.EntryPageID(), &popup);
        std::string& text = texts["popup " + entry.EntryName()];
        if (!popup) continue;
        if (!HolderIsSound(*popup)) *broken = "popup page " + entry.EntryName() + " holds buttons not under their ids";
        CQ7DataModelItem root;
        popup->WritePopupPageData(&root, 2, 1, 1, 0, 0);
        text = host.Text(&root);
    }
    for (const std::int32_t number : panel->Palettes().Numbers()) {
        CQ7DataModelItem root;
        panel->WritePaletteData(number, &root);
        texts["palette " + std::to_string(number)] = host.Text(&root);
    }
    if (panel->HasExternalButtons()) {
        CQ7DataModelItem root;
        panel->WriteExternalButtons(&root, 0, 0, 0);
        texts["external"] = host.Text(&root);
    }
    // A page member that could not be read is kept by the save as it stood,
    // so it is damaged again in the saved file. (The map's notes may go: a
    // missing map member or a reference the read refused is not written.)
    for (const CMemberDamage& damage : panel->GetDamagedMembers())
        if (!damage.object.empty()) texts["damaged " + damage.member] = "";
    return texts;
}

// The first member whose text differs, or empty.
inline std::string FirstDifference(const std::map<std::string, std::string>& a,
                                   const std::map<std::string, std::string>& b)
{
    for (const auto& [name, text] : a) {
        const auto other = b.find(name);
        if (other == b.end()) return name + " is gone";
        if (other->second != text) return name + " differs";
    }
    for (const auto& [name, text] : b)
        if (!a.count(name)) return name + " is new";
    return {};
}

// The host, and the project open beside the input's: saved from File New
// with a page of buttons and a popup page, opened, and checked after every
// run.
class Session {
public:
    Session() : m_host("rvl-fuzz-project")
    {
        CQ7Panel* made = m_host.NewProject("Kept");
        if (!made || m_host.AddPage(made, "Main", 3) == 0 || m_host.AddPage(made, "Menu", 2, true) == 0) std::abort();
        m_keptPath = m_host.Path("kept.ZU5");
        if (m_host.PanelCommand(CA_Save, made->GetPanelID(), m_keptPath) != S_OK ||
            m_host.PanelCommand(CA_Close, made->GetPanelID()) != S_OK)
            std::abort();
        if (m_host.PanelCommand(CA_Open, 0, m_keptPath, &m_keptId) != S_OK || !m_host.Panel(m_keptId)) std::abort();
        m_keptFile = FileBytes(m_keptPath);
        Broken ignored;
        m_keptTexts = Written(m_host, m_host.Panel(m_keptId), &ignored);
        m_inputPath = m_host.Path("input.ZU5");
    }

    ProjectFuzzHost& Host() { return m_host; }
    const std::string& InputPath() const { return m_inputPath; }

    // The project open before the run is open as it was, alone.
    Broken KeptProjectStands()
    {
        if (m_host.Manager().GetPanelCount() != 1) return "a panel is left open beside the project open before";
        CQ7Panel* kept = m_host.Panel(m_keptId);
        if (!kept) return "the project open before is gone";
        if (FileBytes(m_keptPath) != m_keptFile) return "the file of the project open before changed";
        Broken broken;
        const std::string difference = FirstDifference(m_keptTexts, Written(m_host, kept, &broken));
        if (!difference.empty()) return "the project open before changed: " + difference;
        const std::vector<std::string> expected = {"input.ZU5", "kept.ZU5"};
        if (FolderEntries(m_host.Projects()) != expected) return "a file was made in the projects folder";
        // The host's folder holds its own entries only (the settings file
        // once it is written).
        std::vector<std::string> inRoot = FolderEntries(m_host.Root());
        inRoot.erase(std::remove(inRoot.begin(), inRoot.end(), "settings"), inRoot.end());
        if (std::find(inRoot.begin(), inRoot.end(), "projects") == inRoot.end() ||
            std::find(inRoot.begin(), inRoot.end(), "support") == inRoot.end() || inRoot.size() != 2)
            return "a file was made beside the projects folder";
        return broken;
    }

    // Closes every panel but the project open before.
    void CloseOthers()
    {
        for (std::int32_t id = 1; id <= 4096 && m_host.Manager().GetPanelCount() > 1; ++id)
            if (id != m_keptId && m_host.Panel(id)) m_host.PanelCommand(CA_Close, id);
    }

private:
    ProjectFuzzHost m_host;
    std::string m_keptPath;
    std::string m_keptFile;
    std::int32_t m_keptId = 0;
    std::map<std::string, std::string> m_keptTexts;
    std::string m_inputPath;
};

// Shows the power-up page as the main frame does after an open.
inline void ShowPowerUpPage(ProjectFuzzHost& host, std::int32_t panelId)
{
    VARIANT page;
    if (host.Manager().GetProperty(kPropPanelPowerUpPage, &page, panelId, 0, 0, 0, -1, 0) != S_OK ||
        page.vt() != VT_BSTR || page.bstrVal().empty())
        return;
    CQ8Command show(CA_Open, CT_Page, VARIANT::I4(kPropPageName), page, panelId, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    show.SetUndoable(VARIANT_FALSE);
    host.Manager().Execute(&show);
}

// The opened project through the save road; the panel is closed at the end.
inline Broken SaveAndReopen(Session& session, std::int32_t panelId, std::uint64_t failingWrite)
{
    ProjectFuzzHost& host = session.Host();
    const std::string& path = session.InputPath();
    // A save whose nth write fails reports it and leaves the file as it was.
    const std::string before = FileBytes(path);
    CFileFaults::Arm(CFileFaults::write, failingWrite);
    const HRESULT failed = host.PanelCommand(CA_Save, panelId, path);
    const bool fired = CFileFaults::Fired();
    CFileFaults::Disarm();
    if (fired && failed == S_OK) return "a save whose write failed reported success";
    if (fired && FileBytes(path) != before) return "a failed save changed the file";
    CQ7Panel* panel = host.Panel(panelId);
    if (!panel) return "a failed save closed the project";

    const std::string unsaved = FileBytes(path);
    const HRESULT saved = host.PanelCommand(CA_Save, panelId, path);
    if (saved != S_OK) {
        if (FileBytes(path) != unsaved) return "a save that failed changed the file";
        host.PanelCommand(CA_Close, panelId);
        return {};
    }
    Broken broken;
    std::map<std::string, std::string> written = Written(host, panel, &broken);
    if (!broken.empty()) return broken;
    if (host.PanelCommand(CA_Close, panelId) != S_OK) return "the saved project does not close";
    std::int32_t againId = 0;
    std::string reason;
    const HRESULT again = host.PanelCommand(CA_Open, 0, path, &againId, &reason);
    CQ7Panel* reopened = host.Panel(againId);
    if ((again != S_OK && again != kResourcesMissing) || !reopened)
        return "the saved file does not open again: " + reason;
    std::map<std::string, std::string> read = Written(host, reopened, &broken);
    // A page member that could not be read is kept as it stood; the save's
    // compaction lays its blocks out anew, which may make a member whose
    // only damage was in its blocks' links readable again. It must be in
    // the saved file, and its page may read now.
    for (auto at = written.begin(); at != written.end();) {
        const std::string& key = at->first;
        if (key.rfind("damaged ", 0) == 0 && !read.count(key)) {
            const std::string member = key.substr(8);
            if (host.Controller().MemberExists(reopened->ArchiveHandle(), member, 0, nullptr) != S_OK) {
                host.PanelCommand(CA_Close, againId);
                return "the save lost the damaged member " + member;
            }
            at = written.erase(at);
            continue;
        }
        if (at->second.empty() && read.count(key) && (key.rfind("page ", 0) == 0 || key.rfind("popup ", 0) == 0))
            at->second = read[key];
        ++at;
    }
    const std::string difference = FirstDifference(written, read);
    host.PanelCommand(CA_Close, againId);
    if (!broken.empty()) return broken;
    if (!difference.empty()) return "the saved file opens with other content: " + difference;
    return {};
}

// What the open of the input gave, for the tests that drive the entry.
struct Outcome {
    HRESULT opened = S_OK;
    std::string reason;                  // the failed open's reason
    std::vector<CMemberDamage> damaged;  // what the opened project could not read
    std::vector<std::string> missing;    // the image and sound files it lacks
};

inline Broken Run(Session& session, const std::uint8_t* data, std::size_t size, Outcome* outcome)
{
    ProjectFuzzHost& host = session.Host();
    const std::string& path = session.InputPath();
    ProjectFuzzHost::WriteFile(path, std::string(reinterpret_cast<const char*>(data), size));

    std::string reason;
    const HRESULT probed = host.PanelCommand(CA_ProbeProject, 0, path, nullptr, &reason);
    if (FAILED(probed) && reason.empty()) return "a failed probe names no reason";
    if (host.Manager().GetPanelCount() != 1) return "the probe left a panel open";

    std::int32_t panelId = 0;
    reason.clear();
    const HRESULT opened = host.PanelCommand(CA_Open, 0, path, &panelId, &reason);
    CQ7Panel* panel = host.Panel(panelId);
    if (outcome) {
        outcome->opened = opened;
        outcome->reason = reason;
        if (panel) {
            outcome->damaged = panel->GetDamagedMembers();
            panel->GetMissingImages(&outcome->missing);
            std::vector<std::string> sounds;
            panel->GetMissingSounds(&sounds);
            outcome->missing.insert(outcome->missing.end(), sounds.begin(), sounds.end());
        }
    }
    if (opened != S_OK && opened != kResourcesMissing) {
        if (host.Manager().GetPanelCount() != 1) return "a failed open left a panel open";
        if (FAILED(opened) && reason.empty()) return "a failed open names no reason";
        return {};
    }
    if (!panel) return "an open that succeeded gave no panel";
    ShowPowerUpPage(host, panelId);
    // The write that fails in the first save: one of the first few.
    std::uint64_t failingWrite = 1;
    for (std::size_t i = 0; i < size; i += 97) failingWrite += data[i];
    return SaveAndReopen(session, panelId, 1 + failingWrite % 24);
}

// Empty when the input went through the road keeping every promise, and
// the project open before stands; else what broke.
inline Broken RunInput(Session& session, const std::uint8_t* data, std::size_t size, Outcome* outcome = nullptr)
{
    Broken broken = Run(session, data, size, outcome);
    // Whatever the run left open goes, so that the next run starts alike.
    session.CloseOthers();
    const Broken kept = session.KeptProjectStands();
    return broken.empty() ? kept : broken;
}

}  // namespace ProjectOpenFuzz

#ifdef RVL_LIBFUZZER
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static ProjectOpenFuzz::Session session;
    const ProjectOpenFuzz::Broken broken = ProjectOpenFuzz::RunInput(session, data, size);
    if (!broken.empty()) {
        std::fprintf(stderr, "project open: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
#endif
