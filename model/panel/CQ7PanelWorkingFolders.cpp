// The panel's working folders: making, emptying and removing them, and the
// one-rename file replacement.
#include "model/panel/CQ7PanelWorkingFolders.h"

#include "platform/Trace.h"
#include "platform/workdir/CWorkFolder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Lets callers append a name directly: "/tmp" and "/tmp/" both give "/tmp/". An empty text stays
// empty, since adding the slash would turn it into the root folder.
std::string WithSlash(std::string folder)
{
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

// Copies the file's bytes into a new file; false on any failure.
bool CopyBytes(const std::string& from, const std::string& to)
{
    // With O_NOFOLLOW the open fails when the last part of the path is a symbolic link, so a link
    // is never copied through.
    const int in = ::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0) return false;
    // O_EXCL makes the open fail when the name exists already, even as a link, so nothing is
    // overwritten. A copy that fails later leaves its partial file behind, and the caller has to
    // delete it.
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = true;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        // A write may take fewer bytes than asked: of 65536 read, 40000 may go first, and the next
        // pass then sends the other 25536 from offset 40000.
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buffer + done, static_cast<std::size_t>(n - done));
            if (w < 0) {
                if (errno == EINTR) continue;
                ok = false;
                break;
            }
            done += w;
        }
        if (!ok) break;
    }
    // The caller renames the copy over the destination next, so the bytes must be on storage
    // before the name points to them.
    if (ok && ::fsync(out) != 0) ok = false;
    ::close(in);
    // Closing can still report a delayed write error, so its failure counts as a failed copy.
    if (::close(out) != 0) ok = false;
    return ok;
}

}  // namespace

// The resource folder decides the result. For temp folder "/tmp/x" and panel 7 it is
// "/tmp/x/RVL57Res", with "_THUMB" and "_EDIT" inside. A path is stored only once its folder has
// been made.
HRESULT CQ7PanelWorkingFolders::Create(std::int32_t panelId, const std::string& temp,
                                      const std::function<std::string()>& fallbackFolder)
{
    HRESULT result = E_FAIL;
    bool made = false;
    std::string base;
    if (!temp.empty()) {
        base = WithSlash(temp) + "RVL5" + std::to_string(panelId);
        if (MakePrivateFolder(base + "Res") == S_OK) {
            m_resourceFolder = base + "Res";
            made = true;
            result = S_OK;
        }
    }
    if (!made && fallbackFolder) {
        // No private working folder could be made: the support-files folder's
        // PPFs folder serves, under the same checks.
        const std::string support = fallbackFolder();
        if (!support.empty()) {
            const std::string ppfs = WithSlash(support) + "PPFs";
            base = ppfs + "/RVL5" + std::to_string(panelId);
            // The outer folder comes first because the other lies inside it; when it fails, the
            // second is not tried.
            if (MakePrivateFolder(ppfs) == S_OK && MakePrivateFolder(base + "Res") == S_OK) {
                m_resourceFolder = base + "Res";
                made = true;
                result = S_OK;
            }
        }
    }
    if (!made) return result;
    // The result is S_OK already, so a subfolder that cannot be made does not turn it into a
    // failure; only its path is not stored.
    if (MakePrivateFolder(base + "Res/_THUMB") == S_OK) {
        m_thumbnailFolder = base + "Res/_THUMB";
        result = S_OK;
    }
    if (MakePrivateFolder(base + "Res/_EDIT") == S_OK) {
        m_editFolder = base + "Res/_EDIT";
        result = S_OK;
    }
    // Files an earlier run with the same panel id left behind go now.
    EmptyFolder(m_thumbnailFolder);
    EmptyFolder(m_editFolder);
    EmptyFolder(m_resourceFolder);
    return result;
}

void CQ7PanelWorkingFolders::EmptyFolder(const std::string& folder)
{
    if (folder.empty()) return;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) {
        RVL_TRACE_WHERE();
        TraceMessage("Invalid File Handle. Get Last Error reports %d\n", errno);
        return;
    }
    // The calls below work relative to the opened folder, so they stay on it even if its path is
    // replaced meanwhile. The descriptor belongs to dir and is closed with it.
    const int fd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const std::size_t length = std::strlen(entry->d_name);
        if (length <= 2) continue;  // ".", ".." and two-character names stay
        struct stat st {};
        if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISDIR(st.st_mode)) continue;  // only files (and links as links) are deleted
        ::unlinkat(fd, entry->d_name, 0);
    }
    ::closedir(dir);
}

void CQ7PanelWorkingFolders::Release()
{
    // rmdir removes only empty folders and EmptyFolder leaves subfolders alone, so the two inner
    // folders must go before the resource folder that holds them. Failures are ignored and the
    // paths cleared, which makes a second call do nothing.
    EmptyFolder(m_thumbnailFolder);
    EmptyFolder(m_editFolder);
    EmptyFolder(m_resourceFolder);
    for (std::string* folder : {&m_thumbnailFolder, &m_editFolder, &m_resourceFolder}) {
        if (!folder->empty()) ::rmdir(folder->c_str());
        folder->clear();
    }
}

HRESULT CQ7PanelWorkingFolders::MoveFileReplacing(const std::string& source, const std::string& destination) const
{
    if (source.empty() || destination.empty()) return E_FAIL;
    // One rename replaces the destination atomically: it is never gone while
    // the source has not arrived.
    if (::rename(source.c_str(), destination.c_str()) == 0) return S_OK;
    // Kept at once, because later calls may overwrite errno.
    int error = errno;
    if (error == EXDEV) {
        // Across file systems: copy next to the destination, then rename over it.
        const std::size_t slash = destination.find_last_of('/');
        // "/a/b.png" gives "/a", and a bare "b.png" gives ".". For "/b.png" the folder is empty,
        // and the slash added below still makes a path in the root. The copy must share the
        // destination's folder so that the second rename stays within one file system.
        const std::string folder = slash == std::string::npos ? std::string(".") : destination.substr(0, slash);
        // The process id and this object's address keep the names of concurrent moves by different
        // processes or objects apart.
        std::string temp = folder + "/.rvl5move" + std::to_string(::getpid()) + "_" +
                           std::to_string(reinterpret_cast<std::uintptr_t>(this));
        // The source is deleted only after the rename has succeeded, so a failed copy or rename
        // leaves both source and destination as they were.
        if (CopyBytes(source, temp) && ::rename(temp.c_str(), destination.c_str()) == 0) {
            ::unlink(source.c_str());
            return S_OK;
        }
        error = errno;
        ::unlink(temp.c_str());
    }
    RVL_TRACE_WHERE();
    TraceMessage("Unable to rename source on a MoveFileORV. Get Last Error reports <%d> on <%s>\n", error,
                 source.c_str());
    return E_FAIL;
}
