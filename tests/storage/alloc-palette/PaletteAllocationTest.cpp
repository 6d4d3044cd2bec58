// The palette member writer and reader under failing allocations: every
// allocation is made to fail in turn, and each call must then either fail
// with E_OUTOFMEMORY and leave the panel as it was, or give the whole
// palette; a palette with colours missing must never count as written or
// read.
//
// The executable replaces the global allocation functions
// (support/alloc/AllocationFailure.h), so it holds only these tests.
#include "model/core/CQ7DataModelItem.h"
#include "model/hosts/ITextTransport.h"
#include "model/core/PropertyDictionary.h"
#include "model/panel/CQ7Palette.h"
#include "model/panel/CQ7Panel.h"
#include "storage/CTransportController.h"

#include "support/alloc/AllocationFailure.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

std::string Text(CTransportController& controller, CQ7DataModelItem* tree)
{
    VARIANT text;
    EXPECT_EQ(S_OK, controller.FormatText(kTransportFormatXmlText, &text, tree, std::int32_t{0}));
    return text.vt() == VT_BSTR ? text.bstrVal() : std::string();
}

std::string Member(CTransportController& controller, const CQ7Panel& panel, std::int32_t number)
{
    CQ7DataModelItem root;
    if (panel.WritePaletteData(number, &root) != S_OK) return std::string();
    return Text(controller, &root);
}

TEST(PaletteAllocationTest, EveryFailedAllocationFailsTheWriteOrTheReadWhole)
{
    InitializePropertyDictionary();
    {
        CTransportController controller;
        CQ7Panel panel(nullptr);
        CQ7Palette* palette = nullptr;
        ASSERT_EQ(S_OK, panel.GetPalette(1, &palette));
        for (std::int32_t i = 0; i < 256; ++i) palette->Entry(i).name = "Colour number " + std::to_string(i);
        const std::string expected = Member(controller, panel, 1);

        std::unique_ptr<CQ7DataModelItem> root;
        const int writeFailures = RavlinTestSupport::FailEachAllocationInTurn({
            .prepare = [&] { root = std::make_unique<CQ7DataModelItem>(); },
            .attempt = [&] { return panel.WritePaletteData(1, root.get()); },
            .failed = [&](HRESULT hr) {
                if (hr == S_OK) {
                    EXPECT_EQ(Text(controller, root.get()), expected) << "a write that lost colours counted as done";
                } else {
                    EXPECT_EQ(hr, E_OUTOFMEMORY);
                    EXPECT_EQ(root->ChildCount(), 0) << "a failed write left part of a palette";
                }
            },
        });
        EXPECT_GT(writeFailures, 1000);

        CQ7DataModelItem source;
        ASSERT_EQ(S_OK, panel.WritePaletteData(1, &source));
        std::int32_t number = 2;
        const int readFailures = RavlinTestSupport::FailEachAllocationInTurn({
            .prepare = [&] { number = 2; },
            .attempt = [&] { return panel.ReadPaletteData(&source, &number, "Copy"); },
            .failed = [&](HRESULT hr) {
                if (hr == S_OK) {
                    EXPECT_EQ(Member(controller, panel, 2).size(), expected.size() + 4) << "the read lost colours";
                    ASSERT_EQ(S_OK, panel.DeletePalette(2));
                } else {
                    EXPECT_EQ(hr, E_OUTOFMEMORY);
                    CQ7Palette* none = nullptr;
                    EXPECT_EQ(panel.GetPalette(2, &none), E_INVALIDARG) << "a failed read left a palette";
                }
            },
        });
        EXPECT_GT(readFailures, 100);
    }
    TerminatePropertyDictionary();
}

}  // namespace
