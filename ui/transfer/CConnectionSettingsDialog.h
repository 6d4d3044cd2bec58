// "Connection Settings" (dialog 372): one saved connection's name and
// settings, a controller reached over TCP/IP or a serial line, with
// optional authentication. OK checks the entries in a fixed order and
// names the first fault; the dialog stays open on a fault.
#pragma once

#include "transfer/SConnectionSettings.h"

#include <QDialog>

#include <cstdint>
#include <string>
#include <vector>

class CTransferManager;
class IUiPrompt;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QWidget;

class CConnectionSettingsDialog : public QDialog {
    Q_OBJECT
public:
    CConnectionSettingsDialog(CTransferManager& manager, IUiPrompt* prompt, QWidget* parent = nullptr);

    // Before the dialog runs: the connection to edit (id 0: a new one).
    void SetConnection(const std::string& name, std::int32_t id, const SConnectionSettings& settings);
    const std::string& Name() const { return m_name; }
    std::int32_t Id() const { return m_id; }
    const SConnectionSettings& Settings() const { return m_settings; }

    // The COM ports with a device behind them (in use counts), 1 to 32.
    static std::vector<int> FindComPorts();

    void accept() override;

private:
    void Fill();
    void ApplyTransport();
    void ApplyAuthentication();
    bool Refuse(const std::string& text, QLineEdit* focus);

    CTransferManager& m_manager;
    IUiPrompt* m_prompt;
    std::string m_name;
    std::int32_t m_id = 0;
    SConnectionSettings m_settings;

    QLineEdit* m_nameEdit;
    QComboBox* m_transport;
    QLineEdit* m_host;
    QLineEdit* m_port;
    QCheckBox* m_ping;
    QComboBox* m_com;
    QComboBox* m_baud;
    QComboBox* m_dataBits;
    QComboBox* m_stopBits;
    QComboBox* m_parity;
    QComboBox* m_flow;
    QCheckBox* m_authentication;
    QLineEdit* m_user;
    QLineEdit* m_password;
    std::vector<QWidget*> m_tcpControls;
    std::vector<QWidget*> m_serialControls;
    std::vector<QWidget*> m_authControls;
};
