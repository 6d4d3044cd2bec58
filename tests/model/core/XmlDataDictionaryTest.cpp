#include "model/core/XmlDataDictionary.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>

namespace {

class XmlDataDictionaryTest : public ::testing::Test {
protected:
    void SetUp() override { CXmlDataDictionaryInitialize(); }
    void TearDown() override
    {
        CXmlDataDictionaryTerminate();
        SetXmlValueCipherKey(kDefaultXmlValueCipherKey);
    }
};

const XMLDICTIONARYENTRY* ById(std::uint32_t parent, std::uint32_t id)
{
    const XMLDICTIONARYENTRY* row = nullptr;
    return FindXmlEntryByID(parent, id, &row) == S_OK ? row : nullptr;
}

const XMLDICTIONARYENTRY* ByName(const char* parent, const char* name)
{
    const XMLDICTIONARYENTRY* row = nullptr;
    return FindXmlEntryByName(parent, name, &row) == S_OK ? row : nullptr;
}

}  // namespace

TEST_F(XmlDataDictionaryTest, EveryRowIsFoundByItsIdsAndEveryFormOfItsNames)
{
    ASSERT_EQ(XmlDictionaryTableSize(), 940u);
    const XMLDICTIONARYENTRY* table = XmlDictionaryTable();
    for (std::size_t i = 0; i < XmlDictionaryTableSize(); ++i) {
        const XMLDICTIONARYENTRY& row = table[i];
        SCOPED_TRACE(std::string(row.parentName ? row.parentName : "(any)") + "/" + row.name);
        EXPECT_EQ(ById(row.parentId, row.id), &row);
        EXPECT_EQ(ByName(row.parentName, row.name), &row);
        if (row.shortName) {
            EXPECT_EQ(ByName(row.parentName, row.shortName), &row);
        }
        if (row.parentShortName) {
            EXPECT_EQ(ByName(row.parentShortName, row.name), &row);
        }
        if (row.shortName && row.parentShortName) {
            EXPECT_EQ(ByName(row.parentShortName, row.shortName), &row);
        }
        if (row.valueNames) {
            for (const XMLVALUENAME* v = row.valueNames; v->name; ++v) {
                VARIANT value = VARIANT::I4(v->value);
                ASSERT_EQ(XmlEnumValueToName(&row, &value), S_OK);
                VARIANT back = value;
                ASSERT_EQ(XmlEnumNameToValue(&row, &back), S_OK);
                EXPECT_EQ(back, VARIANT::I4(v->value));
            }
        }
    }
}

TEST_F(XmlDataDictionaryTest, NamesAreXmlNames)
{
    auto isName = [](const char* name) {
        if (!name || !*name) return false;
        if (!std::isalpha(static_cast<unsigned char>(name[0])) && name[0] != '_') return false;
        for (const char* p = name; *p; ++p) {
            if (!std::isalnum(static_cast<unsigned char>(*p)) && *p != '_' && *p != '-' && *p != '.') return false;
        }
        return true;
    };
    const XMLDICTIONARYENTRY* table = XmlDictionaryTable();
    for (std::size_t i = 0; i < XmlDictionaryTableSize(); ++i) {
        const XMLDICTIONARYENTRY& row = table[i];
        EXPECT_TRUE(isName(row.name)) << row.name;
        EXPECT_TRUE(!row.shortName || isName(row.shortName)) << row.name;
        EXPECT_TRUE(!row.parentName || std::strcmp(row.parentName, "#document") == 0 || isName(row.parentName));
        EXPECT_TRUE(!row.parentShortName || isName(row.parentShortName));
        // Only the three flag attributes apply under any parent.
        EXPECT_TRUE(row.parentName || (row.id >= 3 && row.id <= 5 && row.isAttribute == 1)) << row.name;
    }
}

