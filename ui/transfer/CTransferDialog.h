// "Send to Panel - %s" (dialog 374) and "Receive from Panel" (dialog 445):
// the online devices to send the current project to, or to receive
// projects from, with the transfer options. Transfer queues one job per
// chosen device with the transfer manager; in send mode all of them share
// one generated folder of transfer files.
#pragma once

#include "transfer/CTransferManagerObserver.h"
#include "transfer/STransferJob.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>

class CQ7DocManager;
class CSettingsStore;
class CTransferManager;
class IUiPrompt;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

struct CTransferDialogServices {
    CTransferManager* manager = nullptr;
    CQ7DocManager* docManager = nullptr;
    CSettingsStore* settings = nullptr;
    IUiPrompt* prompt = nullptr;
    // Where a received project goes ("Receive from [%d:%d] %s as..."): the
    // path, empty when cancelled.
    std::function<std::string(const std::string& caption)> chooseReceiveFile;
    // The "Setup Page Designer" preference: Send As Setup Pages is offered.
    bool setupPageDesigner = false;
};

class CTransferDialog : public QDialog, public CTransferManagerObserver {
    Q_OBJECT
public:
    static constexpr const char* kNoDevicesText = "--- No Compatible Devices Online ---";
    static constexpr const char* kStandByMarker = "%s  [*STANDBY MODE*]";

    CTransferDialog(const CTransferDialogServices& services, bool sendLayout, QWidget* parent = nullptr);
    ~CTransferDialog() override;

    // The dialog's result: QDialog::Accepted or Rejected.
    int RunReceive();
    int RunSendPanel(std::int32_t panelId);
    // Fills the dialog for the panel without running it; false (the
    // message shown) when the panel cannot be read.
    bool PrepareSendPanel(std::int32_t panelId);
    void PrepareReceive();

    // Three numbers from "v5.01.123": "v" removed, "." read as blanks.
    static bool ParseFirmwareVersion(const std::string& version, int* major, int* minor, int* build);
    std::string CheckFirmware(const SOnlineDevice& device) const;
    bool PassesFilter(const SOnlineDevice& device) const;

    QTreeWidget* DeviceList() const { return m_list; }
    QComboBox* Filter() const { return m_filter; }
    QPushButton* TransferButton() const { return m_transfer; }
    QPushButton* SetupPagesButton() const { return m_setupPages; }
    void SetFilter(int filter);

    void OnTransfer();
    void OnSendAsSetupPages();
    void reject() override;

    void OnConnectionLost(std::int32_t) override;
    void OnDisconnected(std::int32_t) override;
    void OnDeviceOnline(std::int32_t, const SOnlineDevice& device) override;
    void OnDeviceOffline(std::int32_t, const SOnlineDevice& device) override;
    void OnDeviceUpdate(std::int32_t, const SOnlineDevice&) override { RefreshDeviceList(); }
    void OnConnectionError(std::int32_t) override { RefreshDeviceList(); }

private:
    void Initialise();
    void LoadSettings();
    void SaveSettings();
    void BuildDeviceTables();
    void RefreshDeviceList();
    QTreeWidgetItem* MakeRow(const SOnlineDevice& device) const;
    void UpdateButtons();
    std::int32_t ReadOptions() const;
    void Queue(STransferJob job, bool setupPages);

    CTransferDialogServices m_services;
    CTransferManager& m_manager;
    bool m_receive;
    bool m_sendLayout;
    std::int32_t m_panelId = 0;
    std::string m_panelTypeName, m_panelTypeTitle, m_panelName;
    std::uint16_t m_width = 0, m_height = 0;
    std::uint16_t m_minimumMajor = 0, m_minimumMinor = 0;
    std::set<std::int32_t> m_compatible;
    std::set<std::int32_t> m_panelDeviceTypes;
    std::map<std::string, std::pair<int, int>> m_resolutions;
    int m_filterValue = 1;
    bool m_showAll = false;
    int m_widths[5] = {50, 50, 180, 100, 100};
    std::int32_t m_flags = 0x71;
    bool m_registered = false;

    QLabel* m_connection;
    QLabel* m_filterLabel;
    QComboBox* m_filter;
    QTreeWidget* m_list;
    QRadioButton* m_first;
    QRadioButton* m_second;
    QCheckBox* m_clear;
    QCheckBox* m_open;
    QPushButton* m_setupPages;
    QPushButton* m_transfer;
    QLabel* m_panelLabel;
    QLabel* m_typeLabel;
};
