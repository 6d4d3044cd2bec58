// The folder browser: lets the user pick a file-system folder, starting in
// an initial folder, under a title ("Open" when none is set).
#pragma once

#include <string>

class QWidget;

class CDirDialog {
public:
    // At most this many characters of a text are kept.
    static constexpr std::size_t kMaxText = 259;

    CDirDialog() = default;
    virtual ~CDirDialog() = default;

    void SetInitialDir(const std::string& folder) { m_initialDir = folder.substr(0, kMaxText); }
    void SetTitle(const std::string& title) { m_title = title.substr(0, kMaxText); }
    void SetRootDir(const std::string& folder) { m_rootDir = folder.substr(0, kMaxText); }
    // True when a folder was chosen; GetPath then gives it.
    bool DoBrowse(QWidget* owner);
    const char* GetPath() const { return m_path.c_str(); }

private:
    std::string m_path;
    std::string m_rootDir;
    std::string m_initialDir;
    std::string m_title;
};
