/*
 * Drives the main window's status bar: notices in the message area, the connection in pane 1, and
 * the cursor and the figures of the page or button under the mouse in the other panes. View hints
 * arrive at OnHintTarget, which remembers the target and hands it to ShowButton or ShowPage; these
 * fetch numbers through Read and write them through SetPane. The mode selects both the pane table
 * and the properties read. Connection state and mode are kept in members, so they can be set
 * before CreateWindow has made the bar.
 */
#include "app/CStatusController.h"

#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "platform/TextCodec.h"
#include "transfer/CTransferManager.h"
#include "transfer/SSavedConnection.h"
#include "model/core/ModelTrace.h"
#include "ui/common/preferences/CPreferences.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/ViewHints.h"

#include <QApplication>

#include <algorithm>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QStyle>

namespace {

// In both tables the odd panes are framed values and the even ones plain captions. The methods
// below write panes 3, 5, 7 and 9 by number, so both tables must keep this order.
struct PaneLayout {
    const char* text;
    int width;
    bool border;
};

// Panes 1 to 9 of each mode; pane 0 is the bar's message area.
constexpr PaneLayout kLayoutPanes[] = {{"Offline", 225, true}, {"Cursor:", 35, false}, {"#,#", 65, true},
                                       {" Loc:", 25, false},   {" ", 65, true},         {" Size:", 27, false},
                                       {" ", 65, true},        {" FdBk:", 27, false},   {" ", 55, true}};
constexpr PaneLayout kProgrammingPanes[] = {{"Offline", 195, true}, {"Cursor:", 35, false}, {"#,#", 55, true},
                                            {" Ch:", 20, false},    {" ", 55, true},         {" Add:", 25, false},
                                            {" ", 55, true},        {" Lvl:", 35, false},    {" ", 55, true}};
// Indexed by the feedback property's value. ShowButton tests against a literal 5, so a new entry
// needs that bound raised too.
constexpr const char* kFeedback[] = {"none", "channel", "inverted", "always on", "momentary"};
// From this page id up, the layout mode shows N/A for the size, and for a button also for the
// position.
constexpr std::int32_t kFirstHolderId = 1002;

// Pair(120, 45, 'x') gives "120x45".
QString Pair(std::int32_t a, std::int32_t b, char separator)
{
    return QStringLiteral("%1%2%3").arg(a).arg(QLatin1Char(separator)).arg(b);
}

}  // namespace

CStatusBarWidget::CStatusBarWidget(CStatusController& controller, QWidget* parent)
    : QStatusBar(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("StatusBar"));
}

void CStatusBarWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    m_controller.OnLButtonDblClk();
    QStatusBar::mouseDoubleClickEvent(event);
}

CStatusController::CStatusController(CQ7DocManager* documents, CPreferences* preferences)
    : m_documents(documents), m_preferences(preferences)
{
    // Any stored mode other than kProgramming leaves m_mode at its initial value.
    if (m_preferences != nullptr && m_preferences->GetStatusBarMode() == kProgramming) m_mode = kProgramming;
    if (m_documents != nullptr) {
        if (m_documents->AddProgressTarget(this) == S_OK)
            SetRegistered(1);  // the document manager clears it when it ends first
        else
            TraceText("%%%%%%% CStatusController: Failed to register for DocManager notifications. %%%%%%% \n");
    }
}

CStatusController::~CStatusController()
{
    Detach();
    // The registration flag tells whether the manager is still there to be called; the pointer
    // alone does not.
    if (m_documents != nullptr && IsRegistered()) (void)m_documents->RemoveProgressTarget(this);
}

void CStatusController::Attach(CViewController* views, CTransferManager* transfers)
{
    // Ends the earlier registrations first, so attaching again leaves none behind. Either argument
    // may be null.
    Detach();
    m_views = views;
    m_transfers = transfers;
    if (m_views != nullptr) {
        m_views->Attach(this);
        // 161 and 163 are subscribed as well; nothing in this program sends them.
        for (const std::int32_t hint : std::initializer_list<std::int32_t>{VC_HINT_MOUSE_OVER_BUTTON, VC_HINT_MOUSE_OVER_PAGE, 161, 163,
                                        VC_HINT_MOUSE_POSITION})
            m_views->Subscribe(this, hint);
    }
    if (m_transfers != nullptr) m_transfers->AddObserver(this);
}

// Clearing both pointers makes a second call harmless, as when the destructor follows an explicit
// Detach.
void CStatusController::Detach()
{
    if (m_views != nullptr) m_views->Detach(this);
    if (m_transfers != nullptr) m_transfers->RemoveObserver(this);
    m_views = nullptr;
    m_transfers = nullptr;
}

