// The bytes of the XML transport's formatter against the Xerces document
// object model's serialiser (XmlDomReference) given the same tree: trees of
// random dictionary rows and values, and 200 generated page and popup-page
// members of every button kind, in both name forms. The flag items both add
// to the tree must agree too.
#include "MemberRoundTripFixture.h"
#include "storage/XmlDomReference.h"

#include "model/core/XmlDataDictionary.h"
#include "model/panel/CQ7Page.h"
#include "model/panel/CQ7PopupPage.h"
#include "storage/CTransportOptions.h"
#include "storage/xml/CXmlItemWriter.h"
#include "storage/xml/CXmlTransport.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace PageMember;

namespace {

using Item = CQ7DataModelItem;

bool SameTree(const Item& a, const Item& b)
{
    if (a.PropertyId() != b.PropertyId() || a.Value() != b.Value() || a.ChildCount() != b.ChildCount()) return false;
    for (std::int32_t i = 0; i < a.ChildCount(); ++i)
        if (!SameTree(*a.ChildAt(i), *b.ChildAt(i))) return false;
    return true;
}

std::string Dump(const Item& item, int depth = 0)
{
    std::string out(static_cast<std::size_t>(depth) * 2, ' ');
    out += std::to_string(item.PropertyId()) + " vt " + std::to_string(item.Value().vt()) + " '" +
           item.Value().bstrVal() + "'\n";
    for (std::int32_t i = 0; i < item.ChildCount(); ++i) out += Dump(*item.ChildAt(i), depth + 1);
    return out;
}

std::string FirstDifference(const std::string& expected, const std::string& actual)
{
    std::size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
    const std::size_t from = at > 60 ? at - 60 : 0;
    return "differs at " + std::to_string(at) + ":\n  expected ..." + expected.substr(from, 200) + "\n  actual   ..." +
           actual.substr(from, 200);
}

class XmlFormatterBytesTest : public MemberRoundTripFixture {
protected:
    // The tree formatted both ways (each on its own copy): same code, same
    // bytes, same flag items.
    ::testing::AssertionResult SameBytes(const Item& tree, bool verbose)
    {
        Item forDom(tree);
        Item forTransport(tree);
        std::string expected;
        const HRESULT expectedCode = m_reference.Format(&forDom, verbose, &expected);
        CTransportOptions options;
        options.Add("verbose", VARIANT::Bool(verbose));
        VARIANT text;
        const HRESULT code = m_transport.FormatText(&text, &forTransport, &options);
        if (code != expectedCode)
            return ::testing::AssertionFailure() << "code " << std::hex << code << ", the DOM's " << expectedCode
                                                 << " for\n" << Dump(tree);
        if (!SameTree(forDom, forTransport)) return ::testing::AssertionFailure() << "flag items differ";
        if (FAILED(code)) return ::testing::AssertionSuccess();
        if (text.bstrVal() != expected) return ::testing::AssertionFailure() << FirstDifference(expected, text.bstrVal());
        return ::testing::AssertionSuccess();
    }

    CXmlDomReference m_reference;
    CXmlTransport m_transport;
};

// Texts with everything the formatter escapes, converts or marks.
const char* const kTexts[] = {
    "", "plain", "Caf\xE9 \x80 \x81\x8D\x8F\x90\x9D \x9F\xFF", "<&>\"'", "]]>", "a\tb\nc\rd\r\ne", "  ", "\x01\x02",
    "\x04logo.png", "\x04", "x\x1F" "y\x7F", "&amp;", "\xA0\xAD\xFE", "line\r", "#336699FF", "1", "-7",
};

VARIANT RandomValue(std::mt19937& random)
{
    switch (random() % 9) {
    case 0: return VARIANT();
    case 1: return VARIANT::I2(static_cast<std::int16_t>(random() % 2000 - 1000));
    case 2: return VARIANT::I4(static_cast<std::int32_t>(random()));
    case 3: return VARIANT::Bool(random() % 2 == 0);
    case 4: return VARIANT::R8(static_cast<double>(random() % 100000) / 64.0);
    case 5: return VARIANT::UI1(static_cast<std::uint8_t>(random()));
    default: return VARIANT::Bstr(kTexts[random() % (sizeof kTexts / sizeof kTexts[0])]);
    }
}

// A tree of the dictionary's rows: each item's children are drawn from the
// rows under its id (grouped, attribute and enumerated rows among them),
// with now and then an id that has no row under its parent.
class RandomTrees {
public:
    RandomTrees()
    {
        const XMLDICTIONARYENTRY* table = XmlDictionaryTable();
        for (std::size_t i = 0; i < XmlDictionaryTableSize(); ++i) m_under[table[i].parentId].push_back(&table[i]);
    }

