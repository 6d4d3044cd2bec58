// The find-and-replace engine over a real project in memory: the match and
// replace rules per object, the walk over the three scopes, and a replace
// as one undo step.
#include "PageViewFixture.h"
#include "model/actions/ActionIds.h"
#include "model/actions/CQ8Action.h"
#include "model/actions/CQ8ActionList.h"
#include "model/actions/Q8EventTable.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"
#include "ui/tools/searchcore/CSearchEngine.h"
#include "ui/tools/searchcore/SearchValueCompare.h"
#include "ui/viewctl/ViewHints.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace ViewTest;

namespace {

// A criteria or replace-value tree: root "[collection]", one child per entry.
std::unique_ptr<CQ7DataModelItem> Tree(const std::vector<std::pair<std::int32_t, VARIANT>>& entries)
{
    auto root = std::make_unique<CQ7DataModelItem>(kPropCollection);
    for (const auto& [id, value] : entries) {
        // The value keeps its own type (no coercion to the property's).
        auto* child = new CQ7DataModelItem(id);
        // The entries are const inside the loop, so a copy of the value is made and the child
        // takes that copy.
        child->TakeValue(VARIANT(value));
        // The child goes in as a raw pointer and is not deleted here; the caller keeps hold of the
        // root alone.
        root->AddChild(child);
    }
    return root;
}

// Gives each test a fresh panel with one page, Main, and an engine of its own, since gtest builds
// a new fixture object per test. Search position, criteria and scope therefore never carry over
// from one test to the next. The engine gets pointers to the same manager and view objects the
// helpers use, so what Set writes is what the engine reads.
class SearchEngineTest : public PageViewFixture {
protected:
    void SetUp() override
    {
        panelId = CreatePanel();
        pageId = CreatePage(panelId, "Main");
    }
    // Makes a 20 x 20 button and returns its id. A page id of 0 stands for the page made in SetUp,
    // so 0 must not be passed as a real page.
    std::int32_t Button(std::int16_t left, std::int16_t top, std::int32_t onPage = 0)
    {
        const std::int32_t page = onPage ? onPage : pageId;
        const std::int32_t id = CreateButton(panelId, page);
        Place(panelId, page, id, left, top, 20, 20);
        return id;
    }
    // Writes a text property of one state on the fixture's page. States count from 1; state 0
    // addresses the button itself, as Read and Text use it.
    void SetState(std::int32_t button, std::int32_t state, std::int32_t propertyId, const std::string& text)
    {
        Set(CT_State, panelId, pageId, button, propertyId, VARIANT::Bstr(text), state);
    }
    // The result of GetProperty is not looked at, so a failed read shows only in what v holds
    // afterwards. Tests that depend on the value check its type or emptiness first.
    VARIANT Read(std::int32_t propertyId, std::int32_t button, std::int32_t state = 0, std::int32_t page = 0)
    {
        VARIANT v;
        manager.GetProperty(propertyId, &v, panelId, page ? page : pageId, button, state, -1, 0);
        return v;
    }
    // A value that is not text comes back as its type number in angle brackets, for instance "<3>"
    // for VT_I4. A comparison then fails with a readable hint, and bstrVal is not read from a
    // value of another type.
    std::string Text(std::int32_t propertyId, std::int32_t button, std::int32_t state)
    {
        const VARIANT v = Read(propertyId, button, state);
        return v.vt() == VT_BSTR ? v.bstrVal() : "<" + std::to_string(v.vt()) + ">";
    }
    // Judges one target straight from the model; neither a scope nor an open view has to be set up
    // for it.
    HRESULT Test(CTargID target, const CQ7DataModelItem* criteria) { return engine.TestTarget(target, criteria); }
    // The target names the panel alone, with page and button 0, because the last command is taken
    // back for the panel as a whole.
    HRESULT Undo() { return vc.ProcessRequest(VC_HINT_UNDO_LAST_COMMAND, {CTargID(panelId, 0, 0)}, 1, 0); }
    // Plays the part of the user, or of the find window, selecting an object. FindNext and
    // ReplaceCurrent compare their last match with the selection, so the tests call this after
    // each match they want to count as accepted.
    void Select(const CTargID& target) { vc.ProcessRequest(VC_HINT_CHANGE_SELECTIONS, {target}, 0, 0); }

    // The base class part is built before this member, so the three addresses point at objects
    // that already exist.
    CSearchEngine engine{&manager, &vc, &pvc};
    std::int32_t panelId = 0;
    std::int32_t pageId = 0;
};

}  // namespace