// The labels are children of the bar and are deleted with it, while m_panes keeps plain addresses.
// The other methods therefore test m_bar before they use a label.
CStatusBarWidget* CStatusController::CreateWindow(QMainWindow* frame)
{
    auto* bar = new CStatusBarWidget(*this, frame);
    frame->setStatusBar(bar);
    m_bar = bar;
    m_panes[0] = nullptr;  // the bar's own message area
    // Added before the panes, so the icon stands to the left of the connection text.
    m_securityIcon = new QLabel(bar);
    m_securityIcon->setObjectName(QStringLiteral("StatusSecurity"));
    m_securityIcon->hide();
    bar->addPermanentWidget(m_securityIcon);
    for (int i = 1; i < kPanes; ++i) {
        auto* label = new QLabel(bar);
        label->setObjectName(QStringLiteral("StatusPane%1").arg(i));
        bar->addPermanentWidget(label);
        m_panes[static_cast<std::size_t>(i)] = label;
    }
    // Needs every label in place, since ApplyPanes writes to each without a null test.
    ApplyPanes();
    return bar;
}

// An unknown mode changes nothing on the bar, but the current mode is still written to the
// preferences.
void CStatusController::SetLayout(int mode)
{
    if (mode == kLayout || mode == kProgramming) {
        m_mode = mode;
        ApplyPanes();
    }
    if (m_preferences != nullptr) m_preferences->SetStatusBarMode(m_mode);
}

void CStatusController::ApplyPanes()
{
    if (!m_bar) return;
    const PaneLayout* panes = m_mode == kLayout ? kLayoutPanes : kProgrammingPanes;
    for (int i = 1; i < kPanes; ++i) {
        QLabel* label = m_panes[static_cast<std::size_t>(i)];
        // The tables begin with pane 1, hence the shift by one.
        const PaneLayout& p = panes[i - 1];
        label->setText(QString::fromLatin1(p.text));
        // The widths are the least; a label wider in this font keeps its text whole.
        label->setMinimumWidth(std::max(p.width, label->sizeHint().width()));
        label->setFrameShape(p.border ? QFrame::StyledPanel : QFrame::NoFrame);
        label->setFrameShadow(QFrame::Sunken);
    }
    // The panes' texts went back to their first ones: the connection again.
    ApplyConnection();
}

// SetLayout puts the panes back to their first texts, so the last hint is replayed to fill them
// with the other mode's figures. The cursor position is not kept; it returns with the next mouse
// position hint.
void CStatusController::OnLButtonDblClk()
{
    SetLayout(m_mode == kProgramming ? kLayout : kProgramming);
    // The same object again, in the new mode.
    if (m_lastHint != 0) OnHintTarget(nullptr, m_lastHint, &m_lastTarget, 0, 0);
}

// An index out of range, or a missing bar, gives an empty string.
QString CStatusController::PaneText(int pane) const
{
    if (pane == 0) return m_bar ? m_bar->currentMessage() : QString();
    const QLabel* label = pane > 0 && pane < kPanes ? m_panes[static_cast<std::size_t>(pane)] : nullptr;
    return label != nullptr && m_bar ? label->text() : QString();
}

QString CStatusController::PaneTip(int pane) const
{
    const QLabel* label = pane > 0 && pane < kPanes ? m_panes[static_cast<std::size_t>(pane)] : nullptr;
    return label != nullptr && m_bar ? label->toolTip() : QString();
}

// The index is not range-checked here, unlike in PaneText, so callers must pass one below kPanes.
void CStatusController::SetPane(int pane, const QString& text)
{
    if (QLabel* label = m_panes[static_cast<std::size_t>(pane)]; label != nullptr && m_bar) label->setText(text);
}

// Copies the kept connection state to the widgets. It runs when that state changes and again after
// ApplyPanes has overwritten pane 1; without a bar the state simply waits in the members.
void CStatusController::ApplyConnection()
{
    if (!m_bar) return;
    m_panes[1]->setText(m_connection);
    m_panes[1]->setToolTip(m_tip);
    // Offline shows no icon; the others the security's.
    static constexpr QStyle::StandardPixmap kIcons[] = {QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxWarning,
                                                        QStyle::SP_DialogApplyButton, QStyle::SP_DialogYesButton};
    if (m_icon == kOffline) {
        m_securityIcon->clear();
        m_securityIcon->hide();
    } else {
        // kIcons has four entries, so once kOffline is ruled out m_icon must lie between 0 and 3,
        // in the table's order.
        m_securityIcon->setPixmap(m_securityIcon->style()->standardIcon(kIcons[m_icon]).pixmap(16, 16));
        m_securityIcon->setToolTip(m_tip);
        m_securityIcon->show();
    }
}

