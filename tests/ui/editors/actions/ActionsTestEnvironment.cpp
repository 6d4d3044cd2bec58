// One offscreen application for the dialogs of the event-action editors.
#include "support/QtTestEnvironment.h"

[[maybe_unused]] auto* const g_qt = RavlinTestSupport::AddQtTestEnvironment("test_ui_editors_actions");
