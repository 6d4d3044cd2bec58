#include "support-libs/fggraphics/GfCache.h"

#include "support-libs/fggraphics/GfGlyph.h"

// The program keeps glyphs only; the one instantiation lives here.
template class GfCache<GfGlyph>;
