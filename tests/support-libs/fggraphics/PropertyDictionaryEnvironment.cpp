// Loads the property dictionary once for the whole fggraphics test run, as the
// application does at start-up. Tests that exercise the load count balance
// their own loads and releases.
#include "model/core/PropertyDictionary.h"

#include <gtest/gtest.h>

namespace {

class PropertyDictionaryEnvironment : public ::testing::Environment {
public:
    void SetUp() override { InitializePropertyDictionary(); }
    void TearDown() override { TerminatePropertyDictionary(); }
};

[[maybe_unused]] ::testing::Environment* const g_dictionaryEnvironment =
    ::testing::AddGlobalTestEnvironment(new PropertyDictionaryEnvironment);

}  // namespace
