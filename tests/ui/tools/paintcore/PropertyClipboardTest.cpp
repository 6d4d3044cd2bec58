// The property clipboard over two open projects: the grabbed trees, the
// paint as one undo step, what is and is not painted, resources brought into
// the other project, and the report of refused values.
#include "PageViewFixture.h"
#include "model/command/Q8Command.h"
#include "model/core/CQ7DMPreferences.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"
#include "support/ImageFileFixtures.h"
#include "support/RecordingPrompt.h"
#include "ui/tools/paintcore/CPropertyClipboard.h"
#include "ui/tools/paintcore/CPropertyClipboardObserver.h"
#include "ui/viewctl/ViewHints.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace ViewTest;

namespace {

// Drives the property clipboard between two open projects: grab an object's properties as a tree,
// tick some of them, paint them onto targets, then read the targets back. The ticks are made
// straight on the clipboard's own tree, so the order is grab, tick, paint, and a new grab needs
// new ticks. The fixture holds the two projects, each with one page, and the helpers that read
// values from them. Images travel through the clipboard's paint folder, so several tests also look
// at files on disk. Undo is checked by taking back one step and comparing with the earlier values.
class CountingObserver : public CPropertyClipboardObserver {
public:
    void OnPropertyClipboardChanged(CQ7DataModelItem* tree, const CTargID& source) override
    {
        trees.push_back(tree);
        sources.push_back(source);
    }
    // The trees belong to the clipboard. The tests compare these pointers but do not follow them,
    // as a later grab may have replaced an earlier tree.
    std::vector<CQ7DataModelItem*> trees;
    std::vector<CTargID> sources;
};

// Direct children only, in tree order; the properties inside a state item are not included.
std::vector<std::int32_t> ChildIds(const CQ7DataModelItem& item)
{
    std::vector<std::int32_t> ids;
    for (std::int32_t i = 0; i < item.ChildCount(); ++i) ids.push_back(item.ChildAt(i)->PropertyId());
    return ids;
}

std::int32_t Count(const std::vector<std::int32_t>& ids, std::int32_t id)
{
    return static_cast<std::int32_t>(std::count(ids.begin(), ids.end(), id));
}

// Ticks the items of that id under the item, states included.
void Tick(CQ7DataModelItem& item, std::int32_t id, bool on = true)
{
    for (std::int32_t i = 0; i < item.ChildCount(); ++i) {
        CQ7DataModelItem* child = item.ChildAt(i);
        // The tick lives in the item's second value, so the grabbed value itself stays as it was.
        if (child->PropertyId() == id) child->SetSecondValue(VARIANT::Bool(on));
        // A page tree has the page item below its root, and states sit below the page or button.
        // Without this descent a state property such as the fill colour would never be found.
        if (child->PropertyId() == kPropStateState || child->PropertyId() == kPropPagePage) Tick(*child, id, on);
    }
}

// A file that cannot be opened reads as an empty string, so a test comparing two files should
// first make sure that one of them is not empty.
std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class PropertyClipboardTest : public PageViewFixture {
protected:
    // The first project is mostly the one grabbed from and the second the one painted on. The page
    // names differ on purpose for the tests: "Main" is still free in the second project when a
    // page name is painted there.
    void SetUp() override
    {
        first = CreatePanel();
        firstPage = CreatePage(first, "Main");
        second = CreatePanel();
        secondPage = CreatePage(second, "Lounge");
    }
    // The size of 40 x 20 is relied on later, where a height that was not ticked must still be 20.
    std::int32_t Button(std::int32_t panel, std::int32_t page)
    {
        const std::int32_t id = CreateButton(panel, page);
        Place(panel, page, id, 10, 10, 40, 20);
        return id;
    }
    // State 0 reads a property of the button itself, and button 0 one of the page. The result code
    // is dropped; Text and Short show a value of the wrong type by what they return.
    VARIANT Read(std::int32_t panel, std::int32_t page, std::int32_t button, std::int32_t state, std::int32_t id)
    {
        VARIANT v;
        manager.GetProperty(id, &v, panel, page, button, state, -1, 0);
        return v;
    }
    std::string Text(std::int32_t panel, std::int32_t page, std::int32_t button, std::int32_t state, std::int32_t id)
    {
        const VARIANT v = Read(panel, page, button, state, id);
        // A value that is not a string comes back as its type number in angle brackets, so a
        // failed comparison shows what was there instead.
        return v.vt() == VT_BSTR ? v.bstrVal() : "<" + std::to_string(v.vt()) + ">";
    }
    // A page's or popup page's own value, as the page writes it.
    std::string PageText(std::int32_t panel, std::int32_t page, std::int32_t id)
    {
        CQ7DataModelItem root(kPropPanelPanel);
        if (manager.WriteObjectData(&root, panel, page, 0, 0) != S_OK || root.ChildCount() == 0) return "<none>";
        const CQ7DataModelItem* item = root.ChildAt(0)->FindChild(id);
        return item && item->Value().vt() == VT_BSTR ? item->Value().bstrVal() : "<none>";
    }
    std::int16_t Short(std::int32_t panel, std::int32_t page, std::int32_t button, std::int32_t id)
    {
        const VARIANT v = Read(panel, page, button, 0, id);
        // -1 stands for a value that is not a 16-bit integer; the positions and sizes expected in
        // these tests are all positive.
        return v.vt() == VT_I2 ? v.iVal() : -1;
    }
    // The undo request names just the project, so it takes back that project's last step whatever
    // page it was on.
    HRESULT Undo(std::int32_t panel) { return vc.ProcessRequest(VC_HINT_UNDO_LAST_COMMAND, {CTargID(panel, 0, 0)}, 1, 0); }
    // This is the clipboard's live tree, not a copy: what is ticked on it is what the next paint
    // uses. Fetch it again after a grab.
    CQ7DataModelItem* Tree()
    {
        CQ7DataModelItem* tree = nullptr;
        clipboard.GetGrabbed(&tree, nullptr);
        return tree;
    }
    std::string ResourceFolder(std::int32_t panel)
    {
        return Text(panel, 0, 0, 0, kPropMapResourceLocation);
    }
    // An image imported into the project under its file's name.
    void ImportPng(std::int32_t panel, const std::string& name, std::uint8_t shade)
    {
        const std::string path = scratch.File(name);
        // Both projects import through the same scratch path, so the file left by an earlier
        // import of that name is removed before the new one is written.
        std::filesystem::remove(path);
        // 4 x 4 pixels of 3 bytes make the 48 bytes, all of one shade. Two images with different
        // shades thus share their dimensions and differ in content.
        ASSERT_TRUE(ImageFileFixtures::WritePng(path, 4, 4, 3, std::vector<std::uint8_t>(48, shade)));
        std::unique_ptr<CQ8Command> import;
        ASSERT_EQ(manager.CreateImportCommand({path}, CT_Image, VARIANT_FALSE, &import, panel), S_OK);
        ASSERT_EQ(vc.ProcessCommand(import.get(), 2), S_OK);
    }

    RavlinTestSupport::RecordingPrompt prompt;
    RavlinTestSupport::ScopedTempFolder scratch;
    // The clipboard holds pointers to members of the base fixture, which are destroyed after it.
    // Being declared last of the objects here, it also goes before the prompt and the scratch
    // folder.
    CPropertyClipboard clipboard{&manager, &vc};
    std::int32_t first = 0, firstPage = 0, second = 0, secondPage = 0;
};

}  // namespace