TEST_F(XmlDataDictionaryTest, LooksUpRowsWithFallbacks)
{
    const XMLDICTIONARYENTRY* buttonId = ById(0x301, 0x302);
    ASSERT_NE(buttonId, nullptr);
    EXPECT_STREQ(buttonId->name, "buttonID");
    EXPECT_STREQ(buttonId->shortName, "bi");

    const XMLDICTIONARYENTRY* unicode = ById(0x301, 0x3);
    ASSERT_NE(unicode, nullptr);
    EXPECT_STREQ(unicode->name, "unicode");
    EXPECT_EQ(unicode->isAttribute, 1);

    EXPECT_EQ(ByName("button", "bi"), buttonId);
    EXPECT_EQ(ByName("button", "buttonID"), buttonId);
    EXPECT_EQ(ByName("BUTTON", "buttonID"), nullptr);  // names are case-sensitive
    const XMLDICTIONARYENTRY* encrypted = ByName("page", "encrypted");
    ASSERT_NE(encrypted, nullptr);
    EXPECT_EQ(encrypted->id, 0x4u);

    // Short names of the enclosing element count too ("sr" for "stateRegular").
    const XMLDICTIONARYENTRY* text = ByName("sr", "te");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->id, 0x41Cu);
    EXPECT_EQ(text->parentId, 0x401u);

    const XMLDICTIONARYENTRY* password = ById(0x301, 0x322);
    ASSERT_NE(password, nullptr);
    EXPECT_EQ(password->isEnciphered, 1);

    const XMLDICTIONARYENTRY* row = nullptr;
    EXPECT_EQ(FindXmlEntryByID(0x301, 0x7FFF, &row), S_FALSE);
    EXPECT_EQ(FindXmlEntryByName("button", "noSuchElement", &row), S_FALSE);
    EXPECT_EQ(FindXmlEntryByID(0x301, 0x302, nullptr), E_INVALIDARG);
    EXPECT_EQ(FindXmlEntryByName("button", "bi", nullptr), E_INVALIDARG);
}

TEST_F(XmlDataDictionaryTest, NameKeysAreDjb2OverSignedBytes)
{
    EXPECT_EQ(XmlNameKey("a", nullptr), 5381u * 33u + 97u);
    EXPECT_EQ(XmlNameKey("a", "b"), (5381u * 33u + 97u) * 33u + 98u);
    EXPECT_EQ(XmlNameKey("\xE9", nullptr), 5381u * 33u - 23u);  // 0xE9 taken as -23
    EXPECT_EQ(XmlNameKey(nullptr, nullptr), 5381u);
}

TEST_F(XmlDataDictionaryTest, ConvertsEnumerationNamesAndValues)
{
    const XMLDICTIONARYENTRY* buttonType = ById(0x301, 0x304);
    ASSERT_NE(buttonType, nullptr);
    VARIANT nine = VARIANT::I2(9);
    EXPECT_EQ(XmlEnumValueToName(buttonType, &nine), S_OK);
    EXPECT_EQ(nine, VARIANT::Bstr("listView"));
    VARIANT eight = VARIANT::I2(8);
    EXPECT_EQ(XmlEnumValueToName(buttonType, &eight), S_FALSE);
    EXPECT_EQ(eight, VARIANT::I2(8));

    const XMLDICTIONARYENTRY* flipType = ById(0x743, 0x748);
    ASSERT_NE(flipType, nullptr);
    VARIANT name = VARIANT::Bstr("STANPW");
    EXPECT_EQ(XmlEnumNameToValue(flipType, &name), S_OK);
    EXPECT_EQ(name, VARIANT::I4(12));
    VARIANT unknown = VARIANT::Bstr("sideways");
    EXPECT_EQ(XmlEnumNameToValue(flipType, &unknown), S_FALSE);
    EXPECT_EQ(unknown, VARIANT::Bstr("sideways"));
    VARIANT notText = VARIANT::I4(1);
    EXPECT_EQ(XmlEnumNameToValue(flipType, &notText), E_INVALIDARG);
    EXPECT_EQ(XmlEnumNameToValue(nullptr, &name), E_INVALIDARG);

    // A row without a table leaves the value alone.
    const XMLDICTIONARYENTRY* left = ById(0x301, 0x30A);
    VARIANT leftValue = VARIANT::I2(25);
    EXPECT_EQ(XmlEnumValueToName(left, &leftValue), S_OK);
    EXPECT_EQ(leftValue, VARIANT::I2(25));
}

