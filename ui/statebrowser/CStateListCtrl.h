// The list inside the State Manager pane: one thumbnail per state of the
// button that carries the edit focus in the design view (the page itself
// when nothing has it), following the view controller's edit focus and the
// executed commands that touch the loaded button. The pictures are rendered
// by one worker thread per list into one off-screen surface of the renderer,
// only for thumbnails that are painted, one picture at a time.
//
// Lock order, always: the data lock (queue, renderer, surface, thumbnails),
// a thumbnail's lock, the process-wide render mutex.
#pragma once

#include "platform/ResultCodes.h"
#include "ui/navigator/CThumbListCtrl.h"
#include "ui/viewctl/CDragItemInfo.h"
#include "ui/viewctl/CViewControllerObserver.h"

#include <QImage>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CBorderCache;
class CSettingsStore;
class CFGButton;
class CPageViewController;
class CQ7DocManager;
class CQ8Command;
class CStateThumbnail;
class CViewController;
class QDialog;
class QMenu;
class VARIANT;

class CStateListCtrl : public CThumbListCtrl, public CViewControllerObserver {
    Q_OBJECT
public:
    struct Services {
        CViewController* viewController = nullptr;
        CQ7DocManager* docManager = nullptr;
        CPageViewController* pageViews = nullptr;  // the panels' shared access for the renderer
        CBorderCache* borderCache = nullptr;
        // The "State Manager" settings key of the size modes (none: defaults).
        CSettingsStore* settings = nullptr;
        std::string settingsKey;
        // The "Quick Input Mode" preference (0 off, 1 the "Text" property,
        // else the property pane's current one); none: 2.
        std::function<std::int32_t()> quickInputMode;
        // Turns an executed arrange or power-assign request (hints 186 to 188
        // and 199) into one set value per changed item; none: the list does
        // not follow those requests.
        std::function<void(std::int32_t hint, const CQ8Command& request,
                           std::vector<std::unique_ptr<CQ8Command>>* commands)>
            expandArrange;
        // Runs the animation wizard modally for the button: the command its
        // Finish built, none after Cancel; none: the wizard is not offered.
        std::function<std::unique_ptr<CQ8Command>(std::int32_t panelId, std::int32_t pageId, std::int32_t buttonId,
                                                  QWidget* parent)>
            animationWizard;
    };
    // The thumbnail size modes: Auto, 25 %, 50 %, 75 %, 100 %, Custom.
    static constexpr std::uint32_t kCmdSizeFirst = 32883;
    static constexpr std::uint32_t kCmdSizeCustom = 32888;
    static constexpr std::int32_t kSizeModeCustom = 5;
    static constexpr std::int32_t kMinCustomPercent = 10;
    static constexpr std::int32_t kMaxCustomPercent = 100;
    // The least width of a thumbnail.
    static constexpr std::int32_t kMinThumbnailSide = 40;
    // The size pair of a docking position: 0 "Horiz", 1 "Vert", 2 "Float".
    struct SizeSetting {
        std::int32_t mode = 0;
        std::int32_t customPercent = 10;
    };
    // The state commands the list answers.
    static constexpr std::uint32_t kCmdSelectAll = 32828;
    static constexpr std::uint32_t kCmdDelete = 32836;
    static constexpr std::uint32_t kCmdCut = 57635;
    static constexpr std::uint32_t kCmdCopy = 57634;
    static constexpr std::uint32_t kCmdRename = 32827;
    static constexpr std::uint32_t kCmdSetMaxActiveState = 32882;
    static constexpr std::uint32_t kCmdSetDisplayState = 33056;
    static constexpr std::uint32_t kCmdReverseStates = 33096;
    static constexpr std::uint32_t kCmdPaste = 57637;
    static constexpr std::uint32_t kCmdReplace = 57641;
    static constexpr std::uint32_t kCmdAddStates = 32856;
    static constexpr std::uint32_t kCmdInsertStates = 32858;
    static constexpr std::uint32_t kCmdAnimationWizard = 32860;
    // The tweens: colours, numbers and positions between two states.
    static constexpr std::uint32_t kCmdTweenBorderColor = 32965;
    static constexpr std::uint32_t kCmdTweenFillColor = 32966;
    static constexpr std::uint32_t kCmdTweenTextColor = 32967;
    static constexpr std::uint32_t kCmdTweenTextEffectColor = 33097;
    static constexpr std::uint32_t kCmdTweenAllColors = 33077;
    static constexpr std::uint32_t kCmdTweenOpacity = 33089;
    static constexpr std::uint32_t kCmdTweenTextSize = 33018;
    static constexpr std::uint32_t kCmdTweenBitmapPosition = 32968;
    static constexpr std::uint32_t kCmdTweenTextPosition = 32970;
    static constexpr std::uint32_t kCmdTweenAllPositions = 33078;
    static constexpr const char* kMultipleItemsText = "Unable to display states for multiple items";
    // The largest side of the surface; a bigger button is drawn scaled.
    static constexpr std::int32_t kMaxSurfaceSide = 2048;