TEST_F(PropertyClipboardTest, GrabBuildsThePageAndButtonTreesAndTellsObservers)
{
    CountingObserver observer;
    clipboard.Attach(&observer);
    clipboard.Attach(&observer);  // attached once
    // With nothing grabbed yet the answer is S_FALSE; go by this result code rather than by the
    // name.
    EXPECT_EQ(clipboard.IsEmpty(), S_FALSE);
    // A grab needs both a project and a page. A refused one must leave the observers untold.
    EXPECT_EQ(clipboard.Grab(CTargID(first, 0, 0)), E_INVALIDARG);
    EXPECT_EQ(clipboard.Grab(CTargID(0, firstPage, 0)), E_INVALIDARG);
    EXPECT_TRUE(observer.trees.empty());

    ASSERT_EQ(clipboard.Grab(CTargID(first, firstPage, 0)), S_OK);
    CQ7DataModelItem* page = Tree();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->PropertyId(), kPropPanelPanel);
    ASSERT_GE(page->ChildCount(), 1);
    const CQ7DataModelItem* pageItem = page->ChildAt(0);
    EXPECT_EQ(pageItem->PropertyId(), kPropPagePage);
    const std::vector<std::int32_t> pageIds = ChildIds(*pageItem);
    EXPECT_EQ(Count(pageIds, kPropStateState), 1);
    // The page's state item comes after all its own properties.
    EXPECT_EQ(pageIds.back(), kPropStateState);
    EXPECT_EQ(Count(pageIds, kPropPageName), 1);

    const std::int32_t button = Button(first, firstPage);
    // Type 1 is the multi-state general button; it is set before the count is raised to 4.
    Set(CT_Button, first, firstPage, button, kPropButtonType, VARIANT::I2(1));
    Set(CT_Button, first, firstPage, button, kPropButtonStateCount, VARIANT::I2(4));
    ASSERT_EQ(clipboard.Grab(CTargID(first, firstPage, button)), S_OK);
    CQ7DataModelItem* buttonTree = Tree();
    EXPECT_EQ(buttonTree->PropertyId(), kPropButtonButton);
    const std::vector<std::int32_t> buttonIds = ChildIds(*buttonTree);
    EXPECT_EQ(Count(buttonIds, kPropStateState), 4);
    for (std::int32_t i = 0; i < buttonTree->ChildCount(); ++i)
        EXPECT_EQ(buttonTree->ChildAt(i)->SecondValue().vt(), VT_EMPTY);  // nothing ticked when grabbed

    // Two successful grabs, one call each: the second Attach added nothing and the refused grabs
    // told nobody.
    ASSERT_EQ(observer.trees.size(), 2u);
    EXPECT_EQ(observer.trees.back(), buttonTree);
    EXPECT_EQ(observer.sources.back().ButtonID(), button);
    CTargID source;
    CQ7DataModelItem* out = nullptr;
    // The tree pointer is required, while the source may be null, as in Tree().
    EXPECT_EQ(clipboard.GetGrabbed(nullptr, &source), E_INVALIDARG);
    EXPECT_EQ(clipboard.GetGrabbed(&out, &source), S_OK);
    EXPECT_EQ(source.PanelID(), first);
    // The observer is a local of this test and the clipboard outlives it, so it must be detached
    // before the test ends.
    clipboard.Detach(&observer);
    clipboard.Detach(&observer);  // not attached: nothing changes
}

