// Panel > Edit Palettes... offscreen through the real main window, view
// controller and document manager: every palette and entry operation of the
// editor is one command, named for undo, that one Edit > Undo reverts; the
// button rules, the rename questions, auto-commit, the settings across a
// restart and the editor's answers to bad ".pal" files and foreign
// clipboard palettes.
#include "AppTestSupport.h"
#include "app/CMainFrame.h"
#include "app/CRavlin5.h"
#include "app/MenuCommandIds.h"
#include "model/clipboard/Clipboard.h"
#include "model/clipboard/ClipboardTrees.h"
#include "model/clipboard/ModelClipboardFormats.h"
#include "model/command/CCommandBuilder.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "platform/settings/CSettingsStore.h"
#include "support/ScopedTempFolder.h"
#include "ui/common/dialogs/names/CRenameDlg.h"
#include "ui/properties/colour/CAlphaColorPickerCtrl.h"
#include "ui/properties/colour/CPaletteColorPage.h"
#include "ui/properties/colour/CQ8ColorDialog.h"
#include "ui/properties/palette/CPaletteDialog.h"
#include "ui/properties/palette/CPaletteEntryList.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/CViewControllerObserver.h"
#include "ui/viewctl/ViewHints.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

using RavlinTestSupport::ScopedTempFolder;
using D = CPaletteDialog;

constexpr std::uint32_t kEditPalettes = ID_PANEL_EDIT_PALETTES, kUndo = ID_EDIT_UNDO;

// The commands the editor hands to the view controller, as its observers
// see them: type, action, undo name and the number of sub-commands.
class CommandRecorder : public CViewControllerObserver {
public:
    // For a command that carries one change by itself, steps is 0; a commit of name and value
    // together shows 1, the second change being a sub-command.
    struct Seen {
        std::int32_t type, action;
        std::string name;
        std::int32_t steps;
    };
    void OnHintObject(
        CViewControllerObservable*, std::int32_t, const CQ8Command* command, std::int32_t, std::int32_t) override
    {
        // Lets through palette commands, palette entry commands and the panel's set-value command,
        // which is how Set Active arrives. A hint without a command, or with one of another type,
        // leaves the record untouched.
        if (command == nullptr
            || (command->Type() != CT_Palette && command->Type() != CT_PaletteEntry
                && !(command->Type() == CT_Panel && command->Action() == CA_SetValue)))
            return;
        // One record per command, however many hints it brings.
        if (!seen.empty() && last == command) return;
        // The address is only compared, never dereferenced, so it may outlive the command. The
        // test above also asks for a non-empty list, so after a seen.clear() the next hint is
        // recorded whatever this still holds.
        last = command;
        seen.push_back({command->Type(), command->Action(), command->Name(), command->SubCommandCount()});
    }
    std::vector<Seen> seen;
    const CQ8Command* last = nullptr;
};

// Answers the modal dialogs the editor opens (rename, file choices) in turn.
class ModalAnswers {
public:
    // A modal dialog blocks its caller inside a nested event loop, but timers keep firing there.
    // Polling every 5 ms therefore reaches a dialog that opens while the test is stuck in a
    // click() call. The timer is a member, so the polling ends with this object and its captured
    // pointer does not outlive it.
    ModalAnswers()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start();
    }
    std::deque<std::string> renames;     // the new names typed, in turn; none left: Cancel
    std::deque<std::string> files;       // the files chosen; none left: Cancel
    std::vector<std::string> proposals;  // what the save dialogs proposed
    int renameDialogs = 0;

private:
    // Each tick deals with the one dialog that is modal at that moment. The editor is modal too
    // but matches neither cast, so ticks that find it do nothing.
    void Poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* rename = qobject_cast<CRenameDlg*>(modal)) {
            ++renameDialogs;
            if (renames.empty()) {
                rename->reject();
                return;
            }
            rename->NewNameEdit()->setText(QString::fromStdString(renames.front()));
            renames.pop_front();
            rename->accept();
            // Still visible after accept() means the dialog did not take the name. Cancelling ends
            // its event loop; otherwise the next tick would find the same dialog and count it a
            // second time.
            if (rename->isVisible()) rename->reject();
        } else if (auto* files_ = qobject_cast<QFileDialog*>(modal)) {
            if (files_->acceptMode() == QFileDialog::AcceptSave) {
                // Read before selectFile() below replaces the selection, so this is still the name
                // the editor proposed. Only the file name is kept, not its folder.
                const QStringList chosen = files_->selectedFiles();
                proposals.push_back(
                    chosen.isEmpty() ? std::string() : QFileInfo(chosen.front()).fileName().toStdString());
            }
            if (files.empty()) {
                files_->reject();
                return;
            }
            files_->selectFile(QString::fromStdString(files.front()));
            files.pop_front();
            // QFileDialog::accept() is protected while QDialog::accept() is public. The call is
            // virtual, so the file dialog's own checks still run through the base pointer.
            static_cast<QDialog*>(files_)->accept();
            // QFileDialog stays open when it does not like the choice, for example a missing file
            // to open. The dialog is then cancelled so the test cannot hang.
            if (files_->isVisible()) files_->reject();
        }
    }
    QTimer m_timer;
};

class PaletteEditorTest : public ::testing::Test {
protected:
    PaletteEditorTest() : store(folder.File("settings")) { Start(); }
    // Runs in the destructor body, while the store, the prompt and the recorder are all still
    // alive for the application to use.
    ~PaletteEditorTest() override { app->ExitInstance(); }

