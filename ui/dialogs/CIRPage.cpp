/*
 * Edits the panel's infrared port assignments: two emitter ports, two receiver ports and a list of
 * user emitters. SetUp builds the controls, fills them from m_fields and then disables whatever
 * the panel type does not support. ReadControls copies the edits back into m_fields, and
 * CheckPorts looks for ports used twice. CheckPorts takes the four ORV ports from m_fields but the
 * user rows straight from the list, so ReadControls has to run before it.
 */
#include "ui/dialogs/CIRPage.h"

#include "model/core/CUserPrompt.h"
#include "model/core/PropertyIds.h"
#include "model/resources/CQ7PPF.h"
#include "ui/dialogs/CRangeEdit.h"
#include "ui/dialogs/CUserIRListCtrl.h"
#include "ui/dialogs/ProjectDialogTexts.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

using namespace ProjectDialogTexts;

namespace Ravlin5 {

CIRPage::CIRPage(const CProjectDialogServices& services, std::int32_t panelId, QWidget* parent)
    : CProjectPropertyPage(services, parent), m_panelId(panelId)
{
    setObjectName(QStringLiteral("irPage"));
    // Created here rather than in BuildControls, which only places it in its group box.
    m_list = new CUserIRListCtrl(services, this);
    m_list->SetPanel(panelId);
}

void CIRPage::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    // Builds one group box with two labelled edits and hands the widgets back through the pointer
    // arguments, so that SetUp can enable each edit and label separately.
    const auto pair = [&](QGroupBox** box, const char* title, const char* first, const char* firstName,
                          CRangeEdit** firstEdit, QLabel** firstLabel, const char* second, const char* secondName,
                          CRangeEdit** secondEdit, QLabel** secondLabel) {
        *box = new QGroupBox(QString::fromLatin1(title), this);
        auto* grid = new QGridLayout(*box);
        const auto row = [&](int r, const char* label, const char* name, CRangeEdit** edit, QLabel** l) {
            *edit = new CRangeEdit(0, 100, *box);
            (*edit)->setObjectName(QString::fromLatin1(name));
            *l = new QLabel(QString::fromLatin1(label), *box);
            (*l)->setBuddy(*edit);
            grid->addWidget(*l, r, 0);
            grid->addWidget(*edit, r, 1);
            // textEdited is emitted for the user's typing but not for setText, unlike textChanged.
            connect(*edit, &QLineEdit::textEdited, this, [this] { SetModified(); });
        };
        row(0, first, firstName, firstEdit, firstLabel);
        row(1, second, secondName, secondEdit, secondLabel);
        layout->addWidget(*box);
    };
    pair(&m_emitters, "ORV IR Emitters", "ORV &38KHz IR Channel Port:", "emitter38", &m_e38, &m_e38Label,
         "ORV &455KHz IR Channel Port:", "emitter455", &m_e455, &m_e455Label);
    pair(&m_receivers, "ORV IR Receivers", "ORV 3&8KHz IR Channel Port:", "receiver38", &m_r38, &m_r38Label,
         "ORV 4&55KHz IR Channel Port:", "receiver455", &m_r455, &m_r455Label);
    m_user = new QGroupBox(QStringLiteral("User IR Emitters"), this);
    auto* userLayout = new QVBoxLayout(m_user);
    userLayout->addWidget(m_list);
    layout->addWidget(m_user);
    connect(m_list, &CUserIRListCtrl::ValueChanged, this, [this](int row) {
        if (m_list->RowChanged(row)) SetModified();
    });
}

