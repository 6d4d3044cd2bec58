#include "app/CRavlin5.h"
#include "reports/CProgrammersReport.h"

#include "app/CPrinting.h"
#include "app/CommandIcons.h"
#include "app/CStatusController.h"
#include "ui/viewctl/arrange/ArrangeExpansion.h"
#include "app/MenuCommandIds.h"
#include "model/resources/CQ7DynamicResource.h"

#include "app/CMainFrame.h"
#include "app/CStartupPreparation.h"
#include "app/CTerminationSignals.h"
#include "app/OpenFailureText.h"
#include "app/CFetchDeliveryLink.h"
#include "app/CMainDispatcherLink.h"
#include "app/CVersionInformation.h"
#include "app/ProjectFileNames.h"
#include "ui/common/NativePathText.h"
#include "comm/clTrace.h"
#include "model/clipboard/Clipboard.h"
#include "model/clipboard/IClipboard.h"
#include "model/clipboard/ModelClipboardFormats.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/CUserPrompt.h"
#include "model/core/ModelTrace.h"
#include "model/core/PropertyDictionary.h"
#include "model/convert/CPanelTypeConverter.h"
#include "model/docmanager/CQ7DocManager.h"
#include "platform/file/CAtomicFile.h"
#include "platform/TextCodec.h"
#include "platform/instance/ProjectPathCheck.h"
#include "platform/settings/CSettingsStore.h"
#include "platform/workdir/CWorkFolder.h"
#include "model/hosts/IPanelArchiveHost.h"
#include "model/hosts/IProjectStorage.h"
#include "storage/CPanelArchiveHost.h"
#include "storage/CProjectStorage.h"
#include "storage/CSystemFileHost.h"
#include "storage/CTransportController.h"
#include "support-libs/fggraphics/CBorderCache.h"
#include "support-libs/q8apps/CAppMarketPlaceProvider.h"
#include "support-libs/fggraphics/CFGCursorCache.h"
#include "support-libs/fggraphics/CFGSliderCache.h"
#include "support-libs/fggraphics/CImageCache.h"
#include "transfer/CHaldenTransport.h"
#include "transfer/CHaldenTransportRegistration.h"
#include "transfer/CSecretServiceStore.h"
#include "transfer/CTransferManager.h"
#include "ui/common/CAppProfile.h"
#include "ui/shell/CMdiViewHost.h"
#include "ui/shell/CPictureFilesAhead.h"
#include "ui/shell/CThemeIconsAhead.h"
#include "ui/common/preferences/CPreferences.h"
#include "ui/common/preferences/CQtPreferenceSystem.h"
#include "ui/common/preferences/CViewControllerPreferences.h"
#include "ui/shell/CDesignPreferences.h"
#include "ui/shell/CQtClipboard.h"
#include "ui/shell/CQtUserPrompt.h"
#include "ui/dialogs/CProjectWizard.h"
#include "ui/shell/CVQInstanceManager.h"
#include "ui/navigator/workspace/CNavController.h"
#include "ui/tools/paintcore/CPropertyClipboard.h"
#include "ui/tools/searchcore/CSearchEngine.h"
#include "ui/viewctl/CPageViewController.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/UserMessages.h"
#include "ui/render/CRenderServices.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

CRavlin5* g_application = nullptr;
CRavlin5::LifecycleHook g_lifecycleHook;
CRavlin5::StepHook g_stepHook;

// The model's message box through a prompt set in place of the Qt dialogs.
class CPromptRelay : public CUserPrompt {
public:
    explicit CPromptRelay(IUiPrompt& prompt) : m_prompt(prompt) {}
    int ShowMessageBox(const std::string& text, unsigned style) override { return m_prompt.ShowMessage(text, style, {}); }

private:
    IUiPrompt& m_prompt;
};

void Record(const char* manager, bool created)
{
    if (g_lifecycleHook) g_lifecycleHook(manager, created);
}

std::string SettingsKey(const char* sub) { return std::string(CRavlin5::kUserKey) + "\\" + sub; }

bool StartsWith(const std::string& text, const char* prefix)
{
    const std::size_t n = std::char_traits<char>::length(prefix);
    return text.size() >= n && text.compare(0, n, prefix) == 0;
}

}  // namespace

void CRavlin5::SetLifecycleHook(LifecycleHook hook) { g_lifecycleHook = std::move(hook); }

void CRavlin5::SetStepHook(StepHook hook) { g_stepHook = std::move(hook); }

CRavlin5* CRavlin5::Instance() { return g_application; }

CRavlin5::CRavlin5(CSettingsStore& settings, CVQInstanceManager* instanceManager)
    : m_settings(settings), m_instanceManager(instanceManager)
{
    g_application = this;
    // The windows keep their own settings (the property grids' columns)
    // under the application's registry key and profile.
    CAppProfile::Register(&m_settings, "ORV Corp.", "Ravlin5");
}

CRavlin5::~CRavlin5()
{
    // No theme icon is looked up ahead while the window goes; the frame
    // observes the view controller, it goes first.
    CThemeIconsAhead::Instance().Wait();
    m_mainFrame.reset();
    DeleteManagers();
    if (g_application == this) {
        g_application = nullptr;
        CAppProfile::Unregister();
    }
}

// ---- Start-up ----

