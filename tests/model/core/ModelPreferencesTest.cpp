/*
 * Checks CQ7DMPreferences, whose getters and setters pass values in a VARIANT and answer 0 for
 * success or 1 for refusal. Tables of member-function pointers run the same steps over many
 * settings: first the values of a new object, then what the setters accept, then values read from
 * the machine-wide support-files key. The last test follows the temporary folder setting to the
 * working folder made from it. Each test keeps its store in a temporary folder of its own, so no
 * setting passes from one test to another.
 */
#include "model/core/CQ7DMPreferences.h"

#include "platform/settings/CSettingsStore.h"
#include "platform/workdir/CWorkFolder.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

using namespace RavlinTestSupport;

namespace {

using Getter = HRESULT (CQ7DMPreferences::*)(VARIANT*) const;
using Setter = HRESULT (CQ7DMPreferences::*)(VARIANT);

// Calls one getter through its member pointer, expects 0 and hands the value back. EXPECT_EQ does
// not stop the test, so after a failed call the caller still compares whatever v holds.
VARIANT Get(const CQ7DMPreferences& prefs, Getter getter)
{
    // No table expects this number, so a getter that answers 0 without writing fails in the
    // caller's comparison.
    VARIANT v = VARIANT::I4(12345);  // must be replaced
    EXPECT_EQ((prefs.*getter)(&v), 0);
    return v;
}

// Key of the support-files values, its levels separated by backslashes. The version lies one level
// deeper, in the Install subkey.
const char* kSupportKey = "Software\\ORV Corp.\\Q8SupportFiles";

}  // namespace

