// The help commands: Help Contents, the Help command that shows the topic of
// the context help id (F1 in the main window, and the dialogs' context help
// through it), and Keyboard Map. The help is a set of HTML pages in the
// "Help" folder beside the program, shown in the program's help window.
#include "app/CMainFrame.h"
#include "app/CommandText.h"

#include "app/MenuCommandIds.h"
#include "ui/common/dialogs/CHelpWindow.h"
#include "ui/common/dialogs/CKeyMapDlg.h"
#include "ui/common/printing/PrintSupport.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QTextDocument>

#include <memory>

namespace {

// The help file, relative to the program's folder.
constexpr const char* kHelpFile = "Help/Ravlin5_Help.html";
// The topic shown when no context help id is set.
constexpr std::uint32_t kDefaultTopic = 129;

QString HelpFilePath() { return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(kHelpFile); }

}  // namespace

std::uint32_t CMainFrame::HelpTopicOf(std::uint32_t helpId)
{
    // Dialogs whose help page has a number of its own.
    struct Row {
        std::uint32_t helpId, topic;
    };
    static constexpr Row kTopics[] = {
        {107, 61},  {181, 55},  {183, 62}, {207, 67}, {208, 68}, {215, 215}, {235, 54},
        {236, 56},  {298, 10},  {299, 8},  {300, 11}, {301, 7},  {302, 9},   {331, 45},
        {343, 69},  {349, 106}, {363, 6},  {375, 60}, {413, 66}, {415, 63},
    };
    const std::uint32_t id = helpId & 0xFFFFu;
    for (const Row& row : kTopics)
        if (row.helpId == id) return row.topic;
    return id != 0 ? id : kDefaultTopic;
}

void CMainFrame::InstallHelpCommands()
{
    Handle(ID_HELP_CONTENTS, [this] { ShowHelpContents(); });
    Handle(ID_HELP, [this] { ShowHelpTopic(m_contextHelpId); });
    Handle(ID_HELP_KEYBOARD_MAP, [this] { ShowKeyboardMap(); });
}

QWidget* CMainFrame::HelpWindow() const { return m_helpWindow; }

namespace {

CHelpWindow* ShownHelpWindow(QWidget* frame, QWidget** slot)
{
    if (*slot == nullptr) *slot = new CHelpWindow(frame);
    auto* window = static_cast<CHelpWindow*>(*slot);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

}  // namespace

void CMainFrame::ShowHelpContents() { (void)ShownHelpWindow(this, &m_helpWindow)->ShowContents(HelpFilePath()); }

void CMainFrame::ShowHelpTopic(std::uint32_t helpId)
{
    (void)ShownHelpWindow(this, &m_helpWindow)->ShowTopic(HelpFilePath(), HelpTopicOf(helpId));
}

void CMainFrame::keyPressEvent(QKeyEvent* event)
{
    // F1 on the main window: its help, unless Shift, Ctrl or Alt is held.
    if (event->key() == Qt::Key_F1) {
        if ((event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0)
            (void)RunCommand(ID_HELP);
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void CMainFrame::ShowKeyboardMap()
{
    // Every command of the menu bar, by menu, with its keys.
    std::vector<CKeyMapDlg::Row> rows;
    const std::function<void(const QString&, QMenu*)> collect = [&](const QString& category, QMenu* menu) {
        for (QAction* action : menu->actions()) {
            if (action->isSeparator()) continue;
            if (QMenu* sub = action->menu()) {
                collect(category, sub);
                continue;
            }
            if (action->data().toUInt() == 0) continue;  // the numbered windows and recent files
            CKeyMapDlg::Row row;
            row.category = category;
            row.command = WithoutMnemonics(action->text());
            QStringList keys;
            for (const QKeySequence& key : action->shortcuts()) keys << key.toString(QKeySequence::NativeText);
            row.keys = keys.join(QStringLiteral(", "));
            row.description = action->statusTip();
            rows.push_back(row);
        }
    };
    for (QAction* top : menuBar()->actions())
        if (QMenu* menu = top->menu()) collect(WithoutMnemonics(top->text()), menu);
    const auto print = [this](const QString& text) {
        const PrintSupport::SFunctions* printing = PrintSupport::Functions();
        if (printing == nullptr) {
            ShowPrintError(PrintSupport::Error());
            return;
        }
        const std::unique_ptr<QPrinter> printer(printing->makePrinter(false));
        if (!printing->printDialog(*printer, this, PrintSupport::SPrintDialogSetup())) return;
        QTextDocument document;
        document.setPlainText(text);
        document.print(printer.get());
    };
    CKeyMapDlg dialog(std::move(rows), print, this);
    dialog.exec();
}
