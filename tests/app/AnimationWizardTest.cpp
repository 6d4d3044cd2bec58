// The animation wizard in the real main window, offscreen: opened from
// States > Animation Wizard... and from the State Manager's list, driven page
// by page by object names, its checks and warnings, the custom sequence
// assembled through a multi-select "Select Resource", Finish as one undo
// step that the state list shows, and undo restoring the old button.
#include "ProgramFixture.h"

#include "ModalScript.h"
#include "RecordingHelpHost.h"
#include "app/MenuCommandIds.h"
#include "model/core/PropertyIds.h"
#include "support/ImageFileFixtures.h"
#include "ui/resources/CListCtrlEx.h"
#include "ui/resources/CResourceSelectionDlg.h"
#include "ui/resources/CResourceServices.h"
#include "ui/statebrowser/CStateBrowser.h"
#include "ui/statebrowser/CStateListCtrl.h"
#include "ui/statewizard/CSequenceListCtrl.h"
#include "ui/statewizard/CSequenceThumbnail.h"
#include "ui/statewizard/CStateWizard.h"
#include "ui/statewizard/CStateWizardSequencePage.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QWizardPage>

namespace {

using AppTest::Child;
using AppTest::WithModal;

// Adds to the program fixture a shortcut to the state list and some readers. The readers ask the
// document manager for properties, so a model check does not depend on what the widgets show.
class AnimationWizardTest : public AppTest::ProgramFixture<> {
protected:
    void SetUp() override
    {
        // The frame exists only once the program has started, so this comes before the list
        // lookup. A fatal failure in SetUp keeps GoogleTest from running the test body.
        Start();
        // A frame without a state browser gives null here, so the assertion reports it instead of
        // the test crashing.
        list = frame->StateBrowser() != nullptr ? frame->StateBrowser()->List() : nullptr;
        ASSERT_NE(list, nullptr);
    }
    // PNG files of the size, with alpha 0 everywhere (a checkerboard shows
    // through), imported into the project.
    void Import(const std::vector<std::tuple<std::string, int, int>>& images)
    {
        std::vector<std::string> paths;
        for (const auto& [name, w, h] : images) {
            paths.push_back(folder.File(name));
            // Four bytes a pixel, so a 40 x 30 image takes 4800 zero bytes. A failed assertion
            // leaves Import but not the test that called it.
            ASSERT_TRUE(ImageFileFixtures::WritePng(paths.back(), w, h, 4,
                                                    std::vector<std::uint8_t>(static_cast<std::size_t>(w * h * 4), 0)));
        }
        std::unique_ptr<CQ8Command> import;
        // The document manager only builds the command; the import happens when Run takes it over.
        ASSERT_EQ(dm->CreateImportCommand(paths, CT_Image, VARIANT_FALSE, &import, panelId), S_OK);
        Run(std::move(*import));
    }
    // State 0 and entry 0, the defaults, address the button itself. The result code is dropped, so
    // callers look at the variant's type before they take a string from it.
    VARIANT Read(std::int32_t property, std::int32_t button, std::int32_t state = 0, std::int32_t entry = 0)
    {
        VARIANT v;
        dm->GetProperty(property, &v, panelId, pageId, button, state, -1, entry);
        return v;
    }
    std::int64_t Number(std::int32_t property, std::int32_t button, std::int32_t state = 0, std::int32_t entry = 0)
    {
        // Starts at -1 so that a value left unset is not taken for 0, which is a real button type
        // in these tests.
        std::int64_t n = -1;
        Read(property, button, state, entry).GetInteger(n);
        return n;
    }
    std::string Bitmap(std::int32_t button, std::int32_t state)
    {
        const VARIANT v = Read(kPropBitmapBitmap, button, state, 1);
        return v.vt() == VT_BSTR ? v.bstrVal() : std::string("<none>");
    }
    // Callers compare the number of names before and after an action to count the undo steps it
    // added.
    std::vector<std::string> Undos()
    {
        std::vector<std::string> names;
        dm->GetUndoDescriptions(panelId, &names, 100);
        return names;
    }
    // Labels are tried before plain text boxes. A name that fits neither comes back inside the
    // text, so the failed comparison says which child was absent.
    static QString Text(QWidget& page, const char* name)
    {
        if (auto* label = Child<QLabel>(page, name)) return label->text();
        if (auto* edit = Child<QPlainTextEdit>(page, name)) return edit->toPlainText();
        return QStringLiteral("<missing %1>").arg(QLatin1String(name));
    }
    // Also checks that the page is the current one, so a call after next() or back() proves that
    // the move took place. Call it after the move, not before.
    static QWizardPage& Page(CStateWizard& w, const char* name)
    {
        auto* page = w.findChild<QWizardPage*>(QString::fromLatin1(name));
        EXPECT_NE(page, nullptr) << name;
        EXPECT_EQ(w.currentPage(), page) << name;
        return *page;
    }

