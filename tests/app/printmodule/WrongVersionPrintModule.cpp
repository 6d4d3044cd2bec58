// A print support module of another version of the program: its table has
// a version the program does not know, and no function may be called.
#include "ui/common/printing/PrintSupport.h"

namespace {

const PrintSupport::SFunctions kFunctions = {
    PrintSupport::kModuleVersion + 1, sizeof(PrintSupport::SFunctions), nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr,
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const PrintSupport::SFunctions* RvlPrintSupportFunctions()
{
    return &kFunctions;
}