    CStateListCtrl(const Services& services, QWidget* parent = nullptr);
    ~CStateListCtrl() override;

    // Loads the states of (panel, page, button); button 0 is the page
    // itself. The same ids as loaded: nothing. Failures leave the list empty.
    HRESULT LoadButton(std::int32_t panelId, std::int32_t pageId, std::int32_t buttonId);
    // Loads what the view controller's edit focus names.
    void LoadFromEditFocus();
    void DeleteAllThumbnails(bool redraw = true) override;
    std::int32_t LoadedPanel() const { return m_panelId; }
    std::int32_t LoadedPage() const { return m_pageId; }
    std::int32_t LoadedButton() const { return m_buttonId; }
    std::int32_t ButtonType() const { return m_buttonType; }
    std::int32_t MaxActiveState() const { return m_maxActiveState; }
    bool IsReadOnly() const { return m_readOnly; }
    CStateThumbnail* StateThumbnail(int index) const;

    // The pane is shown (true) or hidden: hiding cancels the rendering.
    void SetActive(bool active);
    bool IsActive() const { return m_active; }

    // Rendering machinery.
    void QueueRender(CStateThumbnail* thumb);
    // Makes the worker drop what it is doing; returns once it has
    // acknowledged (after the picture in progress) or when it has ended.
    void CancelRendering();
    void DiscardAllPictures();
    void RequestVisibleRenders();
    // Worker side: renders one state into the box; null when it cannot.
    QImage RenderState(std::int32_t state, QSize box);
    // The longest the worker keeps finished pictures before it queues their
    // redraw while more are waiting to be rendered.
    static constexpr std::chrono::milliseconds kRedrawInterval{8};
    // Ends the worker (also done by the destructor); true when it ran.
    bool StopWorker();
    bool IsWorkerRunning() const;
    // Pictures rendered, per state number, since the last reset.
    std::map<std::int32_t, int> RenderCounts() const;
    int RenderCount() const;
    void ResetRenderCounts();
    // True once the queue is empty and no picture is being rendered; false
    // without waiting while the worker holds the data lock.
    bool IsRenderIdle() const;

    // The state commands while the list has the command focus: whether the
    // list answers the command, and then whether it is enabled.
    bool QueryCommand(std::uint32_t id, bool* enabled) const;
    // The size mode items: true for the item of the current mode.
    bool IsCommandChecked(std::uint32_t id) const;
    std::int32_t OnUpdateCommand(std::uint32_t commandId, CCmdUI* commandUi) override;
    std::int32_t OnCommand(std::uint32_t commandId) override;
    // A menu text of the list's own for the command; empty: the menu's.
    std::string CommandText(std::uint32_t id) const;
    // The state commands: count new states before the position (0 appends),
    // each a copy of the state to duplicate, in one undo step; the
    // clipboard's states inserted before the position (0: at the end); the
    // selected states replaced by the clipboard's; the tween of the command.
    HRESULT AddStates(std::int32_t count, std::int32_t position, std::int32_t duplicate);
    HRESULT InsertClipboardStates(std::int32_t position);
    HRESULT ReplaceSelectedStates();
    HRESULT Tween(std::uint32_t command);
    // Whether a position tween of the selection finds text (and/or bitmap)
    // positions to fill.
    bool CanTweenPositions(bool text, bool bitmaps) const;
    // The context menu, its items enabled and checked as the commands are.
    QMenu* BuildContextMenu(QWidget* parent);
    // The selected state numbers, ascending.
    std::vector<std::int32_t> SelectedStates() const;
    // Sends the list's state selection to the view controller (withdraws it
    // when nothing is selected).
    void PublishStateSelection();
    void WithdrawStateSelection();

