// Step 4: the state the animation begins at, the state copied into added
// states, and what happens to states after the animation's end.
#pragma once

#include "ui/statewizard/CStateWizardPage.h"

class QLabel;
class QLineEdit;
class QRadioButton;

// The texts are printf formats, so their placeholders must match the arguments the page passes.
class CStateWizardFramesPage : public CStateWizardPage {
    Q_OBJECT
public:
    static constexpr const char* kCountsText = "The current button has %d states, and the animation has %d frames.";
    // Serves both edits with different bounds: the largest beginning state for one, the present
    // state count for the other.
    static constexpr const char* kRangeText = "State (1-%d):";
    // The second placeholder takes the plural ending: empty for exactly one state, "s" otherwise,
    // including zero.
    static constexpr const char* kAddedText = "There must be %d state%s added; which state should be &duplicated?";
    static constexpr const char* kDroppedText = "WARNING: The last %d frames of the animation will be dropped.";
    static constexpr const char* kBeginningError = "The beginning state must be between 1 and %d.";
    static constexpr const char* kDuplicateError = "The state to duplicate must be between 1 and %d.";

    explicit CStateWizardFramesPage(CStateWizard& wizard);
    void Activate() override;
    void Store() override;

protected:
    // Runs before Store on Next; returning false keeps the page open.
    bool Check() override;

private:
    void Update();

    QLabel* m_counts = nullptr;
    QLabel* m_beginRange = nullptr;
    QLineEdit* m_begin = nullptr;
    QLabel* m_added = nullptr;
    QLabel* m_duplicateRange = nullptr;
    QLineEdit* m_duplicate = nullptr;
    QRadioButton* m_leave = nullptr;
    QRadioButton* m_remove = nullptr;
    // Text and icon come from one warning row but are shown and hidden separately, so both must be
    // switched together.
    QLabel* m_dropped = nullptr;
    QLabel* m_droppedIcon = nullptr;
};
