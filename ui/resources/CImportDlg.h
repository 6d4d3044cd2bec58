// The file dialog through which files are chosen for import: the program's
// own (not the platform's) open dialog for several existing files, with the
// filters of the resource kind, the check box "Overwrite resources with
// duplicate names", a preview of the selected image and, for sounds, the
// Play button. Before it closes it checks the chosen names against the
// panel type's file-name limit and against files open in an outside editor.
// What is done with the files is the caller's.
#pragma once

#include <QFileDialog>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ISoundGraph;
class QCheckBox;
class QLabel;
class QPushButton;
struct CResourceServices;

class CImportDlg : public QFileDialog {
    Q_OBJECT
public:
    static constexpr const char* kOverwriteText = "Overwrite resources with duplicate names";
    static constexpr const char* kLimitText = "Page or resource name exceeds the maximum length for the target device.";
    static constexpr const char* kLimitFormat =
        "The %s device can accomodate filenames of %d characters or less.\nThe file name may be truncated.\n\nContinue?";
    static constexpr const char* kEditLinkQuestion =
        "The current command will break the editing link.\n\nDo you wish to continue?";
    // Resource kinds.
    static constexpr std::int32_t kImages = 0;
    static constexpr std::int32_t kSounds = 1;
    static constexpr std::int32_t kBoth = 2;

    // The panel the files go to and the folder to open in.
    CImportDlg(const CResourceServices& services, std::int32_t panelId, const std::string& folder, QWidget* parent);
    ~CImportDlg() override;

    void SetResourceKind(std::int32_t kind);
    std::int32_t GetResourceKind() const { return m_kind; }
    bool IsSoundMode() const { return m_soundMode; }
    void SetOverwrite(bool on);
    bool GetOverwrite() const { return m_overwrite; }
    // The chosen files (file-system paths) after the dialog ended with OK.
    std::vector<std::string> ChosenPaths() const;
    // The folder of the chosen files.
    std::string ChosenFolder() const;

    // The filter list of a kind, description and pattern, in order.
    static QStringList Filters(std::int32_t kind);
    QCheckBox* OverwriteBox() const { return m_overwriteBox; }
    QCheckBox* PreviewBox() const { return m_previewBox; }
    QPushButton* PlayButton() const { return m_play; }
    QLabel* PreviewPane() const { return m_pane; }
    // Play and Stop of the selected sound: stops while playing, else plays.
    void OnPlay();
    void StopPlayback();
    bool IsPlaying() const { return m_playing; }

    // The checks before the dialog closes: false keeps it open.
    bool OnFileNameOK();

public slots:
    void accept() override;

private:
    void OnFileNameChange(const QString& path);
    void OnTypeChange(const QString& filter);
    void ClearPreview();
    void SetSoundMode(bool on);
    void ReleaseGraph();

    const CResourceServices& m_services;
    std::int32_t m_panelId;
    std::int32_t m_kind = kBoth;
    bool m_soundMode = false;
    bool m_overwrite = false;
    bool m_previewOn = true;
    QCheckBox* m_previewBox = nullptr;
    QCheckBox* m_overwriteBox = nullptr;
    QPushButton* m_play = nullptr;
    QLabel* m_pane = nullptr;
    bool m_playing = false;
    std::unique_ptr<ISoundGraph> m_graph;
};
