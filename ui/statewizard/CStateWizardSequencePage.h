// Step 2: the frames of the animation. Predefined sequences come from the
// project's images with frame numbers in their names; the custom sequence
// "[custom]" is assembled with Add, Remove, Move Left and Move Right. Every
// edit acts on the custom sequence: editing a predefined one first copies it.
#pragma once

#include "ui/statewizard/CImageFolderIndex.h"
#include "ui/statewizard/CSequenceInfo.h"
#include "ui/statewizard/CStateWizardPage.h"

#include <memory>
#include <string>
#include <vector>

class CSequenceListCtrl;
class QComboBox;
class QLabel;
class QPushButton;

class CStateWizardSequencePage : public CStateWizardPage {
    Q_OBJECT
public:
    static constexpr const char* kCustomName = "[custom]";
    static constexpr const char* kTooFewText = "There must be at least 2 frames in the sequence.";
    static constexpr const char* kUnequalText = "WARNING: The frames have unequal sizes.";

    explicit CStateWizardSequencePage(CStateWizard& wizard);
    ~CStateWizardSequencePage() override;

    void Activate() override;
    void Store() override;
    bool isComplete() const override;

    // The sequences the box offers (index 0 the custom one) and the current one.
    const std::vector<CSequenceInfo*>& BoxEntries() const { return m_entries; }
    const CSequenceInfo* Current() const { return m_current; }
    const CSequenceInfo& Custom() const { return *m_custom; }
    // The button actions (also run by the buttons).
    void AddFrames();
    void RemoveFrames();
    void MoveFramesLeft();
    void MoveFramesRight();

    QComboBox* SequenceBox() const { return m_box; }
    CSequenceListCtrl* List() const { return m_list; }

protected:
    bool Check() override;

private:
    void Initialise();
    void BuildPredefined();
    void FillBox();
    void SelectionChanged();
    void FillList(const CSequenceInfo& sequence);
    void ApplySizes(const CSequenceInfo& sequence);
    bool AppendThumbnail(const CSequenceFrame& frame);
    void CopyToCustom();
    void UpdateButtons();
    void UpdateWarning();
    bool ReadSize(const std::string& name, std::int32_t* width, std::int32_t* height) const;

    bool m_initialised = false;
    bool m_shown = false;
    std::string m_folder;
    CImageFolderIndex m_files;
    std::vector<std::unique_ptr<CSequenceInfo>> m_predefined;
    std::unique_ptr<CSequenceInfo> m_custom;
    std::vector<CSequenceInfo*> m_entries;
    CSequenceInfo* m_current = nullptr;
    QComboBox* m_box = nullptr;
    CSequenceListCtrl* m_list = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_left = nullptr;
    QPushButton* m_right = nullptr;
    QLabel* m_warning = nullptr;
    QLabel* m_warningIcon = nullptr;
};
