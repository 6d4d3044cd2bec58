// The button preview's control without its window: it follows the edit
// focus, loads the button into a render button, renders every state once
// into a frame cache on a worker thread of its own, and lets the designer
// operate it (press, release, animation, blink, bar-graph levels, touch
// maps, marquee text, the state's sound). Executed commands update it
// without a full reload where a frame or a state is enough.
//
// Lock order, always: the animation lock, the render lock, the process-wide
// render mutex. Cancelling the worker waits for its acknowledgement and is
// therefore never done while the render lock is held.
#pragma once

#include "platform/ResultCodes.h"
#include "ui/viewctl/CViewControllerObserver.h"
#include "ui/viewctl/preview/CPreviewGeometry.h"
#include "ui/viewctl/preview/CPreviewTimer.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class CBorderCache;
class CFGButton;
class CPageViewController;
class CQ7DataModelItem;
class CQ7DocManager;
class CQ8Command;
class CSettingsStore;
class CViewController;
class IButtonPreviewHost;
class IClock;
class ISoundPlayer;
class VARIANT;

// One rendered state: rows of blue, green, red bytes without padding, the
// order the renderer's surfaces hold, so that a frame is copied, never
// converted, on its way from the surface to the window.
struct CPreviewFrame {
    std::int32_t width = 0, height = 0;
    std::vector<std::uint8_t> bgr;
};

class CButtonPreviewCtrl : public CViewControllerObserver {
public:
    struct Services {
        CViewController* viewController = nullptr;
        CQ7DocManager* docManager = nullptr;
        CPageViewController* pageViews = nullptr;  // the panels' shared access for the renderer
        CBorderCache* borderCache = nullptr;
        CSettingsStore* settings = nullptr;  // the "Button Preview" key's store (none: defaults, nothing saved)
        std::string settingsKey;
        ISoundPlayer* sound = nullptr;  // none: sound unavailable
        const IClock* clock = nullptr;  // none: a steady clock
        // The preferences' checkerboard: square size and its two colours (0xRRGGBB).
        std::function<void(std::int32_t*, std::uint32_t*, std::uint32_t*)> checkerboard;
        std::uint32_t windowColour = 0xFFFFFF;
        std::uint32_t minimumTimerPeriod = 1;
        // Off: the animation and blink timers are not started; the ticks are
        // then driven by calling AnimationTick and BlinkTick.
        bool runTimers = true;
    };
    enum RenderState : std::int32_t { kIdle = 0, kGenerating = 1, kAllRendered = 2, kReady = 3 };
    static constexpr std::int32_t kDelayedStartStates = 50;
    static constexpr std::int32_t kDelayedStartMs = 1000;
    static constexpr std::int32_t kMaxStates = 256;
    static constexpr const char* kPagesText = "Preview not available for pages";
    static constexpr const char* kListBoxColumnText = "Preview not available for list box column buttons";
    static constexpr const char* kTypeText = "Preview not available for %s buttons";
    static constexpr const char* kNotAvailableText = "Preview not available";
    static constexpr const char* kMultipleText = "Preview not available for multiple items";
    static constexpr const char* kDisabledText = "Preview Disabled";
    static constexpr const char* kGeneratingText = "Generating Preview...";
    // The context menu's commands.
    static constexpr std::uint32_t kCmdZoomAuto = 32883;
    static constexpr std::uint32_t kCmdZoomCustom = 32888;
    static constexpr std::uint32_t kCmdBackgroundNone = 32928;
    static constexpr std::uint32_t kCmdBackgroundPageFill = 32930;

    CButtonPreviewCtrl(const Services& services, IButtonPreviewHost* host);
    ~CButtonPreviewCtrl() override;
    CButtonPreviewCtrl(const CButtonPreviewCtrl&) = delete;
    CButtonPreviewCtrl& operator=(const CButtonPreviewCtrl&) = delete;

    // Reads the settings (the window's creation) and lays out.
    void Create();

    // ---- Loading ----
    HRESULT LoadButton(std::int32_t panelId, std::int32_t pageId, std::int32_t buttonId);
    void Clear();
    void FollowEditFocus();
    std::int32_t PanelId() const { return m_panelId; }
    std::int32_t PageId() const { return m_pageId; }
    std::int32_t ButtonId() const { return m_buttonId; }
    std::string Message() const;

    // ---- Settings ----
    void SetEnabled(bool on, bool save);
    void SetSoundOn(bool on, bool save);
    void SetPressed(bool on);
    void SetFloating(bool floating);
    bool IsEnabled() const { return m_enabled; }
    bool IsSoundOn() const { return m_soundOn; }
    // Asked of the player the first time it matters, not when the preview
    // is made: opening the player loads the sound libraries.
    bool IsSoundAvailable() const;
    bool IsPressed() const;
    std::int32_t ZoomMode() const { return m_floating ? m_floatZoom : m_dockedZoom; }
    std::int32_t CustomPercent() const { return m_floating ? m_floatPercent : m_dockedPercent; }
    void SetZoom(std::int32_t mode, std::int32_t percent);
    std::int32_t BackgroundMode() const { return m_background; }
    void SetBackground(std::int32_t mode);
    void SaveSettings();

