// A page member through the XML transport: a full page of 500 buttons of
// every kind written in mode 2, turned into XML text, parsed and read into a
// fresh page, written again and compared; the button limit; the z-order and
// button-id faults of damaged members.
#include "MemberRoundTripFixture.h"

#include "storage/xml/CXmlTransport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

using namespace PageMember;

namespace {

constexpr HRESULT kPageFull = MakeHResult(0xF0000814u);
constexpr HRESULT kNoButtonAdded = MakeHResult(0xF0000841u);

class PageMemberRoundTripTest : public MemberRoundTripFixture {
protected:
    void SetUp() override
    {
        MemberRoundTripFixture::SetUp();
        source = MakePage(4, "Main");
    }

    std::unique_ptr<CQ7Page> MakePage(std::int32_t id, const std::string& name)
    {
        auto page = std::make_unique<CQ7Page>();
        page->SetID(id);
        page->SetButtonPanel(&panel);
        EXPECT_EQ(page->CQ7DMBase::SetName(VARIANT::Bstr(name), VARIANT_FALSE), S_OK);
        EXPECT_EQ(page->CQ7DMBase::SetWidth(VARIANT::I2(800)), S_OK);
        EXPECT_EQ(page->CQ7DMBase::SetHeight(VARIANT::I2(600)), S_OK);
        return page;
    }

    // The project member of the page: mode 2, full, with buttons.
    std::unique_ptr<CQ7DataModelItem> Member(CQ7Page& page, std::int32_t forceId = 0)
    {
        auto root = std::make_unique<CQ7DataModelItem>();
        EXPECT_EQ(page.WritePageData(root.get(), 2, 1, 1, 0, forceId, 0), S_OK);
        return root;
    }