TEST(SearchValuesTest, EqualNeedsEqualTypesAndCompares)
{
    struct Case {
        const char* what;
        VARIANT a, b;
        bool equal;
    };
    const Case cases[] = {
        {"both null", VARIANT::Null(), VARIANT::Null(), true},
        {"null and an empty text", VARIANT::Null(), VARIANT::Bstr(""), false},
        {"same number, other type", VARIANT::I2(10), VARIANT::I4(10), false},
        {"same 16-bit number", VARIANT::I2(10), VARIANT::I2(10), true},
        {"unsigned numbers by value", VARIANT::UI4(4000000000u), VARIANT::UI4(4000000000u), true},
        {"unsigned numbers differ", VARIANT::UI8(1), VARIANT::UI8(2), false},
        {"text and a number that prints alike", VARIANT::Bstr("10"), VARIANT::I2(10), false},
        {"letter case", VARIANT::Bstr("Red"), VARIANT::Bstr("red"), false},
        {"whole text", VARIANT::Bstr("Red"), VARIANT::Bstr("Red "), false},
        {"control characters count", VARIANT::Bstr("a\x01b"), VARIANT::Bstr("ab"), false},
        {"bytes above 127", VARIANT::Bstr("caf\xe9"), VARIANT::Bstr("caf\xe9"), true},
        {"booleans", VARIANT::Bool(true), VARIANT::Bool(true), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SearchValues::Equal(c.a, c.b), c.equal);
        // Differ has to be the exact opposite in each row, also for two nulls and for values of
        // unlike type, so neither function can change its rule without the other.
        EXPECT_EQ(SearchValues::Differ(c.a, c.b), !c.equal);
    }
}

// A root without children holds no criterion that could fail, so the page, the popup page and the
// button all pass. Button id 0 makes the target the page itself.
TEST_F(SearchEngineTest, EmptyCriteriaMatchEveryPagePopupAndButton)
{
    const std::int32_t popup = CreatePopupPage(panelId, "Pop");
    const std::int32_t button = Button(5, 5);
    auto none = Tree({});
    EXPECT_EQ(Test(CTargID(panelId, pageId, 0), none.get()), S_OK);
    EXPECT_EQ(Test(CTargID(panelId, popup, 0), none.get()), S_OK);
    EXPECT_EQ(Test(CTargID(panelId, pageId, button), none.get()), S_OK);
}