    // ---- Layout and painting ----
    void Layout(bool restart);
    void OnSize();
    CPreviewSize ImageSize() const;
    CPreviewRect ButtonRect() const;
    // What the window paints, taken under the render lock.
    struct Paint {
        bool enabled = true;
        std::int32_t renderState = 0;
        std::string message;
        std::int32_t framesRendered = 0, stateCount = 0;
        CPreviewRect buttonRect;
        std::optional<CPreviewFrame> frame;  // the displayed state's frame when ready
        std::uint32_t background = 0xFFFFFF;
        bool checkerboard = false;
        std::int32_t squareSize = 8;
        std::uint32_t squareColour = 0xC0C0C0;
    };
    Paint TakePaint() const;

    // ---- Rendering ----
    void StartRender();
    void CancelRender();
    void OnStartTimer();
    void OnMessage(std::uint32_t message, std::int32_t wParam);
    std::int32_t RenderStateValue() const;
    std::int32_t FramesRendered() const;
    std::int32_t StateCount() const;
    std::int32_t DisplayedState() const;
    bool HasFrame(std::int32_t state) const;
    std::optional<CPreviewFrame> FrameOf(std::int32_t state) const;
    // How many frames each state had rendered since the load (for the tests
    // of "each state once").
    std::map<std::int32_t, int> RenderCounts() const;
    bool IsMarqueeRunning() const;
    void RerenderDisplayedFrame();

    // ---- Interaction ----
    void Press(bool fromUser);
    void Release(bool fromUser);
    void ResetDisplay(bool clearPressed);
    void StartAnimation(std::int32_t direction);
    void StopAnimation(bool clearPressed);
    void StartBlink();
    void StopBlink();
    void AnimationTick();
    void BlinkTick();
    std::int32_t AnimationDirection() const;
    bool IsBlinking() const;
    std::int32_t CurrentLevel() const;
    // Mouse in content coordinates.
    void OnLButtonDown(std::int32_t x, std::int32_t y);
    void OnMouseMove(std::int32_t x, std::int32_t y);
    void OnLButtonUp();
    bool IsCaptured() const { return m_captured; }
    void OnSetFocus();
    void OnKillFocus();

    // ---- Observer ----
    void OnHintTargets(CViewControllerObservable* observable, std::int32_t hint, const std::vector<CTargID>* targets,
                       std::int32_t first, std::int32_t second) override;
    void OnHintObject(CViewControllerObservable* observable, std::int32_t hint, const CQ8Command* command,
                      std::int32_t first, std::int32_t second) override;
    std::int32_t OnUpdateCommand(std::uint32_t commandId, CCmdUI* commandUi) override;
    std::int32_t OnCommand(std::uint32_t commandId) override;
    // The context menu's command states: whether the control answers the
    // command, and then enabled and checked.
    bool QueryCommand(std::uint32_t id, bool* enabled, bool* checked) const;
    std::string CommandText(std::uint32_t id) const;
    // Runs a context-menu command; the custom size takes its percentage from
    // the caller's dialog (0: cancelled).
    bool RunCommand(std::uint32_t id, std::int32_t customPercent = 0);
    // The sound-change notification of the document manager.
    void OnSoundChanged(const std::string& soundName);

    // ---- Command tracking ----
    struct Changes {
        bool frames = false, background = false, size = false, reload = false;
    };
    HRESULT ApplyCommand(const CQ8Command& command, Changes* changes);

private:
    // Loading.
    HRESULT LoadAttributes(CQ7DocManager& dm);
    HRESULT LoadTouchMap(const VARIANT& value);
    void ComputeTouchMapOffset();
    bool AllocateSurface(std::int32_t width, std::int32_t height);
    void FreeSurface();
    void FreeFrames();
    void FreeFrame(std::int32_t state);
    // Freed frames keep their pixel memory for the next frames (of this or
    // the next button), so that rendering does not touch fresh pages again.
    void RecycleFrame(std::optional<CPreviewFrame>& frame);
    void RecycleAllFrames();
    std::vector<std::uint8_t> TakeFrameMemory(std::size_t bytes);
    CPreviewTrack Track() const;
    std::int32_t RestingState() const;
    std::int32_t ReadInt(std::int32_t property, std::int32_t page, std::int32_t button, std::int32_t state,
                         std::int32_t fallback) const;
    std::string ReadStateText(std::int32_t property, std::int32_t state) const;
    // Reads the sound each state of the loaded button names; true when one does.
    bool ReadStateSounds();
    // The sound the state names, as read when the frames were started.
    std::string StateSound(std::int32_t state) const;
    std::unique_ptr<CQ7DataModelItem> ReadState(std::int32_t state) const;
    std::uint64_t Now() const;
    void Repaint();
    CPreviewSize ClientSize() const;