// The start-up steps, in the order they run; a step that answers false ends
// start-up (InitInstance gives false, StartupExitCode() says how).
const std::vector<CRavlin5::Step>& CRavlin5::StartupSteps()
{
    static const std::vector<Step> steps = {
        {"BeginPreparation", &CRavlin5::BeginPreparation},
        {"ReadProgramVersion", &CRavlin5::ReadProgramVersion},
        {"ParseCommandLine", &CRavlin5::ParseCommandLine},
        {"HandOverToRunningInstance", &CRavlin5::HandOverToRunningInstance},
        {"LookUpIconsAhead", &CRavlin5::LookUpIconsAhead},
        {"StartModelLibrary", &CRavlin5::StartModelLibrary},
        {"StartCommLayer", &CRavlin5::StartCommLayer},
        {"MakeWindowServices", &CRavlin5::MakeWindowServices},
        {"LoadSettings", &CRavlin5::LoadSettings},
        {"RemoveAbandonedWorkFolders", &CRavlin5::RemoveAbandonedWorkFolders},
        {"CreateManagers", &CRavlin5::CreateManagersStep},
        // The rendering engine's process-wide services follow the managers.
        {"StartRenderServices", &CRavlin5::StartRenderServices},
        {"LoadRecentFiles", &CRavlin5::LoadRecentFilesStep},
        {"RemoveInterruptedSaves", &CRavlin5::RemoveInterruptedSavesStep},
        {"ReadInstallLocation", &CRavlin5::ReadInstallLocation},
        {"CheckVersionUpgrade", &CRavlin5::CheckVersionUpgradeStep},
        {"CreateMainFrame", &CRavlin5::CreateMainFrame},
        {"ConsumeFirstRun", &CRavlin5::ConsumeFirstRunStep},
        {"ShowMainWindow", &CRavlin5::ShowMainWindow},
        {"AttachMainFrame", &CRavlin5::AttachMainFrame},
        {"AddInstalledFonts", &CRavlin5::AddInstalledFonts},
        {"WatchTerminationSignals", &CRavlin5::WatchTerminationSignals},
        {"RestoreWorkspace", &CRavlin5::RestoreWorkspace},
        {"OpenCommandLineProject", &CRavlin5::OpenCommandLineProject},
        {"StartTransferManager", &CRavlin5::StartTransferManager},
        {"FinishStartup", &CRavlin5::FinishStartup},
    };
    return steps;
}

// The shutdown steps, in order; each runs whatever the start-up reached.
const std::vector<CRavlin5::Step>& CRavlin5::ShutdownSteps()
{
    static const std::vector<Step> steps = {
        {"StopWatchingSignals", &CRavlin5::StopWatchingSignals},
        {"FinishStartupWork", &CRavlin5::FinishStartupWork},
        {"CloseMainFrame", &CRavlin5::CloseMainFrame},
        {"DeleteManagers", &CRavlin5::DeleteManagersStep},
        {"StopCommLayer", &CRavlin5::StopCommLayer},
        // The rendering engine's process-wide services go after the managers.
        {"ReleaseRenderServices", &CRavlin5::ReleaseRenderServices},
        {"ReleaseWindowServices", &CRavlin5::ReleaseWindowServices},
        {"ReleaseModelLibrary", &CRavlin5::ReleaseModelLibrary},
        {"DeleteTemporaryFiles", &CRavlin5::DeleteTemporaryFiles},
    };
    return steps;
}

bool CRavlin5::RunSteps(const std::vector<Step>& steps)
{
    for (const Step& step : steps) {
        if (g_stepHook) g_stepHook(step.name);
        if (!(this->*step.run)()) return false;
    }
    return true;
}

void CRavlin5::DropPicturesAhead()
{
    // The toolbars' pictures decoded ahead that no icon made by the first
    // paint has put are let go: an icon made later decodes its files itself.
    CThemeIconsAhead::Instance().Wait();
    CPictureFilesAhead::Instance().Clear();
}

void CRavlin5::EndStartupBatch()
{
    if (!m_startupBatch) return;
    if (FAILED(m_startupBatch->End())) TraceText("Could not save the settings changed at start-up\n");
    m_startupBatch.reset();
}

bool CRavlin5::InitInstance(const std::vector<std::string>& arguments)
{
    m_arguments = arguments;
    return RunSteps(StartupSteps());
}

bool CRavlin5::BeginPreparation()
{
    // The work that needs no window system runs on workers from here on.
    if (m_preparation == nullptr) {
        m_ownPreparation = std::make_unique<CStartupPreparation>();
        m_preparation = m_ownPreparation.get();
    }
    // The heap pages faulted in ahead serve the main thread's allocations
    // from here on: the managers' as well as the frame's.
    m_preparation->ReleasePrefaultedHeap();
    m_preparation->PrepareImageReading();
    m_preparation->LimitFillThreads();
    return true;
}

bool CRavlin5::ReadProgramVersion()
{
    m_version = std::make_unique<CVersionInformation>();
    m_versionText = m_version->GetVersionText();
    m_programPath = QCoreApplication::applicationFilePath().toStdString();
    m_programFolder = QFileInfo(QString::fromStdString(m_programPath)).absolutePath().toStdString() + "/";
    return true;
}

bool CRavlin5::ParseCommandLine()
{
    // The first argument that is not a switch names a file; "-log" is read
    // without changing the arguments. The file is checked when it is opened,
    // so that whatever it is the user is told in the window.
    m_commandLineFile.clear();
    for (std::size_t i = 1; i < m_arguments.size(); ++i) {
        const std::string& a = m_arguments[i];
        if (a == "-log") {
            m_logSwitch = true;
        } else if (!a.empty() && a[0] != '-' && m_commandLineFile.empty()) {
            m_commandLineFile = a;
        }
    }
    // A relative name is the starting folder's: a running copy that takes
    // it over has another.
    if (!m_commandLineFile.empty() && m_commandLineFile[0] != '/')
        m_commandLineFile = QFileInfo(QString::fromStdString(m_commandLineFile)).absoluteFilePath().toStdString();
    return true;
}

bool CRavlin5::HandOverToRunningInstance()
{
    if (m_instanceManager == nullptr) return true;
    CHandOverMessage message;
    if (!m_commandLineFile.empty()) {
        // The running copy checks the path and tells the user what it is.
        message.kind = HandOverKind::Open;
        message.path = m_commandLineFile;
    }
    // The first copy claims the socket; a running copy takes the message and
    // this one ends.
    if (m_instanceManager->Listen()) return true;
    if (m_instanceManager->IsAnotherInstanceRunning()) {
        const auto sent = CVQInstanceManager::SendToRunningInstance(message);
        if (sent == CVQInstanceManager::SendResult::Delivered) {
            m_startupExitCode = 0;
            return false;
        }
        std::fprintf(stderr, "Ravlin5: the running copy did not take the request\n");
        m_startupExitCode = 1;
        return false;
    }
    // Without the socket this copy runs on its own.
    std::fprintf(stderr, "Ravlin5: %s\n", m_instanceManager->LastError().toLocal8Bit().constData());
    return true;
}

