// The render worker, its events and the marquee thread of the preview.
#include "ui/viewctl/preview/CButtonPreviewCtrl.h"

#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "support-libs/fggraphics/CFGButton.h"
#include "support-libs/fggraphics/CFGButtonState.h"
#include "ui/viewctl/preview/IButtonPreviewHost.h"

#include <pthread.h>
#include <sched.h>

#include <chrono>

namespace {

// The worker and the marquee run below every other thread of the program.
void LowestPriority()
{
    sched_param param{};
    // SCHED_IDLE accepts no static priority other than 0.
    param.sched_priority = 0;
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &param);
}

}  // namespace

// Holds m_eventLock except while it draws or renders. AnimationTick signals a frame with the
// render lock held, so keeping m_eventLock during that work would block it and could deadlock.
void CButtonPreviewCtrl::WorkerMain()
{
    LowestPriority();
    std::unique_lock<std::mutex> lock(m_eventLock);
    // Must run with m_eventLock held; m_doneEvent is what CancelRender waits for.
    const auto acknowledge = [this] {
        // Pending quit and cancel signals are discarded with the acknowledgement.
        m_quitEvent = false;
        m_cancelEvent = false;
        m_doneEvent = true;
        m_doneWake.notify_all();
    };
    for (;;) {
        m_eventWake.wait(lock, [this] { return m_frameEvent || m_quitEvent || m_cancelEvent || m_startEvent; });
        // One event per wake, in the fixed order frame, quit, cancel, start.
        if (m_frameEvent) {
            m_frameEvent = false;
            lock.unlock();
            ShowFrame(true);
            lock.lock();
        } else if (m_quitEvent) {
            m_quitEvent = false;
            break;
        } else if (m_cancelEvent) {
            // Nothing is being rendered here, but the canceller is waiting and needs its answer
            // all the same.
            acknowledge();
        } else if (m_startEvent) {
            m_startEvent = false;
            lock.unlock();
            const bool cancelled = RenderAllFrames();
            lock.lock();
            // RenderAllFrames has already consumed the cancel flag, so it is answered here. A
            // cancel that comes after the last frame is still pending and is answered on the next
            // pass.
            if (cancelled) acknowledge();
        }
    }
    // Wakes a CancelRender that would otherwise wait for a worker that has ended.
    m_workerAlive = false;
    m_doneWake.notify_all();
}

// Renders the states still missing, one per turn, and gives up the render lock between them so
// that others get in. Returns true when cancelled; a cancel takes effect between frames, not
// within one.
bool CButtonPreviewCtrl::RenderAllFrames()
{
    // Read once, so the frames of one run share a size.
    const CPreviewSize image = ImageSize();
    for (;;) {
        // The cancel event or the render lock, the cancel preferred.
        std::unique_lock<std::recursive_mutex> render(m_renderLock, std::defer_lock);
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(m_eventLock);
                if (m_cancelEvent) {
                    m_cancelEvent = false;
                    return true;
                }
                // Only tried, not waited for: another thread may hold the render lock and want
                // m_eventLock for SignalFrame, and waiting here would block both.
                if (render.try_lock()) break;
                // Gives up m_eventLock for up to 2 ms; a cancel wakes it earlier.
                m_eventWake.wait_for(lock, std::chrono::milliseconds(2));
            }
        }
        // Frames counted by StartRender are skipped: with 2 of 5 present the run begins at state
        // 3.
        const std::int32_t done = m_framesRendered;
        bool finished = false;
        if (done < m_stateCount) {
            const std::int32_t n = done + 1;
            RenderFrame(image.width, image.height, n);
            OpenStateSound(n);
            m_framesRendered = n;
            finished = n >= m_stateCount;
        } else {
            finished = true;
        }
        if (finished) m_renderState = kAllRendered;
        render.unlock();
        Repaint();
        if (finished) {
            if (m_host != nullptr) {
                // Posted, not called, so the completion is not handled on the worker. It goes
                // first because it sets m_displayed, which the marquee check needs to be at least
                // 1.
                m_host->PostPreviewMessage(IButtonPreviewHost::kRenderComplete, 0);
                m_host->PostPreviewMessage(IButtonPreviewHost::kCheckMarquee, 0);
            }
            return false;
        }
    }
}

void CButtonPreviewCtrl::StartRender()
{
    std::unique_lock<std::recursive_mutex> render(m_renderLock);
    if (m_stateCount <= 0 || m_renderer == nullptr) return;
    // The player is asked for here, on the window's thread, before the
    // worker opens the states' sounds, and only for a button with a sound:
    // opening it loads the media libraries, which the first page's button
    // (focused before the window is first painted) mostly does not need.
    if (ReadStateSounds()) (void)IsSoundAvailable();
    if (m_type == 2) {
        // A bar graph renders only its displayed frame, here and now.
        const CPreviewSize image = ImageSize();
        FreeFrames();
        RenderFrame(image.width, image.height, 1);
        m_renderState = kReady;
        m_displayed = 1;
        // Counts the set as complete although one frame exists, because callers compare this
        // number with m_stateCount.
        m_framesRendered = m_stateCount;
        render.unlock();
        Layout(false);
        Repaint();
        return;
    }
    m_renderState = kGenerating;
    m_framesRendered = 0;
    // Only the unbroken run from state 1 counts: with frames 1, 2 and 4 present the result is 2,
    // and the worker goes on at 3.
    for (std::int32_t s = 1; s <= m_stateCount; ++s)
        if (m_frames[s - 1]) m_framesRendered = s;
        else break;
    const bool delayed = m_stateCount > kDelayedStartStates;
    render.unlock();
    Layout(false);
    Repaint();
    // With many states the worker is not woken yet; the host's timer does it through OnStartTimer.
    if (delayed && m_host != nullptr) {
        m_host->SetStartTimer(kDelayedStartMs);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_eventLock);
        m_startEvent = true;
    }
    m_eventWake.notify_all();
}

