// Drives the page-member fuzz entry over mutated page and popup-page members
// without libFuzzer, so that every test run reads damaged members into a
// page and a popup page of a panel and writes them back: byte changes, cuts,
// elements repeated or taken out, huge and negative numbers in ids,
// z-orders, state numbers and counts, very long texts and deep nesting.
// Also the faults such input showed, one case each.
#include "../model/panel/PageMemberFixture.h"

#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/PropertyDictionary.h"
#include "model/actions/ActionIds.h"
#include "model/button/CQ7ExternalButtonMap.h"
#include "model/panel/CQ7Panel.h"
#include "model/panel/CQ7PopupPage.h"
#include "storage/CTransportController.h"
#include "storage/xml/CXmlTransport.h"

#include "fuzz/PageMemberFuzz.cpp"
#include "support/FuzzMutantKeeper.h"
#include "model/core/PropertyIds.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace PageMember;

namespace {

int RunEntry(const std::string& input, unsigned reads = PageMemberFuzz::kAllReads)
{
    return PageMemberFuzz::RunInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size(), reads);
}

// The XML text of a tree as the storage writes members.
std::string Text(CQ7DataModelItem* tree)
{
    CTransportController controller;
    VARIANT text;
    EXPECT_EQ(controller.FormatText(kTransportFormatXmlText, &text, tree, std::int32_t{0}), S_OK);
    return text.vt() == VT_BSTR ? text.bstrVal() : std::string();
}

// One action of every kind in the event: command, string, launch, custom,
// page flip (to a page of the member's panel, so that the reader files its
// target).
void AddActionsOfEveryKind(Q8DataModel::CQ8ActionContainer& container, std::int32_t eventId)
{
    using namespace Q8DataModel;
    CQ8ActionList* list = nullptr;
    ASSERT_EQ(container.GetActionList(EventPropertyIdToIndex(eventId), &list), S_OK);
    for (std::int32_t type = kActionTypeCommand; type <= kActionTypePageFlip; ++type) {
        std::unique_ptr<CQ8Action> a;
        ASSERT_EQ(CreateActionOfType(type, &a), S_OK);
        a->SetProperty(ActionTypeToPropertyId(type), VARIANT::Bstr(type == kActionTypePageFlip ? "Main" : "go"));
        if (type == kActionTypePageFlip) a->SetProperty(kPropActionAction, VARIANT::I2(1));
        if (type == kActionTypeLaunch) a->SetProperty(kPropActionLaunchAction, VARIANT::I2(1));
        if (type == kActionTypeCustom) {
            a->SetProperty(kPropActionCustomId, VARIANT::I4(7));
            a->SetProperty(kPropActionText, VARIANT::Bstr("text"));
        }
        std::int32_t id = -1;
        ASSERT_EQ(list->AddAction(std::move(a), &id, false), S_OK);
    }
}

std::unique_ptr<CQ7DataModelItem> Parse(const std::string& text)
{
    CXmlTransport transport;
    std::unique_ptr<CQ7DataModelItem> tree;
    EXPECT_EQ(transport.ParseBytes(text.data(), text.size(), &tree, nullptr), S_OK);
    return tree;
}

// An external-button section (0x165 > 0x201 > 0x301 ...) as a page member
// carries it, written by external buttons of the three classes.
void AddExternalSection(CQ7DataModelItem& root, FakeButtonPanel& panel)
{
    auto* external = new CQ7DataModelItem(0x165);
    auto* page = new CQ7DataModelItem(0x201);
    external->AddChild(page);
    for (std::int32_t id = 1; id <= 3; ++id) {
        CQ7Button b(&panel);
        ASSERT_EQ(b.ChangeType(VARIANT::I2(12)), S_OK);
        b.CQ7DMBase::SetID(id);
        b.SetProperty(0x305, VARIANT::I2(static_cast<std::int16_t>(id % 3)));
        b.SetProperty(0x307, VARIANT::Bstr("Key " + std::to_string(id)));
        b.SetProperty(0x31d, VARIANT::Bool(id == 2));
        auto* item = new CQ7DataModelItem(0x301);
        ASSERT_EQ(b.WriteButtonData(item, 2, 1, -1, -1, -1), S_OK);
        page->AddChild(item);
    }
    root.AddChild(external);
}

class PageMemberFuzzDriveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitializePropertyDictionary();
        PreparePanel(panel);
    }
    void TearDown() override { TerminatePropertyDictionary(); }

    // Buttons of the kinds (type, states) with ids from 1, every third in
    // the upper layer, z-orders against the ids.
    void AddButtons(CQ7Page& holder, const std::vector<std::pair<std::int32_t, std::int32_t>>& kinds)
    {
        std::int32_t id = 0;
        for (const auto& [type, states] : kinds) {
            ++id;
            const bool above = id % 3 == 0;
            auto b = MakeButton(panel, type, states, (above ? kUpper : 0) + 1000 - 7 * id, above, id);
            if (id == 1 && ButtonTypeHasActions(type) && b->GetActionContainer())
                AddActionsOfEveryKind(*b->GetActionContainer(), FirstEvent(type));
            ASSERT_EQ(holder.AddButton(&b, id, CQ7Page::kAddLoad), S_OK) << id;
        }
    }

    // A page of buttons of the kinds (states, bitmap entries, event
    // actions), its own state and event, the panel info and an external
    // section.
    std::string PageSeed(const std::vector<std::pair<std::int32_t, std::int32_t>>& kinds)
    {
        CQ7Page page;
        page.SetID(4);
        page.SetButtonPanel(&panel);
        EXPECT_EQ(page.CQ7DMBase::SetName(VARIANT::Bstr("Main"), VARIANT_FALSE), S_OK);
        EXPECT_EQ(page.CQ7DMBase::SetWidth(VARIANT::I2(800)), S_OK);
        EXPECT_EQ(page.CQ7DMBase::SetHeight(VARIANT::I2(600)), S_OK);
        AddButtons(page, kinds);
        page.SetChannel(VARIANT::I4(12));
        page.SetAddress(VARIANT::I4(7));
        page.SetDescription(VARIANT::Bstr("front room"));
        AddAction(*page.GetActionContainer(), 0x710, "shown");
        AddActionsOfEveryKind(*page.GetActionContainer(), 0x711);
        CQ7DataModelItem root;
        EXPECT_EQ(page.WritePageData(&root, 2, 1, 1, 0, -1, -1), S_OK);
        AddExternalSection(root, panel);
        // The page's external buttons override the template, so that the
        // reader merges them (the writer leaves the flag out of buttons
        // held by no map).
        std::string text = Text(&root);
        for (const char* kind : {"<bc>general</bc>", "<bc>led</bc>"}) {
            const std::size_t at = text.find(kind, text.find("<externalButtons>"));
            if (at != std::string::npos) text.insert(at + std::char_traits<char>::length(kind), "<or>1</or>");
        }
        return text;
    }

    // A popup page of the given type with a few buttons and its own state.
    std::string PopupSeed(std::int16_t type, const std::vector<std::pair<std::int32_t, std::int32_t>>& kinds)
    {
        CQ7PopupPage popup(nullptr);
        popup.SetID(502);
        popup.SetButtonPanel(&panel);
        popup.SetBoundWidth(800);
        popup.SetBoundHeight(600);
        EXPECT_EQ(popup.CQ7DMBase::SetName(VARIANT::Bstr("Menu"), VARIANT_FALSE), S_OK);
        EXPECT_EQ(popup.SetPopupType(VARIANT::I2(type)), S_OK);
        EXPECT_EQ(popup.SetWidth(VARIANT::I2(320)), S_OK);
        EXPECT_EQ(popup.SetHeight(VARIANT::I2(200)), S_OK);
        EXPECT_EQ(popup.SetLeft(VARIANT::I2(40)), S_OK);
        EXPECT_EQ(popup.SetTop(VARIANT::I2(30)), S_OK);
        popup.SetGroup(VARIANT::Bstr("menus"));
        popup.SetTimeout(VARIANT::I2(90));
        popup.SetShowEffect(VARIANT::I2(5));
        popup.SetCollapseDirection(VARIANT::I2(CQ7PopupPage::kCollapseUp));
        popup.SetCollapseOffset(VARIANT::I2(60));
        if (type == 3) {
            popup.SetAppWindowType(VARIANT::I2(2));
            popup.SetAppWindowID(VARIANT::Bstr("player"));
        }
        AddButtons(popup, kinds);
        CQ7DataModelItem root;
        EXPECT_EQ(popup.WritePopupPageData(&root, 2, 1, 1, -1, -1), S_OK);
        return Text(&root);
    }

    FakeButtonPanel panel;
};