    // Thumbnail list hooks.
    void OnSelectionChanged(const std::vector<CThumbnailBase*>& selected) override;
    void OnThumbnailActivated(CThumbnailBase* thumb) override;
    void OnViewModeChanged(int oldMode) override;
    void OnThumbnailSizeChanged(int oldWidth, int oldHeight) override;
    void OnThumbnailRightClick(CThumbnailBase* thumb, std::uint32_t keyFlags, int x, int y) override;

    // Dragging states out of the list and dropping states or state
    // properties onto it.
    bool CanBeginDrag(const std::vector<CThumbnailBase*>& thumbs) override;
    void OnEndDrag(const std::vector<CThumbnailBase*>& thumbs) override;
    bool GetDragData(const std::vector<CThumbnailBase*>& thumbs, QString* format, QByteArray* data,
                     int* effects) override;
    void OnDragEnter(const QMimeData* data, std::uint32_t keyState, QString* imageFormat) override;
    int OnDragOver(CThumbnailBase* thumb, const QMimeData* data, std::uint32_t keyState, int x, int y) override;
    void OnDragLeave() override;
    int OnDropEx(CThumbnailBase* thumb, const QMimeData* data, int defaultEffect, int allowedEffects, int x,
                 int y) override;
    // The state properties of the block onto each of the states, in one
    // undo step; a failed read of a source value runs nothing.
    HRESULT DropStateProperties(const CDragItemInfo& info, const std::vector<std::int32_t>& states);
    // The clipboard's state properties onto the selected states.
    HRESULT PasteStateProperties();
    // The right-drag menu while it is open (none otherwise).
    QMenu* DropMenu() const { return m_dropMenu; }

    // View-controller observer.
    void OnHintTargets(CViewControllerObservable* observable, std::int32_t hint, const std::vector<CTargID>* targets,
                       std::int32_t first, std::int32_t second) override;
    void OnHintObject(CViewControllerObservable* observable, std::int32_t hint, const CQ8Command* command,
                      std::int32_t first, std::int32_t second) override;

    // Gives the thumbnails the size of the loaded button by the list's view
    // mode (docked: following the window; floating: at most 100 by 100).
    void ApplyThumbnailSize();
    // The size pairs: read when the list is made (a pair only when both of
    // its values are there and valid), written whole on every change.
    void LoadSizeSettings();
    void SaveSizeSettings() const;
    // The pair of the current view mode.
    int CurrentSizePair() const;
    const SizeSetting& GetSizeSetting(int pair) const { return m_sizes[pair]; }
    void SetSizeMode(std::int32_t mode, std::int32_t customPercent);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    // Whether the drag now over the list was started in this program; drops
    // of any other are refused.
    bool m_dropFromProgram = false;

private:
    void ForgetDrop();
    bool IsLoadedState(const CTargID& target) const;
    int DropStates(CThumbnailBase* thumb, int proposed, int allowed, int x, int y);
    int ChooseDropEffect(bool overThumb, bool before, const std::string& caption, int proposed, int allowed);
    HRESULT ReplaceFromDrop(std::int32_t target, const std::vector<std::int32_t>& dragged);
    HRESULT InsertCopiesFromDrop(std::int32_t target, const std::vector<std::int32_t>& dragged);
    HRESULT MoveFromDrop(std::int32_t target, const std::vector<std::int32_t>& dragged);
    HRESULT AppendBitmapEntryCopy(const CTargID& source, std::int32_t targetState,
                                  std::unique_ptr<CQ8Command>& root) const;
    bool QueryEditCommand(std::uint32_t id, bool* enabled) const;
    void RunEditCommand(std::uint32_t id);
    void OpenAddInsertStates(std::uint32_t command);
    void OpenAnimationWizard();
    void OpenCustomSize();
    bool ReadStateValue(std::int32_t property, std::int32_t state, std::int32_t bitmapIndex, VARIANT* out) const;
    bool ReadStateNumber(std::int32_t property, std::int32_t state, std::int32_t bitmapIndex,
                         std::int32_t* out) const;
    // The first and last selected state when the selection can be tweened.
    bool IsTweenRange(std::int32_t* first, std::int32_t* last) const;
    std::int32_t SmallestBitmapEntryCount(std::int32_t first, std::int32_t last) const;
    std::unique_ptr<CQ8Command> StateValueCommand(std::int32_t state, std::int32_t property, const VARIANT& value,
                                                  std::int32_t bitmapIndex) const;
    void TweenColor(std::int32_t property, std::int32_t first, std::int32_t last,
                    std::unique_ptr<CQ8Command>& root) const;
    bool TweenNumber(std::int32_t property, std::int32_t first, std::int32_t last, std::int32_t entry,
                     std::unique_ptr<CQ8Command>& root) const;
    // One composite of a command per selected state (delete, cut, copy).
    HRESULT RunPerStateCommand(std::int32_t action);
    HRESULT RunCommand(std::unique_ptr<CQ8Command> command);
    void MirrorStateSelection(const std::vector<CTargID>& targets);
    CTargID StateTarget(std::int32_t state) const;
    enum class Follow { None, Reload, RenderState, RenderAll };
    Follow Examine(const CQ8Command& command, std::vector<std::int32_t>* states);
    // Reads the loaded state again from the model into the renderer; false
    // when it is not loaded or cannot be read.
    bool ReloadStateData(std::int32_t state);
    // The states one of whose bitmap entries or whose tint mask names the
    // image (a dynamic image by its mark and name).
    std::vector<std::int32_t> StatesUsingImage(const std::string& name) const;
    // A palette colour or the active palette changed: the colours that name
    // it are given to the renderer again; the states they belong to.
    std::vector<std::int32_t> FollowPaletteChange(const CQ8Command& command);
    bool AllocateSurface(std::int32_t width, std::int32_t height);
    void FreeSurface();
    void ForgetLoaded();
    void WorkerMain();
    // One render pass: false when it ended cancelled.
    bool RenderPending();
    bool CancelPending();
    void ClearQueue();
    // A finished picture's index kept for the next redraw call; that call
    // queued unless one is waiting to run (true when queued now).
    void NoteRedraw(int index);
    bool PostReadyRedraws();

