// The program's print support module: the Qt print support calls its
// printing code makes (see PrintSupport.h), opened on the first print.
#include "ui/common/printing/PrintSupport.h"

#include <QAbstractPrintDialog>
#include <QDialog>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace {

// The printer is made with new and no pointer to it is kept here, so deleting it falls to the
// caller.
QPrinter* MakePrinter(bool highResolution)
{
    return highResolution ? new QPrinter(QPrinter::HighResolution) : new QPrinter();
}

void SetDocName(QPrinter& printer, const QString& name) { printer.setDocName(name); }
void SetFromTo(QPrinter& printer, int from, int to) { printer.setFromTo(from, to); }
int FromPage(const QPrinter& printer) { return printer.fromPage(); }
int ToPage(const QPrinter& printer) { return printer.toPage(); }

bool PrintDialog(QPrinter& printer, QWidget* parent, const PrintSupport::SPrintDialogSetup& setup)
{
    QPrintDialog dialog(&printer, parent);
    // Without a set range the dialog keeps Qt's own page limits.
    if (setup.pageRangeSet) dialog.setMinMax(setup.minPage, setup.maxPage);
    for (int i = 0; i < setup.optionCount; ++i)
        dialog.setOption(static_cast<QAbstractPrintDialog::PrintDialogOption>(setup.options[i].option),
                         setup.options[i].on);
    return dialog.exec() == QDialog::Accepted;
}

bool PageSetupDialog(QPrinter& printer, QWidget* parent)
{
    QPageSetupDialog setup(&printer, parent);
    return setup.exec() == QDialog::Accepted;
}

void PreviewDialog(QPrinter& printer, QWidget* parent, const QString& objectName,
                   const std::function<void(QPrinter* target)>& paint)
{
    QPrintPreviewDialog preview(&printer, parent);
    preview.setObjectName(objectName);
    // Capturing paint by reference holds because exec blocks until the preview closes, and the
    // connection ends with the preview. Qt emits paintRequested again when the preview has to be
    // rebuilt, so paint must draw the whole document on each call.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&paint](QPrinter* target) { paint(target); });
    preview.exec();
}

// The values are matched by position, so they must follow the field order of SFunctions. FromPage
// and ToPage share a signature: swapped, they would still compile and answer for each other.
const PrintSupport::SFunctions kFunctions = {
    PrintSupport::kModuleVersion, sizeof(PrintSupport::SFunctions),
    MakePrinter, SetDocName, SetFromTo, FromPage, ToPage, PrintDialog, PageSetupDialog, PreviewDialog,
};

}  // namespace

// C linkage and default visibility keep the symbol findable by its plain name.
extern "C" __attribute__((visibility("default"))) const PrintSupport::SFunctions* RvlPrintSupportFunctions()
{
    return &kFunctions;
}
