// The panel's settings on their own, with a host double: every id the
// settings set is one they answer, in the type it was set in, with one undo
// record per change; the ids whose checks need the rest of the panel are not
// the settings' to set.
#include "model/panel/CQ7PanelSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class RecordingHost : public IQ7PanelSettingsHost {
public:
    void RecordSettingChange(const VARIANT& oldValue) override { recorded.push_back(oldValue); }
    const std::string& SettingsJobName() const override { return jobName; }
    void CountSettingFeature(std::int32_t feature, std::int32_t delta) override
    {
        features.push_back({feature, delta});
    }
    HRESULT FindSettingsPanelType(std::string*, CQ7PPF*, VARIANT_BOOL) const override { return S_FALSE; }
    void FileReservedCodes(const std::string&) override { ++reservedFilings; }

    std::vector<VARIANT> recorded;
    std::string jobName;
    std::vector<std::pair<std::int32_t, std::int32_t>> features;
    int reservedFilings = 0;
};

struct SetRow {
    std::int32_t id;
    VARIANT value;
};

}  // namespace

TEST(PanelSettings, EverySetIdAnswersTheValueWithOneUndoRecord)
{
    // One row per kind of setter: texts, integers of both widths with their
    // ranges, flags and the one setting that is plain (no record).
    const std::vector<SetRow> rows = {
        {0x112, VARIANT::Bstr("2.1")},     {0x116, VARIANT::Bstr("Dealer")}, {0x11a, VARIANT::Bstr("a comment")},
        {0x105, VARIANT::I2(2)},           {0x121, VARIANT::I4(32767)},     {0x134, VARIANT::I2(270)},
        {0x169, VARIANT::I2(8)},           {0x136, VARIANT::Bool(true)},    {0x16a, VARIANT::Bool(true)},
        {0x12e, VARIANT::Bstr("Idle")},
    };
    for (const SetRow& row : rows) {
        SCOPED_TRACE(row.id);
        RecordingHost host;
        CQ7PanelSettings settings(host);
        ASSERT_TRUE(settings.Sets(row.id));
        EXPECT_EQ(settings.SetProperty(row.id, row.value), S_OK);
        VARIANT got;
        ASSERT_EQ(settings.GetProperty(row.id, &got), S_OK);
        EXPECT_EQ(got.vt(), row.value.vt());
        switch (row.value.vt()) {
        case VT_BSTR: EXPECT_EQ(got.bstrVal(), row.value.bstrVal()); break;
        case VT_I2: EXPECT_EQ(got.iVal(), row.value.iVal()); break;
        case VT_I4: EXPECT_EQ(got.lVal(), row.value.lVal()); break;
        case VT_BOOL: EXPECT_EQ(got.boolVal(), row.value.boolVal()); break;
        default: ADD_FAILURE() << "no row of this type";
        }
        EXPECT_EQ(host.recorded.size(), 1u);
        // The same value again changes nothing and records nothing.
        EXPECT_EQ(settings.SetProperty(row.id, row.value), S_OK);
        EXPECT_EQ(host.recorded.size(), 1u);
    }
}

TEST(PanelSettings, IdsThatNeedTheRestOfThePanelAreNotTheSettings)
{
    // The job name (page-name checks), the setup port (code-map checks), the
    // screen size (resolutions), the built-in devices (code maps) and the
    // active palette.
    RecordingHost host;
    CQ7PanelSettings settings(host);
    for (std::int32_t id : {0x102, 0x117, 0x122, 0x131, 0x132, 0x14c, 0x152, 0x162, 0x16b}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(settings.Sets(id));
        EXPECT_EQ(settings.SetProperty(id, VARIANT::I4(1)), S_FALSE);
    }
    for (std::int32_t id : {0x102, 0x117, 0x131, 0x162, 0x808}) {
        SCOPED_TRACE(id);
        VARIANT got = VARIANT::I4(7);
        EXPECT_EQ(settings.GetProperty(id, &got), S_OK);
        EXPECT_EQ(got.vt(), VT_EMPTY);
    }
    EXPECT_TRUE(host.recorded.empty());
}

TEST(PanelSettings, TheHostGivesTheJobNameAndCountsTheFeatures)
{
    RecordingHost host;
    host.jobName = "Lobby";
    CQ7PanelSettings settings(host);
    ASSERT_EQ(settings.SetDealerId(VARIANT::Bstr("D:7")), S_OK);
    ASSERT_EQ(settings.SetGeneratedFilenames(VARIANT::Bool(true)), S_OK);
    // Parts joined by commas, forbidden characters made '_'.
    EXPECT_EQ(settings.FileName(), "D_7,Lobby.ZU5");
    ASSERT_EQ(settings.SetGeneratedFilenames(VARIANT::Bool(false)), S_OK);
    EXPECT_EQ(settings.FileName(), "Lobby.ZU5");
    // The job name is the panel's text, the file name a native path.
    host.jobName = "K\xFC" "che";
    ASSERT_EQ(settings.SetGeneratedFilenames(VARIANT::Bool(true)), S_OK);
    EXPECT_EQ(settings.FileName(), "D_7,K\xC3\xBC" "che.ZU5");
    ASSERT_EQ(settings.SetGeneratedFilenames(VARIANT::Bool(false)), S_OK);
    EXPECT_EQ(settings.FileName(), "K\xC3\xBC" "che.ZU5");
    host.jobName = "Lobby";

    // Feature 1 follows the idle page, feature 5 the power-up list.
    settings.SetIdlePage(VARIANT::Bstr("Idle"));
    settings.SetIdlePage(VARIANT::Bstr("<NONE>"));
    EXPECT_TRUE(settings.IdlePage().empty());
    const std::vector<std::pair<std::int32_t, std::int32_t>> expected = {
        {CQ7PanelSettings::kFeatureInactivityPageFlip, 1}, {CQ7PanelSettings::kFeatureInactivityPageFlip, -1}};
    EXPECT_EQ(host.features, expected);

    // A panel type the host does not know is refused and files nothing.
    EXPECT_EQ(settings.SetPanelType(VARIANT::Bstr("Unknown")), S_FALSE);
    EXPECT_EQ(host.reservedFilings, 0);
}
