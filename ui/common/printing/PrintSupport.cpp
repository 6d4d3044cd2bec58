#include "ui/common/printing/PrintSupport.h"

#include "platform/dynload/CLazyLibrary.h"

#include <QCoreApplication>
#include <QString>

#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>

namespace PrintSupport {

namespace {

// The module as opened: once it is loaded and checked (or has failed to
// load), the outcome stands for the rest of the run.
struct SModule {
    std::string pathForTests;
    std::unique_ptr<CLazyLibrary> library;
    bool settled = false;
    const SFunctions* functions = nullptr;
    std::string error;
};

std::mutex& Lock()
{
    static std::mutex lock;
    return lock;
}

SModule& Module()
{
    static SModule module;
    return module;
}

// The program's folder, from the running executable (known before the Qt
// application exists); empty when it cannot be found.
std::string ProgramFolder()
{
    std::error_code failed;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", failed);
    if (!failed && exe.has_parent_path()) return exe.parent_path().string();
    if (QCoreApplication::instance() != nullptr) return QCoreApplication::applicationDirPath().toStdString();
    return {};
}

}  // namespace

const SFunctions* Functions()
{
    std::lock_guard guard(Lock());
    SModule& module = Module();
    if (module.settled) return module.functions;
    if (!module.library) {
        std::string path = module.pathForTests;
        if (path.empty()) {
            const std::string folder = ProgramFolder();
            if (folder.empty()) {
                // Not settled: a later call may find the folder.
                module.error = std::string("The print support module ") + kModuleFileName +
                               " cannot be loaded: the program's folder is not known";
                return nullptr;
            }
            path = folder + '/' + kModuleFileName;
        }
        module.library = std::make_unique<CLazyLibrary>(path, std::vector<const char*> {kEntryPointName});
    }
    module.settled = true;
    if (!module.library->Load()) {
        module.error = module.library->Error();
        return nullptr;
    }
    const SFunctions* table = reinterpret_cast<EntryPoint>(module.library->Symbol(0))();
    if (table == nullptr || table->version != kModuleVersion || table->size != sizeof(SFunctions)) {
        module.error = "The print support module " + module.library->FileName() +
                       " does not match this version of the program (module version " +
                       (table != nullptr ? std::to_string(table->version) : std::string("unknown")) +
                       ", the program needs version " + std::to_string(kModuleVersion) +
                       "); install the module that came with the program";
        return nullptr;
    }
    module.functions = table;
    module.error.clear();
    return table;
}

std::string Error()
{
    std::lock_guard guard(Lock());
    return Module().error;
}

void UseModuleForTests(const std::string& path)
{
    std::lock_guard guard(Lock());
    // The library stays loaded (a table it gave out stays valid); only the
    // outcome is forgotten.
    Module() = SModule();
    Module().pathForTests = path;
}

}  // namespace PrintSupport
