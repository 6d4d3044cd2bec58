// Operating the preview: press and release with the button's feedback,
// animation steps, blinking and the bar graphs' levels under the pointer.
#include "ui/viewctl/preview/CButtonPreviewCtrl.h"

#include "support-libs/fggraphics/CFGButton.h"
#include "ui/viewctl/CViewController.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

std::int32_t Trunc(double v) { return static_cast<std::int32_t>(std::trunc(v)); }

}  // namespace

// The lock is recursive, so a caller that already holds m_animLock can ask too.
bool CButtonPreviewCtrl::IsPressed() const
{
    std::lock_guard<std::recursive_mutex> anim(m_animLock);
    return m_pressed;
}

std::int32_t CButtonPreviewCtrl::AnimationDirection() const
{
    std::lock_guard<std::recursive_mutex> anim(m_animLock);
    return m_animDirection;
}

bool CButtonPreviewCtrl::IsBlinking() const
{
    std::lock_guard<std::recursive_mutex> anim(m_animLock);
    return m_blinking;
}

void CButtonPreviewCtrl::SetPressed(bool on)
{
    {
        std::lock_guard<std::recursive_mutex> anim(m_animLock);
        // A repeated value returns here, so the press or release feedback runs once per change.
        if (m_pressed == on) return;
        m_pressed = on;
    }
    // m_pressed is already set at this point because a repeating animation reads it to decide
    // whether to go on.
    if (on) Press(true);
    else Release(true);
}

// Writes the new state under the render lock and lets go of it before drawing. Callers may hold
// m_animLock: the order is m_animLock first, m_renderLock second, and taking them the other way
// round could deadlock against AnimationTick.
void CButtonPreviewCtrl::ShowState(std::int32_t state, bool playSound)
{
    {
        std::lock_guard<std::recursive_mutex> render(m_renderLock);
        m_displayed = state;
    }
    ShowFrame(playSound);
}

// Shows the pressed side of the feedback. Types 2 and 3 and feedback 0 and 3 have none and are
// left alone. fromUser is false when the blink timer calls, so a blink phase does not start the
// blink again.
void CButtonPreviewCtrl::Press(bool fromUser)
{
    std::lock_guard<std::recursive_mutex> anim(m_animLock);
    if (m_type == 2 || m_type == 3 || m_feedback == 0 || m_feedback == 3) return;
    if (m_feedback == 5 && fromUser) StartBlink();
    // With a rise time the states are stepped through by the timer, so nothing is shown here
    // directly. A rise already running keeps its start time and goes on undisturbed.
    if (m_type == 1 && m_timeUp > 0) {
        if (m_animDirection != 1) StartAnimation(1);
        return;
    }
    // Feedback 2 is inverted: with m_maxActive 4 a press shows state 1, while the other feedbacks
    // show state 4.
    ShowState(m_feedback == 2 ? 1 : std::max(m_maxActive, 1), true);
}

void CButtonPreviewCtrl::Release(bool fromUser)
{
    std::lock_guard<std::recursive_mutex> anim(m_animLock);
    if (m_type == 2 || m_type == 3 || m_feedback == 0 || m_feedback == 3) return;
    if (m_feedback == 5 && fromUser) StopBlink();
    // The caller has cleared m_pressed by now, and AnimationTick ends the cycle once it is back at
    // its first state.
    if (m_autoRepeat && m_animDirection != 0) return;  // the cycle finishes by itself
    // Halts a rise midway so that the fall begins at the state on display: a release at state 3 of
    // 5 steps down from 3, not from 5.
    StopAnimation(false);
    if (m_type == 1 && m_timeDown > 0) {
        StartAnimation(2);
        return;
    }
    ShowState(m_feedback == 2 ? std::max(m_maxActive, 1) : 1, true);
}