void CIRPage::SetUp()
{
    // The controls must exist before LoadControls writes to them. If the panel type is not found,
    // the return below leaves them all enabled.
    BuildControls();
    LoadControls();
    CQ7PPF type;
    if (m_panelId <= 0 || !Services().FindProjectPanelType(m_panelId, &type)) return;
    // A flag that cannot be read counts as not supported.
    const auto flag = [&](std::int32_t id) {
        bool on = false;
        return PanelTypeFlag(type, id, &on) && on;
    };
    const bool e38 = flag(kPropPanelTypeHasOrv38KHzIrEmitter), r38 = flag(kPropPanelTypeHasOrv38KHzIrReceiver);
    const bool e455 = flag(kPropPanelTypeHasOrv455KHzIrEmitter), r455 = flag(kPropPanelTypeHasOrv455KHzIrReceiver);
    m_e38->setEnabled(e38);
    m_e38Label->setEnabled(e38);
    m_r38->setEnabled(r38);
    m_r38Label->setEnabled(r38);
    m_e455->setEnabled(e455);
    m_e455Label->setEnabled(e455);
    m_r455->setEnabled(r455);
    m_r455Label->setEnabled(r455);
    m_emitters->setEnabled(e38 || e455);
    m_receivers->setEnabled(r38 || r455);
    VARIANT count;
    // A count that fails to read or is not a VT_I2 is taken as zero, which disables both the group
    // and its list.
    const bool read = type.GetUserIRCount(&count, 0) == S_OK && count.vt() == VT_I2;
    const std::int32_t n = read ? count.iVal() : 0;
    m_user->setEnabled(n > 0 || n < 0);
    m_list->setEnabled(n > 0);
}

void CIRPage::LoadControls()
{
    m_e38->SetValue(m_fields.emitter38);
    m_e455->SetValue(m_fields.emitter455);
    m_r38->SetValue(m_fields.receiver38);
    m_r455->SetValue(m_fields.receiver455);
    m_list->Fill();
    m_list->setColumnWidth(0, m_list->width() * 40 / 100);
}

bool CIRPage::ReadControls()
{
    // Disabled edits are skipped, so their fields keep the values they had. The loop stops at the
    // first edit that fails to read; fields handled before it have already been updated.
    for (const auto& [edit, field] : {std::pair{m_e38, &m_fields.emitter38}, std::pair{m_e455, &m_fields.emitter455},
                                      std::pair{m_r38, &m_fields.receiver38}, std::pair{m_r455, &m_fields.receiver455}})
        if (edit->isEnabled() && !edit->Read(Services(), field)) {
            emit Activate();
            return false;
        }
    return true;
}

// Reports at most one clash per call, selects the control concerned and returns kDuplicatePort, or
// returns S_OK when there is none.
HRESULT CIRPage::CheckPorts()
{
    const Fields& f = m_fields;
    CRangeEdit* edit = nullptr;
    int row = -1;
    std::int32_t port = 0;
    // Values of zero or below mean no port and never clash. With both emitters on 5, the 38KHz
    // edit is the one selected.
    if (f.emitter38 > 0 && (f.emitter38 == f.emitter455 || m_list->FirstRowWithValue(f.emitter38) >= 0)) {
        edit = m_e38;
        port = f.emitter38;
    } else if (f.emitter455 > 0 && m_list->FirstRowWithValue(f.emitter455) >= 0) {
        edit = m_e455;
        port = f.emitter455;
    }
    // A receiver clash replaces an emitter clash; receivers are never
    // compared with emitters.
    if (f.receiver38 > 0 && f.receiver38 == f.receiver455) {
        edit = m_r38;
        port = f.receiver38;
    }
    // User rows are compared with each other only when no edit clashed. For rows 4, 0, 6, 4 the
    // last row is selected, since the later duplicate is the one reported.
    if (edit == nullptr)
        for (int r = 0; r < m_list->rowCount() && row < 0; ++r) {
            // Starting from zero means a row for which RowValue stores nothing is skipped.
            std::int32_t value = 0;
            m_list->RowValue(r, &value);
            if (value <= 0) continue;
            for (int earlier = 0; earlier < r; ++earlier) {
                std::int32_t before = 0;
                m_list->RowValue(earlier, &before);
                if (before == value) {
                    row = r;
                    port = value;
                    break;
                }
            }
        }
    if (edit == nullptr && row < 0) return S_OK;
    Services().Message(Format(kDuplicateIrPort, port), MB_OK | MB_ICONWARNING);
    // Emitted before the focus is set, so the page is asked to come forward first.
    emit Activate();
    if (edit != nullptr) {
        edit->setFocus();
        edit->selectAll();
    } else {
        m_list->setFocus();
        m_list->selectRow(row);
    }
    return kDuplicatePort;
}

}  // namespace Ravlin5
