/*
 * Checks that stored settings texts replace the start-up values of the replacement table and that
 * the current values can be stored and loaded again. One store object writes the texts to a
 * temporary file and a second one loads them. The table belongs to the class and outlives the
 * test, so it is reset before each load and at the end.
 */
#include "model/resources/CDynamicReplacementSettings.h"
#include "model/resources/CQ7DynamicResource.h"
#include "platform/settings/CSettingsStore.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

VARIANT Value(std::int32_t index)
{
    VARIANT v;
    CQ7DynamicResource::GetDynamicImageDefault(index, &v);
    return v;
}

}  // namespace

TEST(DynamicReplacementSettingsTest, StoredTextsReplaceValuesOfTheirOwnTypeOnly)
{
    RavlinTestSupport::ScopedTempFolder tmp;
    const std::string file = tmp.File("settings");
    const char* key = CDynamicReplacementSettings::kKey;
    {
        // This store ends with the block, before the file is opened again for loading.
        CSettingsStore store(file);
        struct Row {
            std::int32_t index;
            std::string text;
        };
        const std::vector<Row> rows = {
            {0, "2020"},                        // VT_I4 1010 -> 2020
            {1, "not a number"},                // stays 1
            {3, "Lobby"},                       // text
            {8, "70000"},                       // VT_I2 overflows: stays 100
            {6, "640"},                         // no start-up value: not read
            {10, std::string(257, 'b')},        // over-long: stays "Button 1"
        };
        for (const Row& row : rows)
            ASSERT_EQ(store.SetText(SettingsHive::CurrentUser, key, CDynamicReplacementSettings::ValueName(row.index),
                                    row.text),
                      S_OK);
    }
    CSettingsStore store(file);
    CQ7DynamicResource::ResetReplacementValues();
    // Counts the values replaced: of six texts only those of 0 and 3 are taken. A text has to fit
    // the type its slot already has, and 70000 exceeds the 32767 of VT_I2.
    EXPECT_EQ(CDynamicReplacementSettings::Load(store), 2);
    EXPECT_EQ(Value(0).vt(), VT_I4);
    EXPECT_EQ(Value(0).lVal(), 2020);
    EXPECT_EQ(Value(1).lVal(), 1);
    EXPECT_EQ(Value(3).bstrVal(), "Lobby");
    EXPECT_EQ(Value(8).iVal(), 100);
    EXPECT_TRUE(Value(6).IsEmpty());
    EXPECT_EQ(Value(10).bstrVal(), "Button 1");

    // Stored back as texts and read again into a fresh table: the same values.
    CQ7DynamicResource::SetDynamicImageDefault(9, VARIANT::I2(33));
    ASSERT_EQ(CDynamicReplacementSettings::Store(store), S_OK);
    std::string text;
    ASSERT_EQ(store.GetText(SettingsHive::CurrentUser, key, "Dynamic Resource RV9", &text), S_OK);
    EXPECT_EQ(text, "33");
    CSettingsStore reread(file);
    // Without this reset the values would still be in the table and the second load would prove
    // nothing.
    CQ7DynamicResource::ResetReplacementValues();
    CDynamicReplacementSettings::Load(reread);
    EXPECT_EQ(Value(0).lVal(), 2020);
    EXPECT_EQ(Value(9).iVal(), 33);
    EXPECT_EQ(Value(3).bstrVal(), "Lobby");
    CQ7DynamicResource::ResetReplacementValues();
}