// A criterion may name a property of the other object level and is then translated to its
// counterpart. The button stands at left 10, top 30, so page Left with I2(10) is compared with the
// button's left and passes, while Top 31 misses by one. Where no counterpart exists the answer is
// S_FALSE, not an error, even for an empty text.
TEST_F(SearchEngineTest, ObjectCriteriaUseCounterpartsTypesAndExactText)
{
    const std::int32_t button = Button(10, 30);
    Set(CT_Button, panelId, pageId, button, kPropButtonName, VARIANT::Bstr("Volume Up"));
    Set(CT_Page, panelId, pageId, 0, kPropPageDescription, VARIANT::Bstr("Lounge"));
    struct Case {
        const char* what;
        std::int32_t id;
        VARIANT value;
        bool onPage;
        HRESULT expected;
    };
    const Case cases[] = {
        {"button Left on the button", kPropButtonLeft, VARIANT::I2(10), false, S_OK},
        {"page Left reaches the button's Left", kPropPageLeft, VARIANT::I2(10), false, S_OK},
        {"button Description reaches the page's", kPropButtonDescription, VARIANT::Bstr("Lounge"), true, S_OK},
        {"Border Style has no page counterpart", kPropButtonBorderStyle, VARIANT::Bstr(""), true, S_FALSE},
        {"another value", kPropButtonTop, VARIANT::I2(31), false, S_FALSE},
        {"whole text", kPropButtonName, VARIANT::Bstr("Volume Up"), false, S_OK},
        {"letter case counts", kPropButtonName, VARIANT::Bstr("volume up"), false, S_FALSE},
        {"part of the text is not the text", kPropButtonName, VARIANT::Bstr("Volume"), false, S_FALSE},
        {"control characters and high bytes", kPropButtonName, VARIANT::Bstr("Volume Up\x01\xe9"), false, S_FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto criteria = Tree({{c.id, c.value}});
        // With onPage set the button id becomes 0, which aims the same kind of criterion at the
        // page.
        EXPECT_EQ(Test(CTargID(panelId, pageId, c.onPage ? 0 : button), criteria.get()), c.expected);
    }
    // A text criterion of 10,000 characters is compared like any other.
    const std::string longText(10000, 'x');
    Set(CT_Button, panelId, pageId, button, kPropButtonName, VARIANT::Bstr(longText));
    auto longCriteria = Tree({{kPropButtonName, VARIANT::Bstr(longText)}});
    EXPECT_EQ(Test(CTargID(panelId, pageId, button), longCriteria.get()), S_OK);
}

// Each criterion narrows the set of states left by the one before, and the button matches if a
// state is left at the end. In the second row fill F leaves state 1; its text colour is "x", so no
// state remains and the result is S_FALSE, although state 2 does have text colour T.
TEST_F(SearchEngineTest, StatesDropOutCriterionByCriterion)
{
    const std::int32_t button = Button(0, 0);
    // The rows write to state 2, so a new button must have at least two states, or the results
    // would say nothing.
    ASSERT_GE(Read(kPropButtonStateCount, button).iVal(), 2);
    struct Case {
        const char* what;
        const char* fill1;
        const char* fill2;
        const char* text1;
        const char* text2;
        HRESULT expected;
    };
    // Criteria: Fill Color F, then Text Color T.
    const Case cases[] = {
        {"both fill F, state 2 text T", "F", "F", "x", "T", S_OK},
        {"state 1 fill F, state 2 text T", "F", "x", "x", "T", S_FALSE},
        {"state 2 passes both", "x", "F", "x", "T", S_OK},
        {"no state has fill F", "x", "x", "T", "T", S_FALSE},
    };
    auto criteria = Tree({{kPropStateFillColor, VARIANT::Bstr("F")}, {kPropStateTextColor, VARIANT::Bstr("T")}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All rows share one button, so each row writes all four values; a value left out would
        // carry over from the row before.
        SetState(button, 1, kPropStateFillColor, c.fill1);
        SetState(button, 2, kPropStateFillColor, c.fill2);
        SetState(button, 1, kPropStateTextColor, c.text1);
        SetState(button, 2, kPropStateTextColor, c.text2);
        EXPECT_EQ(Test(CTargID(panelId, pageId, button), criteria.get()), c.expected);
    }
}

TEST_F(SearchEngineTest, ReplaceAllChangesOnlyStatesThatPassedInOneUndoStep)
{
    const std::int32_t a = Button(0, 0);
    const std::int32_t b = Button(40, 0);
    for (std::int32_t id : {a, b}) {
        SetState(id, 1, kPropStateFillColor, "Red");
        SetState(id, 2, kPropStateFillColor, "Blue");
    }
    engine.ResetSearch();
    // The first tree says what to look for, the second what to write. Both are handed over to the
    // engine, which is why later runs build new ones.
    engine.SetReplaceCriteria(Tree({{kPropStateFillColor, VARIANT::Bstr("Red")}}),
                              Tree({{kPropStateFillColor, VARIANT::Bstr("Green")}}));
    engine.SetScope(panelId, pageId, nullptr);
    std::int32_t count = 0;
    ASSERT_EQ(engine.ReplaceAll(&count), S_OK);
    EXPECT_EQ(count, 2);
    for (std::int32_t id : {a, b}) {
        EXPECT_EQ(Text(kPropStateFillColor, id, 1), "Green");
        // State 2 has the replaced property too, but failed the criterion, so its Blue must stay.
        EXPECT_EQ(Text(kPropStateFillColor, id, 2), "Blue");
    }
    std::vector<std::string> names;
    manager.GetUndoNames(panelId, &names, 10);
    ASSERT_FALSE(names.empty());
    // The replace was the last command run, and its name is expected at the front of the list.
    EXPECT_EQ(names.front(), "Replace Properties");
    // One undo step takes every change back.
    ASSERT_EQ(Undo(), S_OK);
    // Both buttons are Red again after a single undo. Had each button been a step of its own, one
    // of them would still be Green.
    for (std::int32_t id : {a, b}) EXPECT_EQ(Text(kPropStateFillColor, id, 1), "Red");

    // Nothing matching: nothing runs, result 1.
    engine.SetReplaceCriteria(Tree({{kPropStateFillColor, VARIANT::Bstr("Purple")}}),
                              Tree({{kPropStateFillColor, VARIANT::Bstr("Green")}}));
    names.clear();
    manager.GetUndoNames(panelId, &names, 10);
    const std::size_t before = names.size();
    // count still holds 2 from the first run, so the 0 below shows that it is written even when
    // nothing matches.
    EXPECT_EQ(engine.ReplaceAll(&count), S_FALSE);
    EXPECT_EQ(count, 0);
    names.clear();
    manager.GetUndoNames(panelId, &names, 10);
    // An unchanged number of names shows that no empty step was added, which the user would
    // otherwise have to undo for no effect.
    EXPECT_EQ(names.size(), before);
}

TEST_F(SearchEngineTest, ReplaceCurrentLeavesTheStateThatFailedTheCriteria)
{
    const std::int32_t button = Button(0, 0);
    SetState(button, 1, kPropStateFillColor, "Red");
    SetState(button, 2, kPropStateFillColor, "Blue");
    // The steps below work through a selection, so a view of the page is opened first.
    ASSERT_NE(OpenView(panelId, pageId), nullptr);
    engine.ResetSearch();
    engine.SetReplaceCriteria(Tree({{kPropStateFillColor, VARIANT::Bstr("Red")}}),
                              Tree({{kPropStateFillColor, VARIANT::Bstr("Green")}}));
    engine.SetScope(panelId, pageId, nullptr);
    CTargID match;
    // With true the search goes by the criteria given to SetReplaceCriteria; the tests that only
    // find pass false and set theirs with SetFindCriteria.
    ASSERT_EQ(engine.FindNext(&match, true), S_OK);
    EXPECT_EQ(match.ButtonID(), button);
    // FindNext reports the match but leaves selecting it to the caller. Without this step
    // ReplaceCurrent would not find the match selected and would change nothing.
    Select(match);
    ASSERT_EQ(engine.ReplaceCurrent(), S_OK);
    EXPECT_EQ(Text(kPropStateFillColor, button, 1), "Green");
    EXPECT_EQ(Text(kPropStateFillColor, button, 2), "Blue");
}

TEST_F(SearchEngineTest, ReplaceCurrentAfterTheUserMovedChangesNothing)
{
    const std::int32_t a = Button(0, 0);
    const std::int32_t b = Button(40, 0);
    ASSERT_NE(OpenView(panelId, pageId), nullptr);
    engine.ResetSearch();
    // Left 0 holds for the first button and not for the second, which stands at 40, so it is
    // certain which one the search reports.
    engine.SetReplaceCriteria(Tree({{kPropButtonLeft, VARIANT::I2(0)}}), Tree({{kPropButtonName, VARIANT::Bstr("X")}}));
    engine.SetScope(panelId, pageId, nullptr);
    CTargID match;
    ASSERT_EQ(engine.FindNext(&match, true), S_OK);
    ASSERT_EQ(match.ButtonID(), a);
    Select(CTargID(panelId, pageId, b));
    // The last match is a, but b is now selected. The engine neither goes back to a nor writes to
    // b, which was never tested against the criteria; it answers S_FALSE.
    EXPECT_EQ(engine.ReplaceCurrent(), S_FALSE);
    EXPECT_NE(Text(kPropButtonName, a, 0), "X");
    EXPECT_NE(Text(kPropButtonName, b, 0), "X");
}

// Takes the steps of a replace one by one: read the whole button into a snapshot, index it as a
// value map, then build commands from the map. A page name has no place on a button, so the last
// step answers S_FALSE and leaves the command null, and there is nothing to execute.
TEST_F(SearchEngineTest, ReplaceOfPropertiesTheTargetLacksAddsNothing)
{
    const std::int32_t button = Button(0, 0);
    CTargID target(panelId, pageId, button);
    std::unique_ptr<CQ7DataModelItem> snapshot;
    ASSERT_EQ(engine.BuildTargetData(target, &snapshot), S_OK);
    CSearchEngine::ValueMap map;
    ASSERT_EQ(CSearchEngine::BuildValueMap(target, snapshot.get(), &map), S_OK);
    auto values = Tree({{kPropPageName, VARIANT::Bstr("x")}});
    std::unique_ptr<CQ8Command> command;
    EXPECT_EQ(engine.BuildReplaceCommands(target, map, nullptr, values.get(), &command), S_FALSE);
    EXPECT_EQ(command, nullptr);
}

TEST_F(SearchEngineTest, PanelScopeVisitsPagesByNameThenPopupsByGroup)
{
    const std::int32_t zulu = CreatePage(panelId, "Zulu");
    const std::int32_t alpha = CreatePage(panelId, "Alpha");
    const std::int32_t pop = CreatePopupPage(panelId, "Pop");
    // Page 0 widens the scope to the whole panel.
    engine.SetScope(panelId, 0, nullptr);
    std::vector<std::int32_t> order;
    ASSERT_EQ(engine.GetOrderedPageIds(&order), S_OK);
    // The pages were created as Main, Zulu, Alpha; by name they come out as Alpha, Main, Zulu. The
    // popup page follows last, although "Pop" would sort before "Zulu".
    EXPECT_EQ(order, (std::vector<std::int32_t>{alpha, pageId, zulu, pop}));
}

TEST_F(SearchEngineTest, ButtonsGoByTopThenLeftThenZOrder)
{
    const std::int32_t lowRight = Button(50, 40);
    const std::int32_t topRight = Button(50, 0);
    const std::int32_t topLeft = Button(0, 0);
    const std::int32_t lowLeft = Button(0, 40);
    engine.SetScope(panelId, pageId, nullptr);
    std::vector<CTargID> all;
    // Empty criteria let everything through, so the result shows the bare order of the walk.
    engine.SetFindCriteria(Tree({}));
    ASSERT_EQ(engine.FindAll(&all), S_OK);
    std::vector<std::int32_t> buttons;
    // The page itself is also a match here and is noted as 0, since it has no button id of its
    // own. It is expected ahead of its buttons.
    for (const CTargID& t : all) buttons.push_back(t.Level() == CTargID::kLevelButton ? t.ButtonID() : 0);
    // Top decides before left: (0,0), (50,0), (0,40), (50,40). The buttons were created in another
    // order, so creation order cannot pass for place order.
    EXPECT_EQ(buttons, (std::vector<std::int32_t>{0, topLeft, topRight, lowLeft, lowRight}));
}

TEST_F(SearchEngineTest, FindNextWrapsAndReportsCompletionOncePerCycle)
{
    const std::int32_t a = Button(0, 0);
    const std::int32_t b = Button(40, 0);
    const std::int32_t c = Button(80, 0);
    for (std::int32_t id : {a, b, c}) Set(CT_Button, panelId, pageId, id, kPropButtonName, VARIANT::Bstr("M"));
    ASSERT_NE(OpenView(panelId, pageId), nullptr);
    engine.ResetSearch();
    engine.SetFindCriteria(Tree({{kPropButtonName, VARIANT::Bstr("M")}}));
    engine.SetScope(panelId, pageId, nullptr);
    // The run begins with a as its first match. After c the search wraps, and coming back to a
    // gives kSearchCompleted, which still delivers a as a match. The call after that starts a new
    // cycle and is plain S_OK again.
    const std::vector<std::pair<std::int32_t, HRESULT>> expected = {
        {a, S_OK}, {b, S_OK}, {c, S_OK}, {a, CSearchEngine::kSearchCompleted}, {b, S_OK}};
    for (const auto& [button, result] : expected) {
        SCOPED_TRACE(button);
        CTargID match;
        EXPECT_EQ(engine.FindNext(&match, false), result);
        EXPECT_EQ(match.ButtonID(), button);
        // Selecting the match keeps the selection where the engine left it. Otherwise the next
        // call would take the difference for a move by the user and begin a new run.
        Select(match);
    }
    // The user selects another button: a new run starts there and the
    // completion comes only after a further full cycle.
    Select(CTargID(panelId, pageId, a));
    CTargID match;
    EXPECT_EQ(engine.FindNext(&match, false), S_OK);
    EXPECT_EQ(match.ButtonID(), b);
    Select(match);
    for (std::int32_t button : {c, a}) {
        EXPECT_EQ(engine.FindNext(&match, false), S_OK);
        EXPECT_EQ(match.ButtonID(), button);
        Select(match);
    }
    // The new run found b first, so b ends the cycle. Passing a on the way gave S_OK, although the
    // user's selection had stood there when the run began.
    EXPECT_EQ(engine.FindNext(&match, false), CSearchEngine::kSearchCompleted);
    EXPECT_EQ(match.ButtonID(), b);
}

TEST_F(SearchEngineTest, ScopeWithoutPanelAndPageWithoutMatches)
{
    engine.SetScope(0, 0, nullptr);
    CTargID match;
    // Without a panel the two single-step calls answer E_INVALIDARG, while FindAll and ReplaceAll
    // below treat the same scope as one without matches and answer S_FALSE.
    EXPECT_EQ(engine.FindNext(&match, false), E_INVALIDARG);
    EXPECT_EQ(engine.ReplaceCurrent(), E_INVALIDARG);
    std::vector<CTargID> all;
    EXPECT_EQ(engine.FindAll(&all), S_FALSE);
    std::int32_t count = 0;
    EXPECT_EQ(engine.ReplaceAll(&count), S_FALSE);

    ASSERT_NE(OpenView(panelId, pageId), nullptr);
    engine.ResetSearch();
    engine.SetFindCriteria(Tree({{kPropPageName, VARIANT::Bstr("Other")}}));
    engine.SetScope(panelId, pageId, nullptr);
    // The page is called Main, so nothing matches. A search that has found nothing reports S_FALSE
    // and not kSearchCompleted.
    EXPECT_EQ(engine.FindNext(&match, false), S_FALSE);
}

// A gradient property holds a list, while the criterion is a single text. It matches if one
// element equals it, letter case included, and a replace rewrites the equal elements in place.
TEST_F(SearchEngineTest, GradientCriteriaMatchAnyColourOfTheListAndReplaceOnlyTheEqualOnes)
{
    const std::int32_t button = Button(0, 0);
    // The bound gives three elements with indexes starting at 0. Red appears twice, so that a
    // replace stopping at the first hit would be noticed.
    SAFEARRAY colours(VT_BSTR, {SAFEARRAYBOUND{3, 0}});
    const char* texts[] = {"Red", "Blue", "Red"};
    for (std::size_t i = 0; i < 3; ++i) colours.At(i) = VARIANT::Bstr(texts[i]);
    Set(CT_State, panelId, pageId, button, kPropStateFillGradientColors, VARIANT::Array(colours), 1);
    const VARIANT stored = Read(kPropStateFillGradientColors, button, 1);
    // If the model did not keep the list as an array of texts, the checks below would not touch
    // the element rule at all, so the test ends here.
    ASSERT_EQ(stored.vt(), VT_ARRAY | VT_BSTR) << "the model keeps the list";
    const CTargID target(panelId, pageId, button);
    for (const auto& [colour, expected] : std::vector<std::pair<const char*, HRESULT>>{
             {"Blue", S_OK}, {"Red", S_OK}, {"Green", S_FALSE}, {"blue", S_FALSE}}) {
        SCOPED_TRACE(colour);
        auto criteria = Tree({{kPropStateFillGradientColors, VARIANT::Bstr(colour)}});
        EXPECT_EQ(Test(target, criteria.get()), expected);
    }
    engine.ResetSearch();
    engine.SetReplaceCriteria(Tree({{kPropStateFillGradientColors, VARIANT::Bstr("Red")}}),
                              Tree({{kPropStateFillGradientColors, VARIANT::Bstr("Gold")}}));
    engine.SetScope(panelId, pageId, nullptr);
    std::int32_t count = 0;
    ASSERT_EQ(engine.ReplaceAll(&count), S_OK);
    const VARIANT after = Read(kPropStateFillGradientColors, button, 1);
    ASSERT_EQ(after.vt(), VT_ARRAY | VT_BSTR);
    // The list keeps its length and order: Red, Blue, Red becomes Gold, Blue, Gold.
    ASSERT_EQ(after.parray()->ElementCount(), 3u);
    EXPECT_EQ(after.parray()->At(0).bstrVal(), "Gold");
    EXPECT_EQ(after.parray()->At(1).bstrVal(), "Blue");
    EXPECT_EQ(after.parray()->At(2).bstrVal(), "Gold");
}

TEST_F(SearchEngineTest, ActionCriteriaMustAllHoldInOneEventAndReplaceGoesThroughActionCommands)
{
    using namespace Q8DataModel;
    const std::int32_t button = Button(0, 0);
    // An action added as the event editors add one.
    const auto add = [&](std::int32_t event, std::int32_t type, const char* text) {
        // The new action is described by data hung under a create command. The event is named
        // through its property id, and the action's type through the id of the child item.
        auto c = std::make_unique<CQ8Command>(CA_Create, CT_EventAction, VARIANT::I4(EventIndexToPropertyId(event)),
                                              VARIANT(), panelId, pageId, button, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        // Keeps the preparation out of the undo history.
        c->SetUndoable(VARIANT_FALSE);
        CQ7DataModelItem* data = nullptr;
        // The data item has to be fetched and filled before Execute, since the command carries the
        // action to the model in it.
        ASSERT_EQ(c->GetDataItem(&data), S_OK);
        VARIANT v = VARIANT::Bstr(text);
        data->AddChild(new CQ7DataModelItem(ActionTypeToPropertyId(type), &v));
        ASSERT_EQ(manager.Execute(c.get()), S_OK);
    };
    // Two events the button has.
    std::vector<std::int32_t> events;
    for (std::int32_t n = 0; n < CSearchEngine::kEventCount; ++n) {
        std::int16_t flag = 0;
        // The call can succeed and still report that the event is not supported, so both the
        // result and the flag are checked; -1 is VARIANT_TRUE.
        if (manager.SupportsEvent(panelId, &flag, n, pageId, button) == S_OK && flag == -1) events.push_back(n);
    }
    // The test needs two different events to keep the two actions apart.
    ASSERT_GE(events.size(), 2u);
    add(events[0], kActionTypeCommand, "PLAY");
    add(events[1], kActionTypeString, "TITLE");
    const CTargID target(panelId, pageId, button);
    auto both = Tree({{kPropActionCommand, VARIANT::Bstr("PLAY")}, {kPropActionString, VARIANT::Bstr("TITLE")}});
    EXPECT_EQ(Test(target, both.get()), S_FALSE) << "the two actions lie in different events";
    auto one = Tree({{kPropActionCommand, VARIANT::Bstr("PLAY")}});
    EXPECT_EQ(Test(target, one.get()), S_OK);
    // The first event now holds both PLAY and TITLE, so the same criteria that failed above pass;
    // the action in the second event plays no part in it.
    add(events[0], kActionTypeString, "TITLE");
    EXPECT_EQ(Test(target, both.get()), S_OK);

    engine.ResetSearch();
    engine.SetReplaceCriteria(Tree({{kPropActionCommand, VARIANT::Bstr("PLAY")}}),
                              Tree({{kPropActionCommand, VARIANT::Bstr("STOP")}}));
    engine.SetScope(panelId, pageId, nullptr);
    std::int32_t count = 0;
    ASSERT_EQ(engine.ReplaceAll(&count), S_OK);
    EXPECT_EQ(count, 1);
    CQ8ActionList* list = nullptr;
    ASSERT_EQ(manager.GetEventActionList(panelId, &list, events[0], pageId, button), S_OK);
    ASSERT_GE(list->GetCount(), 1);
    // PLAY was added first and TITLE second. The new text is expected at the front, so the
    // replaced action keeps its position in the list.
    EXPECT_EQ(list->Actions().front()->GetTextValue(), "STOP");
    EXPECT_EQ(list->Actions().back()->GetTextValue(), "TITLE") << "the string action is left alone";
}

namespace {

// The rules read of a button through its whole write: the snapshot road.
HRESULT TestThroughSnapshot(CSearchEngine& engine, CTargID target, const CQ7DataModelItem* criteria)
{
    std::unique_ptr<CQ7DataModelItem> snapshot;
    // A failure while reading is passed on with its own code, so it does not look like a plain "no
    // match".
    HRESULT hr = engine.BuildTargetData(target, &snapshot);
    if (hr != S_OK) return hr;
    CSearchEngine::ValueMap map;
    hr = CSearchEngine::BuildValueMap(target, snapshot.get(), &map);
    if (hr != S_OK) return hr;
    // Turns the yes or no into the two codes TestTarget uses, so that both ways can be compared
    // directly.
    return engine.MatchTarget(target, map, criteria) ? S_OK : S_FALSE;
}

// Adds helpers for buttons of other kinds and with more states than a new button has.
class SearchEngineKindsTest : public SearchEngineTest {
protected:
    // Type 0 leaves the button as it was created; another type is set afterwards as a property.
    // The left edge is passed in so that the buttons of one test stand apart.
    std::int32_t Kind(std::int16_t type, std::int16_t left)
    {
        const std::int32_t id = Button(left, 0);
        if (type != 0) Set(CT_Button, panelId, pageId, id, kPropButtonType, VARIANT::I2(type));
        return id;
    }
    void AddState(std::int32_t button)
    {
        CQ8Command c(CA_Create, CT_State, VARIANT::I4(kPropStateState), VARIANT(), panelId, pageId, button, 0, 0, 0, 0,
                     0, 0, 0, 0, 0);
        // The states are added outside the undo history, so an Undo later in a test takes back the
        // replace and not this preparation.
        c.SetUndoable(VARIANT_FALSE);
        // In a helper ASSERT_EQ leaves the helper and not the test, so a test that needs an exact
        // number of states checks the count itself.
        ASSERT_EQ(manager.Execute(&c), S_OK);
    }
};

}  // namespace

// A criterion equal to what the model answers for a property still fails
// where the button's kind holds no such property, and every property of the
// button and of its states is judged alike whether the search reads the
// one value or the button's whole write.
TEST_F(SearchEngineKindsTest, PropertiesAKindLacksNeverMatchWhicheverWayTheyAreRead)
{
    const std::int32_t general = Kind(0, 0);
    const std::int32_t multi = Kind(1, 30);
    const std::int32_t bargraph = Kind(2, 60);
    const std::int32_t input = Kind(5, 90);
    const std::int32_t list = Kind(9, 120);
    const std::int32_t subPages = Kind(11, 150);
    // Two more states are added so that the multi-state button has a third one to ask for.
    AddState(multi);
    AddState(multi);
    // The first state's text differs, so that only the second could match.
    SetState(input, 1, kPropStateText, "One");
    struct Case {
        const char* what;
        std::int32_t button;
        std::int32_t id;
        std::int32_t state;
        HRESULT expected;
    };
    const Case cases[] = {
        {"a general button holds no state count", general, kPropButtonStateCount, 0, S_FALSE},
        {"a multi-state button holds its state count", multi, kPropButtonStateCount, 0, S_OK},
        {"only multi-state buttons animate", general, kPropButtonAnimateTimeUp, 0, S_FALSE},
        {"a multi-state button animates", multi, kPropButtonAnimateTimeUp, 0, S_OK},
        {"a bargraph has no touch style", bargraph, kPropButtonTouchStyle, 0, S_FALSE},
        {"a general button has a touch style", general, kPropButtonTouchStyle, 0, S_OK},
        {"a text input's second state holds no text", input, kPropStateText, 2, S_FALSE},
        {"a list view's states hold no text", list, kPropStateText, 1, S_FALSE},
        {"only sub-page views colour their layout", general, kPropStateSubPageLayoutColor, 1, S_FALSE},
        {"a sub-page view colours its layout", subPages, kPropStateSubPageLayoutColor, 1, S_OK},
        {"the third state of a multi-state button", multi, kPropStateFillColor, 3, S_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const VARIANT answer = Read(c.id, c.button, c.state);
        ASSERT_FALSE(answer.IsEmpty()) << "the model answers for the property";
        // The criterion is the model's own answer, so type and value agree from the start. An
        // S_FALSE can then come only from the rule that this kind, or this state of it, does not
        // hold the property.
        auto criteria = Tree({{c.id, answer}});
        const CTargID target(panelId, pageId, c.button);
        EXPECT_EQ(Test(target, criteria.get()), c.expected);
        EXPECT_EQ(TestThroughSnapshot(engine, target, criteria.get()), c.expected);
    }
    // Every property of every kind, with the value of each state in turn.
    for (std::int32_t button : {general, multi, bargraph, input, list, subPages}) {
        const std::int32_t states = Read(kPropButtonStateCount, button).iVal();
        // Walks the ids as plain numbers from the first to the last button property, skipping
        // those without an answer. A new property falls under this check only if its id lies
        // between the two ends.
        for (std::int32_t id = kPropButtonId; id <= kPropButtonDynamicDataMapping; ++id) {
            const VARIANT answer = Read(id, button);
            if (answer.IsEmpty()) continue;
            SCOPED_TRACE("button " + std::to_string(button) + " property " + std::to_string(id));
            auto criteria = Tree({{id, answer}});
            const CTargID target(panelId, pageId, button);
            // No fixed result is expected here: the two ways are held against each other, whatever
            // the answer for the property is.
            EXPECT_EQ(Test(target, criteria.get()), TestThroughSnapshot(engine, target, criteria.get()));
        }
        for (std::int32_t state = 1; state <= states; ++state) {
            for (std::int32_t id = kPropStateDrawOrder; id <= kPropStateStretchSetupImages; ++id) {
                // Unlike the loop above, an empty answer is not skipped, so both ways must also
                // agree on an empty criterion.
                const VARIANT answer = Read(id, button, state);
                SCOPED_TRACE("button " + std::to_string(button) + " state " + std::to_string(state) + " property " +
                             std::to_string(id));
                auto criteria = Tree({{id, answer}});
                const CTargID target(panelId, pageId, button);
                EXPECT_EQ(Test(target, criteria.get()), TestThroughSnapshot(engine, target, criteria.get()));
            }
        }
    }
}

TEST_F(SearchEngineKindsTest, MultiStateReplaceAllReachesOnlyStatesThatPassEveryCriterion)
{
    const std::int32_t multi = Kind(1, 0);
    AddState(multi);
    AddState(multi);
    // A new button of this kind starts with two states, and the two added ones make four, as many
    // as the arrays below have entries.
    ASSERT_EQ(Read(kPropButtonStateCount, multi).iVal(), 4);
    // Read as columns with the texts below: state 1 is Red and T, state 2 Red and X, state 3 Blue
    // and T, state 4 Red and T. States 1 and 4 pass both criteria.
    const char* fills[] = {"Red", "Red", "Blue", "Red"};
    const char* texts[] = {"T", "X", "T", "T"};
    for (std::int32_t s = 1; s <= 4; ++s) {
        SetState(multi, s, kPropStateFillColor, fills[s - 1]);
        SetState(multi, s, kPropStateTextColor, texts[s - 1]);
    }
    // A second button whose only state with fill Red lacks text colour T.
    const std::int32_t other = Kind(0, 40);
    SetState(other, 1, kPropStateFillColor, "Red");
    SetState(other, 1, kPropStateTextColor, "X");
    SetState(other, 2, kPropStateFillColor, "Blue");
    SetState(other, 2, kPropStateTextColor, "T");

    // Setting the criteria hands the tree over to the engine, so the find and the replace each
    // need a new one.
    auto criteria = [] {
        return Tree({{kPropStateFillColor, VARIANT::Bstr("Red")}, {kPropStateTextColor, VARIANT::Bstr("T")}});
    };
    engine.SetScope(panelId, pageId, nullptr);
    engine.SetFindCriteria(criteria());
    std::vector<CTargID> found;
    ASSERT_EQ(engine.FindAll(&found), S_OK);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.front().ButtonID(), multi);

    engine.ResetSearch();
    // The replace mixes levels: the fill goes to the states that passed, the name to the button
    // itself.
    engine.SetReplaceCriteria(criteria(), Tree({{kPropStateFillColor, VARIANT::Bstr("Green")},
                                                {kPropButtonName, VARIANT::Bstr("Replaced")}}));
    std::int32_t count = 0;
    ASSERT_EQ(engine.ReplaceAll(&count), S_OK);
    // Counts the changed object, not the changed values: two fills and one name make one.
    EXPECT_EQ(count, 1);
    const char* after[] = {"Green", "Red", "Blue", "Green"};
    for (std::int32_t s = 1; s <= 4; ++s) EXPECT_EQ(Text(kPropStateFillColor, multi, s), after[s - 1]) << s;
    EXPECT_EQ(Text(kPropButtonName, multi, 0), "Replaced");
    EXPECT_EQ(Text(kPropStateFillColor, other, 1), "Red");
    // The second button failed as a whole, since no single state has both Red and T, so its name
    // is left alone as well.
    EXPECT_NE(Text(kPropButtonName, other, 0), "Replaced");
    ASSERT_EQ(Undo(), S_OK);
    for (std::int32_t s = 1; s <= 4; ++s) EXPECT_EQ(Text(kPropStateFillColor, multi, s), fills[s - 1]) << s;
}

TEST_F(SearchEngineKindsTest, FindAllPutsTheMatchesOfEachPageInPlaceOrder)
{
    // Created out of place order; two share a place and go by Z-Order.
    const std::int32_t low = Button(0, 50);
    const std::int32_t miss = Button(0, 0);
    const std::int32_t right = Button(40, 10);
    const std::int32_t under = Button(5, 10);
    const std::int32_t over = Button(5, 10);
    const std::int32_t second = CreatePage(panelId, "Second");
    const std::int32_t there = Button(0, 0, second);
    for (std::int32_t id : {low, right, under, over})
        Set(CT_Button, panelId, pageId, id, kPropButtonName, VARIANT::Bstr("M"));
    Set(CT_Button, panelId, second, there, kPropButtonName, VARIANT::Bstr("M"));
    // Both buttons stand at (5,10), so Z-Order alone decides between them. This makes sure that
    // the later one really has the higher value.
    ASSERT_LT(Read(kPropButtonZOrder, under).lVal(), Read(kPropButtonZOrder, over).lVal());
    auto ids = [](const std::vector<CTargID>& targets) {
        std::vector<std::int32_t> out;
        for (const CTargID& t : targets) out.push_back(t.ButtonID());
        return out;
    };
    engine.SetFindCriteria(Tree({{kPropButtonName, VARIANT::Bstr("M")}}));
    std::vector<CTargID> found;
    engine.SetScope(panelId, 0, nullptr);
    ASSERT_EQ(engine.FindAll(&found), S_OK);
    // Within the first page (5,10) comes before (40,10) and (0,50). The button at (0,0) on the
    // second page still comes last, because pages are finished one after another. The button
    // without the name M is missing.
    EXPECT_EQ(ids(found), (std::vector<std::int32_t>{under, over, right, low, there}));
    engine.SetScope(panelId, pageId, nullptr);
    // The same vector is used again with five entries in it; the four expected below show that
    // FindAll replaces its contents.
    ASSERT_EQ(engine.FindAll(&found), S_OK);
    EXPECT_EQ(ids(found), (std::vector<std::int32_t>{under, over, right, low}));
    const std::vector<std::int32_t> selected = {low, miss, over};
    // A list of ids limits the scope to those buttons. It does not set the order: low was listed
    // first but comes out after over, and miss is in the list but fails the criteria.
    engine.SetScope(panelId, pageId, &selected);
    ASSERT_EQ(engine.FindAll(&found), S_OK);
    EXPECT_EQ(ids(found), (std::vector<std::int32_t>{over, low}));
}
