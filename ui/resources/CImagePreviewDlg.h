// "Image Preview": a modeless window showing one image file at its natural
// size (with scroll bars when it is larger than the screen). It loads the
// picture again whenever the file changes on disk, and when an outside
// editor's save of the panel's resource is taken back.
#pragma once

#include <QDialog>

#include <cstdint>
#include <string>

class QFileSystemWatcher;
class QLabel;
class QScrollArea;

class CImagePreviewDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "Image Preview";

    explicit CImagePreviewDlg(QWidget* parent);
    // Shows the file; a file that cannot be read leaves the window as it was.
    void SetImage(const std::string& path);
    const std::string& ImagePath() const { return m_path; }
    // The edit of a resource was taken back: the picture is read again.
    void OnResourceFileChanged() { Reload(); }
    QLabel* Picture() const { return m_picture; }
    int Reloads() const { return m_reloads; }

private:
    void Reload();

    std::string m_path;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_picture = nullptr;
    QFileSystemWatcher* m_watcher = nullptr;
    int m_reloads = 0;
};