// ---- Mutations ----

// A small deterministic mutator of member texts.
class Mutator {
public:
    explicit Mutator(std::uint32_t seed) : m_random(seed) {}

    std::string Mutate(const std::string& seed)
    {
        std::string s = seed;
        const int steps = 1 + static_cast<int>(m_random() % 3);
        for (int step = 0; step < steps && !s.empty(); ++step) {
            switch (m_random() % 10) {
            case 0: FlipBytes(s); break;
            case 1: s.resize(m_random() % s.size()); break;
            case 2: RepeatElement(s); break;
            case 3: RemoveElement(s); break;
            case 4:
            case 5:
            case 6: OddNumber(s); break;
            case 7: LongText(s); break;
            case 8: DeepNesting(s); break;
            default: CopyElementElsewhere(s); break;
            }
        }
        return s;
    }

private:
    std::size_t Below(std::size_t n) { return n == 0 ? 0 : m_random() % n; }

    void FlipBytes(std::string& s)
    {
        for (int n = 1 + static_cast<int>(Below(4)); n > 0; --n) {
            const std::size_t at = Below(s.size());
            s[at] = static_cast<char>(m_random() % 2 ? s[at] ^ (1 << Below(8)) : static_cast<char>(m_random()));
        }
    }

    // The span [begin, end) of a random element with its end tag; false when
    // the chosen tag has none (a declaration, an end tag, an empty element
    // is taken as it is).
    bool ElementSpan(const std::string& s, std::size_t* begin, std::size_t* end)
    {
        std::vector<std::size_t> starts;
        for (std::size_t i = 0; i + 1 < s.size(); ++i)
            if (s[i] == '<' && s[i + 1] != '/' && s[i + 1] != '?' && s[i + 1] != '!') starts.push_back(i);
        if (starts.empty()) return false;
        const std::size_t start = starts[Below(starts.size())];
        int depth = 0;
        for (std::size_t i = start; i < s.size(); ++i) {
            if (s[i] != '<') continue;
            const std::size_t close = s.find('>', i);
            if (close == std::string::npos) return false;
            if (s[i + 1] == '/')
                --depth;
            else if (s[close - 1] != '/')
                ++depth;
            if (depth == 0) {
                *begin = start;
                *end = close + 1;
                return true;
            }
            i = close;
        }
        return false;
    }

    void RepeatElement(std::string& s)
    {
        std::size_t b = 0, e = 0;
        if (!ElementSpan(s, &b, &e)) return;
        const std::string element = s.substr(b, e - b);
        for (int n = 1 + static_cast<int>(Below(3)); n > 0; --n) s.insert(e, element);
    }

    void RemoveElement(std::string& s)
    {
        std::size_t b = 0, e = 0;
        if (ElementSpan(s, &b, &e)) s.erase(b, e - b);
    }

    void CopyElementElsewhere(std::string& s)
    {
        std::size_t b = 0, e = 0;
        if (!ElementSpan(s, &b, &e)) return;
        const std::string element = s.substr(b, e - b);
        const std::size_t to = s.find('>', Below(s.size()));
        if (to != std::string::npos) s.insert(to + 1, element);
    }

