// The catalogue provider: loading from a support-files folder, its queries
// and their defaults, and the containment of the catalogue's file names.
#include "support-libs/q8apps/CAppMarketPlaceProvider.h"

#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using RavlinTestSupport::ScopedTempFolder;
using RavlinTestSupport::WriteTextFile;

namespace {

// Checks CAppMarketPlaceProvider on a small catalogue written to a temporary folder, from loading
// it to querying applications, images, parameters and window frames. The catalogue text carries
// the edge cases: two applications share the id "clock" but differ in minimum size, "bare" has no
// parameters, and one parameter name is padded with spaces. The fixture writes and loads the file
// before each of its tests, while the load test makes its own folder so that it can damage the
// file. Path containment and version parsing are static functions and are tested without a loaded
// catalogue.
const char* kCatalogue =
    "<StockRoom xmlns=\"urn:orvcorp:ravlin5:Q8Apps\" version=\"20\"><Apps xmlns=\"\">"
    "<App name=\"Clock\" appID=\"clock\" packageName=\"com.orv.clock\"><Info>Time</Info>"
    "<Window aspectFixed=\"false\"><AspectRatioLimits minWidth=\"320\" minHeight=\"200\"/></Window>"
    "<Images><ThumbImage>thumbs/clock.png</ThumbImage><WindowImage></WindowImage></Images>"
    "<Parameters><Parameter name=\" Volume \" eDataType=\"Integer\" value=\"5\" info=\"Loudness\" valueRequired=\"true\"/>"
    "<Parameter name=\"Mode\" eDataType=\"String\" value=\"a\" fullName=\"Play mode\"><StringValues>"
    "<StringValue key=\"Automatic\">a</StringValue><StringValue>manual</StringValue></StringValues></Parameter>"
    "<Parameter name=\"Mute\" eDataType=\"Boolean\" value=\"false\"/></Parameters></App>"
    "<App name=\"Clock 2\" appID=\"clock\"><Info/><Window aspectFixed=\"1\"><AspectRatioLimits minWidth=\"640\" "
    "minHeight=\"480\"/></Window><Images><ThumbImage>..\\evil.png</ThumbImage></Images></App>"
    "<App name=\"Bare\" appID=\"bare\"><Info/><Window aspectFixed=\"0\"><AspectRatioLimits minWidth=\"1\" "
    "minHeight=\"1\"/></Window><Images/></App>"
    "</Apps><WindowFrames xmlns=\"\"><WindowFrame eType=\"FloatFixedMove\" edgeSize=\"3\" barSize=\"18\"><Buttons/>"
    "</WindowFrame></WindowFrames></StockRoom>";

// Members are destroyed in reverse order, so the provider goes before the folder it loaded from. A
// fatal failure in SetUp keeps the test body from running on a provider without a catalogue.
class ProviderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(::mkdir(m_tmp.File("Q8Apps").c_str(), 0700), 0);
        ASSERT_TRUE(WriteTextFile(m_tmp.File("Q8Apps/Q8Apps.xma"), kCatalogue));
        // The provider is given the parent folder with its trailing slash and finds
        // Q8Apps/Q8Apps.xma below it by itself.
        ASSERT_EQ(m_provider.LoadCatalogue(VARIANT::Bstr(m_tmp.Path() + "/")), S_OK);
    }
    ScopedTempFolder m_tmp;
    CAppMarketPlaceProvider m_provider;
};

}  // namespace

TEST(AppMarketPlaceProviderLoadTest, FailedLoadsLeaveNoCatalogue)
{
    ScopedTempFolder tmp;
    CAppMarketPlaceProvider provider;
    // An argument that is no string is told apart from a file that cannot be loaded, which has its
    // own code.
    EXPECT_EQ(provider.LoadCatalogue(VARIANT::I4(1)), E_INVALIDARG);
    EXPECT_EQ(provider.LoadCatalogue(VARIANT::Bstr(tmp.Path() + "/")), MakeHResult(0xF0001000u));  // missing
    ASSERT_EQ(::mkdir(tmp.File("Q8Apps").c_str(), 0700), 0);
    ASSERT_TRUE(WriteTextFile(tmp.File("Q8Apps/Q8Apps.xma"), kCatalogue));
    // This good load matters for what follows: only a provider that already holds a catalogue can
    // show that a failed reload drops it.
    ASSERT_EQ(provider.LoadCatalogue(VARIANT::Bstr(tmp.Path() + "/")), S_OK);
    EXPECT_EQ(provider.GetCatalogueFolder(), tmp.Path() + "/Q8Apps/");
    ASSERT_TRUE(WriteTextFile(tmp.File("Q8Apps/Q8Apps.xma"), "<root/>"));  // damaged
    EXPECT_EQ(provider.LoadCatalogue(VARIANT::Bstr(tmp.Path() + "/")), MakeHResult(0xF0001000u));
    EXPECT_EQ(provider.GetCatalogue(), nullptr);
    // The 7 is a marker. A refused query must leave it alone, unlike the empty parameter list
    // further down, which writes 0.
    int count = 7;
    EXPECT_EQ(provider.GetParameterCount("clock", &count), E_INVALIDARG);
    EXPECT_EQ(count, 7);
    // Queries without an error code fall back to their defaults when no catalogue is loaded.
    EXPECT_EQ(provider.GetAppMinWidth("clock"), 512);
    EXPECT_EQ(provider.GetParameterInfo("clock", "Mode"), "Custom parameter");
}

