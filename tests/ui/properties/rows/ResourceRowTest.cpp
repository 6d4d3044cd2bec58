// The resource and positioning rows: the kind of resource offered by
// property id, dynamic images marked and shown, Space, Enter and the button
// opening the chooser on the current name, Delete clearing only where none
// is allowed; the plain list chooser; the positioning editor opened for the
// state of the row's category.
#include "RowsTestSupport.h"

#include "model/core/PropertyIds.h"
#include "support/panels/CBatchPanel.h"
#include "ui/properties/rows/CPositioningPropertyItem.h"
#include "ui/properties/rows/CResourceListDlg.h"
#include "ui/properties/rows/CResourcePropertyItem.h"

#include <QListWidget>

#include <gtest/gtest.h>

using namespace RowsTest;
using RavlinTestSupport::CBatchPanel;

namespace {

// A chooser that notes what it was asked and answers as told.
struct SAsked {
    int runs = 0;
    bool allowNone = false;
    // Starts at a value that matches neither kind used below, so a row that never calls
    // SetResourceType fails the check on the kind.
    int kind = -1;
    bool dynamicImages = false;
    std::string preselected;
    bool answer = true;
    std::string chosen;
};

// Writes into an SAsked owned by the test rather than into itself, because the factory hands each
// chooser out by unique_ptr and the test reads the notes after the row has finished with it.
class CRecordingSelection : public IResourceSelection {
public:
    explicit CRecordingSelection(SAsked& asked) : m_asked(asked) {}
    void SetAllowNone(bool allow) override { m_asked.allowNone = allow; }
    void SetResourceType(int kind, bool dynamicImages) override
    {
        m_asked.kind = kind;
        m_asked.dynamicImages = dynamicImages;
    }
    void AddSelectedName(const std::string& name, int) override { m_asked.preselected = name; }
    bool Run() override
    {
        ++m_asked.runs;
        return m_asked.answer;
    }
    // Only index 0 has a name; a row that asked for another index would get the empty string.
    std::string GetSelectedName(int index) const override { return index == 0 ? m_asked.chosen : std::string(); }

private:
    SAsked& m_asked;
};

// Installs the recording factory for one test. The factory holds a reference to the SAsked, so
// declare the scope after it: the scope then ends first and removes the factory while the
// reference is still valid.
class CSelectionScope {
public:
    explicit CSelectionScope(SAsked& asked)
    {
        SetResourceSelectionFactory(
            [&asked](std::int32_t, QWidget*) { return std::make_unique<CRecordingSelection>(asked); });
    }
    ~CSelectionScope() { SetResourceSelectionFactory(nullptr); }
};

}  // namespace

TEST(ResourceRow, OffersTheKindOfItsPropertyAndShowsDynamicImages)
{
    CBatchPanel project;
    CGridWindow w;
    SAsked asked;
    CSelectionScope scope(asked);
    // The leading byte 0x04 marks a dynamic image. The literal is split because a hex escape takes
    // in all hex digits that follow, and the C and a of Camera would be read as part of it.
    auto* tint = new CResourcePropertyItem("Tintmask", VARIANT::Bstr("\x04" "Camera"), project.panelId, false,
                                           kPropStateTintmaskImage, &project.Manager());
    auto* sound = new CResourcePropertyItem("Sound", VARIANT::Bstr("beep.wav"), project.panelId, false, kPropStateSound,
                                            &project.Manager());
    // Built without a value, which is why its step below expects an empty preselected name.
    auto* touch = new CResourcePropertyItem("Touch Map", project.panelId, true, kPropButtonTouchMap, &project.Manager());
    touch->SetAllowNone(false);
    for (CPropertyItemBase* r : std::vector<CPropertyItemBase*>{tint, sound, touch}) w.grid->InsertPropertyItem(r);
    w.Show();
    // The marker byte is replaced by a suffix in the shown text only; the value keeps it.
    EXPECT_EQ(tint->GetValueText(), "Camera (dynamic)");
    EXPECT_EQ(tint->GetValue().bstrVal(), "\x04" "Camera");
    EXPECT_EQ(tint->ResourceKind(), IResourceSelection::kImages);
    EXPECT_EQ(sound->ResourceKind(), IResourceSelection::kSounds);
    EXPECT_EQ(touch->ResourceKind(), IResourceSelection::kImages);

    struct Step {
        CResourcePropertyItem* row;
        Qt::Key key;
        int kind;
        bool allowNone;
        std::string preselected;
    };
    asked.chosen = "\x04" "Other";
    for (const Step& s : {Step{tint, Qt::Key_Space, 0, true, "\x04" "Camera"}, Step{sound, Qt::Key_Return, 1, true, "beep.wav"},
                          Step{touch, Qt::Key_Space, 0, false, ""}}) {
        SCOPED_TRACE(s.row->GetName());
        // A fresh record for each step, so runs counts this key press alone and nothing noted for
        // the previous row can satisfy the checks.
        asked = SAsked{0, false, -1, false, "", true, "chosen.png"};
        w.grid->SelectPropertyItem(s.row);
        w.grid->setFocus();
        Key(w.grid, s.key);
        EXPECT_EQ(asked.runs, 1);
        EXPECT_EQ(asked.kind, s.kind);
        EXPECT_EQ(asked.allowNone, s.allowNone);
        EXPECT_EQ(asked.preselected, s.preselected);
        // A sound row must pass false whatever the panel allows; an image row passes on what its
        // panel allows.
        EXPECT_EQ(asked.dynamicImages, s.kind == 0 && s.row->PanelAllowsDynamicImages());
        EXPECT_EQ(s.row->GetValue().bstrVal(), "chosen.png");
    }
    // Other characters and Cancel leave the row; the button opens it too.
    asked = SAsked{};
    // The chosen name is empty here, so a row that took the name in spite of Cancel would lose
    // chosen.png.
    asked.answer = false;
    // The touch row is still the selected one from the last step.
    Type(w.grid, QStringLiteral("x"));
    EXPECT_EQ(asked.runs, 0);
    touch->OnButtonClicked(kRowButtonId);
    EXPECT_EQ(asked.runs, 1);
    EXPECT_EQ(touch->GetValue().bstrVal(), "chosen.png");
    // Delete clears through the grid's hooks only where none is allowed.
    w.grid->calls.clear();
    Key(w.grid, Qt::Key_Delete);
    EXPECT_EQ(touch->GetValue().bstrVal(), "chosen.png");
    w.grid->SelectPropertyItem(sound);
    Key(w.grid, Qt::Key_Delete);
    EXPECT_EQ(sound->GetValue().bstrVal(), "");
    // The calls were cleared before the first Delete, so a count of one also shows that Delete on
    // the touch row never reached the hook.
    EXPECT_EQ(w.grid->Calls("OnValueChanging").size(), 1u);
    // A refused value leaves the row as it was.
    w.grid->allowChange = false;
    asked = SAsked{0, false, -1, false, "", true, "refused.wav"};
    w.grid->SelectPropertyItem(sound);
    Key(w.grid, Qt::Key_Space);
    EXPECT_EQ(sound->GetValue().bstrVal(), "");
    // Without a panel type to read, dynamic images are offered.
    CResourcePropertyItem loose("Tintmask", 0, false, kPropStateTintmaskImage, &project.Manager());
    EXPECT_TRUE(loose.PanelAllowsDynamicImages());
}

