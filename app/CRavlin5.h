// The application object: runs the start-up sequence, owns every manager
// for the life of the process and hands them out, and tears everything
// down in a fixed order at exit. Managers that the program does not have
// yet (status controller, search engine, property clipboard,
// printing) stay null, and every caller checks.
#pragma once

#include "platform/ResultCodes.h"
#include "ui/dialogs/CProjectDialogServices.h"
#include "ui/viewctl/IUiPrompt.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CBorderCache;
class CFGCursorCache;
class CFetchDeliveryLink;
class CMainDispatcherLink;
class CFGSliderCache;
class CImageCache;
class CMainFrame;
class CMdiViewHost;
class CQ7DocManager;
class CRenderServices;
class CQtClipboard;
class CQtUserPrompt;
class CUserPrompt;
class CSettingsStore;
class CSettingsBatch;
class CStartupPreparation;
class CSystemFileHost;
class CPanelArchiveHost;
class CProjectStorage;
class CTerminationSignals;
class CTransferManager;
class ISecretStore;
class CTransportController;
class CVQInstanceManager;
class CVersionInformation;
class CViewController;
class CViewControllerPreferences;
class CQtPreferenceSystem;
class CPageViewController;

class CPreferences;

class CNavController;

// Managers the program does not have yet: declared so the accessors exist.
class CStatusController;
class CPrinting;
class CSearchEngine;
class CPropertyClipboard;
class CProgrammersReport;

class CRavlin5 {
public:
    // The user key under the settings store's current-user hive.
    static constexpr const char* kUserKey = "Software\\ORV Corp.\\Ravlin5";
    static constexpr const char* kInstallKey = "Software\\ORV Corp.\\Ravlin5";
    static constexpr int kRecentFileCount = 9;
    static constexpr const char* kTransferFailedText = "Unable to initialize Transfer Manager.  Exiting.";
    static constexpr const char* kNotInstalledText = "Ravlin5 has not be installed properly.  Please re-install.";

    // The order in which managers come and go, for tests: (name, created).
    using LifecycleHook = std::function<void(const std::string& manager, bool created)>;
    static void SetLifecycleHook(LifecycleHook hook);
    // The order in which the start-up and shutdown steps run, for tests.
    using StepHook = std::function<void(const std::string& step)>;
    static void SetStepHook(StepHook hook);
    // "Unable to open the panel file ... not found": a recent entry whose
    // open gives it goes from the list.
    static constexpr HRESULT kFileNotFoundCode = MakeHResult(0xF0000807u);

    using TransferManagerFactory = std::function<std::unique_ptr<CTransferManager>()>;
    // Picks the file for File > Open: the path, or empty when cancelled.
    using OpenFileChooser = std::function<std::string()>;

    CRavlin5(CSettingsStore& settings, CVQInstanceManager* instanceManager);
    ~CRavlin5();
    CRavlin5(const CRavlin5&) = delete;
    CRavlin5& operator=(const CRavlin5&) = delete;

    // The process's application object; null before its construction and after its destruction.
    static CRavlin5* Instance();

    // The start-up sequence; false ends the process without a main loop
    // (StartupExitCode() is then the process's exit code).
    bool InitInstance(const std::vector<std::string>& arguments);
    int StartupExitCode() const { return m_startupExitCode; }
    // The shutdown sequence; also after a failed start-up.
    int ExitInstance();

    void CreateManagers();
    void DeleteManagers();

    CQ7DocManager* GetDocManager() const { return m_docManager; }
    // The queue the dynamic resources' fetches deliver to (null before the
    // managers are made).
    CFetchDeliveryLink* FetchDelivery() const { return m_fetchDelivery.get(); }
    CMainDispatcherLink* DispatcherLink() const { return m_dispatcherLink.get(); }
    CViewController* GetViewController() const { return m_viewController.get(); }
    CPreferences* GetPreferences() const { return m_preferences.get(); }
    CTransportController* GetTransportController() const { return m_transportController.get(); }
    CNavController* GetNavController() const { return m_navController.get(); }
    CBorderCache* GetBorderCache() const { return m_borderCache.get(); }
    CFGCursorCache* GetCursorCache() const { return m_cursorCache.get(); }
    CFGSliderCache* GetSliderCache() const { return m_sliderCache.get(); }
    CImageCache* GetImageCache() const { return m_imageCache.get(); }
    CPageViewController* GetPageViewController() const { return m_pageViewController.get(); }
    CTransferManager* GetTransferManager() const { return m_transferManager.get(); }
    CPrinting* GetPrinting() const { return m_printing.get(); }
    CStatusController* GetStatusController() const { return m_statusController.get(); }
    CSearchEngine* GetSearchEngine() const { return m_searchEngine.get(); }
    CPropertyClipboard* GetPropertyClipboard() const { return m_propertyClipboard.get(); }
    CVersionInformation* GetVersionInformation() const { return m_version.get(); }
    CMainFrame* GetMainFrame() const { return m_mainFrame.get(); }
    CMdiViewHost* GetViewHost() const { return m_viewHost.get(); }
    CQtUserPrompt* GetPrompt() const { return m_prompt.get(); }
    CSettingsStore& Settings() const { return m_settings; }

