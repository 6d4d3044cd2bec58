// The start-up preparation's workers: the catalogue's XML library, set up on
// a worker, is held from the moment the workers are joined until the
// preparation ends (Finish() included, however often), and let go with it.
#include "app/CStartupPreparation.h"
#include "support-libs/q8apps/Q8Apps.h"

#include <xercesc/util/PlatformUtils.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

bool CatalogueLibraryInitialised() { return xercesc::XMLPlatformUtils::fgMemoryManager != nullptr; }

// The applications of a catalogue with one, read with the flags given.
std::size_t AppsRead(unsigned flags)
{
    const std::string text = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<StockRoom xmlns=\"") +
                             Q8Apps::kCatalogueNamespace +
                             "\" version=\"3\"><Apps xmlns=\"\"><App name=\"Clock\" appID=\"A1\"><Info>i</Info>"
                             "<Window aspectFixed=\"false\"><AspectRatioLimits minWidth=\"200\" minHeight=\"100\"/>"
                             "</Window><Images/></App></Apps><WindowFrames xmlns=\"\"/></StockRoom>";
    return Q8Apps::ReadStockRoom(text, flags)->Apps_.App_.size();
}

constexpr unsigned kWithoutSetUp = Q8Apps::kDontInitialize | Q8Apps::kDontValidate;

}  // namespace

TEST(StartupPreparationTest, HoldsTheCatalogueLibraryUntilItEnds)
{
    const bool before = CatalogueLibraryInitialised();
    auto preparation = std::make_unique<CStartupPreparation>();
    // A read made while the workers run waits for the set-up or sets the
    // library up itself.
    EXPECT_EQ(AppsRead(Q8Apps::kDontValidate), 1u);
    preparation->Finish();
    EXPECT_TRUE(CatalogueLibraryInitialised());
    EXPECT_EQ(AppsRead(kWithoutSetUp), 1u);
    // A second Finish() joins nothing and lets nothing go.
    preparation->Finish();
    EXPECT_EQ(AppsRead(kWithoutSetUp), 1u);
    preparation.reset();
    EXPECT_EQ(CatalogueLibraryInitialised(), before);
}
