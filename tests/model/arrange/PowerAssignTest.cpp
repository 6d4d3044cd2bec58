// Power assign run through the document manager on a real page: begin-at,
// contiguous runs, joysticks with two level codes, clear, the pairs that
// clash, the restart that cannot end, and undo and redo that replay without
// allocating again.
#include "../resources/ResourceTreeBuilder.h"
#include "ArrangeFixture.h"
#include "model/arrange/CPowerAssigner.h"
#include "model/core/PropertyIds.h"
#include "model/resources/CQ7PanelTypeDatabase.h"

#include <gtest/gtest.h>

using namespace ArrangeTest;

namespace {

constexpr std::int32_t kAssign = kPropToolAssistButtonToolAssist1705;
constexpr std::int32_t kClear = kPropToolAssistButtonToolAssist1704;

struct Params {
    bool beginAt = true;
    std::int32_t port = 1, code = 1;
    bool contiguous = false, split = true, wrap = false, reuse = false;
};

class PowerAssignTest : public ArrangeFixture {
protected:
    PowerAssignTest()
    {
        // The panel's type must be in the panel-type database.
        auto& database = const_cast<CQ7PanelTypeDatabase&>(manager.GetPanelTypeDatabase());
        const TreeNode root = Node(kPropPanelTypePpfDatabase,
                                   {Node(kPropPanelTypePanelEntry, {Text(kPropPanelTypePanelType, "Test Panel")})});
        EXPECT_EQ(S_OK, database.ReadPPFEntry(BuildTree(root).get()));
        panel->SetPanelType(VARIANT::Bstr("Test Panel"));
    }

    std::int32_t Add(std::int32_t type = 0)
    {
        const std::int32_t id = AddButton({0, 0, 10, 10});
        if (type) Button(id)->ChangeType(VARIANT::I2(static_cast<std::int16_t>(type)));
        return id;
    }

    void SetChannel(std::int32_t id, std::int32_t port, std::int32_t code)
    {
        Button(id)->SetChannelPort(VARIANT::I4(port));
        Button(id)->SetChannel(VARIANT::I4(code));
    }

    std::int32_t Read(std::int32_t id, std::int32_t propertyId)
    {
        VARIANT v;
        Button(id)->GetProperty(propertyId, &v, 0);
        std::int64_t n = -1;
        v.GetInteger(n);
        return static_cast<std::int32_t>(n);
    }

    std::unique_ptr<CQ8Command> Assign(std::int32_t action, std::int32_t kind, const std::vector<std::int32_t>& ids,
                                       const Params& p)
    {
        auto c = PanelTest::MakeCommand(CT_Page, CA_PowerAssign, panelId, pageId, 0, 0, action, VARIANT::I4(kind));
        c->SetValueList(ArrangeLists::Make(VT_I4, ids));
        c->SetSecondValueList(ArrangeLists::Make(
            VT_I4, {p.beginAt, p.port, p.code, p.contiguous, p.split, p.wrap, p.reuse}));
        return c;
    }

