// The program: the process-wide objects, the application's start-up, the
// main loop and the shutdown.
#include "app/CHeapPrefault.h"
#include "app/CRavlin5.h"
#include "app/CStartupPreparation.h"
#include "platform/fonts/FontConfiguration.h"
#include "platform/settings/CSettingsStore.h"
#include "ui/shell/CIconCachingStyle.h"
#include "ui/shell/CVQInstanceManager.h"

#include <QApplication>

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    // The heap the frame's build and first paint take is faulted in on a
    // worker while Qt and the managers are made.
    CHeapPrefault heapPrefault;
    // The program's font listings share the configuration Qt's font
    // database loads and releases at exit, so the configuration files are
    // parsed once.
    ShareProcessFontConfiguration();
    // The start-up work that needs no window system begins at once and runs
    // while Qt, the managers and the frame are made.
    CStartupPreparation preparation;
    preparation.SetHeapPrefault(&heapPrefault);
    QApplication qtApplication(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ravlin5"));
    QApplication::setOrganizationName(QStringLiteral("ORV Corp."));
    // The default style, with its standard icons made once.
    QApplication::setStyle(new CIconCachingStyle);

    std::vector<std::string> arguments(argv, argv + argc);
    // The single-instance manager exists before the application object.
    CVQInstanceManager instanceManager;
    CRavlin5 application(CSettingsStore::Instance(), &instanceManager);
    application.SetStartupPreparation(&preparation);
    // The start-up's settings are saved after the window's first paint.
    application.SaveStartupSettingsAfterFirstPaint(true);
    if (!application.InitInstance(arguments)) {
        const int code = application.StartupExitCode();
        application.ExitInstance();
        return code;
    }
    const int code = QApplication::exec();
    const int exitCode = application.ExitInstance();
    return code != 0 ? code : exitCode;
}