TEST_F(XmlDataDictionaryTest, ValueCipherMatchesStandardDesWithBitReversedKey)
{
    // Expected texts from openssl des-ecb with the key "Tq7WzeLk" bit-reversed
    // byte by byte (2a8eecea5ea632d6), zero padding to whole blocks.
    struct Row {
        const char* plain;
        const char* hex;
    };
    const Row rows[] = {
        {"password", "B480EF690CF73E75"},
        {"password1", "B480EF690CF73E7507AEE7A06B7093DD"},
        {"", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.plain);
        VARIANT v = VARIANT::Bstr(row.plain);
        ASSERT_EQ(EncryptXmlValue(&v), S_OK);
        EXPECT_EQ(v, VARIANT::Bstr(row.hex));
        ASSERT_EQ(DecryptXmlValue(&v), S_OK);
        EXPECT_EQ(v, VARIANT::Bstr(row.plain));
    }

    // Lower-case digits decipher as well.
    VARIANT lower = VARIANT::Bstr("b480ef690cf73e75");
    EXPECT_EQ(DecryptXmlValue(&lower), S_OK);
    EXPECT_EQ(lower, VARIANT::Bstr("password"));

    // Another key setting gives another text (openssl with "Secr3t!!" reversed).
    ASSERT_EQ(SetXmlValueCipherKey("Secr3t!!"), S_OK);
    VARIANT other = VARIANT::Bstr("hunter2");
    EXPECT_EQ(EncryptXmlValue(&other), S_OK);
    EXPECT_EQ(other, VARIANT::Bstr("796D66465D9EFBF9"));
    EXPECT_EQ(SetXmlValueCipherKey("short"), E_INVALIDARG);
    EXPECT_EQ(GetXmlValueCipherKey(), "Secr3t!!");
}

TEST_F(XmlDataDictionaryTest, CipherRefusesMalformedInput)
{
    const char* bad[] = {"B480EF690CF73E7", "B480EF690CF73EZ5", "B480EF690CF73E 5", "+480EF690CF73E75"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        VARIANT v = VARIANT::Bstr(text);
        EXPECT_EQ(DecryptXmlValue(&v), E_INVALIDARG);
        EXPECT_EQ(v, VARIANT::Bstr(text));
    }
    VARIANT number = VARIANT::I4(5);
    EXPECT_EQ(EncryptXmlValue(&number), E_INVALIDARG);
    EXPECT_EQ(DecryptXmlValue(&number), E_INVALIDARG);
    EXPECT_EQ(EncryptXmlValue(nullptr), E_INVALIDARG);

    VARIANT nine = VARIANT::Bstr("123456789");
    EXPECT_EQ(EncryptXmlValue(&nine), S_OK);
    EXPECT_EQ(nine.bstrVal().size(), 32u);
}

TEST(XmlDataDictionaryLifecycle, IsReferenceCounted)
{
    const XMLDICTIONARYENTRY* row = nullptr;
    CXmlDataDictionaryInitialize();
    CXmlDataDictionaryInitialize();
    CXmlDataDictionaryTerminate();
    EXPECT_EQ(FindXmlEntryByID(0x301, 0x302, &row), S_OK);
    CXmlDataDictionaryTerminate();
    EXPECT_EQ(FindXmlEntryByID(0x301, 0x302, &row), S_FALSE);
    CXmlDataDictionaryTerminate();  // below zero does nothing
    CXmlDataDictionaryInitialize();
    EXPECT_EQ(FindXmlEntryByName("button", "bi", &row), S_OK);
    CXmlDataDictionaryTerminate();
}