// Stops blink, animation and sounds first, then puts back the idle display by type. For types
// other than 2 and 3 m_pressed is cleared whatever clearPressed says.
void CButtonPreviewCtrl::ResetDisplay(bool clearPressed)
{
    StopBlink();
    StopAnimation(clearPressed);
    StopSounds();
    if (m_type == 2) {
        {
            std::lock_guard<std::recursive_mutex> render(m_renderLock);
            m_level = m_restLevel = CPreviewGeometry::MiddleLevel(m_low, m_high);
        }
        RerenderDisplayedFrame();
        return;
    }
    if (m_type == 3) {
        // Only level functions 2 and 4 spring back; with the others the chosen state stays.
        if (m_levelFunction == 2 || m_levelFunction == 4) {
            bool show = false;
            {
                std::lock_guard<std::recursive_mutex> render(m_renderLock);
                // The middle state, at least 1: m_maxActive 5 gives 3.0 and state 3, m_maxActive 4
                // gives 2.5 and state 2.
                m_displayed = std::max(1, Trunc(m_maxActive * 0.5 + 0.5));
                // The frame is shown here only when the whole set is rendered; otherwise just the
                // state number is kept.
                show = m_enabled && m_stateCount > 0 && m_framesRendered == m_stateCount;
            }
            if (show) ShowFrame(true);
        }
        return;
    }
    {
        std::lock_guard<std::recursive_mutex> anim(m_animLock);
        m_pressed = false;
    }
    {
        std::lock_guard<std::recursive_mutex> render(m_renderLock);
        // Feedback 2 and 3 rest at the highest active state, the others at state 1. Without states
        // m_displayed keeps its value.
        if (m_stateCount > 0) m_displayed = (m_feedback == 2 || m_feedback == 3) ? std::max(m_maxActive, 1) : 1;
    }
    Repaint();
}

// ---- Animation ----

void CButtonPreviewCtrl::StartAnimation(std::int32_t direction)
{
    std::lock_guard<std::recursive_mutex> anim(m_animLock);
    if (direction == 0 || m_animDirection == direction) return;
    if (m_animDirection != 0) StopAnimation(false);
    const std::uint32_t period = CPreviewGeometry::StepPeriod(direction == 1 ? m_timeUp : m_timeDown, m_maxActive,
                                                              m_services.minimumTimerPeriod);
    if (period == 0) return;  // fewer than two active states
    m_animStart = Now();
    {
        std::lock_guard<std::recursive_mutex> render(m_renderLock);
        // m_displayed is 0 while nothing is shown yet, but the steps count from state 1.
        m_animStartState = std::max(m_displayed, 1);
    }
    // Set before the timer starts, since a tick that finds direction 0 returns without doing
    // anything. With runTimers off the run is recorded but no timer drives it.
    m_animDirection = direction;
    if (m_services.runTimers) m_animTimer.Start(period, [this] { AnimationTick(); });
}

void CButtonPreviewCtrl::StopAnimation(bool clearPressed)
{
    std::lock_guard<std::recursive_mutex> anim(m_animLock);
    m_animTimer.Stop();
    m_animDirection = 0;
    m_animStart = 0;
    m_animStartState = 0;
    if (clearPressed) m_pressed = false;
}