bool CRavlin5::LookUpIconsAhead()
{
    // The toolbars' theme icons are looked up on a worker while the
    // managers and the frame are made.
    LookUpCommandIconsAhead();
    return true;
}

bool CRavlin5::StartModelLibrary()
{
    InitializePropertyDictionary();
    RegisterModelClipboardFormats(&m_programFolder, &m_versionText);
    m_modelStarted = true;
    return true;
}

bool CRavlin5::StartCommLayer()
{
    // The communication layer reads "-log" from the arguments; the start-up
    // goes on whatever it answers.
    clStartup(m_arguments);
    // The connections' timers and posted calls run on this thread's loop.
    m_dispatcherLink = std::make_unique<CMainDispatcherLink>();
    // The controller transport makes the transfer client on first use.
    RegisterHaldenTransport();
    return true;
}

bool CRavlin5::MakeWindowServices()
{
    m_prompt = std::make_unique<CQtUserPrompt>();
    if (m_uiPrompt != nullptr) {
        m_promptRelay = std::make_unique<CPromptRelay>(*m_uiPrompt);
        SetUserPrompt(m_promptRelay.get());
    } else {
        SetUserPrompt(m_prompt.get());
    }
    m_clipboard = std::make_unique<CQtClipboard>();
    SetClipboard(m_clipboard.get());
    return true;
}

bool CRavlin5::LoadSettings()
{
    // A damaged settings file: the store starts empty and keeps the damaged
    // file beside the new one; the user is told once.
    if (FAILED(m_settings.LoadResult()))
        ShowError("The settings file " + m_settings.FilePath() + " could not be read (" + m_settings.LoadError() +
                  "). Ravlin5 starts with its default settings.");
    // The start-up's settings changes are saved together, in one durable
    // save when start-up ends (or at ExitInstance when it fails).
    m_startupBatch = std::make_unique<CSettingsBatch>(m_settings);
    return true;
}

bool CRavlin5::RemoveAbandonedWorkFolders()
{
    // Copies that were killed left their working folders behind. They are
    // removed on a worker while start-up goes on (the removal waits on the
    // disk); nothing of this copy's is among them, and its own folder, made
    // later, is locked before it carries its owner file's name.
    m_preparation->RemoveAbandonedWorkFolders(CWorkFolder::DefaultParent());
    return true;
}

bool CRavlin5::CreateManagersStep()
{
    CreateManagers();
    if (m_prompt) m_prompt->SetDocManager(m_docManager);
    return true;
}

bool CRavlin5::StartRenderServices()
{
    // What the renderer draws with: the caches' definitions, the document
    // manager, the fonts and the palette colours.
    m_renderServices = std::make_unique<CRenderServices>(
        m_docManager, CRenderServices::Caches{m_borderCache.get(), m_cursorCache.get(), m_sliderCache.get()});
    return true;
}

bool CRavlin5::LoadRecentFilesStep()
{
    LoadRecentFiles();
    return true;
}

bool CRavlin5::RemoveInterruptedSavesStep()
{
    // What saves killed before their end left beside recent projects.
    RemoveInterruptedSaves(m_recentFiles);
    return true;
}

bool CRavlin5::ReadInstallLocation()
{
    // A build-tree program with no install key at all counts as installed
    // in its own folder.
    if (!m_settings.KeyExists(SettingsHive::LocalMachine, kInstallKey)) {
        m_installFolder = m_programFolder;
        m_exePath = m_programPath;
        return true;
    }
    if (ReadInstallPath(m_settings, &m_installFolder, &m_exePath)) return true;
    ShowError(kNotInstalledText);
    m_startupExitCode = 1;
    return false;
}

bool CRavlin5::CheckVersionUpgradeStep()
{
    CheckVersionUpgrade(m_settings, m_versionText);
    return true;
}

void CRavlin5::WaitForFontConfiguration()
{
    if (m_preparation != nullptr) m_preparation->WaitForFontConfiguration();
}

bool CRavlin5::CreateMainFrame()
{
    // The frame waits for the font configuration a worker is loading before
    // its first text (CMainFrame::LoadFrame). Its widgets and pictures take
    // the heap pages faulted in ahead.
    m_preparation->ReleasePrefaultedHeap();
    m_mainFrame = std::make_unique<CMainFrame>(*this);
    if (!m_mainFrame->LoadFrame()) {
        m_startupExitCode = 1;
        return false;
    }
    m_prompt->SetParent(m_mainFrame.get());
    if (m_viewHost) m_viewHost->SetMdiArea(m_mainFrame->MdiArea());
    // Dropped files.
    m_mainFrame->setAcceptDrops(true);
    return true;
}

bool CRavlin5::ConsumeFirstRunStep()
{
    m_firstStart = ConsumeFirstRun(m_settings);
    return true;
}

bool CRavlin5::ShowMainWindow()
{
    // Maximised on the first start (the frame's placement rule).
    m_mainFrame->ShowFrame();
    return true;
}

bool CRavlin5::AttachMainFrame()
{
    if (m_viewController) m_viewController->Attach(m_mainFrame.get());
    if (m_instanceManager != nullptr) m_mainFrame->ConnectInstanceManager(m_instanceManager);
    return true;
}

bool CRavlin5::AddInstalledFonts()
{
    // The installed-font catalogue, read on a worker while the frame was
    // made; a project's font names resolve through it. Without it font
    // names stay unresolved, which the program survives.
    if (m_docManager != nullptr) m_docManager->AddSystemFonts(m_preparation->TakeInstalledFonts());
    if (m_docManager != nullptr && m_mainFrame) m_mainFrame->SetFontCatalogue(&m_docManager->SystemFonts());
    return true;
}

