// A process that ends with the font cache still holding fonts ends cleanly.
#include "FontTestSupport.h"

#include "support-libs/fggraphics/CGfFontCache.h"
#include "support-libs/fggraphics/GfFontEngine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

TEST(FontCacheExitTest, ExitWithTheCacheAlive)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (GfFontEngine::getInstance() == nullptr) std::_Exit(2);
        FGGraphics::CGfFontCache* cache = FGGraphics::CGfFontCache::getInstance();
        if (cache == nullptr) std::_Exit(3);
        GfFont* font = nullptr;
        if (cache->GetFont(FontTest::kDejaVuSans, 12, &font) != S_OK || font == nullptr) std::_Exit(4);
        std::exit(0);  // the cache is not released
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