TEST(ResourceRow, ThePlainChooserListsTheNamesWithNoneFirst)
{
    CBatchPanel project;
    CResourceListDlg dialog(project.panelId, nullptr, &project.Manager());
    // All settings come before Fill, which builds the list and sets the current row from them.
    dialog.SetAllowNone(true);
    dialog.SetResourceType(IResourceSelection::kImages, true);
    dialog.AddSelectedName("\x04" "Camera", 0);
    dialog.Fill();
    // An assertion, since the front name and the list items are used next. The empty entry and the
    // added Camera make at least two.
    ASSERT_GE(dialog.Names().size(), 2u);
    EXPECT_EQ(dialog.Names().front(), "");
    EXPECT_EQ(dialog.List()->item(0)->text(), QStringLiteral("(none)"));
    // The preselected name is expected at the end of the list and as its current row.
    const int last = dialog.List()->count() - 1;
    EXPECT_EQ(dialog.List()->item(last)->text(), QStringLiteral("Camera (dynamic)"));
    EXPECT_EQ(dialog.List()->currentRow(), last);
    // Run blocks in a modal loop, so the choice must be scheduled beforehand.
    WhenModal(&dialog, [&](QWidget*) {
        dialog.List()->setCurrentRow(0);
        dialog.accept();
    });
    ASSERT_TRUE(dialog.Run());
    // A chosen none and an index past the selection both read as empty; only the true from Run
    // tells that the user accepted.
    EXPECT_EQ(dialog.GetSelectedName(0), "");
    EXPECT_EQ(dialog.GetSelectedName(1), "");
    CResourceListDlg strict(project.panelId, nullptr, &project.Manager());
    strict.SetAllowNone(false);
    strict.Fill();
    for (const std::string& name : strict.Names()) EXPECT_FALSE(name.empty());
}

TEST(PositioningRow, OpensTheEditorForTheStateOfItsCategory)
{
    CGridWindow w;
    std::vector<std::pair<std::int32_t, std::uint32_t>> opened;
    // The editor is one static function shared by the positioning rows. It captures the local
    // vector by reference, so it has to be taken out again before the test returns.
    CPositioningPropertyItem::SetPositioningEditor([&](QWidget* parent, std::int32_t state, std::uint32_t property) {
        EXPECT_NE(parent, nullptr);
        opened.emplace_back(state, property);
        return true;
    });
    // The second argument is the state that rows under the category pass to the editor: 0 for all
    // states, 3 for the third.
    auto* all = new CPropertyCategory("All States", 0);
    auto* third = new CPropertyCategory("State 3", 3);
    w.grid->InsertPropertyItem(all);
    w.grid->InsertPropertyItem(third);
    auto* x = new CPositioningPropertyItem("Text X Offset", VARIANT::I2(4), kPropStateTextXOffset);
    auto* y = new CPositioningPropertyItem("Text Y Offset", VARIANT::I2(-2), kPropStateTextYOffset);
    auto* loose = new CPositioningPropertyItem("Text X Offset", VARIANT::I2(0), kPropStateTextXOffset);
    w.grid->AddChildItem(all, x);
    w.grid->AddChildItem(third, y);
    // Put directly in the grid with no category above it, so it has to fall back to state 1.
    w.grid->InsertPropertyItem(loose);
    w.Show();
    EXPECT_TRUE(x->HasButton());
    EXPECT_EQ(x->GetValue().vt(), VT_I2);
    // The clicks run in the order x, y, loose, and the expected list below relies on that order.
    for (CPositioningPropertyItem* row : {x, y, loose}) row->OnButtonClicked(kRowButtonId);
    const std::vector<std::pair<std::int32_t, std::uint32_t>> want = {
        {0, kPropStateTextXOffset}, {3, kPropStateTextYOffset}, {1, kPropStateTextXOffset}};
    EXPECT_EQ(opened, want);
    EXPECT_EQ(x->GetValue().iVal(), 4);  // the row follows the hints, not the dialog
    CPositioningPropertyItem::SetPositioningEditor(nullptr);
    // With no editor installed the call reports failure instead of opening something.
    EXPECT_FALSE(x->OpenPositioningDialog());
}
