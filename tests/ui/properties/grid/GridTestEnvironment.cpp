// One offscreen Qt application for the whole run, in a fixed style, so
// that the colours the tests expect come from a known palette.
#include "support/QtTestEnvironment.h"

[[maybe_unused]] ::testing::Environment* const g_qtEnvironment =
    RavlinTestSupport::AddQtTestEnvironment("test_ui_properties_grid", "Fusion");