bool CRavlin5::WatchTerminationSignals()
{
    // SIGTERM and SIGINT end the program as File > Exit does, without saving.
    m_signals = std::make_unique<CTerminationSignals>();
    if (m_signals->Install())
        m_signals->SetHandler([this](int) {
            if (m_mainFrame) m_mainFrame->ExitWithoutSaving();
        });
    return true;
}

bool CRavlin5::RestoreWorkspace()
{
    // A project named on the command line replaces the saved ones.
    m_mainFrame->InitWorkspace(!m_commandLineFile.empty());
    return true;
}

bool CRavlin5::OpenCommandLineProject()
{
    // Its result does not affect start-up.
    if (!m_commandLineFile.empty()) OpenProjectFromShell(m_commandLineFile);
    return true;
}

bool CRavlin5::StartTransferManager()
{
    CHaldenTransport* client = m_transportController ? m_transportController->GetHaldenTransport() : nullptr;
    // A local connection's controller reads its settings from the program's store.
    if (client) client->SetSettingsStore(&m_settings);
    if (m_transferManager && SUCCEEDED(m_transferManager->Init(client))) return true;
    ShowError(kTransferFailedText);
    m_startupExitCode = 1;
    return false;
}

bool CRavlin5::FinishStartup()
{
    m_preparation->Finish();
    m_mainFrame->CallAfterFirstPaint([this] {
        if (m_preparation != nullptr) m_preparation->RestoreFillThreads();
        DropPicturesAhead();
    });
    if (m_saveStartupAfterPaint)
        m_mainFrame->CallAfterFirstPaint([this] { EndStartupBatch(); });
    else
        EndStartupBatch();
    return true;
}

// ---- Managers ----

void CRavlin5::CreateManagers()
{
    try {
        RunSteps({
            {"MakeDocManager", &CRavlin5::MakeDocManager},
            {"MakePreferences", &CRavlin5::MakePreferences},
            {"MakeTransportRegistry", &CRavlin5::MakeTransportRegistry},
            {"LoadDefinitions", &CRavlin5::LoadDefinitions},
            {"MakeViewController", &CRavlin5::MakeViewController},
            {"MakeCaches", &CRavlin5::MakeCaches},
            {"MakePageViewController", &CRavlin5::MakePageViewController},
            {"MakeTransferManager", &CRavlin5::MakeTransferManager},
            {"MakePrinting", &CRavlin5::MakePrinting},
            {"MakeSearchEngine", &CRavlin5::MakeSearchEngine},
            {"MakePropertyClipboard", &CRavlin5::MakePropertyClipboard},
        });
    } catch (const std::exception&) {
        TraceText("Could not create one of the manager classes\n");
    }
}

bool CRavlin5::MakeDocManager()
{
    // The process-wide document manager.
    m_docManager = CQ7DocManager::GetInstance();
    Record("DocManager", true);
    // The fetches of dynamic resources deliver through the event loop.
    if (m_docManager != nullptr) m_fetchDelivery = std::make_unique<CFetchDeliveryLink>(*m_docManager);
    // The report library writes the programmer's reports the document manager is asked for.
    m_reportWriter = std::make_unique<CProgrammersReport>();
    if (m_docManager != nullptr) m_docManager->SetReportWriter(m_reportWriter.get());
    return true;
}

bool CRavlin5::MakePreferences()
{
    // The dynamic resources' replacement values: the built-in ones, which
    // the preferences then replace with the texts stored over them. The
    // store passes the values the model keeps on to the document manager.
    CQ7DynamicResource::ResetReplacementValues();
    m_preferenceSystem = std::make_unique<CQtPreferenceSystem>();
    m_preferences = std::make_unique<CPreferences>(m_settings, *m_preferenceSystem, m_docManager);
    Record("Preferences", true);
    return true;
}

bool CRavlin5::MakeTransportRegistry()
{
    if (m_docManager == nullptr) return true;
    m_transportController = std::make_unique<CTransportController>();
    Record("TransportController", true);
    m_systemFileHost = std::make_unique<CSystemFileHost>(*m_transportController);
    m_docManager->SetTransport(m_transportController.get());
    // Project files: the panels reach their archives through the archive
    // host, whole projects are read and written by the project storage,
    // both over the transport registry.
    m_panelArchiveHost = std::make_unique<CPanelArchiveHost>(*m_transportController);
    SetPanelArchiveHost(m_panelArchiveHost.get());
    m_projectStorage = std::make_unique<CProjectStorage>(*m_docManager, *m_transportController);
    SetProjectStorage(m_projectStorage.get());
    m_docManager->SetSystemFileHost(m_systemFileHost.get());
    // The conversion to another panel type or screen size (CA_Convert).
    CPanelTypeConverter::Register();
    return true;
}

bool CRavlin5::LoadDefinitions()
{
    if (m_docManager == nullptr) return true;
    // The application catalogue's provider: the document manager makes it on
    // the first load of the catalogue.
    SetAppCatalogueProviderFactory([] { return std::make_unique<CAppMarketPlaceProvider>(); });
    m_docManager->LoadSystemFiles();  // its readers report their own failures
    std::uint16_t major = 0, minor = 0, revision = 0, build = 0;
    if (m_version) m_version->GetProductVersion(&major, &minor, &revision, &build);
    m_docManager->SetApplicationInfo(QCoreApplication::applicationName().toStdString(),
                                     static_cast<std::int16_t>(build), 4);
    return true;
}

