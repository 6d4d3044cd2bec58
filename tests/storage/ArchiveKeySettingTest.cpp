// The archive key text comes from the user's settings, with the archive
// format's own text as the default.
#include "storage/CFSFTransport.h"
#include "storage/CTransportController.h"

#include "model/core/PropertyDictionary.h"
#include "platform/settings/CSettingsStore.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Gives each test its own temporary folder. m_folder refers into m_temp, so m_temp has to stay
// declared before it: members are built in declaration order.
class ArchiveKeySettingTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(m_temp.Path().empty()); }
    RavlinTestSupport::ScopedTempFolder m_temp;
    const std::string& m_folder = m_temp.Path();
};

}  // namespace

TEST_F(ArchiveKeySettingTest, KeyTextFromTheSettings)
{
    // 24 characters, which is what the key derivation takes: 8 as salt and 16 as phrase.
    const std::string other = "Zx9Qw8Er7Ty6Ui5Op4As3Df2";
    struct Row {
        const char* what;
        std::optional<CSettingValue> stored;
        std::string expected;
    };
    // Only a text of usable length, plain or expandable, replaces the default. An unset value, a
    // five-character text and a number all fall back to it.
    const std::vector<Row> rows = {
        {"absent", std::nullopt, CFSFTransport::DefaultArchiveKeyText()},
        {"a text", CSettingValue::Text(other), other},
        {"expandable text", CSettingValue::Text(other, REG_EXPAND_SZ), other},
        {"too short to be a key", CSettingValue::Text("short"), CFSFTransport::DefaultArchiveKeyText()},
        {"a number", CSettingValue::Dword(7), CFSFTransport::DefaultArchiveKeyText()},
    };
    CSettingsStore store(m_folder + "/settings");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Clears what the row before stored, so the result does not depend on the order of the
        // rows.
        store.DeleteValue(SettingsHive::CurrentUser, CTransportController::kArchiveKeySettingsKey,
                          CTransportController::kArchiveKeyValue);
        if (row.stored) {
            ASSERT_EQ(store.SetValue(SettingsHive::CurrentUser, CTransportController::kArchiveKeySettingsKey,
                                     CTransportController::kArchiveKeyValue, *row.stored),
                      S_OK);
        }
        EXPECT_EQ(CTransportController::ArchiveKeyText(store), row.expected);
    }
}

TEST_F(ArchiveKeySettingTest, TheControllerWritesWithTheConfiguredKey)
{
    InitializePropertyDictionary();
    const std::string other = "Zx9Qw8Er7Ty6Ui5Op4As3Df2";
    // The controller is given no key, so the setting has to go into the process-wide store. Its
    // current file path is remembered because the same instance serves other code in this process.
    CSettingsStore& store = CSettingsStore::Instance();
    const std::string previous = store.FilePath();
    ASSERT_EQ(store.Open(m_folder + "/settings"), S_OK);
    ASSERT_EQ(store.SetText(SettingsHive::CurrentUser, CTransportController::kArchiveKeySettingsKey,
                            CTransportController::kArchiveKeyValue, other),
              S_OK);
    const std::string archivePath = m_folder + "/project.zu5";
    {
        // The key setting is in place before the controller is built, and the scope ends the
        // controller before other transports open the archive.
        CTransportController controller;
        const CTransportDocument record(0, kArchiveKindContainer, archivePath, kFormatKindXml);
        std::int32_t key = -1;
        ASSERT_EQ(controller.RegisterDocument(&record, false, &key), S_OK);
        CQ7DataModelItem root(0x101);
        VARIANT type = VARIANT::Bstr("Design");
        root.AddChild(new CQ7DataModelItem(0x113, &type));
        ASSERT_EQ(controller.DoWrite(key, "prj.xma", &root, nullptr), S_OK);
        controller.UnregisterDocument(key);
    }
    // The settings no longer matter from here on, as the transports below get their key through
    // their constructors.
    store.Open(previous);

    // The member deciphers with the configured key only.
    const CTransportDocument doc(7, kArchiveKindContainer, archivePath, kFormatKindXml);
    CFSFTransport configured(other);
    ASSERT_EQ(configured.RegisterArchive(&doc), S_OK);
    VARIANT text;
    EXPECT_EQ(configured.ReadMember(&doc, "prj.xma", &text, nullptr), S_OK);
    // Finding the item's text shows that the content was really deciphered, which a result code
    // alone would not.
    EXPECT_NE(text.bstrVal().find("Design"), std::string::npos);
    CFSFTransport builtIn;
    ASSERT_EQ(builtIn.RegisterArchive(&doc), S_OK);
    EXPECT_NE(builtIn.ReadMember(&doc, "prj.xma", &text, nullptr), S_OK);
}