    // Looked up in SetUp and never deleted here.
    CStateListCtrl* list = nullptr;
};

TEST_F(AnimationWizardTest, TheStatesMenuTurnsAGeneralButtonIntoAnAnimationInOneUndoStep)
{
    // The three numbered files differ in nothing but their number and have one size, so they make
    // one sequence. logo.png has no number and makes none.
    Import({{"walk01.png", 40, 30}, {"walk02.png", 40, 30}, {"walk03.png", 40, 30}, {"logo.png", 8, 8}});
    const std::int32_t button = CreateButton();
    SelectButtons({button});
    ASSERT_EQ(list->LoadedButton(), button);
    // Kept from before the wizard: the position page must quote this size, and the undo must bring
    // it back.
    const std::int64_t width = Number(kPropButtonWidth, button), height = Number(kPropButtonHeight, button);
    // Must follow the selection, because the enabled check below reads the state that this call
    // works out.
    frame->UpdateCommandStates();
    QAction* command = frame->Command(ID_STATES_ANIMATION_WIZARD);
    ASSERT_NE(command, nullptr);
    ASSERT_TRUE(command->isEnabled());
    // Taken after the import and the new button, so that the difference at the end counts the
    // wizard's steps alone.
    const std::size_t depth = Undos().size();

    // Set by the last statement of the script. A failed assertion inside the lambda leaves only
    // the lambda, so without this flag a script that broke off halfway could pass unnoticed.
    bool finished = false;
    const bool ran = WithModal<CStateWizard>([&] { command->trigger(); }, [&](CStateWizard& w) {
        EXPECT_EQ(w.objectName(), "StateWizard");
        QWizardPage& type = Page(w, "TypePage");
        EXPECT_EQ(w.windowTitle(), "Animation Wizard - Select Type (Step 1 of 6)");
        EXPECT_TRUE(Child<QRadioButton>(type, "Radio1133")->isChecked());
        w.next();

        QWizardPage& sequence = Page(w, "SequencePage");
        auto* box = Child<QComboBox>(sequence, "Combo1163");
        // One entry for the custom sequence and one for the three walk files; logo.png adds
        // nothing.
        ASSERT_EQ(box->count(), 2);
        EXPECT_EQ(box->itemText(0), "[custom]");
        EXPECT_EQ(box->itemText(1), "walk##.png - 3 frames");
        // The empty custom sequence offers Back only.
        EXPECT_FALSE(w.button(QWizard::NextButton)->isEnabled());
        // Qt emits activated() only for a choice made by the user, not for setCurrentIndex(), so
        // the test emits it itself.
        box->setCurrentIndex(1);
        emit box->activated(1);
        auto* frames = Child<CSequenceListCtrl>(sequence, "SequenceList");
        ASSERT_EQ(frames->GetItemCount(), 3);
        // Thumbnails count from 0, so number 2 is the third frame.
        EXPECT_EQ(frames->GetThumbnail(2)->GetCaption(), "walk03.png");
        // This label warns of frames of unequal size; all three are 40 x 30 here, so it stays
        // hidden.
        EXPECT_FALSE(Child<QLabel>(sequence, "Text1312")->isVisible());
        EXPECT_TRUE(w.button(QWizard::NextButton)->isEnabled());
        // Thumbnails decode once, however often they are painted, and show
        // the checkerboard through transparent pixels.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        // repaint() paints at once, but only a visible widget, hence the wait for the window. A
        // decode count of 1 after two paints shows that the second used the image already decoded.
        frames->viewport()->repaint();
        frames->viewport()->repaint();
        auto* first = static_cast<CSequenceThumbnail*>(frames->GetThumbnail(0));
        EXPECT_EQ(first->DecodeCount(), 1);
        ASSERT_TRUE(first->HasAlpha());
        // Fixed colours make the expected pixels independent of the palette.
        first->SetColours(Qt::white, Qt::gray);
        const QImage composed = first->Compose(QRect(0, 0, 40, 30));
        // The first square takes the second colour, gray, and x = kCheckerSquare is the first
        // column of the next square, so it is white. With alpha 0 the colours come through
        // unmixed.
        EXPECT_EQ(composed.pixelColor(0, 0), QColor(Qt::gray));
        EXPECT_EQ(composed.pixelColor(CSequenceThumbnail::kCheckerSquare, 0), QColor(Qt::white));
        w.next();

        QWizardPage& position = Page(w, "PositionPage");
        EXPECT_EQ(Text(position, "Text1304"), QStringLiteral("The current button size is %1 x %2, and the animation size "
                                                             "is 40 x 30.")
                                                  .arg(width)
                                                  .arg(height));
        EXPECT_TRUE(Child<QRadioButton>(position, "Radio1305")->isChecked());
        EXPECT_EQ(Child<QRadioButton>(position, "Radio1305")->text(), "To the size of the &animation: 40 x 30");
        // Disabled because the frames are equal in size; the Tintmask test, with unequal frames,
        // finds it enabled.
        EXPECT_FALSE(Child<QRadioButton>(position, "Radio1306")->isEnabled());
        EXPECT_EQ(Child<QComboBox>(position, "Combo1402")->currentText(), "center-middle");
        w.next();

        QWizardPage& assign = Page(w, "FramesPage");
        EXPECT_EQ(Text(assign, "Text1304"), "The current button has 2 states, and the animation has 3 frames.");
        EXPECT_EQ(Text(assign, "Text1317"), "State (1-3):");
        // Three frames need three states and the button has two, so 3 - 2 = 1 must be added.
        EXPECT_EQ(Text(assign, "Text1315"), "There must be 1 state added; which state should be &duplicated?");
        EXPECT_TRUE(Child<QLineEdit>(assign, "Edit1320")->isEnabled());
        // This choice removes surplus states, and a button with fewer states than frames has none.
        EXPECT_FALSE(Child<QRadioButton>(assign, "Radio1316")->isEnabled());
        w.next();

        QWizardPage& appearance = Page(w, "AppearancePage");
        // Both are checked at once, so this button and the next belong to separate groups.
        EXPECT_TRUE(Child<QRadioButton>(appearance, "Radio1464")->isChecked());
        EXPECT_TRUE(Child<QRadioButton>(appearance, "Radio1466")->isChecked());
        w.next();

        QWizardPage& finish = Page(w, "FinishPage");
        const QString summary = Text(finish, "Edit1320");
        EXPECT_TRUE(summary.startsWith("The following actions will be taken:\n\n"));
        EXPECT_TRUE(summary.contains("    - The button type will be changed to multi-state general\n"));
        // The page's default was left alone, so state 1 is the one copied.
        EXPECT_TRUE(summary.contains("    - There will be 1 states added as a duplicate of state 1\n"));
        EXPECT_TRUE(summary.contains("\t- State 3: walk03.png\n"));
        w.button(QWizard::FinishButton)->click();
        // A wizard that refuses to finish stays open, so being hidden means that Finish was
        // accepted.
        finished = !w.isVisible();
    });
    ASSERT_TRUE(ran);
    ASSERT_TRUE(finished);

    // The button is a three-state animation, and the State Manager shows it.
    EXPECT_EQ(Number(kPropButtonType, button), 1);
    EXPECT_EQ(Number(kPropButtonStateCount, button), 3);
    EXPECT_EQ(Number(kPropButtonWidth, button), 40);
    EXPECT_EQ(Number(kPropButtonHeight, button), 30);
    for (int s = 1; s <= 3; ++s) {
        SCOPED_TRACE(s);
        // The sequence begins at state 1, so state s carries frame s, including the state that was
        // added as a copy.
        EXPECT_EQ(Bitmap(button, s), "walk0" + std::to_string(s) + ".png");
        EXPECT_EQ(Number(kPropBitmapJustification, button, s, 1), 5);  // center-middle
        // A single entry shows that the frame was not stacked on a bitmap the state already had.
        EXPECT_EQ(Number(kPropStateBitmapEntryCount, button, s), 1);
        EXPECT_EQ(Number(kPropStateFillType, button, s), 0);
    }
    const VARIANT border = Read(kPropButtonBorderStyle, button);
    EXPECT_EQ(border.vt() == VT_BSTR ? border.bstrVal() : "<none>", "");
    EXPECT_EQ(list->GetItemCount(), 3);
    const std::vector<std::string> undos = Undos();
    // Type, size, added state and pictures together must make a single step.
    ASSERT_EQ(undos.size(), depth + 1);
    // Searches the whole list, so the check does not depend on which end holds the newest step.
    EXPECT_NE(std::find(undos.begin(), undos.end(), "Animation Wizard"), undos.end());

    // One undo restores the old button.
    ASSERT_TRUE(frame->RunCommand(ID_EDIT_UNDO));
    EXPECT_EQ(Number(kPropButtonType, button), 0);
    EXPECT_EQ(Number(kPropButtonStateCount, button), 2);
    EXPECT_EQ(Number(kPropButtonWidth, button), width);
    EXPECT_EQ(Bitmap(button, 1), "<none>");
    // The list has to follow the undo as well, from three rows back to two.
    EXPECT_EQ(list->GetItemCount(), 2);
}

TEST_F(AnimationWizardTest, ACustomTintmaskSequenceFromSelectResourceRemovesTheStatesAfterIt)
{
    // No numbers in the names, so no sequence is offered, and heights of 10 and 12 make the frames
    // unequal.
    Import({{"a.png", 20, 10}, {"b.png", 20, 12}});
    const std::int32_t button = CreateButton();
    // Type 1 is the multi-state type, the one the first test ends with. It is set before states
    // are added.
    SetButton(button, kPropButtonType, VARIANT::I2(1));
    // A new button has two states, and two more make the four that the list must show.
    for (int i = 0; i < 2; ++i)
        Run(CQ8Command(CA_Create, CT_State, VARIANT::I4(kPropStateState), VARIANT(), panelId, pageId, button, 0, 0, 0,
                       0, 0, 0, 0, 0, 0));
    SelectButtons({button});
    ASSERT_EQ(list->GetItemCount(), 4);
    // Button 0 and state 0 address the page itself. Reading its size keeps the expected message
    // right for whatever page the fixture makes.
    VARIANT pageWidth;
    dm->GetProperty(kPropPageWidth, &pageWidth, panelId, pageId, 0, 0, -1, 0);
    VARIANT pageHeight;
    dm->GetProperty(kPropPageHeight, &pageHeight, panelId, pageId, 0, 0, -1, 0);

    // Opens the resource dialog on top of the wizard and picks the given rows, where row 0 is
    // a.png and row 1 is b.png. The frames join the sequence when the dialog is accepted.
    const auto choose = [&](CStateWizardSequencePage& page, std::vector<int> rows) {
        return WithModal<CResourceSelectionDlg>([&] { page.AddFrames(); }, [&](CResourceSelectionDlg& d) {
            // Images only, no "(None)", several at once.
            ASSERT_EQ(d.ResourceList()->GetItemCount(), 2);
            EXPECT_EQ(d.ResourceList()->GetRowText(0, 0), "a.png");
            EXPECT_EQ(d.Tabs(), nullptr);
            // Clears whatever the dialog may have selected beforehand, so that exactly the given
            // rows are added.
            d.ResourceList()->DeselectAllRows();
            for (int r : rows) d.ResourceList()->SelectRow(r, true);
            d.accept();
        });
    };

    bool finished = false;
    // This time the wizard is opened through the state list's own command instead of the menu.
    const bool ran = WithModal<CStateWizard>(
        [&] { list->OnCommand(CStateListCtrl::kCmdAnimationWizard); },
        [&](CStateWizard& w) {
            // Chooses the Tintmask animation, which changes what the later pages offer and where
            // the images are stored.
            Child<QRadioButton>(Page(w, "TypePage"), "Radio1276")->setChecked(true);
            w.next();

            auto& sequence = static_cast<CStateWizardSequencePage&>(Page(w, "SequencePage"));
            EXPECT_EQ(sequence.SequenceBox()->count(), 1);  // no numbered images: only "[custom]"
            // Cleared before each step that must be refused, so that a count of 1 means this
            // step's message alone.
            prompt.messages.clear();
            // The Next button is disabled for an empty sequence, but next() goes past the button,
            // so the page's own validation has to refuse.
            w.next();  // fewer than 2 frames: the error, and the page stays
            ASSERT_EQ(prompt.messages.size(), 1u);
            EXPECT_EQ(prompt.messages[0].text, "There must be at least 2 frames in the sequence.");
            // The style also carries the button bits; the mask leaves the icon to compare.
            EXPECT_EQ(prompt.messages[0].style & MB_ICONMASK, MB_ICONERROR);
            EXPECT_EQ(w.currentPage(), &sequence);

            ASSERT_TRUE(choose(sequence, {0, 1}));
            CSequenceListCtrl* frames = sequence.List();
            ASSERT_EQ(frames->GetItemCount(), 2);
            // isVisibleTo() asks whether the label would show with its page, whatever the state of
            // the window.
            EXPECT_TRUE(Child<QLabel>(sequence, "Text1312")->isVisibleTo(&sequence));  // 20 x 10 and 20 x 12
            // b moves before a; then b goes; the single frame offers Back only.
            frames->SelectOnlyAt(1);
            // Row 1 is the last of two. Button1279 moves a frame one place earlier and is enabled;
            // Button1280 has nothing to do there.
            EXPECT_TRUE(Child<QAbstractButton>(sequence, "Button1279")->isEnabled());
            EXPECT_FALSE(Child<QAbstractButton>(sequence, "Button1280")->isEnabled());
            Child<QAbstractButton>(sequence, "Button1279")->click();
            // The sequence data and the thumbnails are kept apart, so both are checked for the new
            // order b, a.
            EXPECT_EQ(sequence.Custom().frames[0]->fileName, "b.png");
            EXPECT_EQ(frames->GetThumbnail(0)->GetCaption(), "b.png");
            // Selects b explicitly, so that Button1278 removes it whichever row the move left
            // selected.
            frames->SelectOnlyAt(0);
            Child<QAbstractButton>(sequence, "Button1278")->click();
            ASSERT_EQ(frames->GetItemCount(), 1);
            // A single frame has no other to differ from, so the size warning goes.
            EXPECT_FALSE(Child<QLabel>(sequence, "Text1312")->isVisibleTo(&sequence));
            EXPECT_FALSE(w.button(QWizard::NextButton)->isEnabled());
            // Row 1 is b.png again. It is appended after a.png, which gives the order a, b and
            // meets the minimum of two.
            ASSERT_TRUE(choose(sequence, {1}));
            ASSERT_EQ(frames->GetItemCount(), 2);
            EXPECT_EQ(sequence.Custom().frames[1]->fileName, "b.png");
            w.next();

            QWizardPage& position = Page(w, "PositionPage");
            EXPECT_TRUE(Child<QRadioButton>(position, "Radio1306")->isEnabled());  // unequal sizes
            EXPECT_FALSE(Child<QComboBox>(position, "Combo1402")->isEnabled());   // Tintmask
            Child<QRadioButton>(position, "Radio1135")->setChecked(true);
            // One more than the page's width, the nearest value over the limit: a page 800 wide
            // would be tried with 801.
            Child<QLineEdit>(position, "Edit1307")->setText(QString::number(pageWidth.iVal() + 1));
            prompt.messages.clear();
            w.next();
            ASSERT_EQ(prompt.messages.size(), 1u);
            EXPECT_EQ(prompt.messages[0].text, "The button size cannot be larger than the page: " +
                                                   std::to_string(pageWidth.iVal()) + " x " +
                                                   std::to_string(pageHeight.iVal()) + ".");
            EXPECT_EQ(w.currentPage(), &position);
            // The size that holds both frames: width 20 and the greater height, 12.
            Child<QLineEdit>(position, "Edit1307")->setText("20");
            Child<QLineEdit>(position, "Edit1308")->setText("12");
            w.next();

            QWizardPage& assign = Page(w, "FramesPage");
            // Four states and two frames leave 4 - 2 = 2 over, so removal is offered and the field
            // for the state to duplicate is disabled.
            EXPECT_TRUE(Child<QRadioButton>(assign, "Radio1316")->isEnabled());
            EXPECT_FALSE(Child<QLineEdit>(assign, "Edit1320")->isEnabled());
            Child<QLineEdit>(assign, "Edit1319")->setText("9");
            prompt.messages.clear();
            w.next();
            ASSERT_EQ(prompt.messages.size(), 1u);
            // With four states the limit is 5, so a sequence may also begin directly after the
            // last state.
            EXPECT_EQ(prompt.messages[0].text, "The beginning state must be between 1 and 5.");
            EXPECT_EQ(w.currentPage(), &assign);
            // From state 1 the two frames take states 1 and 2, so the removal chosen next takes
            // states 3 and 4.
            Child<QLineEdit>(assign, "Edit1319")->setText("1");
            Child<QRadioButton>(assign, "Radio1316")->setChecked(true);
            w.next();

            QWizardPage& appearance = Page(w, "AppearancePage");
            EXPECT_FALSE(Child<QRadioButton>(appearance, "Radio1464")->isEnabled());
            // Tintmask leaves this option disabled.
            EXPECT_TRUE(Child<QRadioButton>(appearance, "Radio1467")->isChecked());
            // Back and forth keeps the choices.
            w.back();
            EXPECT_EQ(Child<QLineEdit>(Page(w, "FramesPage"), "Edit1319")->text(), "1");
            // Going back ended on the frames page, so it takes two steps to reach the finish page.
            w.next();
            w.next();

            const QString summary = Text(Page(w, "FinishPage"), "Edit1320");
            EXPECT_TRUE(summary.contains("    - There will be 2 states removed from the end\n"));
            EXPECT_TRUE(summary.contains("a 2 frame Tintmask image animation"));
            EXPECT_FALSE(summary.contains("'Transparent'"));
            w.button(QWizard::FinishButton)->click();
            finished = !w.isVisible();
        });
    ASSERT_TRUE(ran);
    ASSERT_TRUE(finished);
    EXPECT_EQ(Number(kPropButtonStateCount, button), 2);
    EXPECT_EQ(Number(kPropButtonWidth, button), 20);
    EXPECT_EQ(Number(kPropButtonHeight, button), 12);
    // A Tintmask frame is kept in the state's own image property, not in a bitmap entry as in the
    // first test.
    const VARIANT first = Read(kPropStateTintmaskImage, button, 1);
    const VARIANT second = Read(kPropStateTintmaskImage, button, 2);
    EXPECT_EQ(first.vt() == VT_BSTR ? first.bstrVal() : "", "a.png");
    EXPECT_EQ(second.vt() == VT_BSTR ? second.bstrVal() : "", "b.png");
    EXPECT_EQ(list->GetItemCount(), 2);
    ASSERT_TRUE(frame->RunCommand(ID_EDIT_UNDO));
    // The undo must also bring back the two states that were removed.
    EXPECT_EQ(Number(kPropButtonStateCount, button), 4);
    EXPECT_EQ(list->GetItemCount(), 4);
}

TEST_F(AnimationWizardTest, OnlyGeneralAndMultiStateButtonsGetTheWizard)
{
    const std::int32_t button = CreateButton();
    SetButton(button, kPropButtonType, VARIANT::I2(10));  // a list box
    SelectButtons({button});
    // Starts as true, so a query that leaves it untouched fails the check. The return value says
    // that the command is known, not that it is enabled.
    bool enabled = true;
    ASSERT_TRUE(list->QueryCommand(CStateListCtrl::kCmdAnimationWizard, &enabled));
    EXPECT_FALSE(enabled);

    // The disabled command cannot open the wizard, so it is built directly to reach its own check
    // of the button type.
    CResourceServices services;
    services.docManager = dm;
    services.prompt = &prompt;
    CStateWizard wizard(services, panelId, pageId, button, frame);
    prompt.messages.clear();
    // Nothing drives this dialog, so exec() must refuse before it waits for input; otherwise the
    // test would hang.
    EXPECT_EQ(wizard.exec(), QDialog::Rejected);
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text, CStateWizardData::kWrongTypeText);
    EXPECT_EQ(prompt.messages[0].style & MB_ICONMASK, MB_ICONWARNING);
    // A refused wizard leaves no command that could change the project.
    EXPECT_EQ(wizard.Command(), nullptr);
    // A button that is gone ends the wizard without a message.
    CStateWizard missing(services, panelId, pageId, button + 100, frame);
    prompt.messages.clear();
    EXPECT_EQ(missing.exec(), QDialog::Rejected);
    EXPECT_TRUE(prompt.messages.empty());
}