    // A number in the text of an element (ids, z-orders, state numbers,
    // counts, sizes) replaced with an extreme one.
    void OddNumber(std::string& s)
    {
        static const char* const kNumbers[] = {
            "0", "-1", "1", "2", "500", "501", "502", "1001", "65535", "65536", "32767", "32768", "-32768",
            "-32769", "2147483647", "2147483648", "-2147483648", "-2147483649", "4294967295", "1073741824",
            "9223372036854775807", "99999999999999999999999", "-99999999999999999999999", "1e9", "0x10", "",
        };
        // Texts of elements (">12<") and attribute values ("=\"12\"").
        std::vector<std::pair<std::size_t, std::size_t>> runs;
        for (std::size_t i = 0; i + 1 < s.size(); ++i) {
            const bool text = s[i] == '>';
            const bool attribute = s[i] == '=' && s[i + 1] == '"';
            if (!text && !attribute) continue;
            std::size_t j = attribute ? i + 2 : i + 1;
            const std::size_t from = j;
            if (j < s.size() && s[j] == '-') ++j;
            const std::size_t digits = j;
            while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
            if (j > digits && j < s.size() && s[j] == (attribute ? '"' : '<')) runs.emplace_back(from, j);
        }
        if (runs.empty()) return;
        const auto [b, e] = runs[Below(runs.size())];
        s.replace(b, e - b, kNumbers[Below(std::size(kNumbers))]);
    }

    void LongText(std::string& s)
    {
        const std::size_t at = s.find('>', Below(s.size()));
        if (at == std::string::npos) return;
        // Plain letters, or a byte that is no UTF-8 on its own.
        const char fill = "xA\xE9"[Below(3)];
        s.insert(at + 1, std::string(1000 + Below(70000), fill));
    }

    void DeepNesting(std::string& s)
    {
        std::size_t b = 0, e = 0;
        if (!ElementSpan(s, &b, &e)) return;
        // The element's own name, so that the levels are taken as its kind.
        std::size_t nameEnd = b + 1;
        while (nameEnd < s.size() && s[nameEnd] != '>' && s[nameEnd] != ' ' && s[nameEnd] != '/') ++nameEnd;
        const std::string name = s.substr(b + 1, nameEnd - b - 1);
        const std::size_t levels = 1 + Below(300);
        std::string open, close;
        for (std::size_t n = 0; n < levels; ++n) {
            open += "<" + name + ">";
            close += "</" + name + ">";
        }
        s.insert(e, close);
        s.insert(b, open);
    }

    std::mt19937 m_random;
};

// ---- The drive ----

TEST_F(PageMemberFuzzDriveTest, MutatedMembersReadAndWriteBackSoundly)
{
    // Every button kind in some seed, a few per seed (the reads are slow
    // under the sanitizers).
    const std::vector<std::string> seeds = {
        PageSeed({{0, 2}, {1, 8}, {4, 1}}),      PopupSeed(1, {{2, 2}, {3, 5}, {5, 2}}),
        PageSeed({{6, 1}, {7, 1}, {8, 1}}),      PopupSeed(2, {{9, 2}, {10, 2}, {11, 1}}),
        PopupSeed(3, {{1, 3}, {3, 2}}),          PageSeed({{1, 1}, {2, 2}}),
    };
    for (const std::string& seed : seeds) {
        ASSERT_FALSE(seed.empty());
        ASSERT_EQ(PageMemberFuzzOneInput(reinterpret_cast<const std::uint8_t*>(seed.data()), seed.size()), 0)
            << seed;
    }
    // The seeds hold what the mutations are meant to hit.
    for (const char* part : {"<button", "<sr", "<bitmapEntry", "<ep", "<pgFlip", "<launch", "<custom", "<externalButtons"})
        EXPECT_NE(seeds[0].find(part), std::string::npos) << part;

    // Each round one read of the tree, in turn: loading and pasting into a
    // page and into a popup page (loads read their written member again).
    using namespace PageMemberFuzz;
    const unsigned turns[] = {kPageLoad | kReadAgain, kPopupLoad | kReadAgain, kPagePaste, kPopupPaste};
    Mutator mutator(20261219);
    RavlinTestSupport::FuzzMutantKeeper keeper("page-member");
    for (int i = 0; i < 2000; ++i) {
        const std::string input = mutator.Mutate(seeds[static_cast<std::size_t>(i / 4) % seeds.size()]);
        keeper.Keep(static_cast<std::size_t>(i), input);
        ASSERT_EQ(RunEntry(input, turns[i % 4]), 0) << "round " << i << ", input: " << input.substr(0, 4000);
    }
}