TEST_F(PropertyClipboardTest, NothingGrabbedOrNoTargetsPaintsNothing)
{
    // S_FALSE is a success code: having nothing to do is told apart from a paint that ran, but it
    // is not an error.
    EXPECT_EQ(clipboard.Paint({CTargID(second, secondPage, 0)}), S_FALSE);
    ASSERT_EQ(clipboard.Grab(CTargID(first, firstPage, 0)), S_OK);
    EXPECT_EQ(clipboard.Paint({}), S_FALSE);
}

// A button of one project painted onto a button of another: the ticked
// properties are set (a state property in every state that is ticked), the
// others are not, and one undo takes the whole paint back.
TEST_F(PropertyClipboardTest, PaintSetsOnlyTickedPropertiesAcrossProjectsInOneUndoStep)
{
    const std::int32_t source = Button(first, firstPage);
    Set(CT_Button, first, firstPage, source, kPropButtonStateCount, VARIANT::I2(2));
    Set(CT_Button, first, firstPage, source, kPropButtonName, VARIANT::Bstr("Volume"));
    Set(CT_Button, first, firstPage, source, kPropButtonDescription, VARIANT::Bstr("Loud"));
    Set(CT_State, first, firstPage, source, kPropStateFillColor, VARIANT::Bstr("#11223344"), 1);
    Set(CT_State, first, firstPage, source, kPropStateFillColor, VARIANT::Bstr("#55667788"), 2);
    // The text and the name are set on the source but never ticked, to show that a grabbed value
    // alone is not enough to be painted.
    Set(CT_State, first, firstPage, source, kPropStateText, VARIANT::Bstr("Up"), 1);
    const std::int32_t target = Button(second, secondPage);
    Set(CT_Button, second, secondPage, target, kPropButtonStateCount, VARIANT::I2(2));
    // The old values are read before the paint, to be compared after it and again after the undo.
    const std::string oldFill1 = Text(second, secondPage, target, 1, kPropStateFillColor);
    const std::string oldFill2 = Text(second, secondPage, target, 2, kPropStateFillColor);
    const std::string oldName = Text(second, secondPage, target, 0, kPropButtonName);

    ASSERT_EQ(clipboard.Grab(CTargID(first, firstPage, source)), S_OK);
    // One call ticks the fill colour in both states, since Tick goes down into the state items.
    Tick(*Tree(), kPropStateFillColor);
    Tick(*Tree(), kPropButtonDescription);
    ASSERT_EQ(clipboard.PaintTarget(CTargID(second, secondPage, target)), S_OK);
    EXPECT_EQ(Text(second, secondPage, target, 1, kPropStateFillColor), "#11223344");
    EXPECT_EQ(Text(second, secondPage, target, 2, kPropStateFillColor), "#55667788");
    EXPECT_EQ(Text(second, secondPage, target, 0, kPropButtonDescription), "Loud");
    EXPECT_EQ(Text(second, secondPage, target, 0, kPropButtonName), oldName);
    EXPECT_NE(Text(second, secondPage, target, 1, kPropStateText), "Up");
    EXPECT_TRUE(clipboard.LastReport().empty()) << clipboard.LastReport();

    // A single undo must bring back three values: the fill colour of two states and the button's
    // description.
    ASSERT_EQ(Undo(second), S_OK);
    EXPECT_EQ(Text(second, secondPage, target, 1, kPropStateFillColor), oldFill1);
    EXPECT_EQ(Text(second, secondPage, target, 2, kPropStateFillColor), oldFill2);
    EXPECT_EQ(Text(second, secondPage, target, 0, kPropButtonDescription), "");
    // The grab survives the paint and paints again.
    ASSERT_EQ(clipboard.PaintTarget(CTargID(second, secondPage, target)), S_OK);
    // Nothing was ticked again, so the ticks outlast a paint and its undo as well.
    EXPECT_EQ(Text(second, secondPage, target, 2, kPropStateFillColor), "#55667788");
}

