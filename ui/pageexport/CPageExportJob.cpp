/*
 * Checks the export settings, then turns page rows into image files through a CPageExport that
 * renders and writes each one. The steps share no state of their own: settings, rows and hooks are
 * passed in, and the picture being written is held by the exporter between Render and SaveImage.
 * Validate belongs before Run, which neither repeats the template checks nor creates the folder.
 * Both build names through the same expansion, so the lengths checked include the job name, page
 * name and extension.
 */
#include "ui/pageexport/CPageExportJob.h"

#include "model/core/CUserPrompt.h"
#include "platform/TextCodec.h"
#include "platform/file/FilePaths.h"
#include "ui/pageexport/CPageExport.h"

#include <climits>
#include <cstdio>
#include <sys/stat.h>

namespace {

void ReplaceAll(std::string* text, const std::string& from, const std::string& to)
{
    // The search resumes behind the inserted text, so a replacement that contains the searched
    // text is not expanded again and cannot loop forever. The searched text must not be empty,
    // since it would match at every position.
    for (std::size_t at = text->find(from); at != std::string::npos; at = text->find(from, at + to.size()))
        text->replace(at, from.size(), to);
}

// Drops trailing slashes so that joining with "/" adds just one: "/tmp/out//" becomes "/tmp/out".
// A lone "/" stays, as removing it would leave no path.
std::string Folder(std::string folder)
{
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

// With template "$P-$p", job "Lobby", page "Main" and format code 75 the result is
// "Lobby-Main.png".
std::string ExpandedName(const CPageExportJob::SSettings& settings, const std::string& pageName)
{
    std::string name = settings.nameTemplate;
    ReplaceAll(&name, "$P", settings.jobName);
    ReplaceAll(&name, "$p", pageName);
    return name + CPageExport::Extension(settings.formatCode);
}

std::string ErrorText(std::int32_t pageId, const std::string& name)
{
    // Ids from 502 up are popup pages: id 600 named "Menu" gives "Error exporting image for Popup
    // Page Menu.  Aborting operation."
    return std::string("Error exporting image for ") + (pageId >= 502 ? "Popup " : "") + "Page " + name +
           ".  Aborting operation.";
}

}  // namespace

bool CPageExportJob::FileName(const SSettings& settings, const std::string& pageName, std::string* path)
{
    const std::string name = ExpandedName(settings, pageName);
    // Page and job names come from the project: the expanded name must stay
    // one entry inside the export folder.
    if (!IsPlainName(name, NAME_MAX)) return false;
    // The folder is a file-system path already; the project's texts are
    // Windows-1252.
    *path = Folder(settings.folder) + "/" + TextCodec::Cp1252ToUtf8(name);
    // PATH_MAX counts the terminating null, so the longest path accepted has PATH_MAX - 1 bytes.
    return path->size() < PATH_MAX;
}

bool CPageExportJob::Validate(const SSettings& settings, const std::vector<std::string>& names, const SHooks& hooks)
{
    // Without a message hook every question counts as agreed, so a missing folder is then created
    // unasked.
    auto say = [&](const std::string& text, unsigned style) { return hooks.message ? hooks.message(text, style) : IDOK; };
    if (settings.folder.empty()) {
        say("Export Directory cannot be empty.", MB_OK | MB_ICONWARNING);
        return false;
    }
    const std::string folder = Folder(settings.folder);
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) {
        if (say("Export Directory does not exist, create?", MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return false;
        if (MakeFolderPath(folder, 0777) != 0) {
            say("Error creating Export Directory.", MB_OK | MB_ICONERROR);
            return false;
        }
    } else if (!S_ISDIR(info.st_mode)) {
        say("Export Directory exists but is not a directory.", MB_OK | MB_ICONWARNING);
        return false;
    }
    if (settings.nameTemplate.empty()) {
        say("Filename Format cannot be empty.", MB_OK | MB_ICONWARNING);
        return false;
    }
    if (settings.nameTemplate.find_first_of(kForbidden) != std::string::npos) {
        say(std::string("Filename Format cannot contain any of the following characters:\n") + kForbidden,
            MB_OK | MB_ICONWARNING);
        return false;
    }
    // Without the page name all rows would expand to the same file. The search is case-sensitive,
    // so "$P" alone does not satisfy it.
    if (settings.nameTemplate.find("$p") == std::string::npos) {
        say("Filename Format must contain the Page name ($p).", MB_OK | MB_ICONWARNING);
        return false;
    }
    for (const std::string& name : names) {
        const std::string expanded = ExpandedName(settings, name);
        // The 1 is the joining slash: a folder of 10 characters and a name of 20 count as 31.
        if (folder.size() + 1 + expanded.size() >= PATH_MAX || expanded.size() > NAME_MAX) {
            char text[256];
            std::snprintf(text, sizeof text,
                          "The combination of Export Directory and Filename Format\nwill exceed the maximum system "
                          "path length of %d characters.",
                          PATH_MAX);
            say(text, MB_OK | MB_ICONWARNING);
            return false;
        }
    }
    return true;
}

std::size_t CPageExportJob::Run(CPageExport& exporter, std::int32_t panelId, const std::vector<SEntry>& entries,
                                const SSettings& settings, const SHooks& hooks)
{
    auto say = [&](const std::string& text) {
        if (hooks.message) hooks.message(text, MB_OK | MB_ICONERROR);
    };
    // The starting value never decides anything, because only the two "All" answers suppress the
    // question; a plain Yes or No holds for one file.
    EAnswer last = kYes;
    std::size_t done = 0;
    for (std::size_t row = 0; row < entries.size(); ++row) {
        const SEntry& entry = entries[row];
        if (hooks.rowStarted) hooks.rowStarted(row);
        std::string path;
        if (!FileName(settings, entry.name, &path)) {
            say(ErrorText(entry.pageId, entry.name));
            return done;
        }
        if (exporter.Render(panelId, entry.pageId, settings.displayStates, settings.popups, settings.overlay,
                            settings.scale) != S_OK) {
            say(ErrorText(entry.pageId, entry.name));
            return done;
        }
        struct stat info {};
        bool write = true;
        if (::stat(path.c_str(), &info) == 0) {
            // Without a hook to ask, an existing file ends the run instead of being overwritten.
            if (last != kYesAll && last != kNoAll)
                last = hooks.askOverwrite ? hooks.askOverwrite(path) : kCancel;
            if (last == kCancel) return done;
            write = last == kYes || last == kYesAll;
        }
        if (write && exporter.SaveImage(path, settings.formatCode, settings.qualityFactor) != S_OK) {
            say(ErrorText(entry.pageId, entry.name));
            return done;
        }
        // A row skipped by No counts too, so the first row reports done 1 with row 0.
        ++done;
        if (hooks.rowDone) hooks.rowDone(done, row);
    }
    return done;
}