    std::unique_ptr<CQ7Page> source;
};

TEST_F(PageMemberRoundTripTest, FullPageOfMixedButtonsReadsBackEqual)
{
    FillPage(*source, panel, CQ7Page::kMaxButtons);
    ASSERT_EQ(source->ButtonCount(), 500);
    source->SetChannel(VARIANT::I4(12));
    source->SetDescription(VARIANT::Bstr("front room"));
    AddAction(*source->GetActionContainer(), 0x710, "shown");

    auto written = Member(*source);
    const CQ7DataModelItem* pageItem = Child(*written, 0x201);
    ASSERT_NE(pageItem, nullptr);
    // Defaults stay out: no id, no address code or ports; the channel is in.
    EXPECT_EQ(Child(*pageItem, 0x202), nullptr);
    EXPECT_EQ(Child(*pageItem, 0x21A), nullptr);
    EXPECT_EQ(Child(*pageItem, 0x21B), nullptr);
    EXPECT_EQ(Child(*pageItem, 0x21C), nullptr);
    EXPECT_EQ(Number(Child(*pageItem, 0x21D)), 12);
    // Every button once, lower layer first, each layer in rising z-order.
    const auto z = WrittenZOrders(*pageItem);
    ASSERT_EQ(z.size(), 500u);
    std::vector<std::int64_t> expected;
    for (CQ7Button* b : source->ButtonsInZOrder()) expected.push_back(b->GetZOrderValue());
    EXPECT_EQ(z, expected);
    EXPECT_TRUE(std::is_sorted(z.begin(), z.end()));
    EXPECT_LT(z.front(), kUpper);
    EXPECT_GT(z.back(), kUpper);

    // States, bitmap entries and event actions all went into the member.
    std::int32_t states = 0, entries = 0, events = 0;
    for (std::int32_t i = 0; i < pageItem->ChildCount(); ++i) {
        const CQ7DataModelItem* b = pageItem->ChildAt(i);
        if (b->PropertyId() != 0x301) continue;
        for (std::int32_t j = 0; j < b->ChildCount(); ++j) {
            const CQ7DataModelItem* c = b->ChildAt(j);
            if (c->PropertyId() == 0x401) {
                ++states;
                for (std::int32_t k = 0; Child(*c, 0x419, k); ++k) ++entries;
            }
            if (c->PropertyId() >= 0x712 && c->PropertyId() <= 0x725 && c->ChildCount() > 0) ++events;
        }
    }
    std::int32_t expectedStates = 0;
    for (CQ7Button* b : source->Buttons()) expectedStates += b->GetTypeValue() == 4 ? 1 : b->StateCount();
    EXPECT_EQ(states, expectedStates);
    EXPECT_GT(entries, 1000);
    EXPECT_GT(events, 100);
    ASSERT_NE(Child(*pageItem, 0x710), nullptr);
    EXPECT_GT(Child(*pageItem, 0x710)->ChildCount(), 0);
    EXPECT_NE(Child(*pageItem, 0x401), nullptr);

    const std::string text = Text(written.get());
    ASSERT_FALSE(text.empty());
    auto parsed = Parse(text);
    ASSERT_NE(parsed, nullptr);

    auto copy = MakePage(5, "Other");
    ASSERT_EQ(copy->ReadPageData(parsed.get(), &panel, 0, 0, 0, 0), S_OK);
    EXPECT_EQ(copy->ButtonCount(), 500);
    EXPECT_EQ(copy->Name(), "Main");
    EXPECT_EQ(copy->Channel(), 12);
    auto again = Member(*copy);
    EXPECT_EQ(Dump(*again), Dump(*written));
    EXPECT_EQ(Text(again.get()), text);
}

TEST_F(PageMemberRoundTripTest, ForcedIdsComeBackIntoTheirSlots)
{
    FillPage(*source, panel, 120);
    auto parsed = Parse(Text(Member(*source, -1).get()));
    ASSERT_NE(parsed, nullptr);
    auto copy = MakePage(5, "Other");
    ASSERT_EQ(copy->ReadPageData(parsed.get(), &panel, 0, 0, 0, 0), S_OK);
    ASSERT_EQ(copy->ButtonCount(), 120);
    for (CQ7Button* b : source->Buttons()) {
        SCOPED_TRACE(b->ID());
        CQ7Button* same = nullptr;
        ASSERT_EQ(copy->GetButton(b->ID(), &same), S_OK);
        EXPECT_EQ(same->GetZOrderValue(), b->GetZOrderValue());
        EXPECT_EQ(same->Name(), b->Name());
    }
    EXPECT_EQ(copy->ID(), 4);
}

TEST_F(PageMemberRoundTripTest, ButtonBeyondFiveHundredIsRefused)
{
    FillPage(*source, panel, CQ7Page::kMaxButtons);
    auto member = Member(*source);
    CQ7DataModelItem* pageItem = member->ChildAt(0);
    // A 501st button item copied from the first one.
    pageItem->AddChild(new CQ7DataModelItem(*Child(*pageItem, 0x301)));

    // Loading: the page's own refusal, and the member's buttons go again.
    auto loaded = MakePage(5, "Loaded");
    EXPECT_EQ(loaded->ReadPageData(member.get(), &panel, 0, 0, 0, 0), kPageFull);
    EXPECT_EQ(loaded->ButtonCount(), 0);

    // A paste into a full page adds nothing.
    CQ7DataModelItem one(0x101);
    auto* onePage = new CQ7DataModelItem(0x201);
    one.AddChild(onePage);
    onePage->AddChild(new CQ7DataModelItem(*Child(*pageItem, 0x301)));
    EXPECT_EQ(source->ReadPageData(&one, &panel, -1, -1, -1, 0), kNoButtonAdded);
    EXPECT_EQ(source->ButtonCount(), 500);

    // A paste that fills the page adds until the page is full, then takes
    // its buttons off again.
    std::int32_t removed = 0;
    CQ7Button* first = nullptr;
    ASSERT_EQ(source->GetButtonByIndex(1, &first), S_OK);
    ASSERT_EQ(source->RemoveButton(first, &removed), S_OK);
    onePage->AddChild(new CQ7DataModelItem(*Child(*pageItem, 0x301, 1)));
    EXPECT_EQ(source->ReadPageData(&one, &panel, -1, -1, -1, 0), kPageFull);
    EXPECT_EQ(source->ButtonCount(), 499);
}

TEST_F(PageMemberRoundTripTest, DamagedButtonIdsGetFreeSlots)
{
    FillPage(*source, panel, 3);
    const std::string text = Text(Member(*source, -1).get());
    // The ids as a damaged member may hold them: far beyond the table,
    // beyond the limit by one, 0, and twice the last slot.
    struct Row {
        std::vector<std::int64_t> ids;
        std::vector<std::int32_t> expected;
    };
    const std::vector<Row> rows = {
        {{9999, 501, 7}, {1, 2, 7}},
        {{0, 65535, 500}, {1, 2, 500}},
        {{500, 500, 500}, {500, 1, 2}},
    };
    for (const Row& row : rows) {
        auto parsed = Parse(text);
        ASSERT_NE(parsed, nullptr);
        CQ7DataModelItem* pageItem = parsed->ChildAt(0);
        std::int32_t n = 0;
        for (std::int32_t i = 0; i < pageItem->ChildCount(); ++i) {
            CQ7DataModelItem* b = pageItem->ChildAt(i);
            if (b->PropertyId() != 0x301) continue;
            for (std::int32_t j = 0; j < b->ChildCount(); ++j) {
                CQ7DataModelItem* c = b->ChildAt(j);
                if (c->PropertyId() != 0x302) continue;
                VARIANT v = VARIANT::I4(static_cast<std::int32_t>(row.ids[static_cast<std::size_t>(n)]));
                c->SetValue(&v);
            }
            ++n;
        }
        ASSERT_EQ(n, 3);
        auto copy = MakePage(5, "Other");
        ASSERT_EQ(copy->ReadPageData(parsed.get(), &panel, 0, 0, 0, 0), S_OK);
        ASSERT_EQ(copy->ButtonCount(), 3);
        std::vector<std::int32_t> ids;
        for (CQ7Button* b : copy->ButtonsInZOrder()) ids.push_back(b->ID());
        EXPECT_EQ(ids, row.expected);
        for (CQ7Button* b : copy->Buttons()) {
            CQ7Button* found = nullptr;
            EXPECT_EQ(copy->GetButton(b->ID(), &found), S_OK);
            EXPECT_EQ(found, b);
        }
    }
}

TEST_F(PageMemberRoundTripTest, ExtremeZOrdersAreWrittenOnceEach)
{
    // z-orders 0, the upper base itself, and values far apart: a walk over
    // every value of a layer would never end or skip these buttons.
    const std::vector<std::pair<std::int32_t, bool>> buttons = {
        {0, false}, {kUpper, true}, {2000000000, false}, {1, false}, {0x7FFFFFFE, true}, {kUpper + 1, true}};
    std::int32_t seed = 0;
    for (const auto& [z, above] : buttons) {
        auto b = MakeButton(panel, 0, 2, z, above, ++seed);
        ASSERT_EQ(b->GetZOrderValue(), z);
        ASSERT_EQ(source->AddButton(&b, 0, CQ7Page::kAddLoad), S_OK);
    }
    auto member = Member(*source);
    EXPECT_EQ(WrittenZOrders(*member->ChildAt(0)),
              (std::vector<std::int64_t>{0, 1, 2000000000, kUpper, kUpper + 1, 0x7FFFFFFE}));
    auto parsed = Parse(Text(member.get()));
    ASSERT_NE(parsed, nullptr);
    auto copy = MakePage(5, "Other");
    ASSERT_EQ(copy->ReadPageData(parsed.get(), &panel, 0, 0, 0, 0), S_OK);
    EXPECT_EQ(Dump(*Member(*copy)), Dump(*member));
}

}  // namespace