    std::unique_ptr<Item> Make(std::mt19937& random)
    {
        static const std::uint32_t kRoots[] = {0x101, 0x2201, 0x1601, 0x101, 0x101};
        auto root = std::make_unique<Item>(static_cast<std::int32_t>(kRoots[random() % 5]));
        int budget = 40 + static_cast<int>(random() % 400);
        Fill(root.get(), random, 0, budget);
        return root;
    }

private:
    void Fill(Item* item, std::mt19937& random, int depth, int& budget)
    {
        auto it = m_under.find(static_cast<std::uint32_t>(item->PropertyId()));
        const int children = depth > 6 ? 0 : static_cast<int>(random() % 9);
        for (int c = 0; c < children && budget > 0; ++c, --budget) {
            std::int32_t id;
            if (it == m_under.end() || random() % 10 == 0) id = static_cast<std::int32_t>(random() % 0x2400);
            else id = static_cast<std::int32_t>(it->second[random() % it->second.size()]->id);
            VARIANT value = RandomValue(random);
            auto* child = new Item(id);
            // Values of any type, not only the property's own.
            if (!value.IsEmpty() && child->SetValue(&value) != S_OK && random() % 2) {
                delete child;
                child = new Item(id);
            }
            item->AddChild(child);
            Fill(child, random, depth + 1, budget);
        }
    }

    std::map<std::uint32_t, std::vector<const XMLDICTIONARYENTRY*>> m_under;
};

}  // namespace

TEST_F(XmlFormatterBytesTest, TreesOfDictionaryRowsFormatAsTheDomSerialiserFormatsThem)
{
    std::mt19937 random(1234);
    RandomTrees trees;
    for (int i = 0; i < 1500; ++i) {
        SCOPED_TRACE(i);
        auto tree = trees.Make(random);
        ASSERT_TRUE(SameBytes(*tree, i % 2 == 1));
    }
}