void CStatusController::ShowConnection(const std::string& name, bool authenticated, bool encrypted)
{
    m_connection = QStringLiteral("Online: %1").arg(QString::fromStdString(TextCodec::Cp1252ToUtf8(name)));
    // Encryption counts only together with authentication: an encrypted but unauthenticated
    // connection shows as "No Security".
    if (!authenticated) {
        m_tip = QStringLiteral("No Security");
        m_icon = kNoSecurity;
    } else if (encrypted) {
        m_tip = QStringLiteral("Authenticated/Encrypted");
        m_icon = kEncrypted;
    } else {
        m_tip = QStringLiteral("Authenticated");
        m_icon = kAuthenticated;
    }
    ApplyConnection();
}

void CStatusController::ShowOffline()
{
    m_connection = QStringLiteral("Offline");
    m_tip.clear();
    m_icon = kOffline;
    ApplyConnection();
}

void CStatusController::OnConnected(std::int32_t connection, std::uint16_t, std::uint16_t, bool authenticated,
                                    bool encrypted)
{
    // A connection the manager does not know shows without its name.
    const SSavedConnection* saved = m_transfers != nullptr ? m_transfers->GetConnection(connection) : nullptr;
    ShowConnection(saved != nullptr ? saved->name : std::string(), authenticated, encrypted);
}

void CStatusController::OnConnectionLost(std::int32_t) { ShowOffline(); }

void CStatusController::OnDisconnected(std::int32_t) { ShowOffline(); }

std::int32_t CStatusController::Notify(ModelNotification* notification)
{
    if (notification == nullptr) return 1;
    // Shown without a time limit, so the text stays until another message replaces it or it is
    // cleared.
    if (m_bar) m_bar->showMessage(QString::fromStdString(TextCodec::Cp1252ToUtf8(notification->text)));
    return 0;
}

// Fetches one numeric property of the target's button or, with button false, of its page by
// passing button id 0. Only 16-bit and 32-bit integers are accepted. On failure *out keeps its
// value, which the port reads in ShowButton and ShowPage rely on.
bool CStatusController::Read(std::int32_t property, const CTargID& target, bool button, std::int32_t* out) const
{
    if (m_documents == nullptr) return false;
    VARIANT v;
    if (m_documents->GetProperty(property, &v, target.PanelID(), target.PageID(), button ? target.ButtonID() : 0, 0,
                                 -1, 0) != S_OK)
        return false;
    if (v.vt() == VT_I2)
        *out = v.iVal();
    else if (v.vt() == VT_I4)
        *out = v.lVal();
    else
        return false;
    return true;
}

void CStatusController::ShowButton(const CTargID& t)
{
    std::int32_t a = 0, b = 0;
    if (m_mode == kLayout) {
        const bool external = t.PageID() >= kFirstHolderId;
        if (external) {
            SetPane(5, QStringLiteral("N/A"));
            SetPane(7, QStringLiteral("N/A"));
        } else {
            // Both numbers must be read before the pane changes; if either fails, it keeps its
            // earlier text.
            if (Read(kPropButtonLeft, t, true, &a) && Read(kPropButtonTop, t, true, &b)) SetPane(5, Pair(a, b, ':'));
            if (Read(kPropButtonWidth, t, true, &a) && Read(kPropButtonHeight, t, true, &b))
                SetPane(7, Pair(a, b, 'x'));
        }
        std::int32_t feedback = 0;
        // A value of 3 shows "always on"; one outside the table, such as 7, shows as the number
        // itself.
        if (Read(kPropButtonFeedback, t, true, &feedback))
            SetPane(9, feedback >= 0 && feedback < 5 ? QString::fromLatin1(kFeedback[feedback])
                                                     : QString::number(feedback));
        return;
    }
    // A code whose port cannot be read is shown with the port read last.
    std::int32_t port = 0, code = 0;
    (void)Read(kPropButtonChannelPort, t, true, &port);
    if (Read(kPropButtonChannelCode, t, true, &code)) SetPane(5, Pair(port, code, ':'));
    (void)Read(kPropButtonAddressPort, t, true, &port);
    // With the channel read as 1:20, an address code of 5 whose port fails shows as 1:5.
    if (Read(kPropButtonAddressCode, t, true, &code)) SetPane(7, Pair(port, code, ':'));
    std::int32_t type = 0;
    // Without the type there is no telling whether a level applies, so pane 9 is left as it was.
    if (!Read(kPropButtonType, t, true, &type)) return;
    (void)Read(kPropButtonLevelPort, t, true, &port);
    const bool levelRead = Read(kPropButtonLevelCode, t, true, &code);
    const QString level = levelRead ? Pair(port, code, ':') : QStringLiteral("N/A");
    // These types show their level only when the level control type is read and is not 0: type 1
    // with control type 0 shows N/A even if the level was read as 1:7. Types 2 to 4 need no such
    // test.
    if (type == 0 || type == 1 || type == 11) {
        std::int32_t control = 0;
        SetPane(9, Read(kPropButtonLevelControlType, t, true, &control) && control != 0 ? level
                                                                                        : QStringLiteral("N/A"));
    } else if (type >= 2 && type <= 4) {
        SetPane(9, level);
    } else {
        SetPane(9, QStringLiteral("N/A"));
    }
}

