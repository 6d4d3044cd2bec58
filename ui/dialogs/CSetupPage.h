// The "Panel Setup Information" page: power-up page and popups, inactivity
// page, panel strings, blink rate, refresh frequency and the port and
// channel allocation, with the panel type's picture, product name, screen
// size and options.
#pragma once

#include "ui/dialogs/CProjectPropertyPage.h"

#include <cstdint>
#include <string>
#include <vector>

class CRangeEdit;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace Ravlin5 {

class CSetupPage : public CProjectPropertyPage {
    Q_OBJECT
public:
    static constexpr std::int32_t kMaxPowerUpPopups = 100;
    static constexpr std::int32_t kDefaultRefreshRate = 60;

    struct Fields {
        std::string powerUpPage;
        std::vector<std::string> powerUpPopups;
        std::string inactivityPage;
        std::string externalButtonsKey;
        std::int32_t width = 640, height = 480;
        std::int32_t refreshRate = kDefaultRefreshRate;
        std::int32_t blinkRate = 0;
        std::string startup, wakeup, sleep, standBy, shutdown;
        bool specifyPortCount = false, specifyChannelCount = false;
        std::int32_t portCount = 1, channelCount = 0;
        std::string panelType;
    };

    CSetupPage(const CProjectDialogServices& services, QWidget* parent = nullptr);

    // Stores the panel and counts its popup pages (sub-pages and
    // application windows left out).
    void SetPanel(std::int32_t panelId);
    Fields& GetFields() { return m_fields; }
    std::int32_t PopupPageCount() const { return m_popupCount; }

    // The combo's page into the field (marks the page modified when it differs).
    void TakePowerUpPage();
    void TakeInactivityPage();

    void LoadControls() override;
    bool ReadControls() override;

protected:
    void SetUp() override;

private:
    // The controls are made when the page is first shown.
    void BuildControls();
    void FillRefreshList(const std::string& description);
    void FillPageLists();
    void SelectByPrefix(QComboBox* combo, const std::string& name, int fallback);
    void UpdatePopupButtons();
    void CopyPopupList();
    void AddPopups();
    void RemovePopup();
    void MovePopup(int step);
    void ApplyAllocationRule(CRangeEdit* edit, bool specify, bool port);

    Fields m_fields;
    std::int32_t m_panelId = 0;
    std::int32_t m_popupCount = 0;

    QComboBox* m_powerUp = nullptr;
    QListWidget* m_popups = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_up = nullptr;
    QPushButton* m_down = nullptr;
    QComboBox* m_inactivity = nullptr;
    QLabel* m_screenSize = nullptr;
    QComboBox* m_refresh = nullptr;
    CRangeEdit* m_blink = nullptr;
    QLineEdit* m_startup = nullptr;
    QLineEdit* m_wakeup = nullptr;
    QLineEdit* m_sleep = nullptr;
    QLineEdit* m_standBy = nullptr;
    QLineEdit* m_shutdown = nullptr;
    QLabel* m_options = nullptr;
    QLabel* m_product = nullptr;
    QLabel* m_picture = nullptr;
    QRadioButton* m_portAuto = nullptr;
    QRadioButton* m_portSpecify = nullptr;
    QRadioButton* m_channelAuto = nullptr;
    QRadioButton* m_channelSpecify = nullptr;
    CRangeEdit* m_portCount = nullptr;
    CRangeEdit* m_channelCount = nullptr;
};

}  // namespace Ravlin5
