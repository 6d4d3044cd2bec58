// A panel's working folders: the resource folder ("RVL5" + panel id + "Res")
// with "_THUMB" and "_EDIT" inside, made in the program's private working
// folder (mode 0700, checked to be ours), never under fixed names in a
// shared folder; emptying and removing never follow symbolic links. Also the
// one-rename file replacement the resource records use.
#pragma once

#include "platform/ResultCodes.h"

#include <cstdint>
#include <functional>
#include <string>

class CQ7PanelWorkingFolders {
public:
    // Makes and empties the three folders under the temp folder, or, when
    // that cannot be made, under the "PPFs" folder of the fallback folder
    // (asked for only then; empty for none). 0 or E_FAIL.
    HRESULT Create(std::int32_t panelId, const std::string& tempFolder,
                   const std::function<std::string()>& fallbackFolder);
    // Deletes the entries of the folder whose names are longer than two
    // characters; never follows links.
    static void EmptyFolder(const std::string& folder);
    // Empties and removes the three folders; the paths become empty.
    void Release();
    // Replaces the destination by the source in one rename; 0 or E_FAIL.
    HRESULT MoveFileReplacing(const std::string& source, const std::string& destination) const;

    const std::string& ResourceFolder() const { return m_resourceFolder; }
    const std::string& ThumbnailFolder() const { return m_thumbnailFolder; }
    const std::string& EditFolder() const { return m_editFolder; }

private:
    std::string m_resourceFolder;
    std::string m_thumbnailFolder;
    std::string m_editFolder;
};
