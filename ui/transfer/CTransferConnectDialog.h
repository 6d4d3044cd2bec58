// "Connect" (dialog 369): chooses a saved connection and opens it. The list
// is kept here too: New, Properties and Delete add, change and delete saved
// connections. Connect waits, with the status text blinking, until the
// connection is online and its device list complete (OK), gives up after
// the time-out, or ends at Cancel, which disconnects.
#pragma once

#include "transfer/CTransferManagerObserver.h"

#include <QDialog>

#include <chrono>
#include <cstdint>

class CSettingsStore;
class CTransferManager;
class IUiPrompt;
class QComboBox;
class QLabel;
class QPushButton;
class QTimer;

class CTransferConnectDialog : public QDialog, public CTransferManagerObserver {
    Q_OBJECT
public:
    CTransferConnectDialog(CTransferManager& manager, CSettingsStore* settings, IUiPrompt* prompt,
                           QWidget* parent = nullptr);
    ~CTransferConnectDialog() override;

    // How long the connection may take to come online (15 s unless set).
    void SetTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }
    QComboBox* List() const { return m_list; }
    QLabel* StatusText() const { return m_status; }
    bool IsConnecting() const { return m_connecting; }

    void OnNew();
    void OnProperties();
    void OnDelete();
    void OnConnect();
    void reject() override;

    void OnConnected(std::int32_t, std::uint16_t, std::uint16_t, bool, bool) override;
    void OnDisconnected(std::int32_t) override;
    void OnDeviceListComplete(std::int32_t) override;
    void OnStateEntered(std::int32_t, const std::string& state) override;
    void OnStateLeft(std::int32_t, const std::string&, int) override;
    void OnTransferError(std::int32_t, std::int32_t, const std::string&, const std::string&) override;

private:
    void UpdateButtons();
    void EnableChoice(bool on);
    void StopFeedback();
    void OnBlink();
    void OnTimeout();
    void Select(std::int32_t id);
    std::int32_t SelectedId() const;

    CTransferManager& m_manager;
    CSettingsStore* m_settings;
    IUiPrompt* m_prompt;
    QComboBox* m_list;
    QPushButton* m_new;
    QPushButton* m_properties;
    QPushButton* m_delete;
    QPushButton* m_connect;
    QLabel* m_status;
    QTimer* m_blink;
    QTimer* m_timer;
    std::chrono::milliseconds m_timeout{15000};
    bool m_connecting = false;
    bool m_cancelling = false;
    bool m_registered = false;
};