TEST_F(ProviderTest, ApplicationQueries)
{
    EXPECT_EQ(m_provider.GetAppIDFromPackage("com.orv.clock"), "clock");
    // Package names are compared with case, so this one finds nothing.
    EXPECT_EQ(m_provider.GetAppIDFromPackage("com.orv.CLOCK"), "");
    const std::string folder = m_tmp.Path() + "/Q8Apps/";
    // Image 0 is the thumbnail. The answer is that of the first "clock" application, although a
    // second one with the same id names a file outside the folder.
    EXPECT_EQ(m_provider.GetAppImagePath(0, "clock"), folder + "thumbs/clock.png");
    EXPECT_EQ(m_provider.GetAppImagePath(1, "clock"), "");  // empty text
    // There is no image kind 2, and the answer is an empty path, the same as for an unknown
    // application.
    EXPECT_EQ(m_provider.GetAppImagePath(2, "clock"), "");
    EXPECT_EQ(m_provider.GetAppImagePath(0, "none"), "");
    // The minimum size is that of the last application with the id.
    EXPECT_EQ(m_provider.GetAppMinWidth("clock"), 640);
    EXPECT_EQ(m_provider.GetAppMinHeight("clock"), 480);
    EXPECT_EQ(m_provider.GetAppMinWidth("none"), 512);
    EXPECT_EQ(m_provider.GetAppMinHeight("none"), 300);
    EXPECT_NE(m_provider.GetWindowFrame(Q8Apps::eType(1)), nullptr);
    EXPECT_EQ(m_provider.GetWindowFrame(Q8Apps::eType(1))->barSize, 18);
    // The catalogue's only frame is FloatFixedMove, value 1, so asking for value 0 yields null.
    EXPECT_EQ(m_provider.GetWindowFrame(Q8Apps::eType(0)), nullptr);
}

TEST_F(ProviderTest, ParameterQueries)
{
    int count = -1;
    EXPECT_EQ(m_provider.GetParameterCount("clock", &count), S_OK);
    EXPECT_EQ(count, 3);
    // An application without parameters is no error: the result is S_FALSE and the count is
    // written as 0.
    EXPECT_EQ(m_provider.GetParameterCount("bare", &count), S_FALSE);
    EXPECT_EQ(count, 0);

    std::map<int, VARIANT> fields;
    // The mask has one bit per field and the map is keyed by those bits: 63 = 1 + 2 + 4 + 8 + 16 +
    // 32 asks for name, type, value, info, required flag and full name of the second parameter.
    ASSERT_EQ(m_provider.GetParameterFields("clock", 1, 63, &fields), S_OK);
    EXPECT_EQ(fields[1].bstrVal(), "Mode");
    EXPECT_EQ(fields[2].vt(), VT_I2);
    EXPECT_EQ(fields[2].iVal(), 2);
    EXPECT_EQ(fields[4].bstrVal(), "a");
    // "Mode" has no info and no valueRequired attribute, yet both fields are present, as an empty
    // string and as VARIANT_FALSE.
    EXPECT_EQ(fields[8].bstrVal(), "");
    EXPECT_EQ(fields[16].vt(), VT_BOOL);
    EXPECT_EQ(fields[16].boolVal(), VARIANT_FALSE);
    EXPECT_EQ(fields[32].bstrVal(), "Play mode");
    fields.clear();
    // A mask of 0 selects no field and gives S_FALSE, not an error.
    EXPECT_EQ(m_provider.GetParameterFields("clock", 1, 0, &fields), S_FALSE);
    // "clock" has three parameters, so index 3 is one past the end. For "bare" even index 0 is out
    // of range.
    EXPECT_EQ(m_provider.GetParameterFields("clock", 3, 1, &fields), E_INVALIDARG);
    EXPECT_EQ(m_provider.GetParameterFields("bare", 0, 1, &fields), E_INVALIDARG);

    struct IndexRow {
        const char* name;
        HRESULT hr;
        int index;
    };
    // This lookup trims blanks and ignores case on both sides, so "volume" finds " Volume ". An
    // unknown name gives S_FALSE and a blank one E_INVALIDARG, and both leave the index at its
    // marker of -9.
    for (const IndexRow& row : {IndexRow{"volume", S_OK, 0}, IndexRow{"  MODE ", S_OK, 1}, IndexRow{"mute", S_OK, 2},
                                IndexRow{"Loud", S_FALSE, -9}, IndexRow{"   ", E_INVALIDARG, -9}}) {
        SCOPED_TRACE(row.name);
        int index = -9;
        EXPECT_EQ(m_provider.GetParameterIndex("clock", row.name, &index), row.hr);
        EXPECT_EQ(index, row.index);
    }

    // Exact names elsewhere: " Volume " is not "Volume".
    EXPECT_EQ(m_provider.GetParameterInfo("clock", " Volume "), "Loudness");
    EXPECT_EQ(m_provider.GetParameterInfo("clock", "Volume"), "Custom parameter");
    EXPECT_EQ(m_provider.GetParameterInfo("clock", "Mode"), "Custom parameter");  // no info
    EXPECT_TRUE(m_provider.IsParameterValueRequired("clock", " Volume "));
    EXPECT_FALSE(m_provider.IsParameterValueRequired("clock", "Mode"));
    EXPECT_TRUE(m_provider.IsParameterOfType("clock", "Mode", 2));
    // The type must match the parameter's own: "Mode" is a String, value 2, so asking for 1 is
    // false.
    EXPECT_FALSE(m_provider.IsParameterOfType("clock", "Mode", 1));
    EXPECT_TRUE(m_provider.IsParameterOfType("clock", "Mute", 0));

    // The stale entry shows that the list is replaced and not appended to.
    std::list<std::string> keys = {"stale"};
    std::map<std::string, std::string> keyToValue, valueToKey;
    EXPECT_EQ(m_provider.GetParameterStringValues("clock", "Mode", &keys, &keyToValue, &valueToKey), S_OK);
    EXPECT_EQ(keys, (std::list<std::string>{"Automatic", "manual"}));
    EXPECT_EQ(keyToValue["Automatic"], "a");
    // The second choice has no key attribute, so its text serves as both key and value.
    EXPECT_EQ(keyToValue["manual"], "manual");
    EXPECT_EQ(valueToKey["a"], "Automatic");
}

