// The modeless "Power Assign" window: the action, the code type and the
// numbering options, kept in the settings store with the window rectangle;
// "Assign" checks the start values and runs a power-assign request on the
// current selection.
#pragma once

#include <QDialog>
#include <QSize>

#include <cstdint>
#include <functional>
#include <string>

class CQ7DocManager;
class CSettingsStore;
class CViewController;
class IUiPrompt;
class QCheckBox;
class QPushButton;
class QRadioButton;
class QSpinBox;

class CPowerAssignDlg : public QDialog {
    Q_OBJECT
public:
    struct Services {
        CQ7DocManager* docManager = nullptr;
        CViewController* viewController = nullptr;
        IUiPrompt* prompt = nullptr;
        CSettingsStore* settings = nullptr;
        std::string settingsKey;  // "...\Settings\Power Assign"
        // Called when the window closes (the owner then destroys it).
        std::function<void()> closed;
    };
    static constexpr std::int32_t kMaxPort = 100, kMaxCode = 4000, kMaxLevel = 600;

    CPowerAssignDlg(const Services& services, QWidget* parent = nullptr);

    QRadioButton* ClearAction() const { return m_clear; }
    QRadioButton* AssignAction() const { return m_assign; }
    QRadioButton* Channel() const { return m_channel; }
    QRadioButton* Address() const { return m_address; }
    QRadioButton* Level() const { return m_level; }
    QCheckBox* BeginAt() const { return m_beginAt; }
    QSpinBox* StartPort() const { return m_port; }
    QSpinBox* StartCode() const { return m_code; }
    QCheckBox* Contiguous() const { return m_contiguous; }
    QCheckBox* Reuse() const { return m_reuse; }
    QRadioButton* Split() const { return m_split; }
    QRadioButton* Wrap() const { return m_wrap; }
    QPushButton* AssignButton() const { return m_ok; }

    // "Assign": false when a start value was refused or the request failed
    // (the messages are shown).
    bool OnOK();
    // The start values' checks; the messages are shown.
    bool ValidateStart();
    void PersistSettings(bool save);
    // "Close": the settings are saved and the owner is told.
    void reject() override;

protected:
    // A saved window size is taken at the first showing.
    void showEvent(QShowEvent* event) override;

private:
    void EnableOptions(bool clear);
    void UpdateBeginAt(bool initial);
    std::int32_t SetupPort() const;
    bool IsStartCodeReserved(std::int32_t kind, std::int32_t port, std::int32_t code, std::string* panelType) const;
    void Warn(const std::string& text) const;

    Services m_services;
    QRadioButton *m_clear, *m_assign, *m_channel, *m_address, *m_level, *m_split, *m_wrap;
    QCheckBox *m_beginAt, *m_contiguous, *m_reuse;
    QSpinBox *m_port, *m_code;
    QPushButton* m_ok;
    // The frame's size as saved, until the window is shown.
    QSize m_savedFrameSize;
};