bool CRavlin5::MakeViewController()
{
    m_viewPreferences = std::make_unique<CViewControllerPreferences>(*m_preferences);
    m_viewHost = std::make_unique<CMdiViewHost>();
    CViewController::Services services;
    services.preferences = m_viewPreferences.get();
    services.prompt = UiPrompt();
    services.host = m_viewHost.get();
    m_viewController = std::make_unique<CViewController>(m_docManager, services);
    Record("ViewController", true);
    // The navigator follows the view controller from its first hint on.
    m_navController = std::make_unique<CNavController>(m_viewController.get(), m_docManager, UiPrompt());
    Record("NavController", true);
    // The status bar's controller; the main frame makes its window.
    m_statusController = std::make_unique<CStatusController>(m_docManager, m_preferences.get());
    Record("StatusController", true);
    return true;
}

bool CRavlin5::MakeCaches()
{
    m_borderCache = std::make_unique<CBorderCache>();
    Record("BorderCache", true);
    m_cursorCache = std::make_unique<CFGCursorCache>();
    Record("CursorCache", true);
    m_sliderCache = std::make_unique<CFGSliderCache>();
    Record("SliderCache", true);
    m_imageCache = std::make_unique<CImageCache>(m_preferences.get());
    Record("ImageCache", true);
    return true;
}

bool CRavlin5::MakePageViewController()
{
    // It makes the page frames and their design views, and keeps them in
    // step with every executed command.
    CPageViewController::Services pageViews;
    pageViews.frames = m_viewHost.get();
    pageViews.preferences = m_viewPreferences.get();
    pageViews.prompt = UiPrompt();
    pageViews.host = m_viewHost.get();
    pageViews.borderCache = m_borderCache.get();
    pageViews.cursorCache = m_cursorCache.get();
    pageViews.sliderCache = m_sliderCache.get();
    pageViews.imageCache = m_imageCache.get();
    pageViews.installFolder = m_programFolder;
    // Executed arrange and power-assign commands reach the views as one set
    // value per item.
    pageViews.expandArrange = [this](std::int32_t hint, const CQ8Command& request,
                                                  std::vector<std::unique_ptr<CQ8Command>>* commands) {
        ExpandArrangeCommand(m_docManager, hint, request, commands);
    };
    m_pageViewController = std::make_unique<CPageViewController>(m_viewController.get(), pageViews);
    m_viewController->SetPageViews(m_pageViewController.get());
    CDesignView::Services designViews;
    designViews.docManager = m_docManager;
    designViews.viewController = m_viewController.get();
    designViews.prompt = UiPrompt();
    designViews.currentPreferences = [this] { return CDesignPreferences::Read(*m_preferences); };
    designViews.askMonitorSize = [this] {
        if (m_mainFrame) m_mainFrame->ShowPreferences(1);
        return m_preferences ? m_preferences->GetMonitorSize() : 0;
    };
    m_viewHost->SetDesignViewSetup(designViews, [this] { return CDesignPreferences::Read(*m_preferences); },
                                   m_borderCache.get());
    Record("PageViewController", true);
    return true;
}

bool CRavlin5::MakeTransferManager()
{
    if (m_transferFactory) {
        m_transferManager = m_transferFactory();
    } else {
        // Passwords go to the desktop's secret service; without one they are
        // asked at connect and kept for this session only (said once).
        m_secretStore = CSecretServiceStore::OpenOrMemory(
            [](const char* notice) { std::fprintf(stderr, "Ravlin5: %s\n", notice); });
        m_transferManager = std::make_unique<CTransferManager>(&m_settings, m_secretStore.get(), m_docManager);
    }
    if (m_transferManager && m_version) m_transferManager->SetClientVersion("v" + m_version->GetVersionText());
    if (m_transferManager) Record("TransferManager", true);
    m_preferences->SetTransferManager(m_transferManager.get());
    // Printing, the search engine and the property clipboard and the
    // observers of the navigator and the status controller wait for those
    // objects; the caches take the document manager's definitions with the
    // renderer's services.
    return true;
}

bool CRavlin5::MakePrinting()
{
    CPrinting::Services services;
    services.docManager = m_docManager;
    services.viewController = m_viewController.get();
    services.pageViews = m_pageViewController.get();
    services.borders = m_borderCache.get();
    services.showFunctionCodes = [this] {
        return m_viewPreferences != nullptr && m_viewPreferences->IsShowFunctionCodesOn();
    };
    m_printing = std::make_unique<CPrinting>(std::move(services));
    Record("Printing", true);
    // The status bar follows the pointer on the pages and the connection.
    if (m_statusController) m_statusController->Attach(m_viewController.get(), m_transferManager.get());
    return true;
}

