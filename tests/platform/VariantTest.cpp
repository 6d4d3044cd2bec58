#include "platform/Variant.h"

#include <gtest/gtest.h>

namespace {

struct ChangeCase {
    const char* name;
    VARIANT from;
    VARTYPE to;
    HRESULT hr;
    VARIANT expected;  // the result on success
};

TEST(VariantTest, ChangeTypeTable)
{
    const std::vector<ChangeCase> cases = {
        {"text to I2", VARIANT::Bstr("12"), VT_I2, S_OK, VARIANT::I2(12)},
        {"text with spaces to I4", VARIANT::Bstr("  -7 "), VT_I4, S_OK, VARIANT::I4(-7)},
        {"letters to I4", VARIANT::Bstr("abc"), VT_I4, DISP_E_TYPEMISMATCH, {}},
        {"empty text to I2", VARIANT::Bstr(""), VT_I2, DISP_E_TYPEMISMATCH, {}},
        {"I2 overflow", VARIANT::I4(40000), VT_I2, DISP_E_OVERFLOW, {}},
        {"text overflow", VARIANT::Bstr("99999"), VT_I2, DISP_E_OVERFLOW, {}},
        {"negative to UI1", VARIANT::I4(-1), VT_UI1, DISP_E_OVERFLOW, {}},
        {"R8 rounds half to even", VARIANT::R8(2.5), VT_I4, S_OK, VARIANT::I4(2)},
        {"R8 rounds up", VARIANT::R8(3.5), VT_I4, S_OK, VARIANT::I4(4)},
        {"bool true to I2", VARIANT::Bool(true), VT_I2, S_OK, VARIANT::I2(-1)},
        {"I4 to bool", VARIANT::I4(5), VT_BOOL, S_OK, VARIANT::Bool(true)},
        {"True text to bool", VARIANT::Bstr("true"), VT_BOOL, S_OK, VARIANT::Bool(true)},
        {"0 text to bool", VARIANT::Bstr("0"), VT_BOOL, S_OK, VARIANT::Bool(false)},
        {"word to bool", VARIANT::Bstr("maybe"), VT_BOOL, DISP_E_TYPEMISMATCH, {}},
        {"bool to text", VARIANT::Bool(true), VT_BSTR, S_OK, VARIANT::Bstr("-1")},
        {"I4 to text", VARIANT::I4(-42), VT_BSTR, S_OK, VARIANT::Bstr("-42")},
        {"R8 to text", VARIANT::R8(1.5), VT_BSTR, S_OK, VARIANT::Bstr("1.5")},
        {"empty to I4", VARIANT(), VT_I4, S_OK, VARIANT::I4(0)},
        {"empty to text", VARIANT(), VT_BSTR, S_OK, VARIANT::Bstr("")},
        {"null to I4", VARIANT::Null(), VT_I4, DISP_E_TYPEMISMATCH, {}},
        {"hex text", VARIANT::Bstr("&H1F"), VT_I4, S_OK, VARIANT::I4(31)},
        {"inf text", VARIANT::Bstr("inf"), VT_I4, DISP_E_TYPEMISMATCH, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VARIANT v = c.from;
        HRESULT hr = VariantChangeType(&v, &v, 0, c.to);
        EXPECT_EQ(hr, c.hr);
        if (hr == S_OK) EXPECT_EQ(v, c.expected);
        else EXPECT_EQ(v, c.from) << "a failed conversion leaves the value";
    }
}

TEST(VariantTest, AlphaBoolAndCopySemantics)
{
    VARIANT b = VARIANT::Bool(false), t;
    EXPECT_EQ(VariantChangeType(&t, &b, VARIANT_ALPHABOOL, VT_BSTR), S_OK);
    EXPECT_EQ(t.bstrVal(), "False");

    VARIANT a = VARIANT::Bstr("hello");
    VARIANT c = a;
    a = VARIANT::I2(3);
    EXPECT_EQ(c.bstrVal(), "hello");
    VARIANT m = std::move(c);
    EXPECT_EQ(m.bstrVal(), "hello");
    EXPECT_EQ(c.vt(), VT_EMPTY);
    EXPECT_EQ(VariantCopy(&m, &m), S_OK);
    EXPECT_EQ(m.bstrVal(), "hello");
}

TEST(VariantTest, SafeArraysOneAndTwoDimensions)
{
    auto vec = SafeArrayCreateVector(VT_I4, 1, 3);
    ASSERT_TRUE(vec);
    std::int32_t i = 2;
    EXPECT_EQ(SafeArrayPutElement(vec.get(), &i, VARIANT::Bstr("9")), S_OK);
    VARIANT out;
    EXPECT_EQ(SafeArrayGetElement(vec.get(), &i, &out), S_OK);
    EXPECT_EQ(out, VARIANT::I4(9));
    i = 4;
    EXPECT_EQ(SafeArrayGetElement(vec.get(), &i, &out), DISP_E_BADINDEX);
    i = 0;
    EXPECT_EQ(SafeArrayPutElement(vec.get(), &i, VARIANT::I4(1)), DISP_E_BADINDEX);

    SAFEARRAYBOUND b[2] = {{2, 0}, {3, 0}};
    auto grid = SafeArrayCreate(VT_BSTR, 2, b);
    ASSERT_TRUE(grid);
    std::int32_t idx[2] = {1, 2};
    EXPECT_EQ(grid->PutElement(idx, VARIANT::Bstr("x")), S_OK);
    std::int32_t ub = 0;
    EXPECT_EQ(SafeArrayGetUBound(grid.get(), 2, &ub), S_OK);
    EXPECT_EQ(ub, 2);
    EXPECT_EQ(grid->At(1 + 2 * 2).bstrVal(), "x");
    // The elements side by side in storage order; none for an empty array.
    const SAFEARRAY& constGrid = *grid;
    ASSERT_NE(nullptr, constGrid.Data());
    for (std::size_t flat = 0; flat < constGrid.ElementCount(); ++flat)
        EXPECT_EQ(&constGrid.At(flat), constGrid.Data() + flat) << flat;
    EXPECT_EQ(nullptr, SAFEARRAY(VT_I4, {SAFEARRAYBOUND{0, 0}}).Data());

    VARIANT arr = VARIANT::Array(*vec);
    EXPECT_EQ(arr.vt(), VT_ARRAY | VT_I4);
    VARIANT copy = arr;
    EXPECT_EQ(copy, arr);
    VARTYPE et = VT_EMPTY;
    EXPECT_EQ(SafeArrayGetVartype(copy.parray(), &et), S_OK);
    EXPECT_EQ(et, VT_I4);
    VARIANT conv;
    EXPECT_EQ(VariantChangeType(&conv, &arr, 0, VT_I4), DISP_E_TYPEMISMATCH);
}

}  // namespace