    void SetTransferManagerFactory(TransferManagerFactory factory) { m_transferFactory = std::move(factory); }
    void SetOpenFileChooser(OpenFileChooser chooser) { m_openChooser = std::move(chooser); }
    // Picks the file of a save from the proposed name: the path, or empty when cancelled.
    using SaveFileChooser = std::function<std::string(const std::string& proposal)>;
    void SetSaveFileChooser(SaveFileChooser chooser) { m_saveChooser = std::move(chooser); }
    // Asks for a file to write other than a project (a report): the save
    // chooser when one is set, else the save dialog on the proposed path with
    // the filter ("Text Only (*.TXT)") and the suffix added to a bare name,
    // which asks before overwriting; false when cancelled.
    // The "Show function codes" preference of the design views.
    bool ShowFunctionCodes() const;
    bool PromptForSaveFile(std::string* path, const std::string& title, const std::string& filter,
                           const std::string& suffix);
    // The prompt for messages, questions and the new-project wizard; the Qt
    // dialogs unless another is set (before InitInstance).
    void SetUiPrompt(IUiPrompt* prompt) { m_uiPrompt = prompt; }
    // The start-up work begun before the application object (the program
    // starts it before Qt); InitInstance begins its own when none is given.
    void SetStartupPreparation(CStartupPreparation* preparation) { m_preparation = preparation; }
    // Waits until the start-up's worker has loaded the font configuration
    // (at once without one): called before the first text is measured.
    void WaitForFontConfiguration();
    // The settings changed at start-up are saved once the main window has
    // first been painted (the program runs the event loop) rather than
    // before InitInstance returns; ExitInstance saves them if it never was.
    void SaveStartupSettingsAfterFirstPaint(bool after) { m_saveStartupAfterPaint = after; }
    IUiPrompt* UiPrompt() const;

    // Opens the project file named by the shell (command line, hand-over,
    // drop, File > Open): true when there was nothing to do or it opened.
    // A path that names no project file is reported as an open of it fails.
    bool OpenProjectFromShell(const std::string& path);
    // The checks and the open request of every path from outside: the
    // open's result, or the code of a path that failed its checks.
    HRESULT RequestOpenFromOutside(const std::string& path);
    // File > Open: the file dialog, then the open.
    bool OnFileOpen();
    // File > New: the new-project wizard, then a new panel through the view controller.
    bool OnFileNew();
    // What the project dialogs work with.
    CProjectDialogServices ProjectDialogServices() const;
    // The panel types the new-project wizard offers (those with a screen size).
    std::vector<CNewProjectChoice> GetNewProjectChoices() const;
    // The project file dialog; true with the chosen path in *path (a save
    // dialog proposes the name *path holds).
    bool PromptForProjectFileName(std::string* path, const std::string& title, bool openDialog,
                                  bool offerAllSupported);

    // The recent-file commands.
    // Opens entry (id - ID_FILE_MRU_FILE1) of the recent-file list; an
    // entry whose file is gone is removed from the list.
    bool OnOpenRecentFile(std::uint32_t id);
    const std::vector<std::string>& GetRecentFiles() const { return m_recentFiles; }
    void AddToRecentFiles(const std::string& path);

    // Install location from the machine-wide key: true only with both a
    // folder and an executable path.
    static bool ReadInstallPath(const CSettingsStore& store, std::string* installFolder, std::string* exePath);
    // Deletes the toolbar and keyboard customisation, the property
    // painter's last set and the saved workspace when the version changed.
    static void CheckVersionUpgrade(CSettingsStore& store, const std::string& versionText);
    // Reads "FirstRun" and writes 0: true when this is the first start.
    static bool ConsumeFirstRun(CSettingsStore& store);
    // What kind of object the clipboard holds, for Paste (0 nothing known).
    static std::int32_t GetClipboardPasteKind();

    const std::string& GetInstallFolder() const { return m_installFolder; }
    bool IsFirstStart() const { return m_firstStart; }

private:
    struct Step {
        const char* name;
        bool (CRavlin5::*run)();
    };
    static const std::vector<Step>& StartupSteps();
    static const std::vector<Step>& ShutdownSteps();
    bool RunSteps(const std::vector<Step>& steps);