// Works out the state from the time since the start, not from the number of ticks, so a skipped or
// late tick is caught up by the next one.
void CButtonPreviewCtrl::AnimationTick()
{
    // A tick that finds the animation lock taken waits for the next period:
    // the interface thread may be stopping this very timer.
    std::unique_lock<std::recursive_mutex> anim(m_animLock, std::try_to_lock);
    if (!anim.owns_lock() || m_animDirection == 0) return;
    std::lock_guard<std::recursive_mutex> render(m_renderLock);
    const std::int32_t max = std::max(m_maxActive, 1);
    const bool inverted = m_feedback == 2 && m_type != 3;
    const bool up = m_animDirection == 1;
    const std::int32_t start = m_animStartState;
    // The distance of the whole run, counted from its start state. With max 5 and start 2, a
    // normal rise has 3 steps and an inverted one has 1. Type 3 measures to m_target instead.
    const std::int32_t steps = up ? (inverted ? start - 1 : (m_type == 3 ? std::abs(m_target - start) : max - start))
                                  : (inverted ? max - start : (m_type == 3 ? std::abs(start - m_target) : start - 1));
    const std::uint64_t elapsed = Now() - m_animStart;
    const std::int32_t advance =
        CPreviewGeometry::Advance(up ? m_timeUp : m_timeDown, max, std::max(steps, 1), elapsed);
    std::int32_t next = m_displayed, end = 0;
    bool overflow = false;
    // The first state of a repeating cycle: the highest when inverted, otherwise 1.
    const std::int32_t wrapValue = inverted ? max : 1;
    if (up) {
        if (m_type == 3) {
            next = std::min(start + advance, m_target);
            end = m_target;
        } else if (inverted) {
            next = start - advance;
            end = 1;
            overflow = next < 1;
            next = std::max(next, 1);
        } else {
            next = start + advance;
            end = max;
            // Overflow means the time has run past the last state, not just reached it: start 1
            // plus advance 4 with max 5 lands on 5 without overflow, advance 5 gives 6 and
            // overflows.
            overflow = next > end;
            next = std::min(next, end);
        }
    } else if (m_type == 3) {
        next = std::max(start - advance, m_target);
        end = m_target;
    } else if (inverted) {
        next = std::min(start + advance, max);
        end = max;
    } else {
        next = std::max(start - advance, 1);
        end = 1;
    }
    // Only the press direction repeats, and type 3 does not repeat because it runs to a target.
    const bool repeat = up && m_autoRepeat && m_type != 3;
    const std::int32_t before = m_displayed;
    // The last state stays up for one tick before the wrap: at max 3 a tick shows 3, and the next
    // finds m_displayed equal to end and goes back to 1. A tick late enough to overflow wraps at
    // once.
    if (m_displayed != end && !(repeat && overflow)) {
        m_displayed = next;
    } else if (repeat) {
        // The cycle starts again from its first state.
        m_animStartState = wrapValue;
        m_animStart = Now();
        m_displayed = wrapValue;
    }
    // Both locks are held here, so the drawing is handed to the render worker. The signal is a
    // flag, so several ticks before the worker wakes lead to one frame with the latest state.
    if (m_displayed != before && m_enabled) SignalFrame();
    // A repeating run ends only at its first state and only after the release, so a short press
    // still plays the cycle out. Other runs end at their last state.
    const bool stop = repeat ? (m_displayed == wrapValue && !m_pressed) : m_displayed == end;
    if (stop) {
        m_animDirection = 0;
        m_animStart = 0;
        m_animStartState = 0;
        m_animTimer.Stop();  // from its own thread: only ends the loop
    }
}

// ---- Blink ----

void CButtonPreviewCtrl::StartBlink()
{
    std::lock_guard<std::recursive_mutex> anim(m_animLock);
    // A blink already running keeps its phase; a rate of zero or less means no blinking.
    if (m_blinking || m_blinkRate <= 0) return;
    // Press shows the pressed state itself, so the first tick has to be the released half. A rate
    // of 5 gives a timer period of 500.
    m_blinkPhase = false;
    m_blinking = true;
    if (m_services.runTimers)
        m_blinkTimer.Start(static_cast<std::uint32_t>(m_blinkRate) * 100u, [this] { BlinkTick(); });
}

void CButtonPreviewCtrl::StopBlink()
{
    std::lock_guard<std::recursive_mutex> anim(m_animLock);
    m_blinkTimer.Stop();
    m_blinking = false;
}

void CButtonPreviewCtrl::BlinkTick()
{
    // StopBlink stops the timer with this lock held, so the tick must not wait for it. A skipped
    // tick leaves the phase alone and the next one plays the same half.
    std::unique_lock<std::recursive_mutex> anim(m_animLock, std::try_to_lock);
    if (!anim.owns_lock() || !m_blinking) return;
    if (m_blinkPhase) Press(false);
    else Release(false);
    m_blinkPhase = !m_blinkPhase;
}

