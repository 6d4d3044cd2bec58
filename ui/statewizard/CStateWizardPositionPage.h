// Step 3: the button's new size (custom, the animation's, the first
// frame's), where it moves to stay on the page, and where the frames sit on
// it, with the repositioning and clipping warnings.
#pragma once

#include "ui/statewizard/CStateWizardData.h"
#include "ui/statewizard/CStateWizardPage.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class CStateWizardPositionPage : public CStateWizardPage {
    Q_OBJECT
public:
    static constexpr const char* kSizeText = "The current button size is %d x %d, and the animation size is %ld x %ld.";
    static constexpr const char* kAnimationText = "To the size of the &animation: %ld x %ld";
    static constexpr const char* kFirstFrameText = "To the size of the &first frame: %ld x %ld";
    static constexpr const char* kMovedText = "WARNING: The button will be repositioned to (%d, %d).";
    static constexpr const char* kClippedText = "WARNING: Some clipping of the animation will occur.";
    static constexpr const char* kTooLargeText = "The button size cannot be larger than the page: %d x %d.";

    explicit CStateWizardPositionPage(CStateWizard& wizard);
    void Activate() override;
    void Store() override;

    // The rectangle the current choices give.
    SWizardRect CurrentRect() const;

protected:
    bool Check() override;

private:
    void Update();
    std::int32_t SizingMode() const;
    std::int32_t Justification() const;

    QLabel* m_sizeLabel = nullptr;
    QRadioButton* m_custom = nullptr;
    QRadioButton* m_animation = nullptr;
    QRadioButton* m_firstFrame = nullptr;
    QLineEdit* m_width = nullptr;
    QLineEdit* m_height = nullptr;
    QLabel* m_moved = nullptr;
    QLabel* m_movedIcon = nullptr;
    QComboBox* m_justification = nullptr;
    QLineEdit* m_x = nullptr;
    QLineEdit* m_y = nullptr;
    QLabel* m_clipped = nullptr;
    QLabel* m_clippedIcon = nullptr;
    bool m_filling = false;
};