// Unlike ShowButton, this writes panes 5, 7 and 9 on every path, with N/A where a read fails, so
// no figure of the object shown before remains.
void CStatusController::ShowPage(const CTargID& t)
{
    std::int32_t a = 0, b = 0;
    const bool popup = CTargID::IsPopupPageId(t.PageID());
    if (m_mode == kLayout) {
        // Only a popup page has its position read; any other page goes straight to N/A.
        if (popup && Read(kPropPageLeft, t, false, &a) && Read(kPropPageTop, t, false, &b))
            SetPane(5, Pair(a, b, ':'));
        else
            SetPane(5, QStringLiteral("N/A"));
        if (t.PageID() < kFirstHolderId && Read(kPropPageWidth, t, false, &a) && Read(kPropPageHeight, t, false, &b))
            SetPane(7, Pair(a, b, 'x'));
        else
            SetPane(7, QStringLiteral("N/A"));
    } else {
        // Starts at 0 and serves both pairs: a channel code of 12 whose port cannot be read shows
        // as 0:12.
        std::int32_t port = 0;
        (void)Read(kPropPageChannelPort, t, false, &port);
        SetPane(5, Read(kPropPageChannelCode, t, false, &a) ? Pair(port, a, ':') : QStringLiteral("N/A"));
        (void)Read(kPropPageAddressPort, t, false, &port);
        SetPane(7, Read(kPropPageAddressCode, t, false, &a) ? Pair(port, a, ':') : QStringLiteral("N/A"));
    }
    SetPane(9, QStringLiteral("N/A"));
}

void CStatusController::OnHintTarget(CViewControllerObservable*, std::int32_t hint, const CTargID* target,
                                     std::int32_t, std::int32_t)
{
    if (!m_bar || target == nullptr) return;
    // Kept for the replay in OnLButtonDblClk.
    m_lastHint = hint;
    switch (hint) {
    case VC_HINT_CLOSE_PAGE:
        // From here on the closed page is the remembered target, so a value change of the button
        // shown before no longer matches.
        m_lastTarget = *target;
        SetPane(3, QStringLiteral("#,#"));
        SetPane(5, QString());
        SetPane(7, QString());
        SetPane(9, QString());
        break;
    case VC_HINT_SETVALUE:
        // A changed value matters only for the object on show; a change to another button stops
        // here. A replay passes m_lastTarget itself, so it gets through.
        if (!(*target == m_lastTarget)) break;
        [[fallthrough]];
    case VC_HINT_MOUSE_OVER_BUTTON:
        m_lastTarget = *target;
        // A target without a button falls back on the figures of its page.
        if (target->ButtonID() > 0)
            ShowButton(*target);
        else
            ShowPage(*target);
        break;
    case VC_HINT_MOUSE_OVER_PAGE:
        m_lastTarget = *target;
        ShowPage(*target);
        break;
    default: break;
    }
}

void CStatusController::OnHintTargets(CViewControllerObservable* observable, std::int32_t hint,
                                      const std::vector<CTargID>*, std::int32_t first, std::int32_t)
{
    // Positions count only when a CViewController sent them; a null or other observable fails the
    // cast.
    if (!m_bar || hint != VC_HINT_MOUSE_POSITION || dynamic_cast<CViewController*>(observable) == nullptr) return;
    // The low 16 bits hold the first coordinate and the high 16 the second: 0x00C80064 shows as
    // 100:200. Being unsigned, the value shifts down without sign bits filling the top.
    const auto packed = static_cast<std::uint32_t>(first);
    SetPane(3, QStringLiteral("%1:%2").arg(packed & 0xFFFFu).arg(packed >> 16));
}