// ---- Pointer ----

CPreviewTrack CButtonPreviewCtrl::Track() const
{
    std::lock_guard<std::recursive_mutex> render(m_renderLock);
    CPreviewTrack t;
    if (m_renderer != nullptr) {
        t.buttonWidth = std::max<std::int32_t>(m_renderer->Width(), 1);
        t.buttonHeight = std::max<std::int32_t>(m_renderer->Height(), 1);
    }
    t.rect = m_rect;
    t.borderLeft = m_borderLeft;
    t.borderTop = m_borderTop;
    t.borderRight = m_borderRight;
    t.borderBottom = m_borderBottom;
    t.sliderWidth = m_sliderWidth;
    t.sliderHeight = m_sliderHeight;
    t.low = m_low;
    t.high = m_high;
    t.direction = m_direction;
    return t;
}

void CButtonPreviewCtrl::SetLevelAndRerender(std::int32_t level)
{
    {
        std::lock_guard<std::recursive_mutex> render(m_renderLock);
        // Moving the pointer within one level costs no new rendering.
        if (level == m_level) return;
        m_level = level;
    }
    RerenderDisplayedFrame();
}

// Moves type 3 to the state under the pointer, animated if that direction has a time, otherwise at
// once. A press passes stopFirst to begin afresh; a drag does not, so a running animation simply
// heads for the new m_target.
void CButtonPreviewCtrl::StateClick(std::int32_t x, std::int32_t y, bool stopFirst)
{
    std::lock_guard<std::recursive_mutex> anim(m_animLock);
    if (stopFirst) StopAnimation(false);
    std::int32_t displayed = 0;
    {
        std::lock_guard<std::recursive_mutex> render(m_renderLock);
        displayed = m_displayed;
    }
    const std::int32_t s = CPreviewGeometry::StateFromPoint(Track(), m_touchMap, std::max(m_maxActive, 1), displayed, x, y);
    if (s == displayed) return;
    m_target = s;
    if (s > displayed && m_timeUp > 0) StartAnimation(1);
    else if (s < displayed && m_timeDown > 0) StartAnimation(2);
    else ShowState(s, true);
}

void CButtonPreviewCtrl::OnLButtonDown(std::int32_t x, std::int32_t y)
{
    {
        std::lock_guard<std::recursive_mutex> render(m_renderLock);
        // Without a displayed state there is nothing to operate, and a press outside the button's
        // rectangle must not capture the pointer.
        if (!m_enabled || m_displayed == 0 || !m_rect.Contains(x, y)) return;
    }
    {
        std::lock_guard<std::recursive_mutex> anim(m_animLock);
        m_pressed = true;
        m_captured = true;
    }
    if (m_type == 3) {
        // Functions 3 and 4 drag relative to the press point: the press only notes where it began,
        // and the display changes with the first move.
        if (m_levelFunction == 3 || m_levelFunction == 4) {
            std::lock_guard<std::recursive_mutex> render(m_renderLock);
            m_dragX = x;
            m_dragY = y;
            m_dragState = m_displayed;
        } else {
            StateClick(x, y, true);
        }
    } else if (m_type == 2) {
        if (m_levelFunction == 3 || m_levelFunction == 4) {
            std::lock_guard<std::recursive_mutex> render(m_renderLock);
            m_dragX = x;
            m_dragY = y;
            m_dragLevel = m_level;
        } else {
            SetLevelAndRerender(CPreviewGeometry::LevelFromPoint(Track(), x, y));
        }
    } else {
        Press(true);
    }
}

