/*
 * Lets the user place the animation among the button's states and shows at once what that costs in
 * added or dropped states. Activate loads the shared data into the widgets, and each edit of the
 * beginning state runs Update, which changes widgets only. The typed values reach the shared data
 * through Store, after Check on Next or without it on Back. The state arithmetic itself stays in
 * the data class.
 */
#include "ui/statewizard/CStateWizardFramesPage.h"

#include "model/core/CUserPrompt.h"
#include "ui/statewizard/CStateWizard.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// Fills a format that takes one number; text beyond 199 characters is cut off.
QString Text(const char* format, int a)
{
    char text[200];
    std::snprintf(text, sizeof text, format, a);
    return QString::fromLatin1(text);
}

// The validator and length limit allow up to three digits but cannot know the button's state
// count, so Check still has to test the real range. The edit owns its validator.
QLineEdit* StateEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(3);
    edit->setValidator(new QIntValidator(0, 999, edit));
    return edit;
}

}  // namespace

CStateWizardFramesPage::CStateWizardFramesPage(CStateWizard& wizard)
    : CStateWizardPage(wizard, "Animation Wizard - Assign Frames (Step 4 of 6)", 7)
{
    setObjectName(QStringLiteral("FramesPage"));
    auto* layout = new QVBoxLayout(this);
    m_counts = new QLabel(this);
    m_counts->setObjectName(QStringLiteral("Text1304"));
    layout->addWidget(m_counts);
    layout->addWidget(new QLabel(QStringLiteral("At which state should the animation &begin?"), this));
    auto* begin = new QHBoxLayout;
    m_beginRange = new QLabel(this);
    m_beginRange->setObjectName(QStringLiteral("Text1317"));
    m_begin = StateEdit(this, "Edit1319");
    m_beginRange->setBuddy(m_begin);
    begin->addWidget(m_beginRange);
    begin->addWidget(m_begin);
    begin->addStretch(1);
    layout->addLayout(begin);
    m_added = new QLabel(this);
    m_added->setObjectName(QStringLiteral("Text1315"));
    layout->addWidget(m_added);
    auto* duplicate = new QHBoxLayout;
    m_duplicateRange = new QLabel(this);
    m_duplicateRange->setObjectName(QStringLiteral("Text1318"));
    m_duplicate = StateEdit(this, "Edit1320");
    m_duplicateRange->setBuddy(m_duplicate);
    duplicate->addWidget(m_duplicateRange);
    duplicate->addWidget(m_duplicate);
    duplicate->addStretch(1);
    layout->addLayout(duplicate);
    layout->addWidget(new QLabel(QStringLiteral("How should states beyond the end of the animation be treated?"), this));
    m_leave = new QRadioButton(QStringLiteral("&Leave alone"), this);
    m_leave->setObjectName(QStringLiteral("Radio1133"));
    m_remove = new QRadioButton(QStringLiteral("&Remove"), this);
    m_remove->setObjectName(QStringLiteral("Radio1316"));
    auto* group = new QButtonGroup(this);
    group->addButton(m_leave);
    group->addButton(m_remove);
    layout->addWidget(m_leave);
    layout->addWidget(m_remove);
    layout->addWidget(WarningRow(&m_dropped, &m_droppedIcon, "Text1425", "Icon1321", ""));
    layout->addStretch(1);
    // Only the beginning state drives the derived texts; the state to duplicate changes nothing
    // else on the page.
    connect(m_begin, &QLineEdit::textChanged, this, [this] { Update(); });
}

void CStateWizardFramesPage::Activate()
{
    const CStateWizardData& data = m_wizard.Data();
    char text[200];
    std::snprintf(text, sizeof text, kCountsText, data.stateCount, data.FrameCount());
    m_counts->setText(QString::fromLatin1(text));
    m_beginRange->setText(Text(kRangeText, data.LargestBeginningState()));
    m_begin->setText(QString::number(data.beginningState));
    m_duplicateRange->setText(Text(kRangeText, data.stateCount));
    m_duplicate->setText(QString::number(data.stateToDuplicate));
    m_remove->setChecked(data.removeExtraStates == 1);
    m_leave->setChecked(data.removeExtraStates != 1);
    // Needed even though setText can already trigger Update: textChanged is not sent when the text
    // stays the same, yet the sequence or its frame count may have changed since the last visit.
    Update();
}

// Clamps the typed number, so the preview stays meaningful while the edit is empty or out of
// range: an empty edit reads as 0 and previews state 1. The edit's own text is left as typed.
void CStateWizardFramesPage::Update()
{
    const CStateWizardData& data = m_wizard.Data();
    const std::int32_t begin = data.ClampBeginning(m_begin->text().toInt());
    const std::int32_t difference = data.StatesToAdd(begin);
    const std::int32_t shown = difference > 0 ? difference : 0;
    char text[200];
    std::snprintf(text, sizeof text, kAddedText, shown, shown == 1 ? "" : "s");
    m_added->setText(QString::fromLatin1(text));
    // The sign of the difference decides which question applies. With 4 states, 10 frames and
    // begin 3 it is 8, so the duplicate edit is enabled and the radio buttons are not. A negative
    // value reverses that, and zero disables both.
    m_duplicate->setEnabled(difference > 0);
    m_duplicateRange->setEnabled(difference > 0);
    m_leave->setEnabled(difference < 0);
    m_remove->setEnabled(difference < 0);
    const std::int32_t dropped = data.DroppedFrames(begin);
    m_dropped->setText(Text(kDroppedText, dropped));
    m_dropped->setVisible(dropped > 0);
    m_droppedIcon->setVisible(dropped > 0);
}

// Tests the numbers as typed, not clamped, so an empty edit, read as 0, is refused.
bool CStateWizardFramesPage::Check()
{
    const CStateWizardData& data = m_wizard.Data();
    // Reports the allowed upper bound, selects the offending text for retyping, and returns false
    // so that a caller can return its result directly.
    const auto refuse = [this](const char* format, int bound, QLineEdit* edit) {
        m_wizard.Message(Text(format, bound).toStdString(), MB_ICONWARNING);
        edit->setFocus();
        edit->selectAll();
        return false;
    };
    const int begin = m_begin->text().toInt();
    if (begin < 1 || begin > data.LargestBeginningState())
        return refuse(kBeginningError, data.LargestBeginningState(), m_begin);
    const int duplicate = m_duplicate->text().toInt();
    if (duplicate < 1 || duplicate > data.stateCount) return refuse(kDuplicateError, data.stateCount, m_duplicate);
    return true;
}

// Back also comes here without Check, so the stored numbers may be out of range until Next accepts
// them. The remove choice is stored even while its button is disabled; it takes effect only when
// states follow the animation.
void CStateWizardFramesPage::Store()
{
    CStateWizardData& data = m_wizard.Data();
    data.beginningState = m_begin->text().toInt();
    data.stateToDuplicate = m_duplicate->text().toInt();
    data.removeExtraStates = m_remove->isChecked() ? 1 : 0;
}