TEST_F(XmlFormatterBytesTest, TreesTheDocumentCannotHoldFailAlike)
{
    struct Row {
        const char* what;
        std::vector<std::pair<std::int32_t, std::int32_t>> items;  // (parent index, id); index 0 is the holder
    };
    const std::vector<Row> rows = {
        {"two document elements", {{0, 0x101}, {0, 0x2201}}},
        {"an attribute on the document", {{0, 3}}},
        {"a value with a flag before the second element", {{0, 0x101}, {1, 0x106}, {0, 0x101}, {3, 0x106}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Item holder(0);
        std::vector<Item*> made = {&holder};
        for (const auto& [parent, id] : row.items) {
            VARIANT v = VARIANT::Bstr("s\xE9same");
            auto* item = new Item(id, &v);
            made[static_cast<std::size_t>(parent)]->AddChild(item);
            made.push_back(item);
        }
        EXPECT_TRUE(SameBytes(holder, false));
        VARIANT text;
        EXPECT_EQ(m_transport.FormatText(&text, &holder, nullptr), E_FAIL);
    }
}

// A member with a long list of like elements (the map member's entries) is
// written in pieces side by side: the bytes and flag items must be those of
// one writer, and a list whose items could not be placed piece by piece (a
// group element the entries share, an item without a row of its own among
// them, a value on the list's own element) is written as one.
TEST_F(XmlFormatterBytesTest, LongListsFormatAsTheDomSerialiserFormatsThem)
{
    const std::int32_t entries = 2 * CXmlItemWriter::kPieceChildren + 9;
    auto entry = [](std::int32_t n) {
        auto* me = new Item(kPropMapEntry);
        VARIANT port = VARIANT::I4(n % 7);
        me->AddChild(new Item(kPropMapPort, &port));
        VARIANT code = VARIANT::I4(n);
        me->AddChild(new Item(kPropMapCode, &code));
        VARIANT page = VARIANT::Bstr(std::string("Page ") + kTexts[n % 17]);
        me->AddChild(new Item(kPropMapPageName, &page));
        VARIANT button = VARIANT::Bstr(kTexts[(n / 17) % 17]);
        me->AddChild(new Item(kPropMapButtonName, &button));
        return me;
    };
    struct Case {
        const char* what;
        std::int32_t section;
        std::function<void(Item&)> change;  // of the long section
    };
    const std::vector<Case> cases = {
        {"code map entries", kPropMapChannelMap, [](Item&) {}},
        {"image entries in their group element", kPropMapImageMap, [](Item&) {}},
        {"an item without a row among the entries", kPropMapChannelMap,
         [](Item& section) {
             VARIANT v = VARIANT::Bstr("stray");
             auto* stray = new Item(kPropPanelPanel, &v);
             VARIANT code = VARIANT::I4(5);
             stray->AddChild(new Item(kPropMapCode, &code));
             section.AddChild(stray);
         }},
        {"a value on the list's element", kPropMapChannelMap,
         [](Item& section) {
             VARIANT v = VARIANT::Bstr("valued");
             section.SetValue(&v);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Item root(kPropPanelPanel);
        auto* before = new Item(kPropMapAddressMap);
        before->AddChild(entry(1));
        root.AddChild(before);
        auto* section = new Item(c.section);
        for (std::int32_t n = 0; n < entries; ++n) section->AddChild(entry(n));
        c.change(*section);
        root.AddChild(section);
        auto* after = new Item(kPropMapLevelMap);
        after->AddChild(entry(2));
        root.AddChild(after);
        EXPECT_TRUE(SameBytes(root, false));
        if (&c == &cases.front()) EXPECT_TRUE(SameBytes(root, true));
    }
}

TEST_F(XmlFormatterBytesTest, GeneratedPageMembersFormatAsTheDomSerialiserFormatsThem)
{
    std::mt19937 random(99);
    for (std::int32_t n = 0; n < 200; ++n) {
        SCOPED_TRACE(n);
        const bool popup = n % 4 == 3;
        std::unique_ptr<CQ7Page> page = popup ? std::make_unique<CQ7PopupPage>(nullptr) : std::make_unique<CQ7Page>();
        page->SetID(popup ? 500 + n : n + 1);
        page->SetButtonPanel(&panel);
        page->CQ7DMBase::SetName(VARIANT::Bstr(std::string("Page ") + kTexts[random() % 17]), VARIANT_FALSE);
        page->CQ7DMBase::SetWidth(VARIANT::I2(800));
        page->CQ7DMBase::SetHeight(VARIANT::I2(600));
        page->SetDescription(VARIANT::Bstr(kTexts[random() % 17]));
        FillPage(*page, panel, 1 + static_cast<std::int32_t>(random() % 60));
        // Names and texts with what the formatter escapes and marks.
        for (CQ7Button* b : page->ButtonsInZOrder()) {
            if (random() % 3) continue;
            b->SetProperty(0x307, VARIANT::Bstr(kTexts[random() % 17]));
            CQ7State* s = nullptr;
            if (b->GetState(1, &s) == S_OK && s) s->SetText(VARIANT::Bstr(kTexts[random() % 17]));
        }
        auto member = std::make_unique<CQ7DataModelItem>();
        ASSERT_EQ(page->WritePageData(member.get(), n % 3 == 0 ? 0 : 2, 1, 1, 0, 0, 0), S_OK);
        ASSERT_TRUE(SameBytes(*member, n % 5 == 4));
    }
}