    // The start-up steps.
    bool BeginPreparation();
    bool ReadProgramVersion();
    bool ParseCommandLine();
    bool HandOverToRunningInstance();
    bool LookUpIconsAhead();
    bool StartModelLibrary();
    bool StartCommLayer();
    bool MakeWindowServices();
    bool LoadSettings();
    bool RemoveAbandonedWorkFolders();
    bool CreateManagersStep();
    bool MakeSearchEngine();
    bool MakePropertyClipboard();
    bool StartRenderServices();
    bool LoadRecentFilesStep();
    bool RemoveInterruptedSavesStep();
    bool ReadInstallLocation();
    bool CheckVersionUpgradeStep();
    bool CreateMainFrame();
    bool ConsumeFirstRunStep();
    bool ShowMainWindow();
    bool AttachMainFrame();
    bool AddInstalledFonts();
    bool WatchTerminationSignals();
    bool RestoreWorkspace();
    bool OpenCommandLineProject();
    bool StartTransferManager();
    bool FinishStartup();
    // The steps of CreateManagers.
    bool MakeDocManager();
    bool MakePreferences();
    bool MakeTransportRegistry();
    bool LoadDefinitions();
    bool MakeViewController();
    bool MakeCaches();
    bool MakePageViewController();
    bool MakeTransferManager();
    bool MakePrinting();
    // The shutdown steps.
    bool StopWatchingSignals();
    bool FinishStartupWork();
    bool CloseMainFrame();
    bool DeleteManagersStep();
    bool StopCommLayer();
    bool ReleaseRenderServices();
    bool ReleaseWindowServices();
    bool ReleaseModelLibrary();
    bool DeleteTemporaryFiles();

    void EndStartupBatch();
    void DropPicturesAhead();
    void LoadRecentFiles();
    void SaveRecentFiles() const;
    void ShowError(const std::string& text);

    CSettingsStore& m_settings;
    // Holds the settings changes of the start-up in memory until it ends,
    // so that start-up waits for one durable save instead of one per change.
    std::unique_ptr<CSettingsBatch> m_startupBatch;
    CStartupPreparation* m_preparation = nullptr;
    bool m_saveStartupAfterPaint = false;
    std::unique_ptr<CStartupPreparation> m_ownPreparation;
    CVQInstanceManager* m_instanceManager;
    // MDI tab settings.
    int m_mdiTabs = 1, m_mdiTabIcons = 1, m_mdiTabPanelName = 1, m_mdiTabLocation = 0;

    CQ7DocManager* m_docManager = nullptr;
    // Ended after the document manager: its panels' fetchers post to it.
    std::unique_ptr<CFetchDeliveryLink> m_fetchDelivery;
    std::unique_ptr<CMainDispatcherLink> m_dispatcherLink;
    std::unique_ptr<CTransportController> m_transportController;
    std::unique_ptr<CSystemFileHost> m_systemFileHost;
    std::unique_ptr<CPanelArchiveHost> m_panelArchiveHost;
    std::unique_ptr<CProjectStorage> m_projectStorage;
    // The user preferences, over the desktop's folders and colours.
    std::unique_ptr<CQtPreferenceSystem> m_preferenceSystem;
    std::unique_ptr<CPreferences> m_preferences;
    std::unique_ptr<CViewControllerPreferences> m_viewPreferences;
    std::unique_ptr<CMdiViewHost> m_viewHost;
    std::unique_ptr<CViewController> m_viewController;
    // Follows the view controller's hints for the Workspace pane's trees.
    std::unique_ptr<CNavController> m_navController;
    std::unique_ptr<CBorderCache> m_borderCache;
    std::unique_ptr<CFGCursorCache> m_cursorCache;
    std::unique_ptr<CFGSliderCache> m_sliderCache;
    std::unique_ptr<CImageCache> m_imageCache;
    std::unique_ptr<CPrinting> m_printing;
    std::unique_ptr<CStatusController> m_statusController;
    // Released after the managers: the page views read through it.
    std::unique_ptr<CRenderServices> m_renderServices;
    std::unique_ptr<CPageViewController> m_pageViewController;
    std::unique_ptr<ISecretStore> m_secretStore;
    std::unique_ptr<CTransferManager> m_transferManager;
    std::unique_ptr<CSearchEngine> m_searchEngine;
    std::unique_ptr<CPropertyClipboard> m_propertyClipboard;
    // The programmer's report writer, registered with the document manager.
    std::unique_ptr<CProgrammersReport> m_reportWriter;
    std::unique_ptr<CVersionInformation> m_version;
    std::unique_ptr<CQtUserPrompt> m_prompt;
    std::unique_ptr<CUserPrompt> m_promptRelay;
    std::unique_ptr<CQtClipboard> m_clipboard;
    std::unique_ptr<CMainFrame> m_mainFrame;
    std::unique_ptr<CTerminationSignals> m_signals;

    TransferManagerFactory m_transferFactory;
    OpenFileChooser m_openChooser;
    SaveFileChooser m_saveChooser;
    IUiPrompt* m_uiPrompt = nullptr;
    std::vector<std::string> m_recentFiles;
    std::vector<std::string> m_temporaryFiles;
    std::vector<std::string> m_arguments;
    std::string m_commandLineFile;
    std::string m_installFolder, m_exePath, m_versionText, m_programFolder, m_programPath;
    std::string m_projectFolder;
    bool m_logSwitch = false;
    bool m_firstStart = false;
    bool m_modelStarted = false;
    int m_startupExitCode = 0;
};
