// The "Button Preview" pane: the preview window above a small toolbar with
// the Disable, Mute and Push commands. While the pane is hidden the preview
// is switched off and silent without touching the saved settings.
#pragma once

#include "ui/common/controls/CControlBarToolBar.h"
#include "ui/viewctl/preview/CButtonPreviewCtrl.h"

#include <QWidget>

#include <cstdint>

class CButtonPreviewWnd;
class QAction;
class QDockWidget;
class QToolBar;

class CButtonPreview : public QWidget, public Ravlin5::CControlBarToolBar::IOwner {
    Q_OBJECT
public:
    static constexpr std::uint32_t kCmdToggleEnabled = 32962;
    static constexpr std::uint32_t kCmdToggleSound = 32963;
    static constexpr std::uint32_t kCmdTogglePush = 32994;

    CButtonPreview(const CButtonPreviewCtrl::Services& services, QDockWidget* pane);

    CButtonPreviewWnd* Window() const { return m_wnd; }
    CButtonPreviewCtrl& Control() const;
    Ravlin5::CControlBarToolBar* ToolBar() const { return m_toolBar; }

    void ToggleEnabled();
    void ToggleSound();
    void TogglePush();
    // The command state of the three commands: enabled and checked.
    void QueryCommand(std::uint32_t id, bool* enabled, bool* checked) const;
    // The toolbar's commands come here.
    void OnToolBarCommand(std::uint32_t command) override;
    void QueryToolBarCommand(std::uint32_t command, bool* enabled, bool* checked) override
    {
        QueryCommand(command, enabled, checked);
    }
    // Refreshes the toolbar's buttons from the control.
    void UpdateToolBar();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QDockWidget* m_pane;
    CButtonPreviewWnd* m_wnd;
    Ravlin5::CControlBarToolBar* m_toolBar;
    QAction* m_enable;
    QAction* m_sound;
    QAction* m_push;
    bool m_savedEnabled = true;
    bool m_savedSound = true;
    bool m_hiddenOff = false;  // switched off by hiding
};