// F1 asks the main window for the current page's help, from the page's
// controls and from the wizard's own buttons alike; the wizard's pictures
// are its own.
TEST_F(AnimationWizardTest, HelpFollowsThePageAndEveryPageShowsThePicture)
{
    // The numbered pair gives the sequence page an entry to choose; with the empty custom sequence
    // the loop below could not get past it.
    Import({{"run1.png", 20, 20}, {"run2.png", 20, 20}});
    const std::int32_t button = CreateButton();
    SelectButtons({button});
    frame->UpdateCommandStates();
    QAction* command = frame->Command(ID_STATES_ANIMATION_WIZARD);
    ASSERT_TRUE(command != nullptr && command->isEnabled());

    // Records the help requests. Its number starts as 1 and must be 1 again after each of them.
    AppTest::RecordingHelpHost host(1);
    const bool ran = WithModal<CStateWizard>([&] { command->trigger(); }, [&](CStateWizard& w) {
        // Ids just outside the range on either side, -1 and one past the last page, get the
        // general help number.
        EXPECT_EQ(w.HelpIdOf(-1), CStateWizard::kOtherHelpId);
        EXPECT_EQ(w.HelpIdOf(CStateWizard::kFinish + 1), CStateWizard::kOtherHelpId);
        // Type, sequence, position, frames, appearance, finish.
        const std::uint32_t pageHelp[] = {10, 8, 11, 7, 6, 9};
        // The page id is also the index into pageHelp, so the ids must run from 0 in the table's
        // order. A new page needs its entry at the same place.
        for (int index = CStateWizard::kType; index <= CStateWizard::kFinish; ++index) {
            SCOPED_TRACE(index);
            // Stops here if the last next() was refused, since the checks below would then look at
            // the wrong page.
            ASSERT_EQ(w.currentId(), index);
            EXPECT_EQ(w.HelpIdOf(index), pageHelp[index]);
            EXPECT_FALSE(w.currentPage()->pixmap(QWizard::WatermarkPixmap).isNull());
            host.sent.clear();
            // Three key presses but two requests: F1 on a wizard button and F1 on the page count,
            // Shift+F1 does not.
            QTest::keyClick(w.button(QWizard::CancelButton), Qt::Key_F1);
            QTest::keyClick(w.currentPage(), Qt::Key_F1);
            QTest::keyClick(w.button(QWizard::CancelButton), Qt::Key_F1, Qt::ShiftModifier);
            const std::vector<std::pair<std::uint32_t, std::uint32_t>> twice{{57670u, pageHelp[index]},
                                                                             {57670u, pageHelp[index]}};
            EXPECT_EQ(host.sent, twice);
            EXPECT_EQ(host.id, 1u) << "the old help number is back";
            // This page needs a sequence before Next works, and its button pictures are checked on
            // the way.
            if (index == CStateWizard::kSequence) {
                auto* box = Child<QComboBox>(*w.currentPage(), "Combo1163");
                box->setCurrentIndex(1);
                emit box->activated(1);
                for (const char* name : {"Button1277", "Button1278", "Button1279", "Button1280"})
                    EXPECT_FALSE(Child<QAbstractButton>(*w.currentPage(), name)->icon().isNull()) << name;
                EXPECT_FALSE(Child<QLabel>(*w.currentPage(), "Icon1314")->pixmap().isNull());
            }
            if (index < CStateWizard::kFinish) w.next();
        }
        // Cancels, so the button stays as it was.
        w.reject();
    });
    EXPECT_TRUE(ran);
}

}  // namespace
