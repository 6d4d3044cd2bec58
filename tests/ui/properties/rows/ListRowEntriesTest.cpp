// The list row's values and entries: the fixed true/false and yes/no
// lists, duplicates, the sort modes, new values added from typed text,
// value types that roll back, and the keys of a closed row (Enter steps
// round, letters pick by mnemonic then by first letter, Delete sets the
// type's empty value). Big lists and empty texts are taken as they are.
#include "RowsTestSupport.h"

#include "ui/properties/rows/CListPropertyItem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

using namespace RowsTest;

namespace {

std::vector<std::string> Texts(const CListPropertyItem& row)
{
    std::vector<std::string> out;
    for (std::size_t i = 0; i < row.GetEntryCount(); ++i) out.push_back(row.GetEntry(i)->text);
    return out;
}

// A row that orders its entries by the length of their texts.
class CByLengthRow : public CListPropertyItem {
public:
    using CListPropertyItem::CListPropertyItem;
    int CompareEntries(const ListEntry& a, const ListEntry& b) const override
    {
        return a.text.size() < b.text.size() ? -1 : a.text.size() > b.text.size() ? 1 : 0;
    }
    void OnListButton() override { ++listButtons; }
    int listButtons = 0;
};

// A row that appends entries it knows to be new, as long lists do.
class CAppendingRow : public CListPropertyItem {
public:
    using CListPropertyItem::CListPropertyItem;
    void Append(std::int32_t from, std::int32_t to)
    {
        for (std::int32_t v = from; v <= to; ++v) AppendNewEntry(std::to_string(v), VARIANT::I4(v));
    }
};

class ListRowEntriesTest : public ::testing::Test {
protected:
    template <typename Row = CListPropertyItem>
    Row* Add(int style, VARTYPE type)
    {
        auto* row = new Row("list", style, type, 0);
        w.grid->InsertPropertyItem(row);
        return row;
    }
    void Focus(CPropertyItemBase* row)
    {
        w.grid->SelectPropertyItem(row);
        w.grid->setFocus();
    }
    CGridWindow w;
};

}  // namespace

TEST_F(ListRowEntriesTest, TheBooleanStylesMapEveryConvertibleValueOntoTheirTwoEntries)
{
    CListPropertyItem* yesNo = Add(CListPropertyItem::kYesNo, VT_BOOL);
    EXPECT_EQ(Texts(*yesNo), (std::vector<std::string>{"yes", "no"}));
    CListPropertyItem* row = Add(CListPropertyItem::kTrueFalse, VT_BOOL);
    EXPECT_EQ(Texts(*row), (std::vector<std::string>{"true", "false"}));
    EXPECT_FALSE(row->AddEntry("maybe", VARIANT::Bool(true), 'm'));
    struct Case {
        VARIANT value;
        const char* text;
    };
    for (const Case& c : std::vector<Case>{{VARIANT::I4(5), "true"}, {VARIANT::I2(0), "false"},
                                           {VARIANT::Bstr("true"), "true"}, {VARIANT::R8(-1), "true"}}) {
        VARIANT v = c.value;
        EXPECT_TRUE(row->SetValue(v));
        EXPECT_EQ(row->GetValueText(), c.text);
    }
    VARIANT text = VARIANT::Bstr("perhaps");
    EXPECT_FALSE(row->SetValue(text));
    EXPECT_EQ(row->GetValueText(), "true");
}

TEST_F(ListRowEntriesTest, DuplicatesAreRefusedByValueAndByText)
{
    CListPropertyItem* row = Add(CListPropertyItem::kFixedList, VT_I2);
    EXPECT_TRUE(row->AddEntry("one", VARIANT::I4(1), 0));
    EXPECT_FALSE(row->AddEntry("uno", VARIANT::I2(1), 0));   // same value once converted
    EXPECT_FALSE(row->AddEntry("one", VARIANT::I2(2), 0));   // same text
    EXPECT_TRUE(row->AddEntry("One", VARIANT::I2(3), 0));    // the text compares case-sensitively
    EXPECT_FALSE(row->AddEntry("x", VARIANT::Bstr("no number"), 0));
    EXPECT_TRUE(row->AddValue(VARIANT::I2(4), 0));
    EXPECT_EQ(Texts(*row), (std::vector<std::string>{"one", "One", "4"}));
    CListPropertyItem* texts = Add(CListPropertyItem::kFixedList, VT_BSTR);
    EXPECT_TRUE(texts->AddValue(VARIANT::Bstr("Alpha"), 0));
    EXPECT_FALSE(texts->AddEntry("other", VARIANT::Bstr("Alpha"), 0));
    EXPECT_TRUE(texts->AddEntry("lower", VARIANT::Bstr("alpha"), 0));
    // Empty texts and values are entries like any other, once.
    EXPECT_TRUE(texts->AddEntry("", VARIANT::Bstr(""), 0));
    EXPECT_FALSE(texts->AddEntry("", VARIANT::Bstr(""), 0));
    // The current entry cannot be removed; the others can.
    VARIANT alpha = VARIANT::Bstr("Alpha");
    EXPECT_TRUE(texts->SetValue(alpha));
    EXPECT_FALSE(texts->RemoveEntry(VARIANT::Bstr("Alpha")));
    EXPECT_TRUE(texts->RemoveEntry(VARIANT::Bstr("alpha")));
    EXPECT_FALSE(texts->RemoveEntry(VARIANT::Bstr("alpha")));
}