TEST_F(PropertyClipboardTest, StateNumberingIsKeptAndExtraStatesAreLeft)
{
    // The source has four states and the target two. Each source colour ends in its state's
    // number, so a painted value shows which state it came from.
    const std::int32_t source = Button(first, firstPage);
    Set(CT_Button, first, firstPage, source, kPropButtonType, VARIANT::I2(1));
    Set(CT_Button, first, firstPage, source, kPropButtonStateCount, VARIANT::I2(4));
    for (std::int32_t n = 1; n <= 4; ++n)
        Set(CT_State, first, firstPage, source, kPropStateFillColor, VARIANT::Bstr("#0000000" + std::to_string(n)), n);
    const std::int32_t target = Button(second, secondPage);
    Set(CT_Button, second, secondPage, target, kPropButtonStateCount, VARIANT::I2(2));
    ASSERT_EQ(clipboard.Grab(CTargID(first, firstPage, source)), S_OK);
    // Only state 2's mark is set: state 1 still travels with its number.
    CQ7DataModelItem* tree = Tree();
    int state = 0;
    for (std::int32_t i = 0; i < tree->ChildCount(); ++i) {
        CQ7DataModelItem* child = tree->ChildAt(i);
        // The counter goes up for state items only, because the property test comes first in the
        // condition; other children do not disturb the numbering.
        if (child->PropertyId() == kPropStateState && ++state == 2)
            child->FindChild(kPropStateFillColor)->SetSecondValue(VARIANT::Bool(true));
    }
    const std::string oldFill1 = Text(second, secondPage, target, 1, kPropStateFillColor);
    ASSERT_EQ(clipboard.PaintTarget(CTargID(second, secondPage, target)), S_OK);
    EXPECT_EQ(Text(second, secondPage, target, 1, kPropStateFillColor), oldFill1);
    // The value must be state 2's own. If the ticked states were renumbered from 1, this colour
    // would land in state 1.
    EXPECT_EQ(Text(second, secondPage, target, 2, kPropStateFillColor), "#00000002");
    // The source's count of 4 was not ticked, so the target keeps its two states.
    EXPECT_EQ(Short(second, secondPage, target, kPropButtonStateCount), 2);
}

