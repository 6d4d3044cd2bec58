// One offscreen Qt application for the whole run.
#include "support/QtTestEnvironment.h"

[[maybe_unused]] ::testing::Environment* const g_qtEnvironment =
    RavlinTestSupport::AddQtTestEnvironment("test_ui_sound");