// Nothing is written to the store before the getters run, so the rows show what a new object
// reports without stored settings. A changed default has to be changed here too, except for the
// server: its row takes the class constant and follows by itself.
TEST(ModelPreferences, InitialValues)
{
    ScopedTempFolder tmp;
    CSettingsStore store(tmp.File("settings"));
    CQ7DMPreferences prefs(store);
    struct Row {
        const char* what;
        Getter getter;
        VARIANT expected;
    };
    const std::vector<Row> rows = {
        {"support folder", &CQ7DMPreferences::GetSystemFilesPath, VARIANT::Bstr("")},
        {"support version", &CQ7DMPreferences::GetSupportFilesVersion, VARIANT::Bstr("")},
        {"support folder copy", &CQ7DMPreferences::GetSupportFilesPath, VARIANT::Bstr("")},
        {"backup", &CQ7DMPreferences::GetBackupDirectory, VARIANT::Bstr("")},
        {"paint", &CQ7DMPreferences::GetPaintFolder, VARIANT::Bstr("")},
        {"default names", &CQ7DMPreferences::GetDefaultNamesOnCopies, VARIANT::Bool(true)},
        {"undo", &CQ7DMPreferences::GetUndoEnabled, VARIANT::Bool(false)},
        {"no redo", &CQ7DMPreferences::GetNoRedo, VARIANT::Bool(true)},
        {"undo size", &CQ7DMPreferences::GetUndoStackSize, VARIANT::I4(0)},
        {"page fill", &CQ7DMPreferences::GetPageFillColor, VARIANT::Bstr("#ccccccff")},
        {"page text", &CQ7DMPreferences::GetPageTextColor, VARIANT::Bstr("#000000ff")},
        {"page font", &CQ7DMPreferences::GetPageFontName, VARIANT::Bstr("Arial")},
        {"page font size", &CQ7DMPreferences::GetPageFontSize, VARIANT::I4(10)},
        {"popup border", &CQ7DMPreferences::GetPopupBorder, VARIANT::Bstr("None")},
        {"popup border colour", &CQ7DMPreferences::GetPopupBorderColor, VARIANT::Bstr("#ff0000ff")},
        {"popup fill", &CQ7DMPreferences::GetPopupBackgroundColor, VARIANT::Bstr("#ccccccff")},
        {"popup text", &CQ7DMPreferences::GetPopupTextColor, VARIANT::Bstr("#000000ff")},
        {"popup font", &CQ7DMPreferences::GetPopupFontName, VARIANT::Bstr("Arial")},
        {"popup font size", &CQ7DMPreferences::GetPopupFontSize, VARIANT::I4(10)},
        {"button type", &CQ7DMPreferences::GetNewButtonType, VARIANT::Bstr("General")},
        {"button border", &CQ7DMPreferences::GetNewButtonBorderStyle, VARIANT::Bstr("None")},
        {"button border colour", &CQ7DMPreferences::GetOffStateColor, VARIANT::Bstr("#ff0000ff")},
        {"button fill", &CQ7DMPreferences::GetButtonFillColor, VARIANT::Bstr("#0000dfff")},
        {"button text", &CQ7DMPreferences::GetButtonTextColor, VARIANT::Bstr("#ffffffff")},
        {"button font off", &CQ7DMPreferences::GetButtonFontOff, VARIANT::Bstr("Arial")},
        {"button font size off", &CQ7DMPreferences::GetButtonFontSizeOff, VARIANT::I4(10)},
        {"button border colour on", &CQ7DMPreferences::GetOnStateColor, VARIANT::Bstr("#0000dfff")},
        {"button fill on", &CQ7DMPreferences::GetButtonFillColorOn, VARIANT::Bstr("#ff0000ff")},
        {"button text on", &CQ7DMPreferences::GetButtonTextColorOn, VARIANT::Bstr("#000000ff")},
        {"button font on", &CQ7DMPreferences::GetButtonFontOn, VARIANT::Bstr("Arial")},
        {"button font size on", &CQ7DMPreferences::GetButtonFontSizeOn, VARIANT::I4(10)},
        {"list font", &CQ7DMPreferences::GetListviewFontName, VARIANT::Bstr("Arial")},
        {"list font size", &CQ7DMPreferences::GetListviewFontSize, VARIANT::I4(10)},
        {"list font selected", &CQ7DMPreferences::GetListviewSecondaryFontName, VARIANT::Bstr("Arial Italic")},
        {"list font size selected", &CQ7DMPreferences::GetListviewSecondaryFontSize, VARIANT::I4(10)},
        {"sub-page layout", &CQ7DMPreferences::GetSubPageLayoutColor, VARIANT::Bstr("#ffffffff")},
        {"setup pages", &CQ7DMPreferences::GetSetupPageDesigner, VARIANT::Bool(false)},
        {"allow all", &CQ7DMPreferences::GetAllowAllSAPT, VARIANT::Bool(false)},
        {"apps server", &CQ7DMPreferences::GetAppsServer, VARIANT::Bstr(CQ7DMPreferences::kDefaultAppsServer)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(Get(prefs, row.getter), row.expected);
        // Each getter in the table must answer a null target with 1. GetTempPath is not in the
        // table and gets the same check in its own test.
        EXPECT_EQ((prefs.*row.getter)(nullptr), 1);
    }
}

// Sends one value per row to a setter and reads it back through the getter of the same setting. A
// refused value must leave the old one in place, so those rows expect the initial value: size 200
// gives 1 and the popup font size stays 10.
TEST(ModelPreferences, SettersCheckTypeAndRange)
{
    struct Row {
        const char* what;
        Setter setter;
        Getter getter;
        VARIANT value;
        HRESULT result;
        VARIANT after;  // the getter's value afterwards
    };
    // The longest text accepted; the row with 260 characters is refused and keeps Arial.
    const std::string text259(259, 't');
    // The rows stand on the edges of each rule: a count runs from 0 to 10000, a font size from 1
    // to 199, and a text may be empty. The VARIANT type has to match without conversion, so I2(5)
    // is refused as a count, the text 12 as a size, and both I2(0) and I4(-1) as a flag, although
    // -1 is the number behind VARIANT_TRUE.
    const std::vector<Row> rows = {
        {"count 0", &CQ7DMPreferences::SetUndoStackSize, &CQ7DMPreferences::GetUndoStackSize, VARIANT::I4(0), 0, VARIANT::I4(0)},
        {"count 10000", &CQ7DMPreferences::SetUndoStackSize, &CQ7DMPreferences::GetUndoStackSize, VARIANT::I4(10000), 0, VARIANT::I4(10000)},
        {"count 10001", &CQ7DMPreferences::SetUndoStackSize, &CQ7DMPreferences::GetUndoStackSize, VARIANT::I4(10001), 1, VARIANT::I4(0)},
        {"count -1", &CQ7DMPreferences::SetUndoStackSize, &CQ7DMPreferences::GetUndoStackSize, VARIANT::I4(-1), 1, VARIANT::I4(0)},
        {"count as I2", &CQ7DMPreferences::SetUndoStackSize, &CQ7DMPreferences::GetUndoStackSize, VARIANT::I2(5), 1, VARIANT::I4(0)},
        {"size 0", &CQ7DMPreferences::SetPageFontSize, &CQ7DMPreferences::GetPageFontSize, VARIANT::I4(0), 1, VARIANT::I4(10)},
        {"size 200", &CQ7DMPreferences::SetPopupFontSize, &CQ7DMPreferences::GetPopupFontSize, VARIANT::I4(200), 1, VARIANT::I4(10)},
        {"size 1", &CQ7DMPreferences::SetButtonFontSizeOff, &CQ7DMPreferences::GetButtonFontSizeOff, VARIANT::I4(1), 0, VARIANT::I4(1)},
        {"size 199", &CQ7DMPreferences::SetListviewSecondaryFontSize, &CQ7DMPreferences::GetListviewSecondaryFontSize, VARIANT::I4(199), 0, VARIANT::I4(199)},
        {"size as text", &CQ7DMPreferences::SetButtonFontSizeOn, &CQ7DMPreferences::GetButtonFontSizeOn, VARIANT::Bstr("12"), 1, VARIANT::I4(10)},
        {"text 259", &CQ7DMPreferences::SetPageFont, &CQ7DMPreferences::GetPageFontName, VARIANT::Bstr(text259), 0, VARIANT::Bstr(text259)},
        {"text 260", &CQ7DMPreferences::SetPopupFont, &CQ7DMPreferences::GetPopupFontName, VARIANT::Bstr(std::string(260, 't')), 1, VARIANT::Bstr("Arial")},
        {"empty text", &CQ7DMPreferences::SetButtonBorderStyle, &CQ7DMPreferences::GetNewButtonBorderStyle, VARIANT::Bstr(""), 0, VARIANT::Bstr("")},
        {"text as number", &CQ7DMPreferences::SetButtonType, &CQ7DMPreferences::GetNewButtonType, VARIANT::I4(1), 1, VARIANT::Bstr("General")},
        {"page background feeds the fill colour", &CQ7DMPreferences::SetPageBackgroundColor, &CQ7DMPreferences::GetPageFillColor, VARIANT::Bstr("#102030ff"), 0, VARIANT::Bstr("#102030ff")},
        {"border on", &CQ7DMPreferences::SetButtonBorderColorOn, &CQ7DMPreferences::GetOnStateColor, VARIANT::Bstr("#aabbccff"), 0, VARIANT::Bstr("#aabbccff")},
        {"flag true", &CQ7DMPreferences::SetUndoEnabled, &CQ7DMPreferences::GetUndoEnabled, VARIANT::Bool(true), 0, VARIANT::Bool(true)},
        {"flag false", &CQ7DMPreferences::SetNoRedo, &CQ7DMPreferences::GetNoRedo, VARIANT::Bool(false), 0, VARIANT::Bool(false)},
        {"flag as I2", &CQ7DMPreferences::SetDefaultNamesOnCopies, &CQ7DMPreferences::GetDefaultNamesOnCopies, VARIANT::I2(0), 1, VARIANT::Bool(true)},
        {"flag as I4", &CQ7DMPreferences::SetSetupPageDesigner, &CQ7DMPreferences::GetSetupPageDesigner, VARIANT::I4(-1), 1, VARIANT::Bool(false)},
        {"allow all", &CQ7DMPreferences::SetAllowAllSAPT, &CQ7DMPreferences::GetAllowAllSAPT, VARIANT::Bool(true), 0, VARIANT::Bool(true)},
        {"backup", &CQ7DMPreferences::SetBackupDirectory, &CQ7DMPreferences::GetBackupDirectory, VARIANT::Bstr("/home/u/backup"), 0, VARIANT::Bstr("/home/u/backup")},
        {"paint", &CQ7DMPreferences::SetPaintFolder, &CQ7DMPreferences::GetPaintFolder, VARIANT::Bstr("/x/Paint"), 0, VARIANT::Bstr("/x/Paint")},
    };
    ScopedTempFolder tmp;
    CSettingsStore store(tmp.File("settings"));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A new object per row starts again from the initial values, and the rows depend on it.
        // Count 10001 expects 0 afterwards although the row before set 10000 over the same store,
        // so an accepted value must not reach the next object through the store.
        CQ7DMPreferences prefs(store);
        EXPECT_EQ((prefs.*row.setter)(row.value), row.result);
        EXPECT_EQ(Get(prefs, row.getter), row.after);
    }
    CQ7DMPreferences prefs(store);
    // Setters without a getter still check their value.
    EXPECT_EQ(prefs.SetClipboardFolder(VARIANT::Bstr("/x/RVL5Clipboard")), 0);
    // A colour is passed as text, so a number is refused here as well.
    EXPECT_EQ(prefs.SetButtonTextColorOn(VARIANT::I4(3)), 1);
}