// A button's Left, Top, Width and Height land on the page's, and back.
TEST_F(PropertyClipboardTest, PageAndButtonCounterpartsMapOntoEachOther)
{
    const std::int32_t button = Button(first, firstPage);
    Place(first, firstPage, button, 30, 40, 50, 60);
    const std::int32_t popup = CreatePopupPage(second, "Pop");
    ASSERT_EQ(clipboard.Grab(CTargID(first, firstPage, button)), S_OK);
    for (std::int32_t id : {kPropButtonLeft, kPropButtonTop, kPropButtonWidth, kPropButtonHeight}) Tick(*Tree(), id);
    ASSERT_EQ(clipboard.PaintTarget(CTargID(second, popup, 0)), S_OK);
    // Button properties were ticked, but the target is a page, so the values must arrive under the
    // page's own property ids.
    EXPECT_EQ(Short(second, popup, 0, kPropPageLeft), 30);
    EXPECT_EQ(Short(second, popup, 0, kPropPageTop), 40);
    EXPECT_EQ(Short(second, popup, 0, kPropPageWidth), 50);
    EXPECT_EQ(Short(second, popup, 0, kPropPageHeight), 60);

    // The way back: the popup page now has the painted width of 50, which must reach the button's
    // width.
    ASSERT_EQ(clipboard.Grab(CTargID(second, popup, 0)), S_OK);
    Tick(*Tree(), kPropPageWidth);
    const std::int32_t other = Button(first, firstPage);
    ASSERT_EQ(clipboard.PaintTarget(CTargID(first, firstPage, other)), S_OK);
    EXPECT_EQ(Short(first, firstPage, other, kPropButtonWidth), 50);
    EXPECT_EQ(Short(first, firstPage, other, kPropButtonHeight), 20);  // not ticked
}

// Several targets of two holders and two kinds: one paint command per group,
// still one undo step.
TEST_F(PropertyClipboardTest, TargetsOfSeveralHoldersAndKindsPaintAsOneStep)
{
    const std::int32_t source = Button(first, firstPage);
    Set(CT_Button, first, firstPage, source, kPropButtonDescription, VARIANT::Bstr("Shared"));
    const std::int32_t a = Button(second, secondPage), b = Button(second, secondPage);
    const std::int32_t popup = CreatePopupPage(second, "Pop");
    const std::int32_t c = Button(second, popup);
    ASSERT_EQ(clipboard.Grab(CTargID(first, firstPage, source)), S_OK);
    Tick(*Tree(), kPropButtonDescription);
    // The targets are mixed on purpose: a and b share a page but are parted by the page itself and
    // by a button on the popup page. Grouping must not depend on neighbours in the list.
    ASSERT_EQ(clipboard.Paint({CTargID(second, secondPage, a), CTargID(second, secondPage, 0),
                               CTargID(second, popup, c), CTargID(second, secondPage, b)}),
              S_OK);
    EXPECT_EQ(Text(second, secondPage, a, 0, kPropButtonDescription), "Shared");
    EXPECT_EQ(Text(second, secondPage, b, 0, kPropButtonDescription), "Shared");
    EXPECT_EQ(Text(second, popup, c, 0, kPropButtonDescription), "Shared");
    // The button's description lands on its counterpart on the page.
    EXPECT_EQ(PageText(second, secondPage, kPropPageDescription), "Shared");
    // One undo must clear all four targets, across both holders and both kinds.
    ASSERT_EQ(Undo(second), S_OK);
    for (std::int32_t button : {a, b}) EXPECT_EQ(Text(second, secondPage, button, 0, kPropButtonDescription), "");
    EXPECT_EQ(Text(second, popup, c, 0, kPropButtonDescription), "");
    EXPECT_EQ(PageText(second, secondPage, kPropPageDescription), "");
}