    // Called by the constructor and again by the restart test. It replaces app and the pointers
    // taken from it, and makes a new project with its three palettes, but keeps the same store, so
    // only settings carry over.
    void Start()
    {
        app = std::make_unique<CRavlin5>(store, nullptr);
        app->SetUiPrompt(&prompt);
        EXPECT_TRUE(app->InitInstance({"ravlin5"}));
        frame = app->GetMainFrame();
        vc = app->GetViewController();
        dm = app->GetDocManager();
        prompt.newProjectJob = "Lobby";
        EXPECT_TRUE(app->OnFileNew());
        panel = vc->GetOpenPanelIDs().front();
        // Three palettes, the first one active.
        active = Palettes().front();
        for (const char* name : {"Ocean", "Sunset"}) {
            // The command is also the answer: after it has run, its palette code holds the number
            // the model gave the new palette.
            auto create = CCommandBuilder(CA_Create, CT_Palette).Property(0).Panel(panel).Make();
            EXPECT_EQ(vc->ProcessCommand(create.get(), CViewController::kModeNormal), S_OK);
            // A palette code holds the palette number in bits 8 to 15 and the entry, counted from
            // zero, in the low byte. Palette 3 alone is 0x300, and its fifth entry is 0x304.
            const std::int32_t number = (create->PaletteCode() >> 8) & 0xFF;
            auto rename = CCommandBuilder(CA_SetValue, CT_Palette)
                              .Property(kPropPaletteListName)
                              .Value(VARIANT::Bstr(name))
                              .Panel(panel)
                              .PaletteCode(number << 8)
                              .Make();
            EXPECT_EQ(vc->ProcessCommand(rename.get(), CViewController::kModeNormal), S_OK);
        }
        // The top-level commands only.
        recorder.SetFilter(1, false);
        // Attached only after the set-up commands have run, so a test starts with an empty record.
        vc->Attach(&recorder);
        prompt.messages.clear();
    }

    std::vector<std::int32_t> Palettes() const
    {
        std::vector<std::int32_t> numbers;
        dm->GetPaletteIDs(panel, &numbers);
        return numbers;
    }
    // Yields an empty string when the property is no string. The undo test relies on this to see
    // that a palette is gone.
    std::string Name(std::int32_t palette) const
    {
        VARIANT v;
        dm->GetProperty(kPropPaletteListName, &v, panel, 0, 0, 0, palette << 8, 0);
        return v.vt() == VT_BSTR ? v.bstrVal() : std::string();
    }
    // Compares exactly, case included, and returns the first match. 0 means no palette has the
    // name, which works because 0 is not a valid palette number.
    std::int32_t Number(const std::string& name) const
    {
        for (const std::int32_t n : Palettes())
            if (Name(n) == name) return n;
        return 0;
    }
    // The number may arrive as a 32-bit or a 16-bit integer. Any other type gives -1, which
    // matches no palette.
    std::int32_t Active() const
    {
        VARIANT v;
        dm->GetProperty(kPropPanelActivePalette, &v, panel, 0, 0, 0, -1, 0);
        return v.vt() == VT_I4 ? v.lVal() : v.vt() == VT_I2 ? v.iVal() : -1;
    }
    // Takes the entry number as the editor shows it, 1 to 256, and subtracts one for the palette
    // code: entry 256 of palette 2 is 0x2FF. The colour is 0xAARRGGBB kept in a signed integer, so
    // an opaque one is negative until the cast. A missing name reads "?", a missing colour 0.
    std::pair<std::string, std::uint32_t> Entry(std::int32_t palette, int entry) const
    {
        VARIANT n, v;
        dm->GetProperty(kPropPaletteName, &n, panel, 0, 0, 0, palette << 8 | (entry - 1), 0);
        dm->GetProperty(kPropPaletteColorValue, &v, panel, 0, 0, 0, palette << 8 | (entry - 1), 0);
        return {n.vt() == VT_BSTR ? n.bstrVal() : "?", v.vt() == VT_I4 ? static_cast<std::uint32_t>(v.lVal()) : 0};
    }
    // Opens the editor through the menu command, runs the body on it and
    // closes it with Close.
    void WithEditor(const std::function<void(D&)>& body)
    {
        bool ran = false;
        // Queued before the command is triggered, because trigger() does not return until the
        // editor closes. The shot then fires inside the editor's own event loop. If no editor is
        // the active modal window, ran stays false and the check at the end reports it.
        QTimer::singleShot(0, [&] {
            auto* editor = qobject_cast<D*>(QApplication::activeModalWidget());
            if (editor == nullptr) return;
            ran = true;
            body(*editor);
            // An ASSERT that fails in the body returns from the body alone, so this click still
            // happens and the editor's event loop ends.
            editor->Button(D::kClose)->click();
        });
        // trigger() on a disabled action does nothing, so the state has to be brought up to date
        // first.
        frame->UpdateCommandStates();
        EXPECT_TRUE(frame->Command(kEditPalettes)->isEnabled());
        frame->Command(kEditPalettes)->trigger();
        EXPECT_TRUE(ran) << "Edit Palettes... opened no editor";
    }
    static std::vector<std::string> ChooserTexts(const D& editor)
    {
        // The texts are as displayed, so the active palette's one ends in " [active]".
        std::vector<std::string> texts;
        for (int i = 0; i < editor.Chooser()->count(); ++i)
            texts.push_back(editor.Chooser()->itemText(i).toStdString());
        return texts;
    }
    static void Choose(D& editor, std::int32_t palette)
    {
        // Looks the palette up by the number stored with the item, so marks, sorting and renames
        // do not matter. An unknown number gives index -1, which clears the choice.
        editor.Chooser()->setCurrentIndex(editor.Chooser()->findData(palette));
    }
    // Fills the edit fields only; nothing reaches the model until a commit. The four spin boxes
    // are red, green, blue and alpha, so 0x80123456 is entered as 18, 52, 86 and 128.
    static void SetFields(D& editor, const std::string& name, std::uint32_t argb)
    {
        editor.NameField()->setText(QString::fromStdString(name));
        const int values[] = {int(argb >> 16 & 0xFF), int(argb >> 8 & 0xFF), int(argb & 0xFF), int(argb >> 24)};
        for (int i = 0; i < 4; ++i) editor.ColorField(i)->setValue(values[i]);
    }
    void Undo() { EXPECT_TRUE(frame->RunCommand(kUndo)); }
    // The colour the editor's grid shows for an entry index.
    static std::uint32_t GridColor(const D& editor, int index)
    {
        // The index counts from zero, so entry 5 is index 4. An index outside the grid gives 0
        // instead of reading past the end, and 0 is also the value of a cleared entry.
        std::vector<std::uint32_t> shown;
        editor.Grid()->GetPaletteColors(&shown);
        return index >= 0 && index < static_cast<int>(shown.size()) ? shown[static_cast<std::size_t>(index)] : 0u;
    }
    // A click on a grid cell, as the designer picks it.
    static void ClickCell(D& editor, int index)
    {
        // Style 1 is the grid and 2 the list. The grid has to be showing before a click can be
        // aimed at one of its cells.
        editor.SetViewStyle(1);
        QTest::mouseClick(editor.Grid(), Qt::LeftButton, {}, editor.Grid()->CellRect(index).center());
    }
    // The text includes the leading "Undo ". An empty undo stack or a failed query gives an empty
    // string.
    std::string UndoName() const
    {
        std::string name;
        if (vc->IsUndoStackEmpty(panel) || vc->GetUndoName(panel, &name) != S_OK) return {};
        return name;
    }
    // Keys reach the editor's shortcuts only while its window is active.
    static void Activate(D& editor)
    {
        // Activation is a request to the window system that may be granted later, hence the wait
        // before any key is sent.
        editor.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&editor));
    }

    // The order matters: the store's path comes from the folder, and the application uses both the
    // store and the prompt. Members are destroyed in reverse, so the application goes before what
    // it depends on.
    ScopedTempFolder folder;
    CSettingsStore store;
    AppTest::ScriptedPrompt prompt;
    std::unique_ptr<CRavlin5> app;
    CMainFrame* frame = nullptr;
    CViewController* vc = nullptr;
    CQ7DocManager* dm = nullptr;
    std::int32_t panel = 0;
    // The palette that was active at set-up. It is not updated when a test activates another one;
    // Active() asks the model for the current one.
    std::int32_t active = 0;
    CommandRecorder recorder;
};

