/*
 * Lets the user pick a saved connection, edit the saved list and wait while the chosen connection
 * comes up. The combo box carries connection ids as item data, so editing and connecting work from
 * ids while the user sees names. OnConnect hands the id to the manager and returns to the event
 * loop; manager notifications, the time-out or Cancel then end the wait. m_connecting marks that
 * wait and keeps the selection buttons disabled, m_cancelling marks a disconnect the user asked
 * for, and m_registered keeps the observer from being removed twice.
 */
#include "ui/transfer/CTransferConnectDialog.h"

#include "model/core/CUserPrompt.h"
#include "platform/settings/CSettingsStore.h"
#include "transfer/CTransferManager.h"
#include "ui/transfer/CConnectionSettingsDialog.h"
#include "ui/transfer/TransferUiText.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace TransferUi;

namespace {

constexpr const char* kLastConnection = "Last Connection";
// Milliseconds the status text stays shown and then hidden, so one blink cycle lasts 1000 ms.
constexpr int kBlinkOn = 700;
constexpr int kBlinkOff = 300;

// The id becomes the object name, by which the widget can be looked up. Auto-default is off
// because a focused push button in a QDialog would otherwise take the Enter key from the default
// button.
QPushButton* Button(QWidget* parent, const char* text, const char* id)
{
    auto* button = new QPushButton(QString::fromLatin1(text), parent);
    button->setObjectName(QString::fromLatin1(id));
    button->setAutoDefault(false);
    return button;
}

}  // namespace

