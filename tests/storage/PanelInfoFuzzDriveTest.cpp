// Drives the panel-information fuzz entry over mutated "prj.xma" members
// without libFuzzer, so that every test run reads damaged members into a
// panel and writes them back: byte changes, cuts, elements repeated or
// taken out, odd numbers and wrong value types, long texts and lists.
#include "PanelInfoFixture.h"

#include "fuzz/PanelInfoFuzz.cpp"
#include "support/FuzzDrive.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace PanelInfo;

namespace {

int RunEntry(const std::string& input)
{
    return PanelInfoFuzz::RunInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

// Odd numbers and value types in the texts, long names, elements repeated
// (long lists), dropped and moved.
const RavlinTestSupport::XmlMutation kMutation = [] {
    RavlinTestSupport::XmlMutation how;
    how.oddValues = {"-1", "0", "65536", "-2147483648", "4294967296", "x", "", "1e9", "true", "subpage", "page",
                     "0x10"};
    how.maxRepeats = 40;
    how.longTextIn = "name";
    how.move = true;
    return how;
}();

class PanelInfoFuzzDriveTest : public PanelInfoFixture {};

TEST_F(PanelInfoFuzzDriveTest, MutatedMembersReadAndWriteSoundly)
{
    CQ7Panel* source = NewPanel();
    ASSERT_NE(source, nullptr);
    ASSERT_EQ(S_OK, source->SetPanelType(VARIANT::Bstr("Touch 7")));
    source->PowerUpPopupList() = {"Menu", "Clock"};
    source->SetIrPortUser1(3, VARIANT::I4(4));
    source->SetIrPortUser1(4, VARIANT::I4(5));
    source->AddFeatureUse(CQ7Panel::FeatureScriblet, 2);
    for (std::int32_t id = 1; id <= 6; ++id) AddEntry(*source, false, id, "Page " + std::to_string(id));
    AddEntry(*source, true, 502, "Menu", "menus", 1);
    AddEntry(*source, true, 503, "Clock", "", 2);
    // The resource lists: a dynamic image and two data sources, one with a
    // mapping that has entries and sorting.
    auto image = std::make_unique<CQ7DynamicImage>("Cam", 1, "user", "pw", "cams:8080", "live", "cam_$DV.jpg", 5,
                                                   true, true, nullptr);
    ASSERT_EQ(source->AddDynamicImage(&image, 0), S_OK);
    for (const char* name : {"Weather", "Traffic"}) {
        auto data = std::make_unique<CQ8DynamicData>(name, 0, "", "", "host", "feeds", "rows.csv", 10, false,
                                                     false, CQ8DynamicData::kFormatCsvHeaders, nullptr);
        data->SetDelimiter(VARIANT::I2(';'));
        data->SetForceReload(VARIANT::Bool(true));
        ASSERT_EQ(source->AddDynamicData(&data, 0), S_OK);
    }
    CQ8DynamicData* weather = nullptr;
    ASSERT_EQ(source->FindDynamicDataByName("Weather", &weather), S_OK);
    ASSERT_EQ(weather->Mappings().Create(VARIANT::Bstr("listview #1"), 1), S_OK);
    CQ8DynDataMapping* mapping = weather->Mappings().At(0);
    mapping->SetMapEntry(1, "city");
    mapping->SetMapEntry(3, "icon");
    mapping->SetSortType(VARIANT::I2(1));
    mapping->SetSortItems(VARIANT::Bstr("city"));
    mapping->SetAdvancedSort(VARIANT::Bstr("city asc"));
    const std::string seed = Member(*source);
    ASSERT_NE(seed.find("dataMapList"), std::string::npos);
    RavlinTestSupport::DriveFuzzEntry(
        "panel-info", {seed}, 400, [](const std::string& text, std::mt19937& random) {
            return RavlinTestSupport::MutateXml(text, random, kMutation);
        }, RunEntry);
}

TEST_F(PanelInfoFuzzDriveTest, OverlongListsStopAtTheirLimitsAndDuplicateIdsEndTheRead)
{
    // 600 entries with ids from 1 and duplicate member files: the list is
    // full at 500, the rest is dropped and the read goes on.
    std::string pages = "<pageList type=\"page\">";
    for (int n = 1; n <= 600; ++n)
        pages += "<pageEntry><name>P" + std::to_string(n) + "</name><pageID>" + std::to_string(n) +
                 "</pageID><file>p.xml</file></pageEntry>";
    pages += "</pageList>";
    const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root>" + pages + "</root>";
    auto tree = Parse(text);
    ASSERT_NE(tree, nullptr);
    CQ7Panel panel(nullptr);
    panel.ReadPanelInfo(tree.get(), 0, 100, 0, 100);
    std::int32_t count = 0;
    panel.GetPageCount(&count);
    EXPECT_EQ(count, CQ7Panel::kMaxPages);
    EXPECT_TRUE(PanelInfoFuzz::ListsAreSound(panel));
    EXPECT_EQ(RunEntry(text), 0);

    // A page id given twice is refused and ends the read with the refusal.
    auto twice = Parse("<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><versionInfo><graphicsVersion>1"
                       "</graphicsVersion></versionInfo><projectInfo><panelType>Touch 7</panelType></projectInfo>"
                       "<pageList type=\"page\">"
                       "<pageEntry><name>A</name><pageID>3</pageID></pageEntry>"
                       "<pageEntry><name>B</name><pageID>3</pageID></pageEntry>"
                       "<pageEntry><name>C</name><pageID>4</pageID></pageEntry></pageList></root>");
    ASSERT_NE(twice, nullptr);
    CQ7Panel* other = NewPanel();
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->ReadPanelInfo(twice.get(), 0, 100, 0, 100), E_INVALIDARG);
    other->GetPageCount(&count);
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(PanelInfoFuzz::ListsAreSound(*other));
}

}  // namespace
