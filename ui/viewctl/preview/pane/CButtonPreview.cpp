/*
 * Puts the preview window above a toolbar and turns the toolbar's commands into switches on the
 * window's control. The control holds the actual state: a toggle reads it, sets the opposite and
 * refreshes the toolbar, and QueryCommand derives the button states from it. Hiding and showing
 * the pane use the same setters, with the previous state kept here in between.
 */
#include "ui/viewctl/preview/pane/CButtonPreview.h"

#include "ui/viewctl/preview/pane/CButtonPreviewWnd.h"

#include <QAction>
#include <QDockWidget>
#include <QToolBar>
#include <QVBoxLayout>

CButtonPreview::CButtonPreview(const CButtonPreviewCtrl::Services& services, QDockWidget* pane)
    : QWidget(pane), m_pane(pane)
{
    setObjectName(QStringLiteral("ButtonPreview"));
    m_wnd = new CButtonPreviewWnd(services, this);
    m_toolBar = new Ravlin5::CControlBarToolBar(this, this);
    m_toolBar->setObjectName(QStringLiteral("ButtonPreviewBar"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_enable = m_toolBar->AddCommand(kCmdToggleEnabled, QStringLiteral("Disable"), true);
    m_sound = m_toolBar->AddCommand(kCmdToggleSound, QStringLiteral("Mute"), true);
    m_push = m_toolBar->AddCommand(kCmdTogglePush, QStringLiteral("Push"), true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_wnd, 1);
    layout->addWidget(m_toolBar);
    connect(m_wnd, &CButtonPreviewWnd::stateChanged, this, &CButtonPreview::UpdateToolBar);
    // The signal reports only later changes, so the present floating state is passed on once by
    // hand.
    if (m_pane != nullptr) {
        connect(m_pane, &QDockWidget::topLevelChanged, this, [this](bool floating) {
            Control().SetFloating(floating);
        });
        Control().SetFloating(m_pane->isFloating());
    }
    UpdateToolBar();
}

CButtonPreviewCtrl& CButtonPreview::Control() const { return m_wnd->Control(); }

void CButtonPreview::ToggleEnabled()
{
    // The true marks a choice by the user; hideEvent and showEvent pass false for their temporary
    // switching.
    Control().SetEnabled(!Control().IsEnabled(), true);
    UpdateToolBar();
}

void CButtonPreview::ToggleSound()
{
    Control().SetSoundOn(!Control().IsSoundOn(), true);
    UpdateToolBar();
}

void CButtonPreview::TogglePush()
{
    // Focus moves first, so that the focus change is not made on top of a button already pressed.
    m_wnd->setFocus();
    Control().SetPressed(!Control().IsPressed());
    UpdateToolBar();
}

void CButtonPreview::QueryCommand(std::uint32_t id, bool* enabled, bool* checked) const
{
    const CButtonPreviewCtrl& c = Control();
    *enabled = true;
    *checked = false;
    // Disable and Mute name the off state, so checked is the inverse of the control's flag. Mute
    // also shows as checked when no sound is available.
    if (id == kCmdToggleEnabled) {
        *checked = !c.IsEnabled();
    } else if (id == kCmdToggleSound) {
        // A hidden pane does not open the player for its toolbar's sake.
        if (!isVisible()) {
            *enabled = false;
            *checked = !c.IsSoundOn();
            return;
        }
        *enabled = c.IsSoundAvailable();
        *checked = !c.IsSoundOn() || !c.IsSoundAvailable();
    } else if (id == kCmdTogglePush) {
        *enabled = c.IsEnabled() && c.RenderStateValue() == CButtonPreviewCtrl::kReady;
        *checked = c.IsPressed();
    }
}

void CButtonPreview::UpdateToolBar() { m_toolBar->UpdateCommands(); }

void CButtonPreview::OnToolBarCommand(std::uint32_t command)
{
    switch (command) {
    case kCmdToggleEnabled: ToggleEnabled(); break;
    case kCmdToggleSound: ToggleSound(); break;
    case kCmdTogglePush: TogglePush(); break;
    default: break;
    }
}

void CButtonPreview::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only undoes an earlier hideEvent; the first show finds nothing saved and leaves the control
    // alone.
    if (!m_hiddenOff) return;
    m_hiddenOff = false;
    // What was already off before hiding stays off.
    if (m_savedEnabled) Control().SetEnabled(true, false);
    if (m_savedSound) Control().SetSoundOn(true, false);
    UpdateToolBar();
}

void CButtonPreview::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A second hide without a show between would save the switched-off state and lose the real
    // one.
    if (m_hiddenOff) return;
    m_hiddenOff = true;
    // Both values are read before either is switched off.
    m_savedEnabled = Control().IsEnabled();
    m_savedSound = Control().IsSoundOn();
    if (m_savedEnabled) Control().SetEnabled(false, false);
    if (m_savedSound) Control().SetSoundOn(false, false);
}