// A refused value is listed once per target; the rest is painted.
TEST_F(PropertyClipboardTest, RefusedValuesAreReportedAndTheRestIsPainted)
{
    const std::int32_t other = CreatePage(second, "Kitchen");
    Set(CT_Page, first, firstPage, 0, kPropPageDescription, VARIANT::Bstr("Ground floor"));
    ASSERT_EQ(clipboard.Grab(CTargID(first, firstPage, 0)), S_OK);
    // "Main" is free on the first target and taken by then on the second.
    Tick(*Tree(), kPropPageName);
    Tick(*Tree(), kPropPageDescription);
    // Earlier messages are cleared so that the count below covers this paint alone.
    prompt.messages.clear();
    // The paint succeeds although one name is refused; the refusal is told through the report and
    // the prompt.
    ASSERT_EQ(clipboard.Paint({CTargID(second, secondPage, 0), CTargID(second, other, 0)}), S_OK);
    EXPECT_EQ(PageText(second, secondPage, kPropPageDescription), "Ground floor");
    EXPECT_EQ(PageText(second, other, kPropPageDescription), "Ground floor");
    const std::string report = clipboard.LastReport();
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // report begins with the heading.
    EXPECT_EQ(report.rfind(CPropertyClipboard::kReportHeading, 0), 0u) << report;
    // With several targets a line names the target first, then the refused property.
    EXPECT_NE(report.find("\n    Kitchen: Name"), std::string::npos) << report;
    // One warning for the whole paint.
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].style, MB_ICONWARNING);

    // One target: the property name alone.
    const std::int32_t third = CreatePage(second, "Hall");
    // The ticks are still set, and "Main" is in use since the paint before, so the name is refused
    // again on this page.
    ASSERT_EQ(clipboard.PaintTarget(CTargID(second, third, 0)), S_OK);
    EXPECT_NE(clipboard.LastReport().find("\n        Name"), std::string::npos) << clipboard.LastReport();
}

// A different image of the same name and size in the target project is never
// overwritten: the grabbed one comes in under a new name and the painted
// reference follows it. An identical file is used as it is.
TEST_F(PropertyClipboardTest, ImagesComeAlongWithoutOverwritingADifferentOneOfTheSameName)
{
    ImportPng(first, "logo.png", 10);
    ImportPng(second, "logo.png", 200);  // same size, other pixels
    ImportPng(first, "same.png", 77);
    ImportPng(second, "same.png", 77);
    const std::string targetLogo = ResourceFolder(second) + "/logo.png";
    const std::string before = FileText(targetLogo);
    // Without this check a wrong path would read as empty both times and the comparison after the
    // paint would pass.
    ASSERT_FALSE(before.empty());

    const std::int32_t source = Button(first, firstPage);
    Set(CT_State, first, firstPage, source, kPropStateTintmaskImage, VARIANT::Bstr("logo.png"), 1);
    const std::int32_t target = Button(second, secondPage);
    ASSERT_EQ(clipboard.Grab(CTargID(first, firstPage, source)), S_OK);
    // The paint folder holds a private copy.
    const std::string copy = clipboard.PaintFolder() + "/logo.png";
    struct stat info {};
    ASSERT_EQ(::stat(copy.c_str(), &info), 0);
    // The mask covers the rights of group and others: mode 0600 gives 0 here, while 0644 would
    // leave 044.
    EXPECT_EQ(info.st_mode & 077, 0u);
    Tick(*Tree(), kPropStateTintmaskImage);
    ASSERT_EQ(clipboard.PaintTarget(CTargID(second, secondPage, target)), S_OK);
    EXPECT_EQ(FileText(targetLogo), before);
    const std::string painted = Text(second, secondPage, target, 1, kPropStateTintmaskImage);
    EXPECT_NE(painted, "logo.png");
    // The new name must lead to the grabbed image's bytes, not to those of the image that already
    // had the name.
    EXPECT_EQ(FileText(ResourceFolder(second) + "/" + painted), FileText(ResourceFolder(first) + "/logo.png"));

    Set(CT_State, first, firstPage, source, kPropStateTintmaskImage, VARIANT::Bstr("same.png"), 1);
    // The tree holds the values as they were when grabbed, so the changed image name needs a new
    // grab, and the new tree starts without ticks.
    ASSERT_EQ(clipboard.Grab(CTargID(first, firstPage, source)), S_OK);
    Tick(*Tree(), kPropStateTintmaskImage);
    const auto entries = [&] {
        return std::distance(std::filesystem::directory_iterator(ResourceFolder(second)),
                             std::filesystem::directory_iterator());
    };
    // Counted after the first paint has added its renamed logo, so any further entry would come
    // from the second paint.
    const auto count = entries();
    ASSERT_EQ(clipboard.PaintTarget(CTargID(second, secondPage, target)), S_OK);
    EXPECT_EQ(Text(second, secondPage, target, 1, kPropStateTintmaskImage), "same.png");
    EXPECT_EQ(entries(), count);
}

