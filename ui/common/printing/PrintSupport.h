// The printer and the print dialogs, which live in Qt's print support
// library. The program does not link that library: its printing code calls
// them through a module of its own (librvl_printsupport.so, beside the
// program), which is opened with the library on the first print, so that
// neither is loaded (and relocated) at program start. A printer made here is
// an ordinary QPrinter: it is drawn on with QPainter and deleted as usual.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class QPrinter;
class QString;
class QWidget;

namespace PrintSupport {

// The module's file name, looked for in the program's folder.
inline constexpr const char* kModuleFileName = "librvl_printsupport.so";
// The version of the module's function table (SFunctions): raised with every
// change to it, so that a module built with another version of the program
// is refused rather than called through a table it does not have.
inline constexpr std::uint32_t kModuleVersion = 2;

// How a print dialog is set up before it is shown: the page range it
// offers (when pageRangeSet) and the options it changes, each as
// QAbstractPrintDialog::setOption(option, on) in this order.
struct SPrintDialogSetup {
    bool pageRangeSet = false;
    int minPage = 0;
    int maxPage = 0;
    struct SOption {
        int option;  // a QAbstractPrintDialog::PrintDialogOption
        bool on;
    };
    const SOption* options = nullptr;
    int optionCount = 0;
};

// The module's functions; each does what the Qt call of its name does.
struct SFunctions {
    // kModuleVersion and sizeof(SFunctions) of the module's build; checked
    // before any function is called.
    std::uint32_t version;
    std::uint32_t size;
    // new QPrinter(QPrinter::HighResolution) or new QPrinter().
    QPrinter* (*makePrinter)(bool highResolution);
    void (*setDocName)(QPrinter& printer, const QString& name);
    void (*setFromTo)(QPrinter& printer, int from, int to);
    int (*fromPage)(const QPrinter& printer);
    int (*toPage)(const QPrinter& printer);
    // A QPrintDialog set up so, shown modally: true when accepted.
    bool (*printDialog)(QPrinter& printer, QWidget* parent, const SPrintDialogSetup& setup);
    // A QPageSetupDialog shown modally: true when accepted.
    bool (*pageSetupDialog)(QPrinter& printer, QWidget* parent);
    // A QPrintPreviewDialog with the object name, shown modally; each of its
    // paint requests is handed to paint.
    void (*previewDialog)(QPrinter& printer, QWidget* parent, const QString& objectName,
                          const std::function<void(QPrinter* target)>& paint);
};

// The module's entry point: the functions, which stay valid while the
// process runs.
using EntryPoint = const SFunctions* (*)();
inline constexpr const char* kEntryPointName = "RvlPrintSupportFunctions";

// Opens the module (once, on any thread): null when it cannot be opened or
// does not match the program, and Error() says why.
const SFunctions* Functions();
std::string Error();

// Tests only: the next Functions() opens the module at path instead (empty:
// the one beside the program again).
void UseModuleForTests(const std::string& path);

}  // namespace PrintSupport
