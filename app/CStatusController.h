// The main window's status bar: framework prompts and the document
// manager's progress texts on the left; the connection with its security;
// the pointer's place on the page being edited; and, for the button or page
// under the pointer, its place, size and feedback (layout mode) or its
// channel, address and level codes (programming mode). A double click on
// the bar switches the mode, which is kept as a user preference.
#pragma once

#include "model/core/CNotificationTarget.h"
#include "transfer/CTransferManagerObserver.h"
#include "ui/viewctl/CTargID.h"
#include "ui/viewctl/CViewControllerObserver.h"

#include <QPointer>
#include <QStatusBar>

#include <array>
#include <cstdint>
#include <string>

class CQ7DocManager;
class CPreferences;
class CStatusController;
class CTransferManager;
class CViewController;
class QLabel;
class QMainWindow;

// The bar itself, owned by the main window; its double click goes to the
// controller.
class CStatusBarWidget : public QStatusBar {
    Q_OBJECT
public:
    CStatusBarWidget(CStatusController& controller, QWidget* parent);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    CStatusController& m_controller;
};

class CStatusController : public CViewControllerObserver,
                          public CNotificationTarget,
                          public CTransferManagerObserver {
public:
    static constexpr int kPanes = 10;
    enum Mode { kLayout = 0, kProgramming = 1 };
    enum Security { kOffline = 0, kNoSecurity = 1, kAuthenticated = 2, kEncrypted = 3 };

    // Registers for the document manager's progress texts; the mode is the
    // user preference "Status Bar Mode".
    CStatusController(CQ7DocManager* documents, CPreferences* preferences);
    ~CStatusController() override;
    CStatusController(const CStatusController&) = delete;
    CStatusController& operator=(const CStatusController&) = delete;

    // The bar of the main window; its panes in the current mode.
    CStatusBarWidget* CreateWindow(QMainWindow* frame);
    CStatusBarWidget* Window() const { return m_bar; }
    // Wires the observers; the application unwires them again (the
    // destructor also does).
    void Attach(CViewController* views, CTransferManager* transfers);
    void Detach();

    int GetMode() const { return m_mode; }
    void SetLayout(int mode);
    void OnLButtonDblClk();
    QString PaneText(int pane) const;
    QString PaneTip(int pane) const;
    int SecurityIcon() const { return m_icon; }

    // Observers.
    void OnHintTarget(CViewControllerObservable* observable, std::int32_t hint, const CTargID* target,
                      std::int32_t first, std::int32_t second) override;
    void OnHintTargets(CViewControllerObservable* observable, std::int32_t hint,
                       const std::vector<CTargID>* targets, std::int32_t first, std::int32_t second) override;
    std::int32_t Notify(ModelNotification* notification) override;
    void OnConnected(std::int32_t connection, std::uint16_t device, std::uint16_t system, bool authenticated,
                     bool encrypted) override;
    void OnConnectionLost(std::int32_t connection) override;
    void OnDisconnected(std::int32_t connection) override;
    // A connection is open: its name and security.
    void ShowConnection(const std::string& name, bool authenticated, bool encrypted);
    void ShowOffline();

private:
    void SetPane(int pane, const QString& text);
    void ApplyPanes();
    void ShowButton(const CTargID& target);
    void ShowPage(const CTargID& target);
    void ApplyConnection();
    bool Read(std::int32_t property, const CTargID& target, bool button, std::int32_t* out) const;

    CQ7DocManager* m_documents;
    CPreferences* m_preferences;
    CViewController* m_views = nullptr;
    CTransferManager* m_transfers = nullptr;
    QPointer<CStatusBarWidget> m_bar;
    std::array<QLabel*, kPanes> m_panes{};
    QLabel* m_securityIcon = nullptr;
    QString m_connection = QStringLiteral("Offline");
    QString m_tip;
    int m_icon = kOffline;
    int m_mode = kLayout;
    CTargID m_lastTarget;
    std::int32_t m_lastHint = 0;
};
