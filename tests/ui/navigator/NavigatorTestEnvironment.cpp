// One offscreen Qt application for the whole run, in the Fusion style so
// that colours come from a known palette.
#include "support/QtTestEnvironment.h"

[[maybe_unused]] ::testing::Environment* const g_qtEnvironment =
    RavlinTestSupport::AddQtTestEnvironment("test_ui_navigator", "Fusion");