// The paint folder is emptied at each grab, and a planted link inside it is
// removed as a link without touching what it points to.
TEST_F(PropertyClipboardTest, EmptyingThePaintFolderRemovesLinksAsLinks)
{
    // The paint folder already exists before the first grab, which lets the test put things into
    // it.
    const std::string folder = clipboard.PaintFolder();
    ASSERT_FALSE(folder.empty());
    const std::string outside = scratch.File("keep.txt");
    std::ofstream(outside) << "keep";
    // The link points to the scratch folder that holds keep.txt. A delete that followed the link
    // would take that file with it.
    std::filesystem::create_symlink(scratch.Path(), folder + "/link");
    std::ofstream(folder + "/stale.png") << "x";
    ASSERT_EQ(clipboard.Grab(CTargID(first, firstPage, 0)), S_OK);
    // symlink_status looks at the link itself. A plain exists would follow it, and would also
    // report false for a link left behind with its target gone.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(folder + "/link")));
    EXPECT_FALSE(std::filesystem::exists(folder + "/stale.png"));
    EXPECT_EQ(FileText(outside), "keep");
}

// The project grabbed in is closed before the paint: the values and the
// image still come from the grab and its paint folder.
TEST_F(PropertyClipboardTest, PaintWorksAfterTheGrabbedProjectIsClosed)
{
    ImportPng(first, "logo.png", 10);
    const std::int32_t source = Button(first, firstPage);
    Set(CT_State, first, firstPage, source, kPropStateTintmaskImage, VARIANT::Bstr("logo.png"), 1);
    Set(CT_Button, first, firstPage, source, kPropButtonDescription, VARIANT::Bstr("Kept"));
    ASSERT_EQ(clipboard.Grab(CTargID(first, firstPage, source)), S_OK);
    Tick(*Tree(), kPropStateTintmaskImage);
    Tick(*Tree(), kPropButtonDescription);
    // The close comes after the grab and the ticks, so from here on the paint has no open source
    // project to read from.
    auto close = PanelTest::MakeCommand(CT_Panel, CA_Close, first);
    close->SetUndoable(VARIANT_FALSE);
    ASSERT_EQ(vc.ProcessCommand(close.get(), 2), S_OK);

    const std::int32_t target = Button(second, secondPage);
    ASSERT_EQ(clipboard.PaintTarget(CTargID(second, secondPage, target)), S_OK);
    EXPECT_EQ(Text(second, secondPage, target, 0, kPropButtonDescription), "Kept");
    // The second project has no image of this name, so it keeps its name, unlike in the test with
    // two different logos.
    EXPECT_EQ(Text(second, secondPage, target, 1, kPropStateTintmaskImage), "logo.png");
    // The reference alone is not enough; the file must have been brought into the target's
    // resource folder too.
    EXPECT_TRUE(std::filesystem::exists(ResourceFolder(second) + "/logo.png"));
}
