// One offscreen Qt application for the whole run, in a fixed style.
#include "support/QtTestEnvironment.h"

[[maybe_unused]] ::testing::Environment* const g_qtEnvironment =
    RavlinTestSupport::AddQtTestEnvironment("test_ui_properties_colour", "Fusion");