TEST_F(ListRowEntriesTest, EachSortModeOrdersTheEntries)
{
    struct Row {
        int mode;
        std::vector<std::string> order;
    };
    const std::vector<Row> rows = {
        {CListPropertyItem::kInsertionOrder, {"b", "Ccc", "a", "D"}},
        {CListPropertyItem::kByText, {"Ccc", "D", "a", "b"}},
        {CListPropertyItem::kByTextIgnoringCase, {"a", "b", "Ccc", "D"}},
        {CListPropertyItem::kByValue, {"a", "D", "b", "Ccc"}},
        {CListPropertyItem::kByCompareEntries, {"b", "a", "D", "Ccc"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.mode);
        // Sorted as the entries come in, and sorted anew when the mode changes.
        for (bool late : {false, true}) {
            auto* row = Add<CByLengthRow>(CListPropertyItem::kFixedList, VT_I4);
            if (!late) row->SetSortMode(r.mode);
            row->AddEntry("b", VARIANT::I4(3), 0);
            row->AddEntry("Ccc", VARIANT::I4(4), 0);
            row->AddEntry("a", VARIANT::I4(1), 0);
            row->AddEntry("D", VARIANT::I4(2), 0);
            if (late) row->SetSortMode(r.mode);
            EXPECT_EQ(Texts(*row), r.order);
        }
    }
}

TEST_F(ListRowEntriesTest, AValueTypeThatOneEntryCannotTakeLeavesEveryEntryAsItWas)
{
    CListPropertyItem* row = Add(CListPropertyItem::kFixedList, VT_BSTR);
    row->AddValue(VARIANT::Bstr("12"), 0);
    row->AddValue(VARIANT::Bstr("twelve"), 0);
    row->AddValue(VARIANT::Bstr("7"), 0);
    EXPECT_FALSE(row->SetValueType(VT_I4));
    EXPECT_EQ(row->GetValueType(), VT_BSTR);
    for (std::size_t i = 0; i < row->GetEntryCount(); ++i) EXPECT_EQ(row->GetEntry(i)->value.vt(), VT_BSTR);
    VARIANT twelve = VARIANT::Bstr("12");
    EXPECT_TRUE(row->SetValue(twelve));
    EXPECT_FALSE(row->SetValueType(VT_EMPTY));
    EXPECT_FALSE(row->SetValueType(VT_NULL));
    EXPECT_TRUE(row->RemoveEntry(VARIANT::Bstr("twelve")));
    ASSERT_TRUE(row->SetValueType(VT_I2));
    EXPECT_EQ(row->GetEntry(0)->value, VARIANT::I2(12));
    EXPECT_EQ(row->GetValue(), VARIANT::I2(12));
}

TEST_F(ListRowEntriesTest, EnterStepsRoundAndLettersPickByMnemonicBeforeFirstLetter)
{
    w.Show();
    CListPropertyItem* row = Add(CListPropertyItem::kFixedList, VT_I4);
    row->AddEntry("apple", VARIANT::I4(1), 0);
    row->AddEntry("xylophone", VARIANT::I4(2), 0);
    row->AddEntry("box", VARIANT::I4(3), 'x');
    row->AddEntry("axe", VARIANT::I4(4), 0);
    Focus(row);
    std::vector<std::string> seen;
    for (int i = 0; i < 5; ++i) {
        Key(w.grid, Qt::Key_Return);
        seen.push_back(row->GetValueText());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"apple", "xylophone", "box", "axe", "apple"}));
    Type(w.grid, "x");
    EXPECT_EQ(row->GetValueText(), "box");  // the mnemonic comes first
    Type(w.grid, "X");
    EXPECT_EQ(row->GetValueText(), "box");
    Type(w.grid, "a");
    EXPECT_EQ(row->GetValueText(), "axe");  // the first after the current one
    Type(w.grid, "a");
    EXPECT_EQ(row->GetValueText(), "apple");
    Type(w.grid, "q");
    EXPECT_EQ(row->GetValueText(), "apple");
    // Delete sets 0, which no entry holds here; with one that does, it is taken.
    Key(w.grid, Qt::Key_Delete);
    EXPECT_EQ(row->GetValueText(), "apple");
    row->AddEntry("none", VARIANT::I4(0), 0);
    Key(w.grid, Qt::Key_Delete);
    EXPECT_EQ(row->GetValueText(), "none");
    EXPECT_EQ(row->GetValue(), VARIANT::I4(0));
    // A veto of the grid keeps the previous entry.
    w.grid->allowChange = false;
    Key(w.grid, Qt::Key_Return);
    EXPECT_EQ(row->GetValueText(), "none");
}