TEST(AppMarketPlaceProviderPathTest, NamesStayInsideTheFolder)
{
    struct Row {
        const char* name;
        const char* path;
    };
    // Backslashes count as separators, so "..\a.png" is refused like "../a.png". A bad name is
    // refused as a whole, with an empty path, and not shortened to its good part: parent steps,
    // "." steps, empty segments, leading separators, a drive prefix and control characters all
    // lead there.
    const Row rows[] = {
        {"a.png", "/f/a.png"},       {"sub/a.png", "/f/sub/a.png"}, {"sub\\a.png", "/f/sub/a.png"},
        {"../a.png", ""},            {"..\\a.png", ""},             {"sub/../../a.png", ""},
        {"/etc/passwd", ""},         {"\\a.png", ""},               {"C:a.png", ""},
        {"sub//a.png", ""},          {"./a.png", ""},               {"", ""},
        {"a\x01.png", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CAppMarketPlaceProvider::ContainedPath("/f/", row.name), row.path);
    }
}

TEST(AppMarketPlaceProviderVersionTest, VersionFileValues)
{
    struct Row {
        const char* text;
        int version, schema;  // -1: left unchanged
    };
    // Numbers are read leniently: " +21x" gives 21 and "abc" gives 0. Without a closing tag there
    // is no value at all, and the output keeps its -1.
    const Row rows[] = {
        {"<version>17</version><schema>2</schema>", 17, 2},
        {"<version> +21x</version>", 21, -1},
        {"<version>abc</version><schema>-3</schema>", 0, -3},
        // The first occurrence counts: a declaration's pseudo-attribute is taken instead.
        {"<?xml version=\"1.0\"?><version>30</version>", 0, -1},
        {"<version>17", -1, -1},
        {"", -1, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        int version = -1, schema = -1;
        CAppMarketPlaceProvider::ReadVersionText(row.text, &version, &schema);
        EXPECT_EQ(version, row.version);
        EXPECT_EQ(schema, row.schema);
    }
    // Only the first 260 bytes are read.
    int version = -1, schema = -1;
    // 250 blanks and the 9 characters of the opening tag take up 259 bytes, so the cut after byte
    // 260 leaves just one digit and no closing tag. The version therefore stays at -1.
    CAppMarketPlaceProvider::ReadVersionText(std::string(250, ' ') + "<version>99</version>", &version, &schema);
    EXPECT_EQ(version, -1);
    std::string value;
    // An empty text and an empty tag name are both invalid arguments, not merely a tag that was
    // not found.
    EXPECT_EQ(CAppMarketPlaceProvider::ExtractTagValue("", "v", &value), E_INVALIDARG);
    EXPECT_EQ(CAppMarketPlaceProvider::ExtractTagValue("<a>1</a>", "", &value), E_INVALIDARG);
    ScopedTempFolder tmp;
    ASSERT_TRUE(WriteTextFile(tmp.File("version.xma"), "<version>18</version><schema>2</schema>"));
    EXPECT_EQ(CAppMarketPlaceProvider::ReadVersionFile(VARIANT::Bstr(tmp.File("version.xma")), &version, &schema), S_OK);
    EXPECT_EQ(version, 18);
    // Only success is ruled out for a missing file; the exact code is left open.
    EXPECT_NE(CAppMarketPlaceProvider::ReadVersionFile(VARIANT::Bstr(tmp.File("none.xma")), &version, &schema), S_OK);
}
