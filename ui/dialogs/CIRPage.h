// The "IR Emitters & Receivers" page: the ports of the 38 kHz and 455 kHz
// emitters and receivers and the user IR emitters. Every emitter port must
// be unique, and the two receivers must differ; 0 means no port.
#pragma once

#include "ui/dialogs/CProjectPropertyPage.h"

#include <cstdint>

class CRangeEdit;
class QGroupBox;
class QLabel;

namespace Ravlin5 {

class CUserIRListCtrl;

class CIRPage : public CProjectPropertyPage {
    Q_OBJECT
public:
    static constexpr HRESULT kDuplicatePort = static_cast<HRESULT>(0xF000080Fu);

    struct Fields {
        std::int32_t emitter38 = 0, emitter455 = 0, receiver38 = 0, receiver455 = 0;
    };

    CIRPage(const CProjectDialogServices& services, std::int32_t panelId, QWidget* parent = nullptr);

    Fields& GetFields() { return m_fields; }
    CUserIRListCtrl* UserIRList() const { return m_list; }
    // 0, or kDuplicatePort after showing the message and focusing the
    // offending edit or row.
    HRESULT CheckPorts();

    void LoadControls() override;
    bool ReadControls() override;

protected:
    void SetUp() override;

private:
    // The controls are made when the page is first shown.
    void BuildControls();
    std::int32_t m_panelId;
    Fields m_fields;
    CRangeEdit* m_e38 = nullptr;
    CRangeEdit* m_e455 = nullptr;
    CRangeEdit* m_r38 = nullptr;
    CRangeEdit* m_r455 = nullptr;
    QLabel* m_e38Label = nullptr;
    QLabel* m_e455Label = nullptr;
    QLabel* m_r38Label = nullptr;
    QLabel* m_r455Label = nullptr;
    QGroupBox* m_emitters = nullptr;
    QGroupBox* m_receivers = nullptr;
    QGroupBox* m_user = nullptr;
    CUserIRListCtrl* m_list = nullptr;
};

}  // namespace Ravlin5