    std::vector<std::int32_t> Channels(const std::vector<std::int32_t>& ids)
    {
        std::vector<std::int32_t> out;
        for (std::int32_t id : ids) out.push_back(Read(id, kPropButtonChannelCode));
        return out;
    }
};

TEST_F(PowerAssignTest, BeginAtSkipsUsedCodesAndContiguousRestartsAfterTheGap)
{
    const std::int32_t used = Add();
    SetChannel(used, 1, 11);
    const std::vector<std::int32_t> ids = {Add(), Add(), Add()};
    Params p;
    p.code = 10;
    auto c = Assign(kAssign, 1, ids, p);
    EXPECT_EQ(S_OK, Run(c.get()));
    EXPECT_EQ((std::vector<std::int32_t>{10, 12, 13}), Channels(ids));
    EXPECT_EQ(S_OK, Undo());
    EXPECT_EQ((std::vector<std::int32_t>{0, 0, 0}), Channels(ids));

    p.contiguous = true;
    auto run = Assign(kAssign, 1, ids, p);
    EXPECT_EQ(S_OK, Run(run.get()));
    EXPECT_EQ((std::vector<std::int32_t>{12, 13, 14}), Channels(ids));
    // The rewritten lists: the processed buttons and their pairs.
    std::vector<std::int32_t> ports, codes;
    ASSERT_TRUE(ArrangeLists::ReadRows(run->SecondValueList(), VT_I4, &ports, &codes));
    EXPECT_EQ((std::vector<std::int32_t>{12, 13, 14}), codes);
    EXPECT_EQ((std::vector<std::int32_t>{1, 1, 1}), ports);
    // Undo and redo replay: the code used meanwhile does not move them.
    EXPECT_EQ(S_OK, Undo());
    EXPECT_EQ((std::vector<std::int32_t>{0, 0, 0}), Channels(ids));
    EXPECT_EQ(S_OK, Redo());
    EXPECT_EQ((std::vector<std::int32_t>{12, 13, 14}), Channels(ids));
}

TEST_F(PowerAssignTest, EachButtonGetsTheNextCodeNoEntryUsesAcrossRunsAndGaps)
{
    // Codes in use on port 1, in runs and alone; port 2 is used at 1.
    const std::vector<std::int32_t> inUse = {3, 4, 7, 9, 10, 11, 3998, 3999};
    for (std::int32_t code : inUse) panel->AddChannelCodeMap(1, code, 900, code, "Other", "Button");
    panel->AddChannelCodeMap(2, 1, 900, 5000, "Other", "Button");
    struct Row {
        std::int32_t start, count;
        bool split;
        std::vector<std::pair<std::int32_t, std::int32_t>> want;  // port, code
    };
    const std::vector<Row> rows = {
        {1, 8, false, {{1, 1}, {1, 2}, {1, 5}, {1, 6}, {1, 8}, {1, 12}, {1, 13}, {1, 14}}},
        {9, 2, false, {{1, 12}, {1, 13}}},
        // Past the top the split goes on at port 2, whose code 1 is used.
        {3997, 4, true, {{1, 3997}, {1, 4000}, {2, 2}, {2, 3}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.start);
        std::vector<std::int32_t> ids;
        for (std::int32_t i = 0; i < row.count; ++i) ids.push_back(Add());
        Params p;
        p.code = row.start;
        p.split = row.split;
        auto c = Assign(kAssign, 1, ids, p);
        ASSERT_EQ(S_OK, Run(c.get()));
        std::vector<std::pair<std::int32_t, std::int32_t>> got;
        for (std::int32_t id : ids) got.emplace_back(Read(id, kPropButtonChannelPort), Read(id, kPropButtonChannelCode));
        EXPECT_EQ(row.want, got);
        ASSERT_EQ(S_OK, Undo());
    }
}

TEST_F(PowerAssignTest, JoysticksHoldTwoLevelCodesAndOtherTypesStayOut)
{
    const std::int32_t a = Add(0), joystick = Add(4), text = Add(5), b = Add(2);
    auto c = Assign(kAssign, 3, {a, joystick, text, b}, Params{});
    EXPECT_EQ(S_OK, Run(c.get()));
    EXPECT_EQ(1, Read(a, kPropButtonLevelCode));
    EXPECT_EQ(2, Read(joystick, kPropButtonLevelCode));
    EXPECT_EQ(0, Read(text, kPropButtonLevelCode));
    EXPECT_EQ(4, Read(b, kPropButtonLevelCode));
}

TEST_F(PowerAssignTest, ClearResetsPortsAndCodesAndUndoRestoresThem)
{
    const std::int32_t a = Add(), b = Add();
    SetChannel(a, 3, 7);
    SetChannel(b, 4, 9);
    Params none;
    none.beginAt = false;
    auto c = Assign(kClear, 1, {a, b}, none);
    EXPECT_EQ(S_OK, Run(c.get()));
    EXPECT_EQ(1, Read(a, kPropButtonChannelPort));
    EXPECT_EQ(0, Read(a, kPropButtonChannelCode));
    EXPECT_EQ(0, Read(b, kPropButtonChannelCode));
    EXPECT_EQ(S_OK, Undo());
    EXPECT_EQ(3, Read(a, kPropButtonChannelPort));
    EXPECT_EQ(7, Read(a, kPropButtonChannelCode));
    EXPECT_EQ(4, Read(b, kPropButtonChannelPort));
    EXPECT_EQ(9, Read(b, kPropButtonChannelCode));
}

TEST_F(PowerAssignTest, SplitGoesOnAtTheNextPort)
{
    const std::vector<std::int32_t> ids = {Add(), Add()};
    Params p;
    p.code = CPowerAssigner::kMaxCode;
    p.port = 5;
    auto c = Assign(kAssign, 1, ids, p);
    EXPECT_EQ(S_OK, Run(c.get()));
    EXPECT_EQ(4000, Read(ids[0], kPropButtonChannelCode));
    EXPECT_EQ(5, Read(ids[0], kPropButtonChannelPort));
    EXPECT_EQ(1, Read(ids[1], kPropButtonChannelCode));
    EXPECT_EQ(6, Read(ids[1], kPropButtonChannelPort));
}

TEST_F(PowerAssignTest, OnlyTheSamePairClashes)
{
    // Handed out (1, 5) and (2, 7): (2, 5) shares a port and a code with
    // them but is a pair of its own.
    CPowerAssigner assigner(*panel);
    CPowerAssigner::Cursor cursor;
    cursor.ports = {1, 2};
    cursor.codes = {5, 7};
    cursor.port = 2;
    cursor.code = 4;
    CPowerAssigner::Options options;
    options.reuse = true;
    std::int32_t port = 0, code = 0;
    EXPECT_EQ(S_OK, assigner.NextCode(0, &cursor, options, &port, &code));
    EXPECT_EQ(2, port);
    EXPECT_EQ(5, code);
    cursor.port = 2;
    cursor.code = 6;
    EXPECT_EQ(S_FALSE, assigner.NextCode(0, &cursor, options, &port, &code));
}

TEST_F(PowerAssignTest, AContiguousRunThatCannotFitFailsAndChangesNothing)
{
    // Wrap within port 1 whose codes are all used but every other one: no
    // run of two free codes exists.
    for (std::int32_t code = 2; code <= 4000; code += 2) panel->AddChannelCodeMap(1, code, pageId, 1000 + code, "Main", "Filler");
    const std::vector<std::int32_t> ids = {Add(), Add()};
    Params p;
    p.contiguous = true;
    p.split = false;
    p.wrap = true;
    auto c = Assign(kAssign, 1, ids, p);
    EXPECT_EQ(E_FAIL, Run(c.get()));
    EXPECT_EQ((std::vector<std::int32_t>{0, 0}), Channels(ids));
}

TEST_F(PowerAssignTest, AStartOnTheSetupPortAssignsNothing)
{
    const std::int32_t a = Add();
    panel->SetSetupPort(VARIANT::I4(7));
    Params p;
    p.port = 7;
    auto c = Assign(kAssign, 1, {a}, p);
    EXPECT_EQ(S_OK, Run(c.get()));
    EXPECT_EQ(0, Read(a, kPropButtonChannelCode));
    EXPECT_EQ("", UndoText());
}

// Without the panel's type in the database nothing is assigned.
class PowerAssignWithoutTypeTest : public ArrangeFixture {};

TEST_F(PowerAssignWithoutTypeTest, NothingChanges)
{
    const std::int32_t a = AddButton({0, 0, 10, 10});
    auto c = PanelTest::MakeCommand(CT_Page, CA_PowerAssign, panelId, pageId, 0, 0, kAssign, VARIANT::I4(1));
    c->SetValueList(ArrangeLists::Make(VT_I4, {a}));
    c->SetSecondValueList(ArrangeLists::Make(VT_I4, {1, 1, 1, 0, 1, 0, 0}));
    EXPECT_EQ(S_FALSE, Run(c.get()));
    VARIANT v;
    Button(a)->GetProperty(kPropButtonChannelCode, &v, 0);
    EXPECT_EQ(0, v.lVal());
}

}  // namespace
