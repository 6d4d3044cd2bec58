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

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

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

TEST_F(PowerAssignTest, RunsOfFreeCodesPassOverListedIdsWithoutAButtonAndEndAtTheNextUsedCode)
{
    // Codes 5 and 9 of port 1 in use in the channel and the address map;
    // no button has the id kMissing.
    constexpr std::int32_t kMissing = 48;
    for (std::int32_t code : {5, 9}) {
        panel->AddChannelCodeMap(1, code, 900, code, "Other", "Button");
        panel->AddAddressCodeMap(1, code, 900, code, "Other", "Button");
    }
    struct Row {
        std::int32_t kind, start;
        bool contiguous;
        std::vector<bool> listed;  // false: the missing id at that place
        std::vector<std::int32_t> want;  // the codes of the buttons, all on port 1
    };
    const std::vector<Row> rows = {
        {1, 1, false, {true, false, true, true, true, true, true}, {1, 2, 3, 4, 6, 7}},
        // The run breaks at 5 and at 9 and starts again after each.
        {1, 1, true, {true, true, true, true, true, true}, {10, 11, 12, 13, 14, 15}},
        {2, 3, false, {true, true, false, true, true, true, true}, {3, 4, 6, 7, 8, 10}},
        {2, 3, true, {true, true, true, false}, {6, 7, 8}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "kind " << row.kind << " from " << row.start << " contiguous "
                                        << row.contiguous);
        const std::int32_t portId = row.kind == 1 ? kPropButtonChannelPort : kPropButtonAddressPort;
        const std::int32_t codeId = row.kind == 1 ? kPropButtonChannelCode : kPropButtonAddressCode;
        std::vector<std::int32_t> listed, buttons;
        for (bool present : row.listed) {
            listed.push_back(present ? Add() : kMissing);
            if (present) buttons.push_back(listed.back());
        }
        const auto codes = [&] {
            std::vector<std::int32_t> out;
            for (std::int32_t id : buttons) {
                EXPECT_EQ(1, Read(id, portId));
                out.push_back(Read(id, codeId));
            }
            return out;
        };
        Params p;
        p.code = row.start;
        p.contiguous = row.contiguous;
        auto c = Assign(kAssign, row.kind, listed, p);
        ASSERT_EQ(S_OK, Run(c.get()));
        EXPECT_EQ(row.want, codes());
        // The rewritten lists: the buttons processed and their pairs.
        std::vector<std::int32_t> processed, ports, given;
        ASSERT_TRUE(ArrangeLists::Read(c->ValueList(), VT_I4, &processed));
        EXPECT_EQ(buttons, processed);
        ASSERT_TRUE(ArrangeLists::ReadRows(c->SecondValueList(), VT_I4, &ports, &given));
        EXPECT_EQ(std::vector<std::int32_t>(buttons.size(), 1), ports);
        EXPECT_EQ(row.want, given);
        ASSERT_EQ(S_OK, Undo());
        EXPECT_EQ(std::vector<std::int32_t>(buttons.size(), 0), codes());
        ASSERT_EQ(S_OK, Redo());
        EXPECT_EQ(row.want, codes());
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

// A contiguous run passes over the runs of free codes too short for its
// buttons to the first that holds them all, on the port it starts on or
// (split) the one it goes on to; free codes that reach the highest code, or
// a port with no run long enough, go on at the next port (split) or cannot
// hold the run (no split), a wrap starts again from code 1, and a
// listed id without a button needs no code. Each row on ports of its own;
// each ends as the walk that restarts at every pair breaking the run does.
TEST_F(PowerAssignTest, AContiguousRunTakesTheFirstFreeCodesThatHoldItsButtons)
{
    struct Row {
        const char* what;
        std::vector<std::pair<std::int32_t, std::int32_t>> used;  // on the row's first port, first to last
        std::int32_t start, buttons;
        bool split, wrap, unlisted;
        std::vector<std::pair<std::int32_t, std::int32_t>> expected;  // port offset, code; none: E_FAIL
        std::vector<std::pair<std::int32_t, std::int32_t>> usedNext = {};  // on the port after it
    };
    const auto run = [](std::int32_t port, std::int32_t first, std::int32_t count) {
        std::vector<std::pair<std::int32_t, std::int32_t>> out;
        for (std::int32_t i = 0; i < count; ++i) out.emplace_back(port, first + i);
        return out;
    };
    const std::vector<Row> rows = {
        {"single free codes and three, then the free codes from 601",
         {{1, 99}, {101, 199}, {201, 499}, {503, 600}}, 1, 4, true, false, false, run(0, 601, 4)},
        {"a run of free codes exactly as long as the buttons", {{1, 9}, {11, 19}, {24, 30}}, 1, 4, true, false,
         false, run(0, 20, 4)},
        {"a listed id without a button", {{1, 9}, {11, 19}, {24, 30}}, 1, 4, true, false, true, run(0, 20, 4)},
        {"a start among the short runs", {{1, 99}, {101, 199}, {201, 499}, {503, 600}}, 150, 4, true, false, false,
         run(0, 601, 4)},
        {"free codes up to the highest go on at the next port", {{1, 99}, {101, 3998}}, 1, 4, true, false, false,
         {{0, 3999}, {0, 4000}, {1, 1}, {1, 2}}},
        {"free codes up to the highest without split", {{1, 99}, {101, 3998}}, 1, 4, false, false, false, {}},
        {"short runs of free codes up to the highest", {{1, 99}, {101, 3997}, {3999, 3999}}, 1, 4, true, false, false,
         {{0, 4000}, {1, 1}, {1, 2}, {1, 3}}},
        {"a wrap from the highest code", {{1, 9}, {14, 19}, {25, 3499}, {3501, 4000}}, 3000, 5, false, true, false,
         run(0, 20, 5)},
        {"a wrap past short runs above the start", {{100, 199}, {203, 299}, {303, 399}, {403, 499}, {505, 4000}},
         100, 4, false, true, false, run(0, 500, 4)},
        {"a wrap past short runs above the start to free codes below it",
         {{1, 9}, {100, 199}, {203, 299}, {303, 4000}}, 100, 4, false, true, false, run(0, 10, 4)},
        {"a split to the next port, past its short runs", {{1, 99}, {101, 4000}}, 1, 4, true, false, false,
         run(1, 30, 4), {{1, 9}, {13, 19}, {23, 29}}},
        {"no run on the port goes on at the next", {{1, 99}, {103, 199}, {203, 299}, {303, 4000}}, 1, 4, true, false,
         false, run(1, 1, 4)},
        {"no run on the port without split", {{1, 99}, {103, 199}, {203, 299}, {303, 4000}}, 1, 4, false, false,
         false, {}},
    };
    // The walk restarting at every pair that breaks the run, each time with
    // a fresh cursor (the free codes it knows forgotten): the buttons' codes,
    // none when it fails.
    const auto restartByRestart = [&](std::int32_t port, const Row& row) {
        CPowerAssigner assigner(*panel);
        CPowerAssigner::Options options;
        options.contiguous = true;
        options.split = row.split;
        options.wrap = row.wrap;
        options.startPort = port;
        CPowerAssigner::Cursor cursor;
        cursor.port = port;
        cursor.code = row.start - 1;
        std::set<std::pair<std::int32_t, std::int32_t>> starts = {{cursor.port, cursor.code}};
        std::vector<std::pair<std::int32_t, std::int32_t>> out;
        while (out.size() < static_cast<std::size_t>(row.buttons)) {
            std::int32_t p = 0, code = 0;
            const HRESULT hr = assigner.NextCode(0, &cursor, options, &p, &code);
            if (hr == S_FALSE) {
                cursor = CPowerAssigner::Cursor{};
                cursor.port = p;
                cursor.code = code - 1;
                out.clear();
                if (!starts.insert({cursor.port, cursor.code}).second) return out;
                continue;
            }
            if (hr != S_OK) return decltype(out){};
            out.emplace_back(p - port, code);
        }
        return out;
    };
    std::int32_t base = 1;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        for (const auto& [first, last] : row.used)
            for (std::int32_t code = first; code <= last; ++code)
                panel->AddChannelCodeMap(base, code, 900, code, "Other", "Button");
        for (const auto& [first, last] : row.usedNext)
            for (std::int32_t code = first; code <= last; ++code)
                panel->AddChannelCodeMap(base + 1, code, 901, code, "Other", "Button");
        EXPECT_EQ(row.expected, restartByRestart(base, row));
        std::vector<std::int32_t> ids;
        for (std::int32_t i = 0; i < row.buttons; ++i) {
            if (row.unlisted && i == 2) ids.push_back(499);  // no such button
            ids.push_back(Add());
        }
        Params p;
        p.port = base;
        p.code = row.start;
        p.contiguous = true;
        p.split = row.split;
        p.wrap = row.wrap;
        auto c = Assign(kAssign, 1, ids, p);
        const HRESULT hr = Run(c.get());
        std::vector<std::pair<std::int32_t, std::int32_t>> got;
        for (std::int32_t id : ids)
            if (Button(id)) got.emplace_back(Read(id, kPropButtonChannelPort) - base, Read(id, kPropButtonChannelCode));
        if (row.expected.empty()) {
            EXPECT_EQ(E_FAIL, hr);
            for (const auto& [port, code] : got) EXPECT_EQ(0, code);
        } else {
            EXPECT_EQ(S_OK, hr);
            EXPECT_EQ(row.expected, got);
        }
        base += 5;  // below the highest port for every row
    }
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

// What a power assign may change: every button's ports and codes of the
// three kinds, and every entry of the three code maps.
struct CodeState {
    std::vector<std::vector<std::int32_t>> buttons;
    std::vector<std::tuple<std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::string,
                           std::string, std::int32_t>>
        entries;
    bool operator==(const CodeState&) const = default;
};

TEST_F(PowerAssignTest, UndoAndRedoGiveBackTheWholeStateEachTime)
{
    // Foreign codes 2 and 3 on port 1; a and d share code 7, b holds (2, 5).
    panel->AddChannelCodeMap(1, 2, 900, 2, "Other", "Button");
    panel->AddChannelCodeMap(1, 3, 900, 3, "Other", "Button");
    const std::int32_t a = Add(), b = Add(), c = Add(), d = Add(), joystick = Add(4);
    SetChannel(a, 1, 7);
    SetChannel(b, 2, 5);
    SetChannel(d, 1, 7);
    Button(joystick)->SetLevelPort(VARIANT::I4(1));
    Button(joystick)->SetLevel(VARIANT::I4(30));
    const auto state = [&] {
        CodeState s;
        for (CQ7Button* button : Page()->Buttons()) {
            std::vector<std::int32_t> row = {button->ID()};
            for (std::int32_t id : {kPropButtonChannelPort, kPropButtonChannelCode, kPropButtonAddressPort,
                                    kPropButtonAddressCode, kPropButtonLevelPort, kPropButtonLevelCode})
                row.push_back(Read(button->ID(), id));
            s.buttons.push_back(row);
        }
        for (std::int32_t kind : {CQ7Panel::CodeMapChannel, CQ7Panel::CodeMapAddress, CQ7Panel::CodeMapLevel}) {
            const CQ7CodeMapList* map = panel->CodeMapList(kind);
            if (!map) continue;
            for (const auto& [key, e] : map->All())
                s.entries.emplace_back(kind, e.Port(), e.Code(), e.PageId(), e.ButtonId(), e.PageName(),
                                       e.ButtonName(), e.SecondFlag());
        }
        return s;
    };
    const CodeState before = state();

    // Begin at port 1 code 1: c takes 1, the others the free codes after 3.
    const std::vector<std::int32_t> ids = {c, a, b, d};
    auto run = Assign(kAssign, 1, ids, Params{});
    ASSERT_EQ(S_OK, Run(run.get()));
    EXPECT_EQ((std::vector<std::int32_t>{1, 4, 5, 6}), Channels(ids));
    const CodeState after = state();
    ASSERT_NE(before, after);
    // In the channel map the old entries of a, b and d are gone: code,
    // holder and button of each entry on port 1.
    std::vector<std::tuple<std::int32_t, std::int32_t, std::int32_t>> channels,
        wanted = {{1, pageId, c}, {2, 900, 2}, {3, 900, 3}, {4, pageId, a}, {5, pageId, b}, {6, pageId, d}};
    for (const auto& e : after.entries)
        if (std::get<0>(e) == CQ7Panel::CodeMapChannel && std::get<1>(e) == 1)
            channels.emplace_back(std::get<2>(e), std::get<3>(e), std::get<4>(e));
    EXPECT_EQ(wanted, channels);
    const auto onPort = [&](std::int32_t port) {
        std::size_t n = 0;
        for (const auto& e : after.entries) n += std::get<0>(e) == CQ7Panel::CodeMapChannel && std::get<1>(e) == port;
        return n;
    };
    EXPECT_EQ(6u, onPort(1));
    EXPECT_EQ(0u, onPort(2));

    // The step each undo and redo runs carries the buttons and their pairs,
    // as the views read them.
    const auto step = [&](std::int32_t action, const std::vector<std::int32_t>& ports,
                          const std::vector<std::int32_t>& codes) {
        auto command = PanelTest::MakeCommand(CT_Panel, action, panelId);
        command->SetUndoable(VARIANT_FALSE);
        ASSERT_EQ(S_OK, manager.Execute(command.get()));
        EXPECT_EQ(CA_PowerAssign, command->Action());
        std::vector<std::int32_t> listed, gotPorts, gotCodes;
        ASSERT_TRUE(ArrangeLists::Read(command->ValueList(), VT_I4, &listed));
        EXPECT_EQ(ids, listed);
        ASSERT_TRUE(ArrangeLists::ReadRows(command->SecondValueList(), VT_I4, &gotPorts, &gotCodes));
        EXPECT_EQ(ports, gotPorts);
        EXPECT_EQ(codes, gotCodes);
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ("Undo Power Assign", UndoText());
        step(CA_Undo, {1, 1, 2, 1}, {0, 7, 5, 7});
        EXPECT_EQ(before, state());
        step(CA_Redo, {1, 1, 1, 1}, {1, 4, 5, 6});
        EXPECT_EQ(after, state());
    }
    // The request kept its rewritten lists.
    std::vector<std::int32_t> ports, codes;
    ASSERT_TRUE(ArrangeLists::ReadRows(run->SecondValueList(), VT_I4, &ports, &codes));
    EXPECT_EQ((std::vector<std::int32_t>{1, 4, 5, 6}), codes);
}

// More buttons than are filed in one block: the maps end as when each
// button's codes are set one by one (buttons with codes of their own,
// joysticks that file their two level codes themselves, types without
// level codes between), and the undo gives back the state before.
TEST_F(PowerAssignTest, ManyButtonsAreFiledAsEachButtonFilesItsOwnCodes)
{
    struct Case {
        std::int32_t kind, portProperty, codeProperty;
    };
    for (const Case& k : {Case{1, kPropButtonChannelPort, kPropButtonChannelCode},
                          Case{3, kPropButtonLevelPort, kPropButtonLevelCode}}) {
        SCOPED_TRACE(k.kind);
        RemoveAll();
        std::vector<std::int32_t> ids;
        for (std::int32_t i = 0; i < 300; ++i) {
            const std::int32_t id = Add(k.kind == 3 && i % 37 == 5 ? 4 : k.kind == 3 && i % 53 == 7 ? 5 : 0);
            if (i % 7 == 3) {
                // A code of its own, filed before.
                Button(id)->SetChannelPort(VARIANT::I4(2));
                Button(id)->SetChannel(VARIANT::I4(100 + i));
                Button(id)->SetLevelPort(VARIANT::I4(2));
                Button(id)->SetLevel(VARIANT::I4(100 + i));
            }
            ids.push_back(id);
        }
        const auto entries = [&] {
            std::vector<std::tuple<std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::string,
                                   std::string, std::int32_t>>
                out;
            for (std::int32_t kind : {CQ7Panel::CodeMapChannel, CQ7Panel::CodeMapLevel}) {
                const CQ7CodeMapList* map = panel->CodeMapList(kind);
                if (!map) continue;
                for (const auto& [key, e] : map->All())
                    out.emplace_back(kind, e.Port(), e.Code(), e.PageId(), e.ButtonId(), e.PageName(), e.ButtonName(),
                                     e.SecondFlag());
            }
            return out;
        };
        const auto codes = [&] {
            std::vector<std::pair<std::int32_t, std::int32_t>> out;
            for (std::int32_t id : ids) out.emplace_back(Read(id, k.portProperty), Read(id, k.codeProperty));
            return out;
        };
        const auto before = entries();
        const auto codesBefore = codes();
        auto c = Assign(kAssign, k.kind, ids, Params{});
        ASSERT_EQ(S_OK, Run(c.get()));
        const auto assigned = entries();
        const auto codesAssigned = codes();
        EXPECT_NE(codesBefore, codesAssigned);
        ASSERT_EQ(S_OK, Undo());
        EXPECT_EQ(before, entries());
        EXPECT_EQ(codesBefore, codes());
        // The same codes set one by one through the setters.
        for (std::size_t i = 0; i < ids.size(); ++i) {
            if (k.kind == 1) {
                Button(ids[i])->SetChannelPort(VARIANT::I4(codesAssigned[i].first));
                Button(ids[i])->SetChannel(VARIANT::I4(codesAssigned[i].second));
            } else {
                Button(ids[i])->SetLevelPort(VARIANT::I4(codesAssigned[i].first));
                Button(ids[i])->SetLevel(VARIANT::I4(codesAssigned[i].second));
            }
        }
        EXPECT_EQ(codesAssigned, codes());
        EXPECT_EQ(assigned, entries());
    }
}

// Everything the code maps answer (each map's entries in order and by
// holder, button and code, the codes in use and the free ones, the highest
// port and code) and every button's ports and codes, a line each.
std::vector<std::string> Answers(CQ7Panel& panel, CQ7Page& page)
{
    std::vector<std::string> out;
    const auto line = [&](const std::string& head, const auto& entries) {
        std::string s = head;
        for (const CQXCodeMap* e : entries)
            s += " [" + std::to_string(e->Port()) + " " + std::to_string(e->Code()) + " " +
                 std::to_string(e->PageId()) + " " + std::to_string(e->ButtonId()) + " " + e->PageName() + " " +
                 e->ButtonName() + " " + std::to_string(e->Auxiliary()) + " " + std::to_string(e->SecondFlag()) +
                 " " + std::to_string(e->EventIndex()) + "]";
        out.push_back(s);
    };
    const std::vector<CQ7Button*> buttons = page.Buttons();
    for (CQ7Button* b : buttons)
        out.push_back("button " + std::to_string(b->ID()) + " " + std::to_string(b->GetTypeValue()) + " " +
                      std::to_string(b->GetChannelPortNumber()) + " " + std::to_string(b->GetChannelCode()) + " " +
                      std::to_string(b->GetAddressPortNumber()) + " " + std::to_string(b->GetAddressCode()) + " " +
                      std::to_string(b->GetLevelPortNumber()) + " " + std::to_string(b->GetLevelCode()));
    for (std::int32_t kind : {CQ7Panel::CodeMapChannel, CQ7Panel::CodeMapAddress, CQ7Panel::CodeMapLevel}) {
        const std::string k = "map " + std::to_string(kind);
        const CQ7CodeMapList* map = panel.CodeMapList(kind);
        if (!map) {
            out.push_back(k + " none");
            continue;
        }
        out.push_back(k + " size " + std::to_string(map->Size()) + " empty " + std::to_string(map->Empty()));
        // An entry a line: a difference names the first entry that differs.
        for (const auto& e : map->All()) line(k + " entry", std::vector<const CQXCodeMap*>{&e.second});
        for (const CQXCodeMap* e : map->EntriesOfHolder(page.ID())) line(k + " holder", std::vector{e});
        for (CQ7Button* b : buttons) {
            std::int32_t port = -1, code = -1;
            const HRESULT found = panel.FindCodeMap(kind, page.ID(), b->ID(), &port, &code);
            line(k + " of " + std::to_string(b->ID()) + " found " + std::to_string(found) + " " +
                     std::to_string(port) + " " + std::to_string(code),
                 map->EntriesOf(page.ID(), b->ID()));
        }
        for (std::int32_t port = 0; port <= 3; ++port)
            out.push_back(k + " port " + std::to_string(port) + " " + std::to_string(map->HasPort(port)));
        // The buttons' codes are on ports 1 and 2, from 1 to 400.
        for (std::int32_t port = 1; port <= 2; ++port) {
            for (std::int32_t code = 0; code <= 410; ++code) {
                std::int32_t freePort = -1, freeCode = -1;
                const HRESULT free = panel.FindFreeCode(kind, port, code, 0, 0, &freePort, &freeCode);
                line(k + " at " + std::to_string(port) + " " + std::to_string(code) + " unused " +
                         std::to_string(map->FirstUnusedFrom(port, code)) + " used " +
                         std::to_string(map->FirstUsedAbove(port, code)) + " free " + std::to_string(free) + " " +
                         std::to_string(freePort) + " " + std::to_string(freeCode),
                     map->EntriesAt(port, code));
            }
        }
        for (std::int32_t limit : {1, 2, 3, 101})
            out.push_back(k + " below " + std::to_string(limit) + " " + std::to_string(map->HighestPortBelow(limit)) +
                          " " + std::to_string(map->HighestCodeBelowPort(limit, false)) + " " +
                          std::to_string(map->HighestCodeBelowPort(limit, true)));
    }
    return out;
}

// The answers alike, else the first line that differs.
testing::AssertionResult Same(const std::vector<std::string>& want, const std::vector<std::string>& got)
{
    const std::size_t n = std::min(want.size(), got.size());
    for (std::size_t i = 0; i < n; ++i)
        if (want[i] != got[i])
            return testing::AssertionFailure() << "line " << i << ": want '" << want[i] << "', got '" << got[i] << "'";
    if (want.size() != got.size())
        return testing::AssertionFailure() << want.size() << " lines wanted, " << got.size() << " got";
    return testing::AssertionSuccess();
}

// A button listed twice, at places 127 and 130 (the last row of a block
// filed and a row of the next), among more buttons than two blocks hold,
// for each kind: the assign, its undo and redo, a clear and its undo
// each leave the buttons and every answer of the code maps as setting the
// same codes one by one through the setters does.
TEST_F(PowerAssignTest, EachStepOverBlockBoundariesEndsAsTheSettersOneByOne)
{
    // Codes of other holders: the walk passes over them.
    panel->AddChannelCodeMap(1, 200, 900, 200, "Other", "Button");
    panel->AddAddressCodeMap(1, 200, 900, 200, "Other", "Button");
    panel->AddLevelCodeMap(1, 200, 900, 200, "Other", "Button", VARIANT_FALSE);
    struct Case {
        std::int32_t kind, portProperty, codeProperty;
    };
    for (const Case& k : {Case{1, kPropButtonChannelPort, kPropButtonChannelCode},
                          Case{2, kPropButtonAddressPort, kPropButtonAddressCode},
                          Case{3, kPropButtonLevelPort, kPropButtonLevelCode}}) {
        SCOPED_TRACE(testing::Message() << "kind " << k.kind);
        RemoveAll();
        // From place 140 on joysticks and a type without level codes come
        // between; before it every listed button is a row of the blocks
        // filed, in every kind.
        std::vector<std::int32_t> ids;
        for (std::int32_t i = 0; i < 300; ++i) {
            const std::int32_t id = Add(i >= 140 && i % 37 == 5 ? 4 : i >= 140 && i % 53 == 7 ? 5 : 0);
            if (i % 7 == 3) {
                // Codes of its own, filed before.
                Button(id)->SetChannelPort(VARIANT::I4(2));
                Button(id)->SetChannel(VARIANT::I4(100 + i));
                Button(id)->SetAddressPort(VARIANT::I4(2));
                Button(id)->SetAddress(VARIANT::I4(100 + i));
                Button(id)->SetLevelPort(VARIANT::I4(2));
                Button(id)->SetLevel(VARIANT::I4(100 + i));
            }
            ids.push_back(id);
        }
        const std::int32_t twice = ids[127];
        ids.insert(ids.begin() + 130, twice);

        const auto set = [&](std::int32_t id, std::int32_t port, std::int32_t code) {
            CQ7Button* b = Button(id);
            if (k.kind == 1) {
                b->SetChannelPort(VARIANT::I4(port));
                b->SetChannel(VARIANT::I4(code));
            } else if (k.kind == 2) {
                b->SetAddressPort(VARIANT::I4(port));
                b->SetAddress(VARIANT::I4(code));
            } else {
                b->SetLevelPort(VARIANT::I4(port));
                b->SetLevel(VARIANT::I4(code));
            }
        };
        using Pairs = std::vector<std::pair<std::int32_t, std::int32_t>>;
        // The processed buttons and their pairs of a run command.
        const auto rowsOf = [&](const CQ8Command& c, std::vector<std::int32_t>* processed, Pairs* pairs) {
            std::vector<std::int32_t> ports, codes;
            ASSERT_TRUE(ArrangeLists::Read(c.ValueList(), VT_I4, processed));
            ASSERT_TRUE(ArrangeLists::ReadRows(c.SecondValueList(), VT_I4, &ports, &codes));
            ASSERT_EQ(processed->size(), ports.size());
            ASSERT_EQ(processed->size(), codes.size());
            pairs->clear();
            for (std::size_t i = 0; i < ports.size(); ++i) pairs->emplace_back(ports[i], codes[i]);
        };
        // The pairs the buttons have now.
        const auto pairsOf = [&](const std::vector<std::int32_t>& processed) {
            Pairs out;
            for (std::int32_t id : processed) out.emplace_back(Read(id, k.portProperty), Read(id, k.codeProperty));
            return out;
        };
        const auto setAll = [&](const std::vector<std::int32_t>& processed, const Pairs& pairs) {
            for (std::size_t i = 0; i < processed.size(); ++i) set(processed[i], pairs[i].first, pairs[i].second);
        };
        const auto answers = [&] { return Answers(*panel, *Page()); };

        const std::vector<std::string> start = answers();
        auto assign = Assign(kAssign, k.kind, ids, Params{});
        ASSERT_EQ(S_OK, Run(assign.get()));
        const std::vector<std::string> assigned = answers();
        std::vector<std::int32_t> processed;
        Pairs given;
        rowsOf(*assign, &processed, &given);
        // The button listed twice is the 128th and the 131st row, with a
        // pair of its own each; it keeps the second.
        ASSERT_GT(processed.size(), 256u);
        EXPECT_EQ(twice, processed[127]);
        EXPECT_EQ(twice, processed[130]);
        EXPECT_NE(given[127], given[130]);
        EXPECT_EQ(given[130], pairsOf({twice})[0]);
        // The undo gives back the start; the same codes set through the
        // setters give the assign's answers, and the old ones the start.
        ASSERT_EQ(S_OK, Undo());
        EXPECT_TRUE(Same(start, answers()));
        const Pairs before = pairsOf(processed);
        setAll(processed, given);
        const std::vector<std::string> bySetters = answers();
        EXPECT_TRUE(Same(bySetters, assigned));
        setAll(processed, before);
        EXPECT_TRUE(Same(start, answers()));
        ASSERT_EQ(S_OK, Redo());
        EXPECT_TRUE(Same(bySetters, answers()));

        // The clear starts from the codes set through the setters, so that
        // a fault of the redo does not carry over into it.
        ASSERT_EQ(S_OK, Undo());
        EXPECT_TRUE(Same(start, answers()));
        setAll(processed, given);
        Params none;
        none.beginAt = false;
        auto clear = Assign(kClear, k.kind, ids, none);
        ASSERT_EQ(S_OK, Run(clear.get()));
        const std::vector<std::string> cleared = answers();
        std::vector<std::int32_t> clearedIds;
        Pairs zero;
        rowsOf(*clear, &clearedIds, &zero);
        EXPECT_EQ(processed, clearedIds);
        ASSERT_EQ(Pairs(processed.size(), {1, 0}), zero);
        ASSERT_EQ(S_OK, Undo());
        EXPECT_TRUE(Same(bySetters, answers()));
        // The clear and its undo through the setters.
        const Pairs held = pairsOf(processed);
        setAll(processed, zero);
        EXPECT_TRUE(Same(answers(), cleared));
        setAll(processed, held);
        EXPECT_TRUE(Same(bySetters, answers()));
    }
}

// Distinct buttons of a page that hold codes already, listed out of their
// order, for channel and address codes: the undo gives each button back
// exactly its old port and code (and the maps their old entries), the redo
// the pairs assigned, and neither touches the other kind's codes or a
// button not listed.
TEST_F(PowerAssignTest, UndoGivesDistinctButtonsTheirOwnOldCodesAndRedoTheAssignedOnes)
{
    struct Case {
        std::int32_t kind, portProperty, codeProperty, otherPortProperty, otherCodeProperty;
    };
    for (const Case& k : {Case{1, kPropButtonChannelPort, kPropButtonChannelCode, kPropButtonAddressPort,
                               kPropButtonAddressCode},
                          Case{2, kPropButtonAddressPort, kPropButtonAddressCode, kPropButtonChannelPort,
                               kPropButtonChannelCode}}) {
        SCOPED_TRACE(testing::Message() << "kind " << k.kind);
        RemoveAll();
        using Pair = std::pair<std::int32_t, std::int32_t>;
        // Old pairs all different, on port 1 past the codes the walk hands
        // out and on other ports; one button holds none.
        const std::vector<Pair> old = {{1, 50}, {3, 2}, {1, 0}, {2, 60}, {1, 70}, {4, 1}};
        std::vector<std::int32_t> made;
        for (std::size_t i = 0; i < old.size() + 1; ++i) {
            const std::int32_t id = Add();
            const Pair pair = i < old.size() ? old[i] : Pair{2, 80};  // the last is not listed
            const std::int32_t otherCode = 300 + static_cast<std::int32_t>(i);
            if (k.kind == 1) {
                Button(id)->SetChannelPort(VARIANT::I4(pair.first));
                Button(id)->SetChannel(VARIANT::I4(pair.second));
                Button(id)->SetAddressPort(VARIANT::I4(5));
                Button(id)->SetAddress(VARIANT::I4(otherCode));
            } else {
                Button(id)->SetAddressPort(VARIANT::I4(pair.first));
                Button(id)->SetAddress(VARIANT::I4(pair.second));
                Button(id)->SetChannelPort(VARIANT::I4(5));
                Button(id)->SetChannel(VARIANT::I4(otherCode));
            }
            made.push_back(id);
        }
        const std::vector<std::size_t> order = {3, 0, 5, 2, 4, 1};
        std::vector<std::int32_t> ids;
        std::vector<Pair> oldListed;
        for (std::size_t at : order) {
            ids.push_back(made[at]);
            oldListed.push_back(old[at]);
        }
        const auto pairs = [&](std::int32_t portProperty, std::int32_t codeProperty) {
            std::vector<Pair> out;
            for (std::int32_t id : made) out.emplace_back(Read(id, portProperty), Read(id, codeProperty));
            return out;
        };
        const std::vector<Pair> before = pairs(k.portProperty, k.codeProperty);
        const std::vector<Pair> otherBefore = pairs(k.otherPortProperty, k.otherCodeProperty);
        const std::vector<std::string> start = Answers(*panel, *Page());

        auto run = Assign(kAssign, k.kind, ids, Params{});
        ASSERT_EQ(S_OK, Run(run.get()));
        // The listed buttons take codes 1 to 6 on port 1 in list order.
        std::vector<Pair> assigned = before;
        for (std::size_t i = 0; i < order.size(); ++i) assigned[order[i]] = {1, static_cast<std::int32_t>(i) + 1};
        EXPECT_EQ(assigned, pairs(k.portProperty, k.codeProperty));
        const std::vector<std::string> after = Answers(*panel, *Page());

        // The step each undo and redo runs carries the listed buttons and
        // the pairs it gives them.
        const auto step = [&](std::int32_t action, const std::vector<Pair>& given) {
            auto command = PanelTest::MakeCommand(CT_Panel, action, panelId);
            command->SetUndoable(VARIANT_FALSE);
            ASSERT_EQ(S_OK, manager.Execute(command.get()));
            std::vector<std::int32_t> listed, ports, codes;
            ASSERT_TRUE(ArrangeLists::Read(command->ValueList(), VT_I4, &listed));
            EXPECT_EQ(ids, listed);
            ASSERT_TRUE(ArrangeLists::ReadRows(command->SecondValueList(), VT_I4, &ports, &codes));
            ASSERT_EQ(given.size(), ports.size());
            ASSERT_EQ(given.size(), codes.size());
            for (std::size_t i = 0; i < given.size(); ++i) {
                EXPECT_EQ(given[i].first, ports[i]) << "row " << i;
                EXPECT_EQ(given[i].second, codes[i]) << "row " << i;
            }
        };
        std::vector<Pair> assignedListed;
        for (std::size_t at : order) assignedListed.push_back(assigned[at]);
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            step(CA_Undo, oldListed);
            EXPECT_EQ(before, pairs(k.portProperty, k.codeProperty));
            EXPECT_TRUE(Same(start, Answers(*panel, *Page())));
            step(CA_Redo, assignedListed);
            EXPECT_EQ(assigned, pairs(k.portProperty, k.codeProperty));
            EXPECT_TRUE(Same(after, Answers(*panel, *Page())));
            EXPECT_EQ(otherBefore, pairs(k.otherPortProperty, k.otherCodeProperty));
        }
    }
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
