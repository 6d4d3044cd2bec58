// The "Sounds" page of the resource manager: the project's sound files with
// their sizes, the toolbar's operations on them, Play and Stop of the
// selected sound and an outside sound editor. Every change is one sound
// command run through the view controller.
#pragma once

#include "ui/common/preferences/CEditorCol.h"
#include "ui/resources/CResPropertyPage.h"

#include <memory>
#include <string>
#include <vector>

class CListCtrlEx;
class ISoundGraph;
class QMenu;
class QPushButton;
class QToolButton;

class CResManSoundPage : public CResPropertyPage {
    Q_OBJECT
public:
    static constexpr const char* kColumns = "Name,300;Size,60";
    static constexpr std::uint32_t kHelpId = 82;
    static constexpr std::int32_t kNotifyWindowId = 274;
    static constexpr int kPlay = 1253, kStop = 1254;
    static constexpr int kStopped = 0, kPlaying = 2;

    CResManSoundPage(const CResourceServices& services, std::int32_t panelId, QWidget* parent);
    ~CResManSoundPage() override;

    void OpenSelection() override {}
    void Delete() override;
    void Cut() override;
    void Copy() override;
    void Paste() override;
    void Rename() override;
    std::unique_ptr<CQ8Command> Import(std::int32_t kind) override;
    void SelectAll() override;
    void UpdateButtons() override;
    HRESULT Refresh() override;
    void OnResourceFileReplaced(std::int32_t watchId, const CQ8Command& command) override;

    void ApplyCommandResult(const CQ8Command* command);
    void SelectItems(const std::vector<std::string>& names);
    void EditSound(int editor);
    // Play and Stop: stops while playing, else plays the selected sound.
    void PlayOrStop();
    void StopPlayback();
    int PlaybackState() const { return m_state; }
    bool GraphReady() const { return m_graphReady; }

    CListCtrlEx* List() const { return m_list; }
    QPushButton* PlayButton() const { return m_play; }
    QPushButton* StopButton() const { return m_stop; }
    QToolButton* EditButton() const { return m_edit; }

private:
    void Initialise();
    void FillSize(int row, const std::string& folder, const std::string& name);
    bool RunAndReport(CQ8Command& command);
    void Delete(bool cut);
    void ReleaseGraph();

    QPushButton* m_selectAll = nullptr;
    QPushButton* m_sortUp = nullptr;
    QPushButton* m_sortDown = nullptr;
    QToolButton* m_edit = nullptr;
    QMenu* m_editMenu = nullptr;
    QPushButton* m_play = nullptr;
    QPushButton* m_stop = nullptr;
    CEditorCol m_editors;
    std::int32_t m_soundPicture = -1;
    bool m_busy = false;
    bool m_graphReady = true;
    int m_state = kStopped;
    std::unique_ptr<ISoundGraph> m_graph;
};
