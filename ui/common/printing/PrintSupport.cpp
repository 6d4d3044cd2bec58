#include "ui/common/printing/PrintSupport.h"

#include "platform/dynload/CLazyLibrary.h"

#include <QCoreApplication>
#include <QString>

#include <memory>
#include <mutex>

namespace PrintSupport {

namespace {

std::mutex& Lock()
{
    static std::mutex lock;
    return lock;
}

// The module beside the program; made on the first call, once the folder is known.
CLazyLibrary* Module()
{
    static std::unique_ptr<CLazyLibrary> module;
    std::lock_guard guard(Lock());
    if (!module) {
        const QString folder = QCoreApplication::instance() != nullptr ? QCoreApplication::applicationDirPath() : QString();
        const std::string path =
            folder.isEmpty() ? std::string(kModuleFileName) : (folder + QLatin1Char('/')).toStdString() + kModuleFileName;
        module = std::make_unique<CLazyLibrary>(path, std::vector<const char*> {kEntryPointName});
    }
    return module.get();
}

}  // namespace

const SFunctions* Functions()
{
    CLazyLibrary* module = Module();
    if (!module->Load()) return nullptr;
    static const SFunctions* functions = reinterpret_cast<EntryPoint>(module->Symbol(0))();
    return functions;
}

std::string Error()
{
    CLazyLibrary* module = Module();
    return module->IsLoaded() ? std::string() : module->Error();
}

}  // namespace PrintSupport