    Services m_services;
    std::int32_t m_panelId = 0, m_pageId = 0, m_buttonId = 0;
    std::int32_t m_buttonType = 0;
    std::int32_t m_maxActiveState = 2;
    bool m_readOnly = false;
    bool m_active = false;
    bool m_loading = false;
    bool m_followSelection = true;  // off while the list sends its own selection
    std::unique_ptr<CFGButton> m_renderer;
    std::int32_t m_buttonWidth = 0, m_buttonHeight = 0;
    std::int32_t m_surface = -1;
    std::int32_t m_surfaceWidth = 0, m_surfaceHeight = 0;
    QSize m_sizeGiven{0, 0};
    SizeSetting m_sizes[3];

    // Data lock: the renderer, the surface, the thumbnails; emptying the
    // queue and taking from it also hold it.
    mutable std::recursive_mutex m_data;
    // Queue lock, taken last and held only for the queue itself (adding to
    // it needs no other lock).
    mutable std::mutex m_queueLock;
    std::deque<CStateThumbnail*> m_queue;
    // The worker's events.
    mutable std::mutex m_eventLock;
    std::condition_variable m_eventWake;
    std::condition_variable m_doneWake;
    bool m_renderEvent = false, m_cancelEvent = false, m_stopEvent = false, m_doneEvent = false;
    bool m_workerAlive = false;
    bool m_workerBusy = false;  // in a render pass
    std::thread m_worker;
    // Display indexes whose pictures are ready, waiting for the one queued
    // redraw call that takes them all (queued while the list is not empty).
    std::mutex m_redrawLock;
    std::vector<int> m_redrawIndexes;
    bool m_redrawPosted = false;
    // Worker side: when its last redraw call was queued.
    std::chrono::steady_clock::time_point m_lastRedrawPost{};
    // Pictures rendered per state.
    mutable std::mutex m_countLock;
    std::map<std::int32_t, int> m_renderCounts;
    // The drag over the list and the one started from it.
    bool m_dragAll = false;
    bool m_dropStates = false, m_dropProperties = false;
    CDragItemInfo m_droppedStates, m_droppedProperties;
    std::uint32_t m_dropKeys = 0;
    QMenu* m_dropMenu = nullptr;
};
