// The animation wizard: turns one button into an animated multi-state button
// in six steps (kind, frame sequence, size and position, frames to states,
// border and fill, summary). Finish builds one "Animation Wizard" command the
// caller runs; the wizard itself changes nothing in the project.
#pragma once

#include "model/command/Q8Command.h"
#include "platform/ResultCodes.h"
#include "ui/resources/CResourceServices.h"
#include "ui/statewizard/CStateWizardData.h"

#include <QWizard>

#include <cstdint>
#include <memory>

class CStateWizardAppearancePage;
class CStateWizardFinishPage;
class CStateWizardFramesPage;
class CStateWizardPage;
class CStateWizardPositionPage;
class CStateWizardSequencePage;
class CStateWizardTypePage;

class CStateWizard : public QWizard {
    Q_OBJECT
public:
    enum PageId { kType = 0, kSequence, kPosition, kFrames, kAppearance, kFinish };
    static constexpr const char* kCommandErrorText = "Error creating animation command.\n%s";
    // The help number of the page of an index; 103 for any other index.
    static constexpr std::uint32_t kOtherHelpId = 103;
    std::uint32_t HelpIdOf(int pageIndex) const;

    CStateWizard(const CResourceServices& services, std::int32_t panelId, std::int32_t holderId,
                 std::int32_t buttonId, QWidget* parent = nullptr);
    ~CStateWizard() override;

    // Reads the button first: a type the wizard cannot animate shows the
    // message and ends with Rejected, as does any failing read (silently).
    int exec() override;
    // The reads of exec without showing the wizard.
    HRESULT Start();

    CStateWizardData& Data() { return m_data; }
    const CStateWizardData& Data() const { return m_data; }
    const CResourceServices& Services() const { return m_services; }
    // The command Finish built (none after Cancel or a failure).
    CQ8Command* Command() const { return m_command.get(); }
    std::unique_ptr<CQ8Command> TakeCommand() { return std::move(m_command); }
    int Message(const std::string& text, unsigned style) const;

    CStateWizardTypePage* TypePage() const { return m_type; }
    CStateWizardSequencePage* SequencePage() const { return m_sequence; }
    CStateWizardPositionPage* PositionPage() const { return m_position; }
    CStateWizardFramesPage* FramesPage() const { return m_frames; }
    CStateWizardAppearancePage* AppearancePage() const { return m_appearance; }
    CStateWizardFinishPage* FinishPage() const { return m_finish; }

public slots:
    void accept() override;

protected:
    void cleanupPage(int id) override;
    // F1 on the wizard's own buttons asks for the current page's help.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Activated(int id);

    const CResourceServices& m_services;
    CStateWizardData m_data;
    std::unique_ptr<CQ8Command> m_command;
    bool m_started = false;
    CStateWizardTypePage* m_type = nullptr;
    CStateWizardSequencePage* m_sequence = nullptr;
    CStateWizardPositionPage* m_position = nullptr;
    CStateWizardFramesPage* m_frames = nullptr;
    CStateWizardAppearancePage* m_appearance = nullptr;
    CStateWizardFinishPage* m_finish = nullptr;
};