// Fills the machine-wide key for one row at a time and checks the getters that draw on it. A
// missing or malformed value is no error: the folder and the version become empty text, and the
// server goes back to its default.
TEST(ModelPreferences, SupportFilesValuesFromTheMachineWideKey)
{
    // Registry text normally carries its closing zero inside the data. These four letters have
    // none, and the row expects the default server instead of the text host.
    CSettingValue unterminated;
    unterminated.type = REG_SZ;
    unterminated.data = {'h', 'o', 's', 't'};
    // Text type with no bytes at all. Unlike the unterminated text it counts as a valid empty
    // text, so the server becomes empty and not the default.
    CSettingValue emptyData;
    emptyData.type = REG_SZ;
    struct Row {
        const char* what;
        std::vector<std::pair<std::string, CSettingValue>> values;  // in the support-files key
        const char* version;                                        // "UpdateVersion" under "\Install", or null
        std::string folder;
        std::string server;
        std::string expectedVersion;
    };
    const std::string def = CQ7DMPreferences::kDefaultAppsServer;
    // A folder gains a closing slash only if it has none and is not empty: /opt/q8 and /opt/q8/
    // both end as /opt/q8/, while an empty path stays empty and does not turn into the root
    // folder. A server of 259 characters still fits; one of 260 is dropped for the default, not
    // cut short.
    const std::vector<Row> rows = {
        {"folder gets its separator", {{"Path", CSettingValue::Text("/opt/q8")}}, nullptr, "/opt/q8/", def, ""},
        {"folder keeps its separator", {{"Path", CSettingValue::Text("/opt/q8/")}}, nullptr, "/opt/q8/", def, ""},
        {"expandable text", {{"Path", CSettingValue::Text("/opt/q8", REG_EXPAND_SZ)}}, nullptr, "/opt/q8/", def, ""},
        {"empty folder", {{"Path", CSettingValue::Text("")}}, nullptr, "", def, ""},
        {"folder as number", {{"Path", CSettingValue::Dword(1)}}, nullptr, "", def, ""},
        {"server replaced", {{"AppsServer", CSettingValue::Text("apps.local")}}, nullptr, "", "apps.local", ""},
        {"server 259 + zero", {{"AppsServer", CSettingValue::Text(std::string(259, 's'))}}, nullptr, "", std::string(259, 's'), ""},
        {"server too long", {{"AppsServer", CSettingValue::Text(std::string(260, 's'))}}, nullptr, "", def, ""},
        {"server without zero", {{"AppsServer", unterminated}}, nullptr, "", def, ""},
        {"server empty data", {{"AppsServer", emptyData}}, nullptr, "", "", ""},
        {"version", {{"Path", CSettingValue::Text("/q8")}}, "5.2.100", "/q8/", def, "5.2.100"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row gets an empty store, because a value left by an earlier row would hide one that
        // is missing.
        ScopedTempFolder tmp;
        CSettingsStore store(tmp.File("settings"));
        for (const auto& [name, value] : row.values)
            ASSERT_EQ(store.SetValue(SettingsHive::LocalMachine, kSupportKey, name, value), S_OK);
        // Without a version the Install subkey is not written at all, which must read as empty
        // text.
        if (row.version) {
            ASSERT_EQ(store.SetText(SettingsHive::LocalMachine, std::string(kSupportKey) + "\\Install",
                                    "UpdateVersion", row.version),
                      S_OK);
        }
        // The user's hive is not read for these.
        ASSERT_EQ(store.SetText(SettingsHive::CurrentUser, kSupportKey, "AppsServer", "user.value"), S_OK);
        // Built after the store is filled, so the test holds whether the values are read on
        // construction or on request.
        CQ7DMPreferences prefs(store);
        // Both folder getters report the one Path value and have to agree, separator included.
        EXPECT_EQ(Get(prefs, &CQ7DMPreferences::GetSystemFilesPath), VARIANT::Bstr(row.folder));
        EXPECT_EQ(Get(prefs, &CQ7DMPreferences::GetSupportFilesPath), VARIANT::Bstr(row.folder));
        EXPECT_EQ(Get(prefs, &CQ7DMPreferences::GetAppsServer), VARIANT::Bstr(row.server));
        EXPECT_EQ(Get(prefs, &CQ7DMPreferences::GetSupportFilesVersion), VARIANT::Bstr(row.expectedVersion));
    }
}

// Takes the temporary folder setting through three states: not set, set to an existing folder, and
// set to a missing one. GetTempPath answers with a working folder below the parent in use, never
// with the parent itself.
TEST(ModelPreferences, WorkingFolderIsPrivateInsideTheChosenFolder)
{
    ScopedTempFolder tmp;
    ScopedTempFolder chosen;
    CSettingsStore store(tmp.File("settings"));
    CQ7DMPreferences prefs(store);
    // The setting ends in a separator while DefaultParent does not, which is why the checks below
    // add the slash themselves.
    EXPECT_EQ(prefs.TempFolderSetting(), CWorkFolder::DefaultParent() + "/");
    EXPECT_EQ(prefs.GetTempPath(nullptr), 1);

    std::string path = Get(prefs, &CQ7DMPreferences::GetTempPath).bstrVal();
    // With a start position of 0, rfind can match only at the very beginning, so this tests the
    // prefix and leaves the rest of the name open.
    EXPECT_EQ(path.rfind(CWorkFolder::DefaultParent() + "/ravlin5-", 0), 0u) << path;
    EXPECT_EQ(CheckPrivateFolder(path), S_OK);
    EXPECT_EQ(Get(prefs, &CQ7DMPreferences::GetTempPath).bstrVal(), path);  // one per run

    ASSERT_EQ(prefs.SetTempDirectory(VARIANT::Bstr(chosen.Path())), 0);
    // A new setting takes effect on the next call, even though a working folder under the default
    // parent is already in use.
    std::string inChosen = Get(prefs, &CQ7DMPreferences::GetTempPath).bstrVal();
    EXPECT_EQ(inChosen.rfind(chosen.Path() + "/ravlin5-", 0), 0u) << inChosen;
    EXPECT_EQ(CheckPrivateFolder(inChosen), S_OK);
    // Removes the working folder below chosen while chosen is still in scope.
    CWorkFolder::ForParent(chosen.Path()).Remove();

    // A chosen folder that cannot take one falls back to the system's.
    ASSERT_EQ(prefs.SetTempDirectory(VARIANT::Bstr(chosen.File("missing"))), 0);
    // The setter took the missing folder without complaint, so the failure surfaces only in this
    // call. The answer equals the path from the start of the test: the first working folder is
    // used again and no second one is made.
    EXPECT_EQ(Get(prefs, &CQ7DMPreferences::GetTempPath).bstrVal(), path);
}
