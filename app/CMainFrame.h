// The program's main window: the menu bar built from the command table, the
// toolbars, the docking panes, the status bar and the tabbed MDI area that
// holds one window per open page. It observes the view controller (for its
// caption) and routes commands first to the view-controller observer that
// holds command focus, then to its own handlers. Commands without a handler
// in this program yet are shown disabled.
#pragma once

#include "model/resources/CSystemFontInfo.h"

#include "app/CResultsSlots.h"
#include "platform/ResultCodes.h"
#include "platform/Variant.h"
#include "ui/common/CContextHelp.h"
#include "ui/viewctl/CViewControllerObserver.h"
#include "ui/tools/paintcore/CPropertyClipboardObserver.h"

#include <QList>
#include <QMainWindow>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CRavlin5;
class CViewCommands;
class CPanelCommands;
class CAppWindowCommands;
class CResourceEditLink;
class CUndoButton;
class CButtonDisplayBar;
namespace Ravlin5 {
class CDrawingBar;
class COutputBar;
class CVQDockingControlBar;
}
class CStateBrowser;
class CQ8Command;
class CWorkspaceBar;
class CPropertiesBar;
class CResManagerDlg;
struct CResourceServices;
struct CCommandSnapshot;
class CSelectionSummaryCache;
struct CCommandState;
class CVQInstanceManager;
class QAction;
class QDockWidget;
class CButtonPreview;
class CPreviewSoundPlayer;
class QMdiArea;
class QMenu;
class QKeyEvent;
class QPoint;
class QToolBar;
class QToolButton;
class CVQToolbarFontCombo;
namespace Ravlin5 {
class CMagnifier;
class CSubPageSetEditDlg;
class CDropGroupsDlg;
}  // namespace Ravlin5
class CTransferStatus;
struct CTransferDialogServices;

