// The palette member writer and reader under failing allocations: every
// allocation is made to fail in turn, and each call must then either fail
// with E_OUTOFMEMORY and leave the panel as it was, or give the whole
// palette; a palette with colours missing must never count as written or
// read.
//
// This executable replaces the global allocation functions with counting
// ones, so it holds only these tests.
#include "model/core/CQ7DataModelItem.h"
#include "model/hosts/ITextTransport.h"
#include "model/core/PropertyDictionary.h"
#include "model/panel/CQ7Palette.h"
#include "model/panel/CQ7Panel.h"
#include "storage/CTransportController.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

namespace {

// Allocations left before the next one fails; -1 while none is to fail.
long g_allocationsLeft = -1;
bool g_failed = false;

void* Allocate(std::size_t size)
{
    if (g_allocationsLeft >= 0) {
        if (g_allocationsLeft == 0) {
            g_allocationsLeft = -1;
            g_failed = true;
            throw std::bad_alloc();
        }
        --g_allocationsLeft;
    }
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    return p;
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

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

        int failures = 0;
        for (long n = 0;; ++n) {
            SCOPED_TRACE(n);
            CQ7DataModelItem root;
            g_failed = false;
            g_allocationsLeft = n;
            const HRESULT hr = panel.WritePaletteData(1, &root);
            g_allocationsLeft = -1;
            if (!g_failed) {
                EXPECT_EQ(hr, S_OK);
                break;
            }
            ++failures;
            if (hr == S_OK) {
                EXPECT_EQ(Text(controller, &root), expected) << "a write that lost colours counted as done";
            } else {
                EXPECT_EQ(hr, E_OUTOFMEMORY);
                EXPECT_EQ(root.ChildCount(), 0) << "a failed write left part of a palette";
            }
        }
        EXPECT_GT(failures, 1000);

        CQ7DataModelItem source;
        ASSERT_EQ(S_OK, panel.WritePaletteData(1, &source));
        failures = 0;
        for (long n = 0;; ++n) {
            SCOPED_TRACE(n);
            std::int32_t number = 2;
            g_failed = false;
            g_allocationsLeft = n;
            const HRESULT hr = panel.ReadPaletteData(&source, &number, "Copy");
            g_allocationsLeft = -1;
            if (!g_failed) {
                EXPECT_EQ(hr, S_OK);
                break;
            }
            ++failures;
            if (hr == S_OK) {
                EXPECT_EQ(Member(controller, panel, 2).size(), expected.size() + 4) << "the read lost colours";
                ASSERT_EQ(S_OK, panel.DeletePalette(2));
            } else {
                EXPECT_EQ(hr, E_OUTOFMEMORY);
                CQ7Palette* none = nullptr;
                EXPECT_EQ(panel.GetPalette(2, &none), E_INVALIDARG) << "a failed read left a palette";
            }
        }
        EXPECT_GT(failures, 100);
    }
    TerminatePropertyDictionary();
}

}  // namespace
