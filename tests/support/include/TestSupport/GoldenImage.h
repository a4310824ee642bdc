#pragma once

// Compares drawn surfaces with reference images under tests/golden (named like "toolkit/button").
//
// A comparison passes when at most MaxDifferingShare of the pixels differ by more than
// MaxChannelDifference in any channel. On failure <name>.actual.png and <name>.diff.png are written
// to the test's working folder (the build folder). With CARROWEN_UPDATE_GOLDENS=1 in the environment
// the reference is rewritten from the surface instead and the comparison passes.

#include "Gfx/Surface.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::Gfx::Testing {

struct GoldenTolerance {
    int MaxChannelDifference = 8;
    double MaxDifferingShare = 0.002;
};

::testing::AssertionResult MatchesGolden(Surface& surface, const std::string& name,
                                         GoldenTolerance tolerance = {});

// The same comparison of a surface with another drawn the same picture some other way (in bands, say);
// on failure the largest difference is told.
::testing::AssertionResult MatchesSurface(Surface& actual, Surface& expected, GoldenTolerance tolerance = {});

// Reads a file of tests/golden/gfx (or any path) into bytes; empty when missing.
std::vector<std::uint8_t> ReadFileBytes(const std::string& path);

} // namespace Vantrel::Gfx::Testing
