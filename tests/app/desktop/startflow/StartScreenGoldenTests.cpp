// Golden images of the start screen, one per step of the flow, at 1x, with the drawing tests' pinned
// fonts and comparison.

#include "StartScreenScenes.h"

#include "TestSupport/GoldenImage.h"

#include <gtest/gtest.h>

namespace startflow_tests {
namespace {

TEST(StartScreenGolden, EachStepMatchesItsImage) {
    for (const auto& step : ScreenSteps()) {
        SCOPED_TRACE(step.name);
        ScreenScene s(step);
        EXPECT_TRUE(
            Vantrel::Gfx::Testing::MatchesGolden(*s.surface, std::string("app/startflow-") + step.name));
    }
}

} // namespace
} // namespace startflow_tests