    // Rendering.
    void RenderFrame(std::int32_t targetWidth, std::int32_t targetHeight, std::int32_t state);
    void WorkerMain();
    bool RenderAllFrames();  // true when cancelled
    void ShowFrame(bool playSound);
    void OpenStateSound(std::int32_t state);
    void StopSounds();
    void ReleaseSounds();
    void StopMarquee();
    void CheckMarquee();
    void OnMarqueeTick(std::int32_t direction);
    void SignalFrame();

    // Interaction.
    void ShowState(std::int32_t state, bool playSound);
    void SetLevelAndRerender(std::int32_t level);
    void StateClick(std::int32_t x, std::int32_t y, bool stopFirst);

    // Command tracking.
    HRESULT ApplyPropertyChange(const CQ8Command& command, Changes* changes);
    HRESULT ApplyStateChange(const CQ8Command& command, Changes* changes);
    HRESULT RebuildStates();
    std::vector<std::int32_t> StatesUsingImage(const std::string& name) const;
    std::vector<std::int32_t> StatesUsingPalette(std::int32_t entry) const;
    bool Concerns(const CQ8Command& command) const;

    void ReadSettings();

    Services m_services;
    IButtonPreviewHost* m_host;

    // Settings.
    std::int32_t m_background = 1;
    bool m_floating = true;
    std::int32_t m_dockedZoom = 0, m_dockedPercent = 10, m_floatZoom = 0, m_floatPercent = 10;
    bool m_enabled = true, m_soundOn = true, m_soundWarningShown = false;
    mutable std::optional<bool> m_soundAvailable;

    // The previewed button and its attributes.
    std::int32_t m_panelId = 0, m_pageId = 0, m_buttonId = 0, m_palette = 0;
    std::string m_message;
    std::string m_resourceLocation;
    std::int32_t m_type = 0, m_feedback = 1, m_levelFunction = 1, m_direction = 0;
    std::int32_t m_timeUp = 0, m_timeDown = 0;
    std::int32_t m_stateCount = 0, m_maxActive = 0;
    std::int32_t m_low = 0, m_high = 0, m_dragIncrement = 0;
    bool m_autoRepeat = false;
    std::int32_t m_blinkRate = 0;
    std::int32_t m_sliderWidth = 0, m_sliderHeight = 0;
    std::int32_t m_borderLeft = 0, m_borderTop = 0, m_borderRight = 0, m_borderBottom = 0;
    std::int32_t m_widthOverride = 0, m_heightOverride = 0;
    std::uint32_t m_pageFill = 0xFFFFFF;
    CPreviewTouchMap m_touchMap;
    std::string m_touchMapName;

    // Render objects, guarded by the render lock.
    mutable std::recursive_mutex m_renderLock;
    std::unique_ptr<CFGButton> m_renderer;
    std::vector<std::optional<CPreviewFrame>> m_frames;
    std::vector<std::vector<std::uint8_t>> m_spareFrames;
    std::int32_t m_surface = -1;
    std::int32_t m_surfaceWidth = 0, m_surfaceHeight = 0;
    std::atomic<std::int32_t> m_renderState{kIdle};
    std::atomic<std::int32_t> m_framesRendered{0};
    std::int32_t m_displayed = 0;
    std::int32_t m_target = 0;
    std::int32_t m_level = 0, m_restLevel = 0;
    CPreviewRect m_rect;
    CPreviewSize m_content;
    std::map<std::int32_t, int> m_renderCounts;

    // Interaction, guarded by the animation lock.
    mutable std::recursive_mutex m_animLock;
    bool m_pressed = false;
    bool m_captured = false;
    std::int32_t m_dragX = 0, m_dragY = 0, m_dragLevel = 0, m_dragState = 0;
    std::int32_t m_animDirection = 0;
    std::uint64_t m_animStart = 0;
    std::int32_t m_animStartState = 0;
    bool m_blinking = false;
    bool m_blinkPhase = false;
    CPreviewTimer m_animTimer;
    CPreviewTimer m_blinkTimer;

    // Sounds: name -> file path, and the one playing.
    std::map<std::string, std::string> m_sounds;
    // The sound each state names (state n at n - 1), read on the window's
    // thread when the frames are started: the worker never reads the model.
    std::vector<std::string> m_stateSounds;
    std::string m_playing;

    // The worker's events.
    std::mutex m_eventLock;
    std::condition_variable m_eventWake;
    std::condition_variable m_doneWake;
    bool m_frameEvent = false, m_quitEvent = false, m_cancelEvent = false, m_startEvent = false, m_doneEvent = false;
    bool m_workerAlive = false;
    std::thread m_worker;

    // The marquee thread.
    std::thread m_marquee;
    std::atomic<bool> m_marqueeStop{true};
    std::mutex m_marqueeLock;
    std::condition_variable m_marqueeWake;
};