CTransferConnectDialog::CTransferConnectDialog(CTransferManager& manager, CSettingsStore* settings,
                                               IUiPrompt* prompt, QWidget* parent)
    : QDialog(parent), m_manager(manager), m_settings(settings), m_prompt(prompt)
{
    setWindowTitle(QStringLiteral("Connect"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("&Connection"), this);
    auto* groupLayout = new QVBoxLayout(group);
    m_list = new QComboBox(group);
    m_list->setObjectName(QStringLiteral("1487"));
    groupLayout->addWidget(m_list);
    auto* row = new QHBoxLayout;
    m_new = Button(group, "&New...", "1488");
    m_properties = Button(group, "&Properties...", "1489");
    m_delete = Button(group, "&Delete", "1226");
    row->addWidget(m_new);
    row->addWidget(m_properties);
    row->addWidget(m_delete);
    groupLayout->addLayout(row);
    layout->addWidget(group);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("1490"));
    m_status->hide();
    layout->addWidget(m_status);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_connect = Button(this, "Connect", "1");
    m_connect->setDefault(true);
    auto* cancel = Button(this, "Cancel", "2");
    buttons->addWidget(m_connect);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    // Both timers are single shot: OnBlink re-arms its own with alternating periods, and the
    // time-out fires at most once per attempt.
    m_blink = new QTimer(this);
    m_blink->setSingleShot(true);
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_blink, &QTimer::timeout, this, [this] { OnBlink(); });
    connect(m_timer, &QTimer::timeout, this, [this] { OnTimeout(); });
    connect(m_new, &QPushButton::clicked, this, [this] { OnNew(); });
    connect(m_properties, &QPushButton::clicked, this, [this] { OnProperties(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(m_connect, &QPushButton::clicked, this, [this] { OnConnect(); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(m_list, &QComboBox::currentIndexChanged, this, [this] { UpdateButtons(); });

    m_manager.AddObserver(this);
    m_registered = true;
    std::string last;
    if (m_settings) m_settings->GetText(SettingsHive::CurrentUser, CTransferManager::kSettingsKey, kLastConnection, &last);
    // The list is sorted by name.
    std::vector<std::pair<QString, std::int32_t>> entries;
    for (std::int32_t id : m_manager.GetConnectionIds())
        if (const SSavedConnection* c = m_manager.GetConnection(id)) entries.push_back({ToQt(c->name), id});
    // Pairs compare by name and then by id, so connections with equal names still get a fixed
    // order.
    std::sort(entries.begin(), entries.end());
    // The first item added makes index 0 current and so runs UpdateButtons; the buttons must exist
    // by now.
    for (const auto& [name, id] : entries) m_list->addItem(name, id);
    // Preselects the connection that last completed. If its name is gone or was not stored, the
    // first row is taken, and an empty list gets -1.
    const int lastIndex = m_list->findText(ToQt(last), Qt::MatchExactly | Qt::MatchCaseSensitive);
    m_list->setCurrentIndex(lastIndex >= 0 ? lastIndex : (m_list->count() > 0 ? 0 : -1));
    UpdateButtons();
}

CTransferConnectDialog::~CTransferConnectDialog()
{
    // reject and OnDeviceListComplete may already have removed the observer.
    if (m_registered) m_manager.RemoveObserver(this);
}

// Returns 0 when nothing is selected, which OnConnect takes as nothing to do.
std::int32_t CTransferConnectDialog::SelectedId() const
{
    return m_list->currentIndex() >= 0 ? m_list->currentData().toInt() : 0;
}

// An id that is not in the list gives index -1 and clears the selection. The buttons are updated
// explicitly because currentIndexChanged is not emitted when the index stays the same, as after
// editing the current row.
void CTransferConnectDialog::Select(std::int32_t id)
{
    m_list->setCurrentIndex(m_list->findData(id));
    UpdateButtons();
}

void CTransferConnectDialog::UpdateButtons()
{
    const bool selected = m_list->currentIndex() >= 0;
    m_connect->setEnabled(selected && !m_connecting);
    m_properties->setEnabled(selected && !m_connecting);
    m_delete->setEnabled(selected && !m_connecting);
}

// Switching on goes through UpdateButtons, so m_connecting must be cleared first or the three
// selection buttons stay disabled. Cancel is left alone so that a running attempt can be ended.
void CTransferConnectDialog::EnableChoice(bool on)
{
    m_list->setEnabled(on);
    m_new->setEnabled(on);
    if (on)
        UpdateButtons();
    else {
        m_properties->setEnabled(false);
        m_delete->setEnabled(false);
        m_connect->setEnabled(false);
    }
}

void CTransferConnectDialog::OnNew()
{
    CConnectionSettingsDialog dialog(m_manager, m_prompt, this);
    if (dialog.exec() == QDialog::Accepted) {
        const std::int32_t id = m_manager.AddConnection(dialog.Name(), dialog.Settings());
        if (id != 0) {
            // Inserted in name order.
            int at = 0;
            // Stops at the first name that is not smaller: with "A" and "C" listed, "B" goes in at
            // index 1. A duplicate name lands before the existing one.
            const QString name = ToQt(dialog.Name());
            while (at < m_list->count() && m_list->itemText(at) < name) ++at;
            m_list->insertItem(at, name, id);
            Select(id);
        } else {
            Ask(m_prompt, "Error adding connection.", MB_OK | MB_ICONERROR);
        }
    }
    m_connect->setFocus();
}

void CTransferConnectDialog::OnProperties()
{
    const std::int32_t id = SelectedId();
    const SSavedConnection* saved = m_manager.GetConnection(id);
    if (!saved) return;
    CConnectionSettingsDialog dialog(m_manager, m_prompt, this);
    SConnectionSettings settings = saved->settings;
    // The password comes from the manager by a separate call and is put into a local copy, so the
    // saved entry stays untouched until ModifyConnection.
    settings.password = m_manager.GetPassword(id);
    dialog.SetConnection(saved->name, id, settings);
    if (dialog.exec() == QDialog::Accepted) {
        if (m_manager.ModifyConnection(id, dialog.Name(), dialog.Settings()) != 0) {
            m_list->setItemText(m_list->findData(id), ToQt(dialog.Name()));
            Select(id);
        } else {
            Ask(m_prompt, "Error modifying connection.", MB_OK | MB_ICONERROR);
        }
    }
    m_connect->setFocus();
}

void CTransferConnectDialog::OnDelete()
{
    const std::int32_t id = SelectedId();
    const SSavedConnection* saved = m_manager.GetConnection(id);
    if (!saved) return;
    const std::string question = Format("Are you sure you want to delete connection: '%s'?", saved->name.c_str());
    if (Ask(m_prompt, question, MB_OKCANCEL | MB_ICONQUESTION) == IDOK) {
        const int index = m_list->currentIndex();
        if (m_manager.DeleteConnection(id)) {
            m_list->removeItem(index);
            // Selects the row that moved up, or the new last one: deleting index 2 of three rows
            // gives min(2, 1) = 1. Deleting the sole row gives -1, no selection.
            m_list->setCurrentIndex(std::min(index, m_list->count() - 1));
            UpdateButtons();
        } else {
            Ask(m_prompt, "Error deleting connection.", MB_OK | MB_ICONERROR);
        }
    }
    m_connect->setFocus();
}

void CTransferConnectDialog::OnConnect()
{
    const std::int32_t id = SelectedId();
    if (id == 0) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    EnableChoice(false);
    m_status->show();
    // S_OK means the attempt was started; its outcome arrives later through the observer methods.
    const HRESULT result = m_manager.Connect(id);
    QApplication::restoreOverrideCursor();
    if (result != S_OK) {
        Ask(m_prompt, "Failed to Connect.\n\nPlease check your Connection Properties.", MB_OK | MB_ICONERROR);
        // m_connecting is still false here, so this enables the buttons for another try.
        EnableChoice(true);
        m_status->hide();
        return;
    }
    m_connecting = true;
    // The time-out covers coming online, so it is not needed if the connection is already up when
    // Connect returns.
    if (m_manager.ConnectedConnectionId() == 0) m_timer->start(static_cast<int>(m_timeout.count()));
    m_blink->start(kBlinkOn);
}

void CTransferConnectDialog::StopFeedback()
{
    m_blink->stop();
    m_timer->stop();
    m_status->hide();
}

void CTransferConnectDialog::OnBlink()
{
    // The label's own visibility is the blink state; the period started matches the state just
    // entered.
    if (m_status->isVisible()) {
        m_status->hide();
        m_blink->start(kBlinkOff);
    } else {
        m_status->show();
        m_blink->start(kBlinkOn);
    }
}

// The feedback stops before the message box appears, so the text does not blink behind it. The
// flag is cleared before EnableChoice, which would otherwise leave Connect disabled.
void CTransferConnectDialog::OnTimeout()
{
    StopFeedback();
    if (m_connecting) {
        m_connecting = false;
        m_manager.Disconnect();
    }
    Ask(m_prompt, "Timed-out attempting to establish connection.", MB_OK | MB_ICONERROR);
    EnableChoice(true);
}

// Serves Cancel and the other ways a QDialog is dismissed. m_cancelling is set before Disconnect
// so that an OnDisconnected arriving during that call is recognised as part of the cancel.
void CTransferConnectDialog::reject()
{
    StopFeedback();
    if (m_connecting) {
        m_cancelling = true;
        m_connecting = false;
        m_manager.Disconnect();
    }
    // Later notifications no longer reach the dialog.
    if (m_registered) {
        m_manager.RemoveObserver(this);
        m_registered = false;
    }
    QDialog::reject();
}

// Online in time: the time-out ends, but the blinking goes on until the device list is complete.
void CTransferConnectDialog::OnConnected(std::int32_t, std::uint16_t, std::uint16_t, bool, bool) { m_timer->stop(); }

void CTransferConnectDialog::OnDisconnected(std::int32_t)
{
    // Calls the base class directly, so the override above is not entered a second time. A
    // disconnect without a cancel leaves the dialog open.
    if (m_cancelling) QDialog::reject();
}

void CTransferConnectDialog::OnDeviceListComplete(std::int32_t)
{
    m_blink->stop();
    m_status->hide();
    if (m_cancelling) return;
    m_connecting = false;
    // The name is stored on success, not at the click, so a failed attempt does not change what is
    // preselected next time.
    if (m_settings && m_list->currentIndex() >= 0)
        m_settings->SetText(SettingsHive::CurrentUser, CTransferManager::kSettingsKey, kLastConnection,
                            FromQt(m_list->currentText()));
    // Removed before accept, so the closed dialog gets no further notifications and the destructor
    // does not remove it again.
    if (m_registered) {
        m_manager.RemoveObserver(this);
        m_registered = false;
    }
    accept();
}

void CTransferConnectDialog::OnStateEntered(std::int32_t, const std::string& state)
{
    m_status->setText(ToQt(state + " ..."));
}

// Clears the text but not the blinking, so the label is ready for the next state's name.
void CTransferConnectDialog::OnStateLeft(std::int32_t, const std::string&, int) { m_status->clear(); }

void CTransferConnectDialog::OnTransferError(std::int32_t, std::int32_t, const std::string&, const std::string&)
{
    // Returns the dialog to its choosing state. m_connecting has to be false before UpdateButtons
    // runs, or Connect stays disabled.
    m_cancelling = false;
    StopFeedback();
    if (m_connecting) {
        m_connecting = false;
        m_manager.Disconnect();
    }
    m_list->setEnabled(true);
    m_new->setEnabled(true);
    UpdateButtons();
}