void CButtonPreviewCtrl::OnStartTimer()
{
    // The timer is meant to fire once, so it is removed before the worker is started.
    if (m_host != nullptr) m_host->KillStartTimer();
    {
        std::lock_guard<std::mutex> lock(m_eventLock);
        m_startEvent = true;
    }
    m_eventWake.notify_all();
}

// Blocks until the worker has answered, so on return the cancelled run adds no more frames. A
// worker that is gone could not answer, hence the early return.
void CButtonPreviewCtrl::CancelRender()
{
    std::unique_lock<std::mutex> lock(m_eventLock);
    if (!m_workerAlive) return;
    // Drops a start the worker has not picked up yet, so it does not begin after the cancel.
    m_startEvent = false;
    // Cleared before the cancel is raised, or an old acknowledgement would end the wait at once.
    m_doneEvent = false;
    m_cancelEvent = true;
    m_eventWake.notify_all();
    m_doneWake.wait(lock, [this] { return m_doneEvent || !m_workerAlive; });
}

void CButtonPreviewCtrl::SignalFrame()
{
    {
        std::lock_guard<std::mutex> lock(m_eventLock);
        m_frameEvent = true;
    }
    m_eventWake.notify_all();
}

void CButtonPreviewCtrl::OnMessage(std::uint32_t message, std::int32_t wParam)
{
    switch (message) {
    case IButtonPreviewHost::kRenderComplete: {
        {
            std::lock_guard<std::recursive_mutex> render(m_renderLock);
            // The message may arrive after a new run has begun or the frames were dropped, so the
            // state is checked again.
            if (m_stateCount <= 0 || m_stateCount != m_framesRendered || m_renderState != kAllRendered) return;
            // A state chosen during rendering is kept; 0 means none has been shown yet.
            if (m_displayed == 0) m_displayed = RestingState();
            m_renderState = kReady;
        }
        Layout(false);
        Repaint();
        break;
    }
    case IButtonPreviewHost::kSoundWarning: m_soundWarningShown = true; SaveSettings(); break;
    case IButtonPreviewHost::kMarqueeTick: OnMarqueeTick(wParam); break;
    case IButtonPreviewHost::kCheckMarquee: CheckMarquee(); break;
    default: break;
    }
}

// ---- Marquee ----

bool CButtonPreviewCtrl::IsMarqueeRunning() const { return m_marquee.joinable(); }

// Waits for the thread to end. The caller must not hold m_renderLock, since the thread takes it on
// its ticks and the join would then wait forever.
void CButtonPreviewCtrl::StopMarquee()
{
    if (!m_marquee.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(m_marqueeLock);
        // Set under the lock so that the change cannot fall between the thread's test and its wait
        // and be missed.
        m_marqueeStop = true;
    }
    m_marqueeWake.notify_all();
    m_marquee.join();
}

void CButtonPreviewCtrl::CheckMarquee()
{
    // Any old thread goes first: assigning to a std::thread that is still joinable terminates the
    // program.
    StopMarquee();
    std::int32_t speed = 0;
    {
        std::lock_guard<std::recursive_mutex> render(m_renderLock);
        CFGButtonState* state = nullptr;
        // Only a displayed state with a marquee direction and no word wrap gets a thread.
        if (m_renderer == nullptr || m_displayed < 1 || m_renderer->GetState(m_displayed, &state) != S_OK ||
            state == nullptr || state->WordWrap() || state->MarqueeDirection() == 0)
            return;
        speed = ReadInt(kPropPanelMarqueeSpeed, 0, 0, 0, 1);
        m_renderer->StartMarquee(std::max(speed, 1));
    }
    m_marqueeStop = false;
    m_marquee = std::thread([this] {
        LowestPriority();
        std::unique_lock<std::mutex> lock(m_marqueeLock);
        while (!m_marqueeStop) {
            // Returns true as soon as a stop is asked for, otherwise false after 200 ms, which
            // makes one tick.
            if (m_marqueeWake.wait_for(lock, std::chrono::milliseconds(200), [this] { return m_marqueeStop.load(); }))
                break;
            // Read afresh on every tick, as the displayed state may have changed. The post follows
            // after the render lock is released.
            std::int32_t direction = 0;
            {
                std::lock_guard<std::recursive_mutex> render(m_renderLock);
                CFGButtonState* state = nullptr;
                if (m_renderer != nullptr && m_displayed >= 1 && m_renderer->GetState(m_displayed, &state) == S_OK &&
                    state != nullptr)
                    direction = state->MarqueeDirection();
            }
            if (direction != 0 && m_host != nullptr)
                m_host->PostPreviewMessage(IButtonPreviewHost::kMarqueeTick, static_cast<std::int16_t>(direction));
        }
    });
}

void CButtonPreviewCtrl::OnMarqueeTick(std::int32_t direction)
{
    // A tick may still be queued when the marquee has been stopped.
    if (!m_marquee.joinable()) return;
    {
        std::lock_guard<std::recursive_mutex> render(m_renderLock);
        CFGButtonState* state = nullptr;
        // A direction that differs from the displayed state's belongs to a state shown earlier, so
        // that tick is dropped.
        if (m_renderer == nullptr || m_displayed < 1 || m_renderer->GetState(m_displayed, &state) != S_OK ||
            state == nullptr || state->WordWrap() || state->MarqueeDirection() == 0 ||
            state->MarqueeDirection() != direction)
            return;
    }
    RerenderDisplayedFrame();
}