class CStatusReportDlg;
class CPropertyPainterDialog;
class CPropertyClipboard;
class CSaveAsPanelTypeDlg;
class CMainFrame : public QMainWindow,
                   public CViewControllerObserver,
                   public IContextHelpHost,
                   public CPropertyClipboardObserver {
    Q_OBJECT
public:
    // The settings key of the window placement.
    static constexpr const char* kPlacementKey = "Software\\ORV Corp.\\Ravlin5\\Settings\\WindowPlacement";

    explicit CMainFrame(CRavlin5& application);
    ~CMainFrame() override;

    // Builds bars, panes and the MDI area; false when something could not be made.
    bool LoadFrame();
    // Shows the window: maximised on the first start, else as it was left.
    void ShowFrame();
    void ConnectInstanceManager(CVQInstanceManager* manager);
    // Runs the work from the event loop once the frame has been painted for
    // the first time (at once, from the loop, when it has been).
    void CallAfterFirstPaint(std::function<void()> work);

    QMdiArea* MdiArea() const { return m_mdiArea; }
    QAction* Command(std::uint32_t id) const;
    QDockWidget* Pane(std::uint32_t id) const;
    QToolBar* ToolBar(const std::string& title) const;
    // The drawing toolbar's font box, and the catalogue it lists (refilled,
    // keeping the choice, when the installed fonts arrive).
    CVQToolbarFontCombo* FontBox() const { return m_fontBox; }
    // The drawing-tools toolbar's controls: the defaults of new buttons.
    Ravlin5::CDrawingBar* DrawingBar() const { return m_drawingBar; }
    Ravlin5::COutputBar* OutputBar() const { return m_outputBar; }
    void SetFontCatalogue(const CSystemFontInfoList* catalogue);
    const std::map<std::uint32_t, QAction*>& Commands() const { return m_commands; }

    // Runs a command as the menus do: the command-focus observer first,
    // then the frame's handlers; false when nobody handles it.
    bool RunCommand(std::uint32_t id);
    // Context help: the help number the Help command (57670) shows.
    std::uint32_t GetContextHelpId() const override { return m_contextHelpId; }
    void SetContextHelpId(std::uint32_t id) override { m_contextHelpId = id; }
    void SendCommand(std::uint32_t command) override { (void)RunCommand(command); }
    // Whether the frame has a handler of its own for the command.
    bool HandlesCommand(std::uint32_t id) const { return m_handlers.count(id) != 0; }
    // The caption from the first indicated panel: its file name, " *" when
    // modified, " [Locked]" when locked.
    void OnUpdateFrameTitle();
    // The close procedure; true when the frame may close now.
    bool CanClose();
    // Ends the program as File > Exit does, answering No to every question
    // about unsaved changes: open dialogs end as their Cancel would, the
    // projects close without being saved (their working folders go) and the
    // window closes. Used when the program is asked to end from outside.
    void ExitWithoutSaving();
    // The Preferences sheet, on the given page (-1: the page shown last).
    void ShowPreferences(std::int32_t page = -1);
    // Panel > Edit Palettes...: the palette editor for the selection's
    // panel; nothing without one.
    void ShowPaletteEditor();
    // The palette editor for the panel over the window, on the entry; its
    // notices of changed entries and of the active palette go to the colour
    // dialog the window belongs to, when it belongs to one.
    void RunPaletteEditor(QWidget* parent, std::int32_t panelId, int entry);
    // Queues a message for the next activation (one per activation).
    void AddPendingMessage(const std::string& text, unsigned style);
    // The frame became active: the first pending message is shown.
    void OnActivate();
    std::size_t PendingMessageCount() const { return m_pendingMessages.size(); }
    // The open request: the open check, the protection prompt for a
    // protected project, then the open. 0 when opened or nothing had to be
    // done, 1 when the password prompt was cancelled, else the failure.
    HRESULT RequestOpenProjectFile(const std::string& path);
    // The open itself, without the check.
    HRESULT OpenProjectFile(const std::string& path);
    // The workspace kept between runs: saved by the close procedure, put
    // back once at start-up; with skipProjects (a project named on the
    // command line) no saved project or window is reopened.
    void SaveWorkspace();
    void InitWorkspace(bool skipProjects);
    // Save and Save As of the current project.
    void OnFileSave();
    void OnFileSaveAs();
    // Saves the panel to the path, asking for a name when there is none or
    // the save fails; false when it was not saved.
    bool SavePanel(std::string path, std::int32_t panelId, bool replace);
    // Writes the panel to the path (".ZU5" added when missing); false with
    // the message shown.
    bool SaveToPath(std::string* path, std::int32_t panelId);
    // The panel the File commands act on; 0 when none.
    std::int32_t CurrentPanel() const;
    // Opens a file from outside (drop, hand-over) after the path checks.
    bool OpenDroppedFile(const std::string& path);
    void ActivateWindowByIndex(int index);
    // Rebuilds the recent-file entries of the File menu (also when it opens).
    void RefreshRecentFileMenu() { UpdateRecentFiles(); }
    // Shows the MDI window of a page: the open one is activated, else the
    // page view controller opens it.
    void ShowPageFrame(const CTargID& page);
    // A page window went.
    void OnPageViewClosed();
    // The design view's context menu of the id at the global point.
    void ShowDesignContextMenu(std::int32_t menuId, const QPoint& at);
    bool IsFirstStartPlacement() const { return m_firstStartPlacement; }
    // Applies the command-state rules to every command (menus on opening,
    // and the idle timer).
    void UpdateCommandStates();
    // The Draw drop-down of the Selection/Drawing Tools toolbar shows the
    // chosen draw tool.
    void SetDrawToolDefault(std::uint32_t id);
    // Paste of a copied property value, or of copied states, onto the
    // indicated targets as one undo step: 0 or the first failure.
    HRESULT PasteCopiedValue();
    HRESULT PasteCopiedStates(bool dynamicSetup);
    // The view, zoom, window and button-display commands.
    CViewCommands* ViewCommands() const { return m_viewCommands; }
    // Add Page and Add Popup Page.
    CPanelCommands* PanelCommands() const { return m_panelCommands.get(); }
    // Resources opened in outside editors; null without the managers.
    CResourceEditLink* ResourceEdits() const { return m_resourceEdits.get(); }
    // An edited resource was taken back (the file-watch notice): the caption
    // follows, a failure is shown.
    void OnResourceFileReplaced(std::int32_t notifyWindow, std::int32_t watchId, const CQ8Command& command,
                                HRESULT result);
    // Close of the current project: the save question first; false when
    // the project stays open.
    bool OnFileClose();
    // The undo and redo drop-down buttons of the Main toolbar.
    CUndoButton* UndoButton(bool redo) const { return redo ? m_redoButton : m_undoButton; }
    // The display-state list of the Button Display toolbar.
    CButtonDisplayBar* ButtonDisplayBar() const { return m_buttonDisplayBar.get(); }
    // The content of the "State Manager" pane.
    CStateBrowser* StateBrowser() const { return m_stateBrowser; }
    Ravlin5::CMagnifier* Magnifier() const { return m_magnifier; }
    CButtonPreview* ButtonPreview() const { return m_buttonPreview; }
    // The Workspace pane's content: the project and function-map trees.
    CWorkspaceBar* WorkspaceBar() const { return m_workspaceBar; }
    // The Workspace pane's context menus (332 the project tree, 333 the
    // function-map tree): their entries send the main window's commands.
    QMenu* BuildWorkspaceMenu(std::uint32_t menuId);
    // The content of the "Properties" pane.
    CPropertiesBar* PropertiesBar() const { return m_propertiesBar; }
    // The Resource Manager while it runs; null otherwise.
    CResManagerDlg* ResourceManager() const { return m_resourceManager; }
    // The Property Painter tool window (hidden until shown), made when first
    // asked for; null when the program has no property clipboard.
    CPropertyPainterDialog* PropertyPainter();
    // The open "Edit Sub-Page Sets" editor; null when none.
    Ravlin5::CSubPageSetEditDlg* SubPageSetEditor() const { return m_subPageSetEditor; }
    // The open "Drop-Target Groups" editor; null when none.
    Ravlin5::CDropGroupsDlg* DropGroupEditor() const { return m_dropGroupEditor; }
    // What the resource windows use of the program (made when first needed).
    CResourceServices* ResourceServices() const { return m_resourceServices.get(); }

    // View-controller observer.
    void OnHintTargets(CViewControllerObservable* observable, std::int32_t hint, const std::vector<CTargID>* targets,
                       std::int32_t first, std::int32_t second) override;
    void OnHintObject(CViewControllerObservable* observable, std::int32_t hint, const CQ8Command* command,
                      std::int32_t first, std::int32_t second) override;
    // After a grab the Grab Properties Tool gives way to the Paint
    // Properties Tool (unless the tool is kept or the painter window has the
    // focus), and the hidden painter window shows without taking the focus.
    void OnPropertyClipboardChanged(CQ7DataModelItem* tree, const CTargID& source) override;

    // The environment variable whose text the frame prints on its own line
    // once its first paint has ended (start-up timing).
    static constexpr const char* kFirstPaintMarkerVariable = "RAVLIN5_FIRST_PAINT_MARKER";

    // The programmer's report (33001 comma-separated, 33002 plain text,
    // 33003 web page; any other kind counts as plain text): asks for the
    // file, writes the report of the current panel with the status window
    // up and, once written, opens the file with the desktop's viewer after
    // kReportOpenDelayMs. The opener is the desktop's unless one is set.
    using ReportOpener = std::function<void(const std::string& path)>;
    void SetReportOpener(ReportOpener opener) { m_reportOpener = std::move(opener); }
    void WriteProgrammersReport(std::int32_t kind);
    static constexpr int kReportOpenDelayMs = 2000;
    // Page > Copy Image to Clipboard (33046) and Panel > Export Page Images
    // (33047); the export's overwrite question is the Yes / Yes All / No /
    // No All / Cancel dialog unless one is set (its answer a
    // CPageExportJob::EAnswer).
    void OnCopyImageToClipboard();
    void OnExportPageImages();
    void SetPageExportOverwriteQuestion(std::function<int(const std::string&)> ask)
    {
        m_pageExportOverwrite = std::move(ask);
    }

    // The results windows (slots emptied by their close messages).
    // The source of a panel's report: 0 with the error and warning lines
    // (arrays of texts; a variant stays empty when its list is empty),
    // non-zero when there is nothing to report or the panel is not open.
    using EventActionReportSource = std::function<HRESULT(std::int32_t panelId, VARIANT* errors, VARIANT* warnings)>;
    void SetEventActionReportSource(EventActionReportSource source);
    CResultsSlots& ResultsSlots() { return m_resultsSlots; }
    // Shows the report of the panel; keeps an open report of the same panel
    // and replaces one of another panel.
    void ShowErrorsReport(std::int32_t panelId);
    // The frame message that asks for a panel's report (the panel id in the
    // second parameter); answers 1.
    long OnShowErrorsReportMessage(std::intptr_t first, std::intptr_t panelId);
    // A close message of a results window (1079-1082, 1524, 1525): the
    // window goes and its slot is emptied. 1 for the find windows, else 0.
    long OnResultsWindowClosed(std::uint32_t message);
    // Paste Controls (32990): the tool window, opened once.
    void ShowPasteControlsResults();
    // Choose Display State (33055): the chosen state shown on the selection.
    void OnChooseDisplayState();
    // The Transfer menu's commands: the connect dialog (true when it ended
    // connected), the send dialog for a panel, the receive dialog and
    // Send File; each shows the connect dialog first without a connection.
    bool ShowConnectDialog();
    void OnTransferSend(std::int32_t panelId);
    void OnTransferReceive();
    void OnTransferSendFile();
    void OnTransferDisconnect();
    // A new screen mode: the panes follow it; 8 bits per pixel or fewer
    // are warned about.
    void OnDisplayChange(int bitsPerPixel);
    // The installed fonts changed: the catalogue and the font box are rebuilt.
    void OnFontChange();
    // On activation: true when the installed fonts had changed (and were
    // taken in).
    bool CheckInstalledFonts();
    // A project's retired fonts were replaced: the user is told; answers 1.
    long OnFontsReplacedMessage();
    // The Help command (57670): the help topic of the context help id (the
    // frame's own, or 129 without one); Help Contents: the help's contents.
    void ShowHelpTopic(std::uint32_t helpId);
    void ShowHelpContents();
    // The help window while it exists.
    QWidget* HelpWindow() const;
    // The topic number of a help id.
    static std::uint32_t HelpTopicOf(std::uint32_t helpId);
    // The Transfer Status pane's content, made when first asked for (it is
    // made when the pane is first shown, at the transfer manager's first
    // news for it, or after the first paint).
    CTransferStatus* TransferStatus();
    // A message shown later (3027): kept until the window is restored when
    // it is minimised.
    void PostTransferMessage(const std::string& text, unsigned style);
    // The open status window while a project opens, saves or is backed up
    // (the OpenStatus slot); null between.
    QWidget* StatusWindow() const { return m_resultsSlots.Get(EResultsSlot::OpenStatus); }

    // The toolbar context menu: the pane, bar and status-bar toggles, the
    // docking commands and Customize (also on the empty page-window area).
    QMenu* createPopupMenu() override;
    void ShowBarsMenu(const QPoint& at);

    // View > Toolbars > Dock All Floating Windows: every floating toolbar
    // and pane is docked where the start-up layout has it.
    void DockAllFloatingWindows();
    // View > Toolbars > Customize...: the customisation dialog, modal.
    void ShowCustomizeDialog();
    // The Help button of the customisation dialog: nothing; 0.
    long OnHelpCustomizeToolbars();
    // While set, Dock All Floating Windows is disabled (the customisation
    // dialog is open).
    bool IsLayoutSuspended() const { return m_layoutSuspended; }
    // The user toolbars (index 0..9; null where there is none).
    static constexpr int kUserToolBarCount = 10;
    QToolBar* UserToolBar(int index) const;
    QToolBar* NewUserToolBar(const QString& name);
    void DeleteUserToolBar(QToolBar* bar);
    // A toolbar's buttons (no separators, no customise button), a command
    // added at its end, and the reset to the buttons it was made with.
    QList<QAction*> ToolBarButtons(QToolBar* bar) const;
    void AddToolBarButton(QToolBar* bar, QAction* action);
    void ResetToolBar(QToolBar* bar);
    // The customise button of a toolbar or of the menu bar; null when none.
    QToolButton* CustomizeButton(QWidget* holder) const;
    // The entry of a toolbar name in the customisation dialog (an input box
    // unless set).
    void SetToolBarNameEntry(std::function<bool(const QString&, QString*)> entry)
    {
        m_toolBarNameEntry = std::move(entry);
    }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    friend class CViewCommands;
    friend class CPanelCommands;
    friend class CAppWindowCommands;
    void CreateMenuBar();
    void CreateToolBars();
    void CreatePanes();
    void UpdateWindowMenu();
    void UpdateRecentFiles();
    void SavePlacement();
    void RestorePlacement();
    void ShowNextPendingMessage();
    void TogglePane(std::uint32_t id);
    // The icons of the commands made so far, given before the menus and
    // toolbars hold the commands (an icon given to a command already shown
    // is passed on to each of its menus and buttons).
    void GiveCommandIcons();
    // The icons of the commands on the toolbars and in the menus: those of
    // commands made after GiveCommandIcons, and the toolbars' buttons shown
    // as icons.
    void ShowCommandIcons();
    // A GoTo command: the pane is shown when hidden and takes the keyboard focus.
    void GoToPane(std::uint32_t id);
    void Handle(std::uint32_t id, std::function<void()> handler);
    // The Edit and Page menu commands (their own files).
    void InstallEditCommands();
    void InstallPageCommands();
    // The close command, the file-watch link, the undo buttons and the
    // display-state list (their own files).
    void InstallCloseCommand();
    void InstallResourceEdits();
    void InstallUndoButtons();
    void InstallButtonDisplayBar();
    // Paste Controls and Choose Display State (their own file).
    void InstallDialogCommands();
    // The Layout commands of the arrange tools.
    void InstallArrangeCommands();
    void RunArrangeCommand(std::uint32_t id);
    void ShowAlignmentSizing();
    void ShowPowerAssign();
    // The colour dialog's "Edit Palette..." opens the palette editor (its own file).
    void InstallPaletteEditorOpener();
    // Panel > Resource Manager... and File > Import (their own file).
    void InstallResourceManagerCommands();
    // Edit > Find... and Edit > Find & Replace... with their small windows
    // (CMainFrameSearch.cpp).
    void InstallSearchCommands();
    // The property painter: the clipboard's observer and its window (33070).
    void InstallPainterCommands();
    // States > Animation Wizard... (handed to the state list) and the wizard
    // the list runs: the command its Finish built, none after Cancel.
    void InstallAnimationWizardCommand();
    void UpdateAnimationWizardCommand();
    std::unique_ptr<CQ8Command> RunAnimationWizard(std::int32_t panelId, std::int32_t pageId, std::int32_t buttonId,
                                                   QWidget* parent);
    void UninstallPainterCommands();
    void RunFindCommand();
    void RunReplaceCommand();
    // Closes the small find windows when their panel closes or their scope
    // page goes.
    void CloseSearchWindowsOnHint(std::int32_t hint, std::int32_t panelId, std::int32_t pageId);
    void OnResourceManager();
    void FillResourceServices();
    void OnFileImport();
    // The frame's own status window over one long call.
    class StatusWindowScope;
    // Show Popup Page(s), the system page template and Apply To All, and
    // the snapshot part of their rules (their own file).
    void InstallPageChoiceCommands();
    void InstallExtraCommands();
    // Screen and font changes (their own file).
    void InstallSystemChangeWatch();
    void UninstallSystemChangeWatch();
    // The help commands, F1 and the keyboard map (their own file).
    void InstallHelpCommands();
    void ShowKeyboardMap();
    // Why a print command could not run, shown as an error (nothing when
    // error is empty: cancelled, or nothing to print).
    void ShowPrintError(const std::string& error);
    // The status-bar toggle and the toolbar context menu (their own file).
    void InstallBarsMenu();
    // Dock All, Customize, the user toolbars and the customise buttons
    // (their own file).
    void InstallDockingCommands();
    void InstallCustomizeButtons();
    void DockToolBar(QToolBar* bar, QToolBar* leftOf, QToolBar* lineBefore);
    void ToggleUserToolBar(int index);
    void ShowDefaultButton(QWidget* holder, QAction* action, bool shown);
    void FillCustomizeMenu(QWidget* holder, QMenu* menu);
    std::array<QToolBar*, kUserToolBarCount> m_userToolBars{};
    std::map<QWidget*, QList<QAction*>> m_defaultButtons;
    std::map<QWidget*, QAction*> m_customizeActions;
    std::function<bool(const QString&, QString*)> m_toolBarNameEntry;
    bool m_layoutSuspended = false;
    // The toolbars' buttons and the user toolbars, kept between runs.
    void SaveToolBarCustomisation();
    void RestoreToolBarCustomisation();
    // The tool buttons of the Selection/Drawing Tools toolbar, and the Draw
    // drop-down's menu on the button that shows the draw tool (its own file).
    static constexpr const char* kDrawToolsMenu = "Draw Tools Menu";
    void InstallDrawToolButtons();
    void AttachDrawToolsMenu(QAction* shown);
    void TakePageChoiceSnapshot(CCommandSnapshot* s) const;
    // The Properties pane's content, its GoTo commands and the states of
    // the commands its lists answer (their own file).
    QWidget* CreatePropertiesBar(QDockWidget* pane);
    // The Button Preview pane's content and its commands.
    QWidget* CreateButtonPreviewBar(QDockWidget* pane);
    void InstallPreviewCommands();
    void OnImageTextPositioning();
    void InstallPropertiesCommands();
    void ApplyPropertiesCommandStates();
    // The snapshot parts of the further command-state rules.
    void TakeFurtherSnapshot(CCommandSnapshot* s) const;
    // The Transfer menu and pane (their own file).
    class TransferFollower;
    class TransferStatusLatch;
    void InstallTransferCommands();
    void UninstallTransferCommands();
    // The Transfer Status pane's content is made when it is needed first.
    void DeferTransferStatus(Ravlin5::CVQDockingControlBar* pane);
    QWidget* CreateTransferStatus(QDockWidget* pane);
    void MakeTransferStatus();
    bool EnsureTransferConnection();
    CTransferDialogServices TransferDialogServices();
    void TakeTransferSnapshot(CCommandSnapshot* s) const;
    // Before a save: the backup copy of the project file while the
    // preference asks for one (the save goes on in every case).
    void MakeBackupCopy(std::int32_t panelId);
    // The user is told that the preferences could not be saved.
    void TellPreferencesNotSaved();
    // Writes the button defaults, the design view and the general group.
    void SavePreferencesAtShutdown();
    // The rules' states applied to the toolbar controls without a menu item.
    void ApplyControlStates(const std::map<std::uint32_t, CCommandState>& states);

    CRavlin5& m_application;
    QMdiArea* m_mdiArea = nullptr;
    QMenu* m_windowMenu = nullptr;
    QMenu* m_fileMenu = nullptr;
    QAction* m_recentSeparator = nullptr;
    std::map<std::uint32_t, QAction*> m_commands;
    // The commands GiveCommandIcons gave their icons, until ShowCommandIcons.
    std::vector<const QAction*> m_commandsWithIcons;
    std::map<std::uint32_t, std::function<void()>> m_handlers;
    std::map<std::uint32_t, QDockWidget*> m_panes;
    std::map<std::string, QToolBar*> m_toolBars;
    CVQToolbarFontCombo* m_fontBox = nullptr;
    Ravlin5::CDrawingBar* m_drawingBar = nullptr;
    Ravlin5::COutputBar* m_outputBar = nullptr;
    void MakeDrawingBar();
    std::deque<std::pair<std::string, unsigned>> m_pendingMessages;
    bool m_firstStartPlacement = false;
    bool m_closeAfterDisconnect = false;
    // Set by ExitWithoutSaving: the close asks nothing and saves nothing.
    bool m_discardChanges = false;
    bool m_closing = false;
    bool m_painted = false;
    // An update of the command states is queued to follow the commands
    // run: a burst of commands queues one.
    bool m_statesFollowPending = false;
    std::vector<std::function<void()>> m_afterFirstPaint;
    void RunAfterFirstPaint();
    void UpdateResultsCommands();
    // Verify Event Actions (32988), Verify Function Maps (33153) and the
    // errors-and-warnings report (32992) of the active panel.
    void InstallVerificationCommands();
    void OnVerifyEventActions();
    void OnVerifyFunctionMaps();
    int ShowResultsMessage(const std::string& text, unsigned style);
    std::int32_t ActivePanelId() const;
    CStatusReportDlg* MakeStatusReport(std::int32_t panelId);
    void PlaceReport(QWidget* report);
    // The results window of an executed conversion (errors and warnings
    // from the command's value lists).
    void ShowConversionResults(const CQ8Command* command);
    // File > Save As Different Panel Type (32958): the dialog, modal, for
    // the current panel; its request runs the conversion command.
    void InstallPanelTypeConversion();
    // Panel > Edit Sub-Page Sets (33005): the modeless editor for the panel
    // of the first selected target; it closes with its panel.
    void InstallSetEditorCommands();
    void OpenSubPageSetEditor();
    void CloseSubPageSetEditor();
    // Panel > Edit Drop-Target Groups (33054), alike.
    void OpenDropGroupEditor();
    void CloseDropGroupEditor();
    void CloseSetEditorsOnHint(std::int32_t hint, std::int32_t panelId);
    void OnSaveAsDifferentPanelType();
    void RunPanelTypeConversion(CSaveAsPanelTypeDlg* dialog);
    EventActionReportSource m_reportSource;
    void InstallReportCommands();
    void InstallPageImageCommands();
    std::function<int(const std::string&)> m_pageExportOverwrite;
    ReportOpener m_reportOpener;
    CResultsSlots m_resultsSlots;
    CViewCommands* m_viewCommands = nullptr;  // a child object of the frame
    std::unique_ptr<CPanelCommands> m_panelCommands;
    std::unique_ptr<CAppWindowCommands> m_appWindowCommands;
    std::unique_ptr<CResourceEditLink> m_resourceEdits;
    CUndoButton* m_undoButton = nullptr;  // children of the Main toolbar
    CUndoButton* m_redoButton = nullptr;
    std::unique_ptr<CButtonDisplayBar> m_buttonDisplayBar;
    CStateBrowser* m_stateBrowser = nullptr;  // a child of its pane
    Ravlin5::CMagnifier* m_magnifier = nullptr;  // its pane
    CButtonPreview* m_buttonPreview = nullptr;  // a child of its pane
    std::unique_ptr<CPreviewSoundPlayer> m_previewSound;
    CWorkspaceBar* m_workspaceBar = nullptr;  // a child of its pane
    CPropertiesBar* m_propertiesBar = nullptr;  // a child of its pane
    // The selection summary of the command-state rules, kept per selection.
    std::unique_ptr<CSelectionSummaryCache> m_summaryCache;
    std::uint32_t m_contextHelpId = 0;
    CResManagerDlg* m_resourceManager = nullptr;  // on the stack of its command
    CPropertyPainterDialog* m_painter = nullptr;  // the Property Painter window, made when first asked for
    CPropertyClipboard* m_painterClipboard = nullptr;  // the clipboard it shows, while its commands are installed
    Ravlin5::CSubPageSetEditDlg* m_subPageSetEditor = nullptr;  // a child window of the frame
    Ravlin5::CDropGroupsDlg* m_dropGroupEditor = nullptr;  // a child window of the frame
    std::unique_ptr<CResourceServices> m_resourceServices;
    CTransferStatus* m_transferStatus = nullptr;  // a child of its pane
    std::shared_ptr<TransferFollower> m_transferFollower;  // made where the type is complete
    // Stands in for the Transfer Status list as the manager's observer
    // until the list is made.
    std::shared_ptr<TransferStatusLatch> m_transferStatusLatch;
    QWidget* m_helpWindow = nullptr;  // the help window, a child of the frame, made when first shown
};