void CButtonPreviewCtrl::OnMouseMove(std::int32_t x, std::int32_t y)
{
    if (!m_captured) return;
    const CPreviewTrack track = Track();
    if (m_type == 3 && (m_levelFunction == 3 || m_levelFunction == 4)) {
        double a = 0, e = 1;
        // Direction 1 measures to the right. Direction 0 measures upward, and as y grows downward
        // the subtraction is turned round.
        if (m_direction == 1) {
            a = x - m_dragX;
            e = std::max(track.rect.Width(), 1);
        } else if (m_direction == 0) {
            a = m_dragY - y;
            e = std::max(track.rect.Height(), 1);
        } else {
            const std::int32_t now = CPreviewGeometry::TouchMapValueAt(m_touchMap, track, x, y);
            const std::int32_t then = CPreviewGeometry::TouchMapValueAt(m_touchMap, track, m_dragX, m_dragY);
            // A negative value means the touch map has nothing at that point, so the move is
            // ignored.
            if (now < 0 || then < 0) return;
            a = now - then;
            e = 255;
        }
        const std::int32_t span = std::abs(m_high - m_low + 1);
        if (a == 0 || m_dragIncrement == 0 || span == 0) return;
        const std::int32_t max = std::max(m_maxActive, 1);
        // Counts from the state at the press, not from the last move, so rounding does not add up.
        // With m_dragState 1, increment 100, range 0 to 99, max 4 and half the width covered: 100
        // / 100 * 0.5 * 4 + 0.5 = 2.5, cut to 2, gives state 3.
        const std::int32_t s =
            std::clamp(m_dragState + Trunc(static_cast<double>(m_dragIncrement) / span * (a / e) * max + 0.5), 1, max);
        if (s != DisplayedState()) ShowState(s, true);
    } else if (m_type == 3) {
        StateClick(x, y, false);
    } else if (m_type == 2 && (m_levelFunction == 3 || m_levelFunction == 4)) {
        std::int32_t ih = 0, iv = 0;
        // The insets at both ends are not part of the travel, so they come off the length below.
        CPreviewGeometry::TrackInsets(track, &ih, &iv);
        double a = 0, length = 1;
        if (m_direction == 1) {
            a = x - m_dragX;
            length = std::max(track.rect.Width() - 2 * ih, 1);
        } else if (m_direction == 0) {
            a = m_dragY - y;
            length = std::max(track.rect.Height() - 2 * iv, 1);
        } else {
            return;
        }
        if (a == 0 || m_dragIncrement == 0) return;
        // The range may be given reversed, and std::clamp needs its lower bound first.
        const std::int32_t lo = std::min(m_low, m_high), hi = std::max(m_low, m_high);
        // Example: m_dragLevel 100, 50 pixels along a track of 200 and increment 255 give 63.75 +
        // 0.5, cut to 64, so level 164 in a range of 0 to 255.
        SetLevelAndRerender(std::clamp(m_dragLevel + Trunc(a / length * m_dragIncrement + 0.5), lo, hi));
    } else if (m_type == 2) {
        SetLevelAndRerender(CPreviewGeometry::LevelFromPoint(track, x, y));
    }
}

void CButtonPreviewCtrl::OnLButtonUp()
{
    {
        std::lock_guard<std::recursive_mutex> anim(m_animLock);
        // Without a capture the press did not start on the button, so there is nothing to release.
        if (!m_captured) return;
        m_captured = false;
        // Cleared before Release, or a repeating animation would take the button as still held and
        // keep cycling.
        m_pressed = false;
    }
    if (m_type == 2 || m_type == 3) {
        // Functions 2 and 4 return to the middle on release; the others keep the level or state
        // where the pointer left it.
        if (m_levelFunction == 2 || m_levelFunction == 4) ResetDisplay(true);
        return;
    }
    Release(true);
}

void CButtonPreviewCtrl::OnSetFocus()
{
    if (m_services.viewController != nullptr)
        SetCommandFocus(m_services.viewController);
}

void CButtonPreviewCtrl::OnKillFocus()
{
    // Type 2 keeps its level when the focus goes; the rest go through the reset, which also ends
    // blinking and animation.
    if (m_type != 2) ResetDisplay(true);
    if (m_services.viewController != nullptr)
        ClearCommandFocus(m_services.viewController);
}