// ---- Faults the drive showed ----

// The (holder, button) -> code entries of the panel's channel code maps.
std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t> ChannelCodes(const CQ7Panel& panel)
{
    std::vector<CQXCodeMap> maps;
    panel.GetChannelCodeMaps(&maps);
    std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t> out;
    for (const CQXCodeMap& map : maps) out[{map.PageId(), map.ButtonId()}] = map.Code();
    return out;
}

// A page member of general buttons with the ids and channel codes given;
// a button with a negative code ends in a state item without a number,
// which its reader refuses.
std::string MemberOf(const std::vector<std::pair<std::string, std::int32_t>>& buttons)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><page type=\"page\">";
    for (const auto& [id, code] : buttons) {
        text += "<button type=\"general\"><bi>" + id + "</bi><ch>" + std::to_string(code < 0 ? -code : code) +
                "</ch>";
        if (code < 0) text += "<sr><te>x</te></sr>";
        text += "</button>";
    }
    return text + "</page></root>";
}

TEST_F(PageMemberFuzzDriveTest, ButtonsReadFromDamagedMembersFileTheirCodesUnderTheirOwnIds)
{
    using Codes = std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t>;
    struct Row {
        const char* what;
        std::vector<std::pair<std::string, std::int32_t>> buttons;
        std::vector<std::int32_t> ids;  // the ids the page holds, in z-order
        Codes codes;                    // the channel code maps afterwards
    };
    const std::vector<Row> rows = {
        // An id beyond the table: the code went under 501 and stayed there.
        {"id beyond the table", {{"501", 8}, {"2", 15}}, {1, 2}, {{{4, 1}, 8}, {{4, 2}, 15}}},
        // A repeated id: the second button replaced the first one's entry.
        {"repeated id", {{"1", 8}, {"1", 15}}, {1, 2}, {{{4, 1}, 8}, {{4, 2}, 15}}},
        {"id 0 and a huge one", {{"0", 8}, {"65535", 15}}, {1, 2}, {{{4, 1}, 8}, {{4, 2}, 15}}},
        // Two id items in one button (an element repeated into it): the
        // last one holds, and the code goes under it.
        {"two ids in one button", {{"1</bi><ch>8</ch><bi>3", 8}}, {3}, {{{4, 3}, 8}}},
        // A button that is not read keeps no entry, nor do the buttons read
        // before it from the same page item.
        {"button refused", {{"3", -9}}, {}, {}},
        {"button refused after one read", {{"1", 8}, {"3", -9}}, {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto tree = Parse(MemberOf(row.buttons));
        ASSERT_NE(tree, nullptr);
        CQ7Panel real(nullptr);
        CQ7Page page(&real);
        page.SetID(4);
        page.ReadPageData(tree.get(), nullptr, 0, 0, 0, 0);
        std::vector<std::int32_t> ids;
        for (CQ7Button* b : page.ButtonsInZOrder()) ids.push_back(b->ID());
        EXPECT_EQ(ids, row.ids);
        EXPECT_EQ(ChannelCodes(real), row.codes);
    }
}

TEST_F(PageMemberFuzzDriveTest, RefusedButtonsTakeTheStringCodesOfTheirActionsAlong)
{
    const std::string press = "<ep><string item=\"0\" port=\"1\">go</string>"
                              "<command item=\"1\" port=\"2\">on</command></ep>";
    const std::string refused = "<sr><te>x</te></sr>";  // a state without its number
    const struct {
        const char* what;
        std::string buttons;
    } rows[] = {
        {"refused button", "<button type=\"general\"><bi>1</bi>" + press + refused + "</button>"},
        {"button read before a refused one",
         "<button type=\"general\"><bi>1</bi>" + press + "</button><button type=\"general\"><bi>2</bi>" + refused +
             "</button>"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        auto tree = Parse("<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><page type=\"page\">" + row.buttons +
                          "</page></root>");
        ASSERT_NE(tree, nullptr);
        CQ7Panel real(nullptr);
        CQ7Page page(&real);
        page.SetID(4);
        page.ReadPageData(tree.get(), nullptr, 0, 0, 0, 0);
        EXPECT_EQ(page.ButtonCount(), 0);
        std::vector<CQXCodeMap> strings, commands;
        real.GetStringCodeMaps(&strings);
        real.GetCommandCodeMaps(&commands);
        EXPECT_TRUE(strings.empty());
        EXPECT_TRUE(commands.empty());
    }
}

TEST_F(PageMemberFuzzDriveTest, ButtonPastedIntoAFullPageLeavesNoCodes)
{
    CQ7Panel real(nullptr);
    CQ7Page page(&real);
    page.SetID(4);
    for (std::int32_t id = 1; id <= CQ7Page::kMaxButtons; ++id) {
        auto b = std::make_unique<CQ7Button>(real.ButtonServices());
        ASSERT_EQ(page.AddButton(&b, id, CQ7Page::kAddLoad), S_OK);
    }
    // The pasted button names an id the page has, and a channel code.
    auto tree = Parse(MemberOf({{"7", 8}}));
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(page.ReadPageData(tree.get(), nullptr, -1, -1, -1, 0), MakeHResult(0xF0000841u));
    EXPECT_EQ(page.ButtonCount(), CQ7Page::kMaxButtons);
    EXPECT_TRUE(ChannelCodes(real).empty());
}

TEST_F(PageMemberFuzzDriveTest, PopupMemberWithCollapseDirectionReadsOn)
{
    // The direction setter hands the offset command it generates over to
    // the panel, which frees it at once without a document manager; the
    // setters read after it ran on that command.
    auto tree = Parse(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><page type=\"subpage\"><name>Menu</name>"
        "<width>320</width><height>200</height><collapseDirection>3</collapseDirection>"
        "<collapseOffset>60</collapseOffset><timeout>90</timeout></page></root>");
    ASSERT_NE(tree, nullptr);
    CQ7Panel real(nullptr);
    CQ7PopupPage popup(&real);
    popup.SetID(502);
    EXPECT_EQ(popup.ReadPopupPageData(tree.get(), &real, 0, 0, 0, 0), S_OK);
    EXPECT_EQ(popup.GetCommand(), nullptr);
    VARIANT offset;
    ASSERT_EQ(popup.GetCollapseOffset(&offset, 0), S_OK);
    EXPECT_EQ(offset, VARIANT::I2(60));
}

TEST_F(PageMemberFuzzDriveTest, TemplateChangeLeavesTheCopiesOnTheirOwnCommand)
{
    // A property set on a template button runs on the page copies that
    // follow it under the template's command; afterwards each copy is back
    // on the command it had, not on the template's, which is gone when the
    // next setter records its undo.
    CQ7Panel real(nullptr);
    PageMemberFuzz::AddExternalTemplate(real);
    ASSERT_EQ(real.CopyExternalButtonTemplate(1007, "Five"), S_OK);
    CQ7Button* copy = nullptr;
    ASSERT_EQ(real.GetExternalButton(1007, 1, &copy), S_OK);
    ASSERT_EQ(copy->GetCommand(), nullptr);
    {
        CQ8Command command;
        command.SetType(CT_Button);
        command.SetAction(CA_SetValue);
        command.SetPageID(1002);
        command.SetButtonID(1);
        VARIANT disabled = VARIANT::Bool(true);
        command.SetDataItem(std::make_unique<CQ7DataModelItem>(0x31d, &disabled));
        command.SetUndoable(VARIANT_FALSE);
        ASSERT_EQ(real.ExecuteExternalButtonCommand(&command), S_OK);
        EXPECT_EQ(copy->GetCommand(), nullptr);
    }
    VARIANT v;
    ASSERT_EQ(copy->GetProperty(0x31d, &v, 0), S_OK);
    EXPECT_EQ(v, VARIANT::Bool(true));
    EXPECT_EQ(copy->SetProperty(0x307, VARIANT::Bstr("Renamed")), S_OK);
}

}  // namespace