TEST_F(ListRowEntriesTest, TypedTextThatMatchesNoEntryBecomesANewEntryWithoutACurrentOne)
{
    CListPropertyItem* row = Add(CListPropertyItem::kEditableText, VT_BSTR);
    row->AddValue(VARIANT::Bstr("10"), 0);
    VARIANT twelve = VARIANT::Bstr("12");
    EXPECT_TRUE(row->SetValue(twelve));
    EXPECT_EQ(Texts(*row), (std::vector<std::string>{"10", "12"}));
    EXPECT_EQ(row->GetCurrentEntry(), nullptr);
    EXPECT_EQ(row->GetValueText(), "12");
    row->SetAddNewValues(false);
    VARIANT thirteen = VARIANT::Bstr("13");
    EXPECT_TRUE(row->SetValue(thirteen));
    EXPECT_EQ(row->GetEntryCount(), 2u);
    // A fixed list takes only its entries.
    CListPropertyItem* fixed = Add(CListPropertyItem::kFixedList, VT_BSTR);
    fixed->AddValue(VARIANT::Bstr("10"), 0);
    VARIANT other = VARIANT::Bstr("11");
    EXPECT_FALSE(fixed->SetValue(other));
    VARIANT empty;
    EXPECT_TRUE(fixed->SetValue(empty));
}

TEST_F(ListRowEntriesTest, TenThousandEntriesAndAMegabyteTextAreTakenQuickly)
{
    CListPropertyItem* row = Add(CListPropertyItem::kFixedList, VT_BSTR);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 10000; ++i) ASSERT_TRUE(row->AddValue(VARIANT::Bstr("entry " + std::to_string(i)), 0));
    EXPECT_FALSE(row->AddValue(VARIANT::Bstr("entry 9999"), 0));
    const std::string mib(1 << 20, 'w');
    EXPECT_TRUE(row->AddValue(VARIANT::Bstr(mib), 0));
    VARIANT last = VARIANT::Bstr("entry 9999");
    EXPECT_TRUE(row->SetValue(last));
    EXPECT_EQ(row->GetValueText(), "entry 9999");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_EQ(row->GetEntryCount(), 10001u);
}

TEST_F(ListRowEntriesTest, EntriesAppendedUncheckedAreFoundAndGuardedLikeAddedOnes)
{
    auto* row = Add<CAppendingRow>(CListPropertyItem::kEditableNumber, VT_I4);
    row->SetSortMode(CListPropertyItem::kByValue);
    row->SetAddNewValues(false);
    ASSERT_TRUE(row->AddEntry("none", VARIANT::I4(0), 0));
    row->Append(1, 50);
    ASSERT_EQ(row->GetEntryCount(), 51u);
    // Far more look-ups than the first few walks over the entries: the
    // tables are made on the way and the answers stay the same.
    for (int round = 0; round < 3; ++round) {
        for (std::int32_t v : {1, 25, 50}) {
            SCOPED_TRACE(v);
            VARIANT value = VARIANT::I4(v);
            ASSERT_TRUE(row->SetValue(value, false, false));
            ASSERT_NE(row->GetCurrentEntry(), nullptr);
            EXPECT_EQ(row->GetCurrentEntry()->text, std::to_string(v));
            EXPECT_FALSE(row->AddEntry("again", VARIANT::I4(v), 0)) << "a used value";
            EXPECT_FALSE(row->AddEntry(std::to_string(v), VARIANT::I4(1000 + v), 0)) << "a used text";
        }
        VARIANT missing = VARIANT::I4(77);
        row->SetValue(missing, false, false);
        EXPECT_EQ(row->GetCurrentEntry(), nullptr) << "no entry of that value";
    }
    EXPECT_EQ(row->GetEntryCount(), 51u);
    // Added, removed and appended again: the order and the look-ups hold.
    EXPECT_TRUE(row->AddEntry("", VARIANT::I4(-3), 0));
    EXPECT_EQ(row->GetEntry(0)->text, "-3") << "sorted in before \"none\"";
    EXPECT_TRUE(row->RemoveEntry(VARIANT::I4(25)));
    row->Append(60, 61);
    EXPECT_TRUE(row->AddEntry("twenty-five", VARIANT::I4(25), 0)) << "its value is free again";
    EXPECT_FALSE(row->AddEntry("x", VARIANT::I4(61), 0));
    VARIANT last = VARIANT::I4(61);
    ASSERT_TRUE(row->SetValue(last, false, false));
    EXPECT_EQ(row->GetCurrentEntry()->text, "61");
    EXPECT_EQ(row->GetEntryCount(), 54u);
}