bool CRavlin5::MakePropertyClipboard()
{
    m_propertyClipboard = std::make_unique<CPropertyClipboard>(m_docManager, m_viewController.get());
    m_propertyClipboard->SetWaitCursor([](bool on) {
        if (on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    });
    // The design views' Grab and Paint Properties tools use it.
    if (m_viewHost) m_viewHost->SetPropertyClipboard(m_propertyClipboard.get());
    Record("PropertyClipboard", true);
    return true;
}

bool CRavlin5::MakeSearchEngine()
{
    m_searchEngine = std::make_unique<CSearchEngine>(m_docManager, m_viewController.get(), m_pageViewController.get());
    Record("SearchEngine", true);
    return true;
}

void CRavlin5::DeleteManagers()
{
    try {
        // Each observer is unwired before its object goes.
        if (m_mainFrame && m_viewController) m_viewController->Detach(m_mainFrame.get());
        // The page view controller goes first; it lets go of the view controller.
        if (m_pageViewController) {
            if (m_viewController) m_viewController->SetPageViews(nullptr);
            m_pageViewController.reset();
            Record("PageViewController", false);
        }
        if (m_statusController) {
            m_statusController->Detach();
            m_statusController.reset();
            Record("StatusController", false);
        }
        if (m_navController) {
            if (m_viewController) m_viewController->Detach(m_navController.get());
            m_navController.reset();
            Record("NavController", false);
        }
        if (m_searchEngine) {
            m_searchEngine.reset();
            Record("SearchEngine", false);
        }
        if (m_propertyClipboard) {
            if (m_viewHost) m_viewHost->SetPropertyClipboard(nullptr);
            m_propertyClipboard.reset();
            Record("PropertyClipboard", false);
        }
        if (m_viewController) {
            m_viewController.reset();
            Record("ViewController", false);
        }
        m_viewHost.reset();
        m_viewPreferences.reset();
        if (m_transferManager) {
            if (m_preferences) m_preferences->SetTransferManager(nullptr);
            m_transferManager.reset();
            Record("TransferManager", false);
        }
        if (m_docManager != nullptr) {
            if (m_prompt) m_prompt->SetDocManager(nullptr);
            m_docManager->SetReportWriter(nullptr);
            CQ7DocManager::DeleteInstance();
            m_docManager = nullptr;
            Record("DocManager", false);
        }
        m_fetchDelivery.reset();
        if (m_transportController) {
            if (GetProjectStorage() == m_projectStorage.get()) SetProjectStorage(nullptr);
            if (GetPanelArchiveHost() == m_panelArchiveHost.get()) SetPanelArchiveHost(nullptr);
            m_projectStorage.reset();
            m_panelArchiveHost.reset();
            m_systemFileHost.reset();
            m_transportController.reset();
            Record("TransportController", false);
        }
        if (m_borderCache) {
            m_borderCache.reset();
            Record("BorderCache", false);
        }
        if (m_cursorCache) {
            m_cursorCache.reset();
            Record("CursorCache", false);
        }
        if (m_sliderCache) {
            m_sliderCache.reset();
            Record("SliderCache", false);
        }
        if (m_imageCache) {
            m_imageCache.reset();
            Record("ImageCache", false);
        }
        // After the document manager, which it passes values on to.
        if (m_preferences) {
            m_preferences.reset();
            m_preferenceSystem.reset();
            Record("Preferences", false);
        }
        if (m_printing) {
            m_printing.reset();
            Record("Printing", false);
        }
    } catch (const std::exception&) {
        TraceText("Could not delete a manager class\n");
    }
}

// ---- Shutdown ----

int CRavlin5::ExitInstance()
{
    RunSteps(ShutdownSteps());
    return m_startupExitCode;
}

bool CRavlin5::StopWatchingSignals()
{
    m_signals.reset();
    return true;
}

bool CRavlin5::FinishStartupWork()
{
    if (m_preparation != nullptr) m_preparation->RestoreFillThreads();
    DropPicturesAhead();
    if (m_preparation != nullptr) {
        m_preparation->Finish();
        m_preparation->WaitForFolderRemoval();
    }
    EndStartupBatch();
    return true;
}

bool CRavlin5::CloseMainFrame()
{
    if (m_mainFrame) {
        if (m_viewController) m_viewController->Detach(m_mainFrame.get());
        if (m_prompt) m_prompt->SetParent(nullptr);
        m_mainFrame.reset();
    }
    return true;
}

bool CRavlin5::DeleteManagersStep()
{
    DeleteManagers();
    return true;
}

bool CRavlin5::StopCommLayer()
{
    // After the managers that use the communication layer.
    UnregisterHaldenTransport();
    clCleanup();
    return true;
}

bool CRavlin5::ReleaseRenderServices()
{
    m_renderServices.reset();
    return true;
}

bool CRavlin5::ReleaseWindowServices()
{
    if (GetClipboard() == m_clipboard.get()) SetClipboard(nullptr);
    m_clipboard.reset();
    if (GetUserPrompt() == m_prompt.get() || (m_promptRelay && GetUserPrompt() == m_promptRelay.get()))
        SetUserPrompt(nullptr);
    m_prompt.reset();
    m_promptRelay.reset();
    return true;
}

bool CRavlin5::ReleaseModelLibrary()
{
    if (m_modelStarted) {
        ResetModelClipboardFormats();
        TerminatePropertyDictionary();
        m_modelStarted = false;
    }
    return true;
}

bool CRavlin5::DeleteTemporaryFiles()
{
    for (const std::string& f : m_temporaryFiles) ::unlink(f.c_str());
    m_temporaryFiles.clear();
    return true;
}

IUiPrompt* CRavlin5::UiPrompt() const { return m_uiPrompt != nullptr ? m_uiPrompt : m_prompt.get(); }

void CRavlin5::ShowError(const std::string& text)
{
    if (IUiPrompt* prompt = UiPrompt()) {
        prompt->ShowMessage(text, MB_OK | MB_ICONERROR, {});
    } else {
        ShowUserMessage(text, MB_OK | MB_ICONERROR);
    }
}

// ---- Opening and creating ----

HRESULT CRavlin5::RequestOpenFromOutside(const std::string& path)
{
    std::string canonical;
    const ProjectPathCheck check = CheckProjectPath(path, &canonical);
    if (check != ProjectPathCheck::Ok) {
        const HRESULT code = OpenFailureCode(check);
        ShowError(OpenFailureText(code, path, OpenFailureReason(check)));
        return code;
    }
    if (!m_mainFrame) return E_FAIL;
    return m_mainFrame->RequestOpenProjectFile(canonical);
}

bool CRavlin5::OpenProjectFromShell(const std::string& path)
{
    if (!m_viewController || path.empty()) return true;
    return RequestOpenFromOutside(path) == S_OK;
}

bool CRavlin5::PromptForProjectFileName(std::string* path, const std::string& title, bool openDialog,
                                        bool offerAllSupported)
{
    if (path == nullptr) return false;
    for (;;) {
        std::string chosen;
        if (m_openChooser && openDialog) {
            chosen = m_openChooser();
        } else if (m_saveChooser && !openDialog) {
            chosen = m_saveChooser(*path);
        } else {
            const QString filter = QString::fromStdString(ProjectFileFilter(openDialog, offerAllSupported))
                                       .replace(QLatin1Char('\n'), QStringLiteral(";;"));
            QString folder = NativePathToQt(m_projectFolder);
            // A save dialog starts on the proposed name (a native file name).
            if (!openDialog && !path->empty())
                folder = (folder.isEmpty() ? QString() : folder + QLatin1Char('/')) + NativePathToQt(*path);
            const QString caption = QString::fromStdString(TextCodec::Cp1252ToUtf8(title));
            QWidget* parent = m_mainFrame.get();
            QString picked;
            if (openDialog) {
                picked = QFileDialog::getOpenFileName(parent, caption, folder, filter);
            } else {
                // A save dialog adds the project extension to a bare name and asks before overwriting.
                QFileDialog dialog(parent, caption, folder, filter);
                dialog.setAcceptMode(QFileDialog::AcceptSave);
                dialog.setDefaultSuffix(QStringLiteral("ZU5"));
                if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
                    picked = dialog.selectedFiles().front();
            }
            chosen = QtToNativePath(picked);
        }
        if (chosen.empty()) return false;
        m_projectFolder = QtToNativePath(QFileInfo(NativePathToQt(chosen)).absolutePath());
        const std::string refusal = CheckProjectFileName(chosen, openDialog);
        if (refusal.empty()) {
            *path = chosen;
            return true;
        }
        if (IUiPrompt* prompt = UiPrompt()) prompt->ShowMessage(refusal, MB_OK | MB_ICONWARNING, {});
        if ((m_openChooser && openDialog) || (m_saveChooser && !openDialog))
            return false;  // a scripted chooser does not answer twice
    }
}

bool CRavlin5::ShowFunctionCodes() const
{
    return m_viewPreferences != nullptr && m_viewPreferences->IsShowFunctionCodesOn();
}

bool CRavlin5::PromptForSaveFile(std::string* path, const std::string& title, const std::string& filter,
                                 const std::string& suffix)
{
    if (path == nullptr) return false;
    std::string chosen;
    if (m_saveChooser) {
        chosen = m_saveChooser(*path);
    } else {
        QFileDialog dialog(m_mainFrame.get(), QString::fromStdString(TextCodec::Cp1252ToUtf8(title)),
                           QString::fromStdString(*path), QString::fromStdString(filter));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(QString::fromStdString(suffix));
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().front().toStdString();
    }
    if (chosen.empty()) return false;
    *path = chosen;
    return true;
}

bool CRavlin5::OnFileOpen()
{
    std::string path;
    if (!PromptForProjectFileName(&path, "Open", true, true)) return false;
    return OpenProjectFromShell(path);
}

std::vector<CNewProjectChoice> CRavlin5::GetNewProjectChoices() const
{
    std::vector<CNewProjectChoice> choices;
    if (m_docManager == nullptr) return choices;
    const CQ7PanelTypeDatabase& db = m_docManager->GetPanelTypeDatabase();
    for (std::size_t i = 0; i < db.RecordCount(); ++i) {
        const CQ7PPF* record = db.RecordAt(i);
        if (record == nullptr || record->PanelTypeName().empty()) continue;
        CNewProjectChoice choice;
        choice.panelTypeName = record->PanelTypeName();
        std::vector<CQ7Resolutions> sizes;
        if (record->GetResolutions(&sizes) == S_OK) {
            for (const CQ7Resolutions& r : sizes)
                if (!r.IsSystemOnly() && r.Width() > 0 && r.Height() > 0) choice.resolutions.emplace_back(r.Width(), r.Height());
        }
        if (!choice.resolutions.empty()) choices.push_back(std::move(choice));
    }
    return choices;
}

CProjectDialogServices CRavlin5::ProjectDialogServices() const
{
    CProjectDialogServices services;
    services.viewController = m_viewController.get();
    services.docManager = m_docManager;
    services.preferences = m_preferences.get();
    services.settings = &m_settings;
    services.prompt = UiPrompt();
    return services;
}

bool CRavlin5::OnFileNew()
{
    if (!m_viewController) {
        TraceMessage("ERROR: Could not create a new document. No viewcontroller\n");
        return false;
    }
    IUiPrompt* prompt = UiPrompt();
    if (prompt == nullptr) return false;
    // The wizard opens also without panel types and says what is missing.
    const std::vector<CNewProjectChoice> choices = GetNewProjectChoices();
    if (m_prompt) m_prompt->SetProjectDialogServices(ProjectDialogServices());
    CNewProjectAnswer answer;
    if (!prompt->AskNewProject(choices, &answer)) return false;
    CViewController::PanelDescription description;
    description.jobName = answer.jobName;
    description.firstPageName = answer.firstPageName.empty() ? "Page 1" : answer.firstPageName;
    description.panelTypeName = answer.panelTypeName;
    description.screenWidth = static_cast<std::int16_t>(answer.screenWidth);
    description.screenHeight = static_cast<std::int16_t>(answer.screenHeight);
    description.externalButtonsKey = answer.externalButtonsKey;
    description.screenDescription = answer.extension;
    const HRESULT hr = m_viewController->CreatePanel(description);
    if (hr != S_OK) {
        ShowError(GetErrorMessageText(hr));
        return false;
    }
    CProjectWizard::ApplyProjectOptions(ProjectDialogServices(), answer);
    if (m_mainFrame) {
        m_mainFrame->OnUpdateFrameTitle();
        m_mainFrame->UpdateCommandStates();
    }
    return true;
}

// ---- Recent files ----

bool CRavlin5::OnOpenRecentFile(std::uint32_t id)
{
    if (id < ID_FILE_MRU_FILE1) return true;
    const std::size_t index = id - ID_FILE_MRU_FILE1;
    if (index >= m_recentFiles.size() || !m_viewController) return true;
    const std::string path = m_recentFiles[index];
    // A file that is gone takes its entry with it; other failures leave the
    // entry in the list.
    if (RequestOpenFromOutside(path) == kFileNotFoundCode) {
        m_recentFiles.erase(std::remove(m_recentFiles.begin(), m_recentFiles.end(), path), m_recentFiles.end());
        SaveRecentFiles();
    }
    return true;
}

void CRavlin5::AddToRecentFiles(const std::string& path)
{
    m_recentFiles.erase(std::remove(m_recentFiles.begin(), m_recentFiles.end(), path), m_recentFiles.end());
    m_recentFiles.insert(m_recentFiles.begin(), path);
    if (m_recentFiles.size() > static_cast<std::size_t>(kRecentFileCount)) m_recentFiles.resize(kRecentFileCount);
    SaveRecentFiles();
}

void CRavlin5::LoadRecentFiles()
{
    m_recentFiles.clear();
    for (int i = 1; i <= kRecentFileCount; ++i) {
        std::string path;
        if (m_settings.GetText(SettingsHive::CurrentUser, SettingsKey("Recent File List"), "File" + std::to_string(i),
                               &path) == S_OK &&
            !path.empty())
            m_recentFiles.push_back(path);
    }
}

void CRavlin5::SaveRecentFiles() const
{
    const std::string key = SettingsKey("Recent File List");
    for (int i = 1; i <= kRecentFileCount; ++i) {
        const std::string name = "File" + std::to_string(i);
        if (static_cast<std::size_t>(i) <= m_recentFiles.size())
            m_settings.SetValue(SettingsHive::CurrentUser, key, name, CSettingValue::Text(m_recentFiles[i - 1]));
        else
            m_settings.DeleteValue(SettingsHive::CurrentUser, key, name);
    }
}

// ---- Settings ----

bool CRavlin5::ReadInstallPath(const CSettingsStore& store, std::string* installFolder, std::string* exePath)
{
    if (installFolder == nullptr || exePath == nullptr) return false;
    installFolder->clear();
    exePath->clear();
    if (!store.KeyExists(SettingsHive::LocalMachine, kInstallKey)) return false;
    auto read = [&](const char* name, std::string* out) {
        std::string text;
        if (store.GetText(SettingsHive::LocalMachine, kInstallKey, name, &text) != S_OK) return false;
        if (text.size() > 260) text.resize(260);
        *out = text;
        return true;
    };
    if (read("InstallPath", installFolder)) {
        read("ExePath", exePath);
    } else if (read("Path", installFolder)) {
        *exePath = *installFolder;
        if (exePath->empty() || (exePath->back() != '\\' && exePath->back() != '/')) *exePath += '\\';
        *exePath += "Ravlin5.exe";
    }
    return !installFolder->empty() && !exePath->empty();
}

void CRavlin5::CheckVersionUpgrade(CSettingsStore& store, const std::string& versionText)
{
    const std::string versionKey = SettingsKey("Version");
    std::string previous;
    const bool hadPrevious = store.GetText(SettingsHive::CurrentUser, versionKey, "CurrentVersion", &previous) == S_OK;
    store.SetValue(SettingsHive::CurrentUser, versionKey, "CurrentVersion", CSettingValue::Text(versionText));
    if (hadPrevious && previous == versionText) return;

    const std::string settingsKey = SettingsKey("Settings");
    std::vector<std::string> subKeys;
    if (store.EnumSubKeys(SettingsHive::CurrentUser, settingsKey, &subKeys) == S_OK) {
        std::vector<std::string> doomed;
        for (const std::string& name : subKeys)
            if (StartsWith(name, "BCGToolBar") || StartsWith(name, "BCGKeyboard")) doomed.push_back(name);
        for (const std::string& name : doomed) {
            // A key with keys of its own stays.
            std::vector<std::string> below;
            if (store.EnumSubKeys(SettingsHive::CurrentUser, settingsKey + "\\" + name, &below) == S_OK && below.empty())
                store.DeleteKey(SettingsHive::CurrentUser, settingsKey + "\\" + name);
        }
    }
    const std::string painter = SettingsKey("Settings\\Property Painter");
    if (store.KeyExists(SettingsHive::CurrentUser, painter)) {
        store.DeleteValue(SettingsHive::CurrentUser, painter, "LastSetData");
        store.DeleteValue(SettingsHive::CurrentUser, painter, "LastSetName");
    }
    const std::string workspace = SettingsKey("WorkspaceState");
    if (store.KeyExists(SettingsHive::CurrentUser, workspace))
        store.DeleteValue(SettingsHive::CurrentUser, workspace, "Workspace");
}

bool CRavlin5::ConsumeFirstRun(CSettingsStore& store)
{
    const std::string key = SettingsKey("Settings");
    std::uint32_t value = 1;
    store.GetDword(SettingsHive::CurrentUser, key, "FirstRun", &value);
    const bool written = store.SetDword(SettingsHive::CurrentUser, key, "FirstRun", 0) == S_OK;
    return written && value != 0;
}

std::int32_t CRavlin5::GetClipboardPasteKind()
{
    IClipboard* clipboard = GetClipboard();
    if (clipboard == nullptr) return 0;
    // The deciding formats with their kinds; the noting ones after them.
    static const std::pair<const char*, std::int32_t> kDeciding[] = {
        {"Q7Page", 2},          {"Q7PopupPage", 3},      {"Q7Button", 4},          {"Q7State", 5},
        {"ChannelCode", 6},     {"AddressCode", 7},      {"LevelCode", 8},         {"PageEntry", 9},
        {"PopupPageEntry", 10}, {"Q7File", 12},          {"Q7DynamicImage", 15},   {"Q7Palette", 16},
        {"Q7PaletteEntry", 17}, {"Q7DynSetupPage", 18},  {"Q7DynSetupPopup", 19},  {"Q7DynSetupButton", 20},
        {"Q7DynSetupState", 21}, {"Q7SubPageSet", 22},
    };
    for (const auto& [name, kind] : kDeciding)
        if (clipboard->IsFormatAvailable(RegisterClipboardFormatA(name))) return kind;
    if (clipboard->IsFormatAvailable(RegisterClipboardFormatA("Q7Image"))) return 13;
    if (clipboard->IsFormatAvailable(RegisterClipboardFormatA("Q7Sound"))) return 14;
    if (clipboard->IsFormatAvailable(RegisterClipboardFormatA("Q7DataModelItem"))) return 11;
    return 0;
}