TEST_F(PaletteEditorTest, OpensOnTheActivePaletteMarkedInTheSortedChooser)
{
    ASSERT_EQ(Palettes().size(), 3u);
    WithEditor([&](D& e) {
        EXPECT_EQ(e.windowTitle(), QStringLiteral("Edit Palettes"));
        std::vector<std::string> texts = ChooserTexts(e);
        std::vector<std::string> sorted = texts;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(texts, sorted);
        EXPECT_EQ(e.Chooser()->currentText().toStdString(), Name(active) + " [active]");
        EXPECT_EQ(e.SelectedPalette(), active);
        EXPECT_FALSE(e.Button(D::kSetActive)->isEnabled());
        EXPECT_TRUE(e.Button(D::kRemove)->isEnabled());
        // Entry 1 of the active palette is shown.
        EXPECT_EQ(e.IndexField()->value(), 1);
        EXPECT_EQ(e.EditedColor(), Entry(active, 1).second);
        Choose(e, Number("Ocean"));
        EXPECT_EQ(e.SelectedPalette(), Number("Ocean"));
        EXPECT_TRUE(e.Button(D::kSetActive)->isEnabled());
    });
    EXPECT_TRUE(recorder.seen.empty()) << "looking changes nothing";
}

// The four cases share one project. Each undo has to restore three palettes and the original
// active one, as the next case starts from that state.
TEST_F(PaletteEditorTest, EachPaletteOperationIsOneNamedCommandThatOneUndoReverts)
{
    const std::int32_t ocean = Number("Ocean"), sunset = Number("Sunset");
    struct Case {
        const char* what;
        std::function<void(D&)> act;
        const char* undoName;
        std::function<bool()> changed;
    };
    // Each predicate is used twice: it must hold after the operation and fail after the undo. For
    // New that means four palettes including "Unnamed", then three again.
    const std::vector<Case> cases = {
        {"New", [](D& e) { e.Button(D::kNew)->click(); }, "Palette Create",
            [&] { return Palettes().size() == 4 && Number("Unnamed") != 0; }},
        {"Remove",
            [&](D& e) {
                Choose(e, sunset);
                e.Button(D::kRemove)->click();
            },
            "Palette Remove", [&] { return Palettes().size() == 2 && Number("Sunset") == 0; }},
        {"Set Active",
            [&](D& e) {
                Choose(e, ocean);
                e.Button(D::kSetActive)->click();
            },
            "Panel Set Active Palette", [&] { return Active() == ocean; }},
        {"Copy and Paste",
            [&](D& e) {
                Choose(e, ocean);
                e.Button(D::kCopy)->click();
                EXPECT_TRUE(e.Button(D::kPaste)->isEnabled());
                e.Button(D::kPaste)->click();
            },
            "Palette Paste", [&] { return Palettes().size() == 4; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        recorder.seen.clear();
        WithEditor(c.act);
        // The streamed text is evaluated only if the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(prompt.messages.empty()) << prompt.messages.front().text;
        EXPECT_TRUE(c.changed());
        // The last command the editor ran is the undo step.
        EXPECT_EQ(UndoName(), std::string("Undo ") + c.undoName);
        Undo();
        EXPECT_FALSE(c.changed());
        EXPECT_EQ(Palettes().size(), 3u);
        EXPECT_EQ(Active(), active);
    }
}

TEST_F(PaletteEditorTest, NewAndRemoveShowThePaletteTheyLeave)
{
    const std::int32_t sunset = Number("Sunset");
    WithEditor([&](D& e) {
        e.Button(D::kNew)->click();
        const std::int32_t made = Number("Unnamed");
        EXPECT_EQ(e.SelectedPalette(), made) << "the new palette is shown";
        EXPECT_EQ(e.Chooser()->currentText().toStdString(), "Unnamed");
        // The palette just made is selected but not active, so it can be removed. Together with
        // Sunset and Ocean that makes three removals out of four palettes, leaving the active one.
        e.Button(D::kRemove)->click();
        EXPECT_EQ(e.SelectedPalette(), active) << "after a removal the active palette is shown";
        Choose(e, sunset);
        e.Button(D::kRemove)->click();
        Choose(e, Number("Ocean"));
        e.Button(D::kRemove)->click();
        EXPECT_EQ(Palettes().size(), 1u);
        EXPECT_FALSE(e.Button(D::kRemove)->isEnabled()) << "the last palette stays";
    });
}

TEST_F(PaletteEditorTest, TheActivePaletteIsNotRemovedAndTheLimitDisablesNewPasteAndImport)
{
    WithEditor([&](D& e) {
        // The editor opens on the active palette, so this click meets the refusal. The button
        // itself stays enabled, and the answer comes as a message.
        e.Button(D::kRemove)->click();
        ASSERT_EQ(prompt.messages.size(), 1u);
        EXPECT_EQ(prompt.messages[0].text, "The active palette cannot be removed.");
        EXPECT_EQ(Palettes().size(), 3u);
        // Copying first puts a palette on the clipboard, so that Paste being disabled further down
        // can only be due to the limit. From three palettes, 252 more reach 255, the highest
        // number that fits the one byte a palette code has for it.
        e.Button(D::kCopy)->click();
        EXPECT_TRUE(e.Button(D::kPaste)->isEnabled());
        while (Palettes().size() < 255u) e.Button(D::kNew)->click();
        EXPECT_FALSE(e.Button(D::kNew)->isEnabled());
        EXPECT_FALSE(e.Button(D::kPaste)->isEnabled());
        EXPECT_FALSE(e.Button(D::kImport)->isEnabled());
        // Their keys do nothing either.
        Activate(e);
        e.Grid()->setFocus();
        // The grid takes the keys so that no text field can use them for its own editing.
        QTest::keyClick(e.Grid(), Qt::Key_N, Qt::ControlModifier);
        QTest::keyClick(e.Grid(), Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(Palettes().size(), 255u);
    });
}

TEST_F(PaletteEditorTest, RenameAsksAgainOnAnExactClashAndAcceptsACaseChange)
{
    const std::int32_t ocean = Number("Ocean");
    ModalAnswers answers;
    // The first name clashes with another palette, so the dialog comes back and takes the second.
    // "OCEAN" differs from the palette's own name in case only and is accepted.
    answers.renames = {"Sunset", "OCEAN"};
    WithEditor([&](D& e) {
        Choose(e, ocean);
        e.Button(D::kRename)->click();
        EXPECT_EQ(answers.renameDialogs, 2);
        ASSERT_EQ(prompt.messages.size(), 1u);
        EXPECT_EQ(prompt.messages[0].text, "'Sunset' is already being used by another palette.");
        EXPECT_EQ(Name(ocean), "OCEAN");
        EXPECT_EQ(e.Chooser()->currentText().toStdString(), "OCEAN");
        EXPECT_EQ(e.SelectedPalette(), ocean);
        // An unchanged name runs nothing; F2 opens the dialog too.
        recorder.seen.clear();
        // The dialog still opens and is counted, but since the name equals the current one no
        // command may be recorded.
        answers.renames = {"OCEAN"};
        Activate(e);
        e.Grid()->setFocus();
        QTest::keyClick(e.Grid(), Qt::Key_F2);
        EXPECT_EQ(answers.renameDialogs, 3);
        EXPECT_TRUE(recorder.seen.empty());
    });
    // A single undo is enough: the refused "Sunset" left no undo step behind, only the accepted
    // rename did.
    Undo();
    EXPECT_EQ(Name(ocean), "Ocean");
    // Names of control characters or only blanks reach the model as typed
    // and break nothing.
    answers.renames = {"\x01\x02", "   "};
    WithEditor([&](D& e) {
        for (const char* typed : {"\x01\x02", "   "}) {
            Choose(e, ocean);
            e.Button(D::kRename)->click();
            EXPECT_EQ(Name(ocean), typed);
            EXPECT_EQ(e.SelectedPalette(), ocean);
        }
    });
    // Two renames were accepted, so two undos lead back from the blanks through the control
    // characters to "Ocean".
    Undo();
    Undo();
    EXPECT_EQ(Name(ocean), "Ocean");
}

TEST_F(PaletteEditorTest, ExportProposesTheNameAndImportReadsTheFileBackAsANewPalette)
{
    const std::int32_t ocean = Number("Ocean");
    // A few entries that the file must carry.
    const std::pair<int, std::uint32_t> colours[] = {{1, 0x80123456u}, {2, 0xFFFF0000u}, {256, 0x00ABCDEFu}};
    for (const auto& [entry, argb] : colours) {
        auto set = CCommandBuilder(CA_SetValue, CT_PaletteEntry)
                       .Property(kPropPaletteColorValue)
                       .Value(VARIANT::I4(static_cast<std::int32_t>(argb)))
                       .Panel(panel)
                       .PaletteCode(ocean << 8 | (entry - 1))
                       .Make();
        ASSERT_EQ(vc->ProcessCommand(set.get(), CViewController::kModeNormal), S_OK);
    }
    const std::string file = folder.File("Harbour.pal");
    ModalAnswers answers;
    // The same path answers twice: first the export's save dialog, then the import's open dialog.
    answers.files = {file, file};
    WithEditor([&](D& e) {
        Choose(e, ocean);
        e.Button(D::kExport)->click();
        ASSERT_EQ(answers.proposals.size(), 1u);
        EXPECT_EQ(answers.proposals[0], "Ocean.pal");
        EXPECT_TRUE(std::filesystem::exists(file));
        e.Button(D::kImport)->click();
        EXPECT_TRUE(prompt.messages.empty()) << prompt.messages.front().text;
        // The imported palette takes its name from the file, not from the palette that was
        // exported.
        const std::int32_t imported = Number("Harbour");
        ASSERT_NE(imported, 0);
        EXPECT_EQ(e.SelectedPalette(), imported);
        for (const auto& [entry, argb] : colours) EXPECT_EQ(Entry(imported, entry).second, argb) << entry;
    });
    EXPECT_EQ(UndoName(), "Undo Palette Import");
    Undo();
    EXPECT_EQ(Number("Harbour"), 0);
    EXPECT_EQ(Palettes().size(), 3u);
}

TEST_F(PaletteEditorTest, BadPaletteFilesAreReportedAndAddNothing)
{
    std::vector<std::string> files;
    const auto write = [&](const std::string& name, const std::string& bytes) {
        files.push_back(folder.File(name));
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before an import opens it.
        std::ofstream(files.back(), std::ios::binary) << bytes;
    };
    write("empty.pal", "");
    // The explicit length keeps the zero bytes; built from the bare literal, the string would end
    // at the first one.
    write("truncated.pal", std::string("\x01\x00\x00", 3));
    // 4 << 20 is 4,194,304 bytes, or 4 MiB.
    write("oversized.pal", std::string(4 << 20, 'x'));
    write("long-names.pal", std::string(10000, 'n'));
    ModalAnswers answers;
    // Each import takes one path from the front, so the queue stays in step with the loop over
    // files.
    answers.files = {files.begin(), files.end()};
    WithEditor([&](D& e) {
        for (std::size_t i = 0; i < files.size(); ++i) {
            SCOPED_TRACE(files[i]);
            prompt.messages.clear();
            e.Button(D::kImport)->click();
            ASSERT_EQ(prompt.messages.size(), 1u);
            // rfind with position 0 can match only at the start, so this tests the prefix. The
            // reason after the line break is left open.
            EXPECT_EQ(prompt.messages[0].text.rfind("Error processing import palette command:\n", 0), 0u)
                << prompt.messages[0].text;
            EXPECT_EQ(Palettes().size(), 3u);
            EXPECT_EQ(e.SelectedPalette(), active);
        }
    });
}

TEST_F(PaletteEditorTest, CommitRunsOneCommandForWhatChangedAndNothingWhenNothingDid)
{
    const std::int32_t ocean = Number("Ocean");
    const auto before = Entry(ocean, 5);
    struct Case {
        const char* what;
        std::string name;
        std::uint32_t argb;
        // 0 means the command carries the single change itself, 1 that the other half of the
        // change hangs below it as a sub-command.
        std::int32_t subCommands;  // -1: no command at all
    };
    const std::vector<Case> cases = {
        {"unchanged", before.first, before.second, -1},
        {"name only", "Deep", before.second, 0},
        {"value only", before.first, 0x7F102030u, 0},
        {"both", "Deeper", 0xFF405060u, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        recorder.seen.clear();
        WithEditor([&](D& e) {
            QSignalSpy spy(&e, &D::PaletteEntryChanged);
            Choose(e, ocean);
            e.IndexField()->setValue(5);
            SetFields(e, c.name, c.argb);
            e.Button(D::kCommit)->click();
            ASSERT_EQ(spy.count(), c.subCommands < 0 ? 0 : 1);
            // The signal carries the entry number counted from 1, then the palette number.
            if (!spy.isEmpty()) EXPECT_EQ(spy.front(), (QList<QVariant>{5, ocean}));
            // The grid and the list show the stored entry.
            EXPECT_EQ(GridColor(e, 4), Entry(ocean, 5).second);
        });
        EXPECT_TRUE(prompt.messages.empty()) << prompt.messages.front().text;
        EXPECT_EQ(Entry(ocean, 5), std::make_pair(c.name, c.argb));
        // No command ran, so there is no undo step of this case to take back; an undo here would
        // hit an earlier command.
        if (c.subCommands < 0) {
            EXPECT_TRUE(recorder.seen.empty());
            continue;
        }
        ASSERT_EQ(recorder.seen.size(), 1u);
        EXPECT_EQ(recorder.seen.front().name, "Palette Entry Change");
        EXPECT_EQ(recorder.seen.front().steps, c.subCommands);
        EXPECT_EQ(UndoName(), "Undo Palette Entry Change");
        Undo();
        EXPECT_EQ(Entry(ocean, 5), before) << "one undo takes back the whole commit";
    }
}

TEST_F(PaletteEditorTest, ClearCopyAndPasteOfEntriesAreEachOneUndoStep)
{
    const std::int32_t ocean = Number("Ocean");
    WithEditor([&](D& e) {
        Choose(e, ocean);
        // Counts on no palette entry being on the clipboard when the test starts.
        EXPECT_FALSE(e.Button(D::kPasteEntry)->isEnabled()) << "nothing copied yet";
        e.IndexField()->setValue(3);
        SetFields(e, "Coral", 0xC0FF7F50u);
        e.Button(D::kCommit)->click();
        e.Button(D::kCopyEntry)->click();
        EXPECT_TRUE(e.Button(D::kPasteEntry)->isEnabled());
    });
    ASSERT_EQ(Entry(ocean, 3), std::make_pair(std::string("Coral"), 0xC0FF7F50u));
    // Pasted in another editor, into another palette.
    const std::int32_t sunset = Number("Sunset");
    const auto target = Entry(sunset, 7);
    WithEditor([&](D& e) {
        // The copied entry lives on the clipboard, not in the editor, so it is still there after
        // the first window has closed.
        EXPECT_TRUE(e.Button(D::kPasteEntry)->isEnabled()) << "the entry copied in the last editor";
        Choose(e, sunset);
        e.IndexField()->setValue(7);
        e.Button(D::kPasteEntry)->click();
        EXPECT_EQ(e.NameField()->text(), QStringLiteral("Coral")) << "the editor shows the pasted entry";
        EXPECT_EQ(e.EditedColor(), 0xC0FF7F50u);
    });
    EXPECT_EQ(Entry(sunset, 7), std::make_pair(std::string("Coral"), 0xC0FF7F50u));
    EXPECT_EQ(UndoName(), "Undo Palette Entry Paste");
    Undo();
    EXPECT_EQ(Entry(sunset, 7), target);

    WithEditor([&](D& e) {
        Choose(e, ocean);
        e.IndexField()->setValue(3);
        Activate(e);
        // With the focus in a text field, Delete would edit the text; on the grid it reaches the
        // Clear Entry shortcut.
        e.Grid()->setFocus();
        QTest::keyClick(e.Grid(), Qt::Key_Delete);  // Clear Entry
        EXPECT_TRUE(e.NameField()->text().isEmpty());
        EXPECT_EQ(e.EditedColor(), 0u);
    });
    EXPECT_EQ(Entry(ocean, 3), std::make_pair(std::string(), 0u)) << "transparent black without a name";
    EXPECT_EQ(UndoName(), "Undo Palette Entry Clear");
    Undo();
    EXPECT_EQ(Entry(ocean, 3), std::make_pair(std::string("Coral"), 0xC0FF7F50u));
}

TEST_F(PaletteEditorTest, AutoCommitWritesTheEntryBeingLeftAndNeverIntoANewlyLoadedPalette)
{
    const std::int32_t ocean = Number("Ocean"), sunset = Number("Sunset");
    const auto sunsetFirst = Entry(sunset, 1);
    WithEditor([&](D& e) {
        e.AutoCommit()->setChecked(true);
        Choose(e, ocean);
        e.IndexField()->setValue(2);
        SetFields(e, "Left", 0xFF010203u);
        // Another grid cell: the edit goes into entry 2 first.
        ClickCell(e, 9);
        EXPECT_EQ(e.GetEntryNumber(), 10);
        EXPECT_EQ(Entry(ocean, 2), std::make_pair(std::string("Left"), 0xFF010203u));
        // Another list row: the same for entry 10.
        SetFields(e, "Row", 0xFF0A0B0Cu);
        e.SetViewStyle(2);
        // Which entry sits in the first row depends on the list's sorting, so the number is read
        // from the editor below instead of being assumed.
        e.List()->setCurrentItem(e.List()->topLevelItem(0));
        EXPECT_EQ(Entry(ocean, 10), std::make_pair(std::string("Row"), 0xFF0A0B0Cu));
        // Another palette: the pending edit stays with the palette being left.
        SetFields(e, "Pending", 0xFF111111u);
        const int entry = e.GetEntryNumber();
        Choose(e, sunset);
        EXPECT_EQ(Entry(ocean, entry), std::make_pair(std::string("Pending"), 0xFF111111u));
        EXPECT_EQ(Entry(sunset, entry), (entry == 1 ? sunsetFirst : Entry(sunset, entry)));
        EXPECT_EQ(e.NameField()->text().toStdString(), Entry(sunset, entry).first) << "the new palette's entry";
        // Clear Entry keeps its effect when the editor moves on.
        e.Button(D::kClearEntry)->click();
        // Moving on commits the fields again. They must already show the cleared entry, or the old
        // name and colour would be written back over it.
        ClickCell(e, 17);
        EXPECT_EQ(Entry(sunset, entry), std::make_pair(std::string(), 0u));
    });
}

TEST_F(PaletteEditorTest, GrabbedColourAndEnterOfTheGrabCommit)
{
    const std::int32_t ocean = Number("Ocean");
    WithEditor([&](D& e) {
        Choose(e, ocean);
        e.IndexField()->setValue(4);
        // The grabbed value has no alpha (0x00); the editor sets it to 0xFF, giving 0xFF336699.
        // The hex field puts alpha last, so the same colour reads 336699FF there.
        e.OnGrabColor(0x00336699u);
        EXPECT_EQ(e.EditedColor(), 0xFF336699u) << "a grabbed colour is opaque";
        EXPECT_EQ(e.HexField()->text(), QStringLiteral("336699FF"));
        // The preview: the grabbed colour over the stored one.
        EXPECT_EQ(e.Preview()->GetRGB(), 0x336699u);
        EXPECT_DOUBLE_EQ(e.Preview()->GetOpacity(), 1.0);
        // The preview's colours are without alpha, hence the mask on the stored value.
        EXPECT_EQ(e.Preview()->GetOriginalColor(), Entry(ocean, 4).second & 0xFFFFFFu);
        // Stores the colour without a click on Commit; the check after the editor has closed
        // depends on it.
        e.OnGrabCommit();
        // Enter in the editor commits nothing and does not close it.
        QTest::keyClick(&e, Qt::Key_Return);
        EXPECT_TRUE(e.isVisible());
    });
    EXPECT_EQ(Entry(ocean, 4).second, 0xFF336699u);
}

TEST_F(PaletteEditorTest, SetActiveTellsTheOwnerAndMovesTheMark)
{
    const std::int32_t sunset = Number("Sunset");
    WithEditor([&](D& e) {
        QSignalSpy spy(&e, &D::ActivePaletteChanged);
        Choose(e, sunset);
        e.Button(D::kSetActive)->click();
        ASSERT_EQ(spy.count(), 1);
        EXPECT_EQ(spy.front().front().toInt(), sunset);
        EXPECT_EQ(e.Chooser()->currentText(), QStringLiteral("Sunset [active]"));
        EXPECT_FALSE(e.Button(D::kSetActive)->isEnabled());
        // findText() matches the whole text by default, so the bare name is found only once "
        // [active]" is gone. With the mark still there it would return -1 and differ from the
        // index found by number.
        EXPECT_EQ(e.Chooser()->findText(QString::fromStdString(Name(active))), e.Chooser()->findData(active))
            << "the old active palette lost its mark";
        EXPECT_EQ(e.SetActivePalette(0, true), E_INVALIDARG);
    });
    EXPECT_EQ(Active(), sunset);
}

// The editor as the main frame makes it, whose value steps the model
// refuses: the colour goes as a number to the colour's text property.
class RefusingEditor : public CPaletteDialog {
public:
    using CPaletteDialog::CPaletteDialog;
    bool refuseName = false;

protected:
    // Alters the command just before the real processing, so the editor's own handling of a failed
    // step is what gets tested.
    HRESULT ProcessCommand(CQ8Command* command) override
    {
        const auto spoil = [this](CQ8Command& step) {
            std::int32_t id = 0;
            // A step without a data item, or without a property on it, passes unchanged.
            if (step.DataItem() == nullptr || step.DataItem()->GetPropertyID(&id) != S_OK) return;
            if (!refuseName && id == kPropPaletteColorValue) step.DataItem()->SetPropertyID(kPropPaletteColor);
            // The reverse case: the name, a string, goes to the property that holds the colour as
            // a number.
            if (refuseName && id == kPropPaletteName) step.DataItem()->SetPropertyID(kPropPaletteColorValue);
        };
        // Name or value may sit on the command itself or on a sub-command, so both levels are
        // visited.
        spoil(*command);
        command->ForEachSubCommand(spoil);
        return CPaletteDialog::ProcessCommand(command);
    }
};

TEST_F(PaletteEditorTest, AStepTheModelRefusesIsReportedAndTheEditorShowsTheStoredEntry)
{
    const std::int32_t ocean = Number("Ocean");
    for (const bool refuseName : {false, true}) {
        SCOPED_TRACE(refuseName ? "name refused" : "value refused");
        const auto before = Entry(ocean, 6);
        // The menu command would create the plain editor, so this one is built by hand with the
        // services it needs. It is shown without exec(), so the test goes on at once and needs no
        // timer.
        CPaletteEditorServices services;
        services.docManager = dm;
        services.viewController = vc;
        services.prompt = &prompt;
        services.pasteKind = [] { return CRavlin5::GetClipboardPasteKind(); };
        RefusingEditor e(panel, services, frame);
        e.refuseName = refuseName;
        e.show();
        QSignalSpy spy(&e, &D::PaletteEntryChanged);
        Choose(e, ocean);
        e.IndexField()->setValue(6);
        SetFields(e, refuseName ? "Refused" : "Kept", 0x80FEDCBAu);
        prompt.messages.clear();
        e.Button(D::kCommit)->click();
        ASSERT_EQ(prompt.messages.size(), 1u);
        EXPECT_EQ(prompt.messages[0].text.rfind("Error processing palette entry change command:\n", 0), 0u);
        // What the model holds: the step that ran, not the one refused.
        const auto stored = Entry(ocean, 6);
        // With the value refused, the new name "Kept" is stored beside the old colour. With the
        // name refused, the colour 0x80FEDCBA is stored beside the old name. One failing half does
        // not take back the other.
        EXPECT_EQ(stored.first, refuseName ? before.first : "Kept");
        EXPECT_EQ(stored.second, refuseName ? 0x80FEDCBAu : before.second);
        EXPECT_EQ(GridColor(e, 5), stored.second);
        std::string listed;
        std::uint32_t listedValue = 0;
        e.SetViewStyle(2);
        // Returns the entry number counted from 1 and fills in the name and value the row
        // displays, so the list is compared with the model and not with the fields.
        ASSERT_EQ(e.List()->GetSelectedEntry(&listed, &listedValue), 6);
        EXPECT_EQ(std::make_pair(listed, listedValue), stored);
        EXPECT_EQ(e.NameField()->text().toStdString(), stored.first);
        EXPECT_EQ(e.EditedColor(), stored.second);
        // The owner hears of the part that changed the entry.
        EXPECT_EQ(spy.count(), 1);
        e.reject();
        // The half that ran is an undo step of its own, and the next pass needs the entry as it
        // was.
        Undo();
        EXPECT_EQ(Entry(ocean, 6), before);
    }
}

TEST_F(PaletteEditorTest, APaletteUndoneWhileShownMakesTheEditorShowTheActivePalette)
{
    // With no names queued, the Rename click below opens a dialog that is cancelled at once.
    ModalAnswers answers;  // the rename is cancelled
    WithEditor([&](D& e) {
        e.Button(D::kNew)->click();
        const std::int32_t made = e.SelectedPalette();
        ASSERT_NE(made, active);
        (void)vc->ProcessRequest(VC_HINT_UNDO_LAST_COMMAND, {vc->GetIndicated(0)}, 1, 0);
        // The undo has removed the palette while the editor still has it selected; an empty name
        // shows that it is gone.
        ASSERT_EQ(Name(made), "");
        SetFields(e, "Lost", 0xFF00FF00u);
        // This commit is aimed at the vanished palette. The editor has to drop the edit and move
        // to the active palette, without writing "Lost" there and without a message.
        e.Button(D::kCommit)->click();
        EXPECT_EQ(e.SelectedPalette(), active);
        EXPECT_EQ(Entry(active, 1).first == "Lost", false) << "the edit went nowhere";
        // From here on the buttons work on the active palette and must not complain either.
        e.Button(D::kRename)->click();
        e.Button(D::kCopyEntry)->click();
    });
    EXPECT_TRUE(prompt.messages.empty()) << prompt.messages.front().text;
}

TEST_F(PaletteEditorTest, AForeignPalettePayloadOnTheClipboardIsRefusedWithoutAPalette)
{
    // A "Q7Palette" of the wrong size and shape.
    ASSERT_EQ(OpenClipboard(), S_OK);
    // Drops whatever was there, so the bad payload is the only thing Paste can find.
    EmptyClipboard();
    // The length of 10 counts the three leading bytes and the seven letters; without it the zero
    // bytes would cut the payload short.
    ASSERT_EQ(SetClipboardData(RegisterClipboardFormatA("Q7Palette"), std::string("\x07\x00\x00garbage", 10)), S_OK);
    CloseClipboard();
    WithEditor([&](D& e) {
        // The button goes by the clipboard format alone; the contents are examined only when the
        // paste runs.
        ASSERT_TRUE(e.Button(D::kPaste)->isEnabled());
        e.Button(D::kPaste)->click();
        ASSERT_EQ(prompt.messages.size(), 1u);
        EXPECT_EQ(prompt.messages[0].text.rfind("Error processing paste palette command:\n", 0), 0u);
        EXPECT_EQ(Palettes().size(), 3u);
        EXPECT_EQ(e.SelectedPalette(), active);
    });
}

TEST_F(PaletteEditorTest, ViewStyleSortAndAutoCommitComeBackAfterARestart)
{
    WithEditor([&](D& e) {
        // The defaults in an empty settings store. Each one is changed below, so after the restart
        // a default cannot pass for a saved value.
        EXPECT_EQ(e.ViewStyle(), 1);
        EXPECT_FALSE(e.AutoCommit()->isChecked());
        e.SetViewStyle(2);
        e.List()->Sort(2, true);
        e.AutoCommit()->setChecked(true);
    });
    // The old application is shut down and destroyed before Start() builds a new one on the same
    // store. The frame, view controller and document manager pointers are stale until Start() has
    // replaced them.
    app->ExitInstance();
    app.reset();
    Start();
    WithEditor([&](D& e) {
        EXPECT_EQ(e.ViewStyle(), 2);
        EXPECT_EQ(e.List()->SortColumn(), 2);
        EXPECT_TRUE(e.List()->SortAscending());
        EXPECT_TRUE(e.AutoCommit()->isChecked());
    });
}

TEST_F(PaletteEditorTest, TheColourDialogsEditPaletteOpensTheEditorAndItsPalettePageFollows)
{
    // The text "5" is an index counted from zero, so it stands for entry 6 in the editor and for
    // shown[5] in the page's grid.
    Ravlin5::CQ8ColorDialog colour(VARIANT::Bstr("5"), panel, true, frame, dm);
    colour.show();
    Ravlin5::CPaletteColorPage* page = colour.PalettePage();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->EditButton()->isEnabled()) << "the main window registered the editor";
    const std::int32_t sunset = Number("Sunset");
    bool opened = false;
    // Queued ahead for the same reason as in WithEditor(): the click on the page's button returns
    // only after the editor has closed.
    QTimer::singleShot(0, [&] {
        auto* e = qobject_cast<D*>(QApplication::activeModalWidget());
        if (e == nullptr) return;
        opened = true;
        EXPECT_EQ(e->GetEntryNumber(), 6) << "the page's entry";
        EXPECT_EQ(e->SelectedPalette(), active);
        SetFields(*e, "Teal", 0xFF008080u);
        e->Button(D::kCommit)->click();
        // The page shows the new value while the editor is still open.
        std::vector<std::uint32_t> shown;
        page->Grid()->GetPaletteColors(&shown);
        // The size is tested first, so a grid that is too short gives 0 and a failed check instead
        // of a read past the end.
        EXPECT_EQ(shown.size() > 5 ? shown[5] : 0u, 0xFF008080u);
        EXPECT_EQ(page->NameEdit()->text(), QStringLiteral("Teal"));
        Choose(*e, sunset);
        e->Button(D::kSetActive)->click();
        e->Button(D::kClose)->click();
    });
    page->EditButton()->click();
    ASSERT_TRUE(opened);
    EXPECT_EQ(colour.GetActivePaletteNumber(), sunset) << "the page reloaded the new active palette";
    std::vector<std::uint32_t> shown;
    page->Grid()->GetPaletteColors(&shown);
    ASSERT_GT(shown.size(), 5u);
    // "Teal" went into the palette that was active before, so the page must now show Sunset's own
    // entry 6.
    EXPECT_EQ(shown[5], Entry(sunset, 6).second);
    colour.reject();
}

}  // namespace
