// The value layer's comparison: numbers by value across their types,
// texts by the collation of the locale (case-sensitive unless asked), null
// against anything, and the keys that find equal values.
#include "platform/VariantCompare.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(VariantCompare, NumbersCompareByValueTextsByTheLocalesCollation)
{
    struct Row {
        VARIANT a, b;
        HRESULT result;
    };
    const std::vector<Row> rows = {
        {VARIANT::I2(2), VARIANT::R8(10.5), VARCMP_LT},
        {VARIANT::UI4(4000000000u), VARIANT::I4(-1), VARCMP_GT},
        {VARIANT::I4(3), VARIANT::UI1(3), VARCMP_EQ},
        {VARIANT::Bool(true), VARIANT::I4(-1), VARCMP_EQ},
        {VARIANT::Bstr("apple"), VARIANT::Bstr("Banana"), VARCMP_LT},  // not by code units
        {VARIANT::Bstr("a"), VARIANT::Bstr("A"), VARCMP_LT},
        {VARIANT::Bstr("same"), VARIANT::Bstr("same"), VARCMP_EQ},
        {VARIANT::I4(1), VARIANT::Bstr("1"), VARCMP_LT},
        {VARIANT::Null(), VARIANT::I4(1), VARCMP_NULL},
        {VARIANT(), VARIANT::I4(0), VARCMP_EQ},
        {VARIANT(), VARIANT::Bstr(""), VARCMP_EQ},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(VarCmp(r.a, r.b), r.result);
        std::string ka, kb;
        if (r.a.vt() == r.b.vt() && VarCmpKey(r.a, &ka) == S_OK && VarCmpKey(r.b, &kb) == S_OK)
            EXPECT_EQ(ka == kb, r.result == VARCMP_EQ);
    }
    EXPECT_EQ(VarCmp(VARIANT::Bstr("a"), VARIANT::Bstr("A"), NORM_IGNORECASE), VARCMP_EQ);
}
