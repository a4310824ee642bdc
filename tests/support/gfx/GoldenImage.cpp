/*
 * Compares a drawn surface with a stored PNG, or with a second surface, and reports the outcome as
 * a gtest assertion result. Both checks first require equal sizes, then let Compare count the
 * pixels beyond the channel tolerance, and pass when their share of the picture is within the
 * allowed one. In update mode the golden check writes the file instead of reading it. Only a
 * failed golden comparison leaves pictures behind.
 */
#include "TestSupport/GoldenImage.h"

#include "Gfx/Image.h"

#include "vt/exception.h"
#include "vt/io.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace Vantrel::Gfx::Testing {

namespace {

// Names are paths below tests/golden without the extension ("toolkit/button-states"); a bare name
// is one of the drawing layer's own ("shapes" → "gfx/shapes"), and "../toolkit/x" reads as
// "toolkit/x".
std::string GoldenName(const std::string& name) {
    // The rest is returned as it is, without the bare-name rule below: "../shapes" gives "shapes",
    // not "gfx/shapes".
    if (name.rfind("../", 0) == 0) return name.substr(3);
    if (name.find('/') == std::string::npos) return "gfx/" + name;
    return name;
}

std::string GoldenPath(const std::string& name) {
    return std::string(CARROWEN_TEST_DATA_DIR) + "/golden/" + GoldenName(name) + ".png";
}

// Failed comparisons leave their evidence under the test's working folder (the build folder).
std::string EvidencePath(const std::string& name, const char* suffix) {
    auto path = std::filesystem::current_path() / "golden-diffs" / (GoldenName(name) + suffix);
    // Names may hold folders, so these must exist before the caller writes: "shapes" with
    // ".diff.png" goes to golden-diffs/gfx/shapes.diff.png.
    std::filesystem::create_directories(path.parent_path());
    return path.string();
}

// How many pixels of two equal-sized pictures differ by more than the tolerance in some channel, the
// largest difference, and the picture of where (differing pixels in opaque red, the rest a faint grey).
struct Differences {
    std::size_t Differing = 0;
    int Worst = 0;
    std::vector<std::uint8_t> Diff;
};

// Both pictures must have the same size, which callers check first: the buffers and the row length
// for both come from actual alone.
Differences Compare(Image& actual, Image& expected, const GoldenTolerance& tolerance) {
    int w = actual.Width(), h = actual.Height();
    std::vector<std::uint8_t> a(std::size_t(w) * std::size_t(h) * 4), g(a.size());
    Differences result;
    result.Diff.resize(a.size());
    auto& diff = result.Diff;
    actual.ReadPixels(a, std::size_t(w) * 4);
    expected.ReadPixels(g, std::size_t(w) * 4);
    for (std::size_t i = 0; i < a.size(); i += 4) {
        // The pixel's difference is its largest over the four channels, alpha included. With
        // differences of 0, 1, 3 and 0 it is 3, which counts as differing when
        // MaxChannelDifference is 2 but not when it is 3.
        int d = 0;
        for (int c = 0; c < 4; ++c)
            d = std::max(d, std::abs(int(a[i + std::size_t(c)]) - int(g[i + std::size_t(c)])));
        // Taken over all pixels, including those within tolerance, so Worst can be above 0 while
        // Differing is 0.
        result.Worst = std::max(result.Worst, d);
        bool bad = d > tolerance.MaxChannelDifference;
        result.Differing += bad ? 1 : 0;
        // A quarter of the golden picture's second channel plus 160 stays between 160 and 223,
        // which keeps the shapes recognisable but pale beside the red.
        std::uint8_t grey = std::uint8_t(g[i + 1] / 4 + 160);
        diff[i + 0] = bad ? 0 : grey;
        diff[i + 1] = bad ? 0 : grey;
        // Red is the third byte of a pixel here, so a differing one is written as 0, 0, 255, 255.
        diff[i + 2] = bad ? 255 : grey;
        diff[i + 3] = 255;
    }
    return result;
}

bool UpdateRequested() {
    const char* value = std::getenv("CARROWEN_UPDATE_GOLDENS");
    // Only the exact value "1" counts; an unset variable, "0" or "true" leaves the goldens alone.
    return value && std::strcmp(value, "1") == 0;
}

} // namespace

std::vector<std::uint8_t> ReadFileBytes(const std::string& path) {
    // A missing file and an empty one both give no bytes, and MatchesGolden reports both as a
    // golden that doesn't exist.
    return vt::File::Exists(path) ? vt::File::ReadAllBytes(path) : std::vector<std::uint8_t>{};
}

::testing::AssertionResult MatchesGolden(Surface& surface, const std::string& name,
                                         GoldenTolerance tolerance) {
    std::string path = GoldenPath(name);
    // While updating, nothing is compared: the golden is overwritten and the assertion succeeds
    // whatever was drawn.
    if (UpdateRequested()) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        vt::File::WriteAllBytes(path, surface.EncodePng());
        return ::testing::AssertionSuccess() << "golden " << name << " rewritten";
    }
    auto bytes = ReadFileBytes(path);
    if (bytes.empty())
        return ::testing::AssertionFailure()
               << "The golden image " << path
               << " does not exist; create it by running the test once with CARROWEN_UPDATE_GOLDENS=1 "
                  "in the environment, look at the picture, and add it to the repository.";
    std::shared_ptr<Image> golden;
    try {
        // A damaged picture becomes a failed assertion naming the file, not an exception leaving
        // the check.
        golden = Image::Decode(bytes);
    } catch (const vt::Exception& e) {
        return ::testing::AssertionFailure()
               << "The golden image " << path << " cannot be read: " << e.Message();
    }
    auto actual = surface.Snapshot();
    // Must come before Compare, which reads both pictures with one size.
    if (golden->Width() != actual->Width() || golden->Height() != actual->Height())
        return ::testing::AssertionFailure()
               << fmt::format("The surface is {} × {} but the golden image {} is {} × {}.", actual->Width(),
                              actual->Height(), name, golden->Width(), golden->Height());
    int w = actual->Width(), h = actual->Height();
    auto [differing, worst, diff] = Compare(*actual, *golden, tolerance);
    // A fraction, not a percentage: 5 differing pixels of 100 × 50 give 0.001, shown as 0.100 % in
    // the message. A share equal to the limit still passes.
    double share = double(differing) / double(std::size_t(w) * std::size_t(h));
    if (share <= tolerance.MaxDifferingShare) return ::testing::AssertionSuccess();
    // Reached only on failure, so a later passing run doesn't remove pictures left by an earlier
    // one.
    auto actualPath = EvidencePath(name, ".actual.png");
    auto diffPath = EvidencePath(name, ".diff.png");
    vt::File::WriteAllBytes(actualPath, actual->EncodePng());
    vt::File::WriteAllBytes(diffPath, Image::FromPixels(w, h, diff, std::size_t(w) * 4)->EncodePng());
    return ::testing::AssertionFailure() << fmt::format(
               "{} of {} pixels ({:.3f} %) differ from the golden image {} by more than {} (largest "
               "difference {}); see {} and {}. Set CARROWEN_UPDATE_GOLDENS=1 to accept the new drawing.",
               differing, std::size_t(w) * std::size_t(h), share * 100, name, tolerance.MaxChannelDifference,
               worst, actualPath, diffPath);
}

::testing::AssertionResult MatchesSurface(Surface& actual, Surface& expected, GoldenTolerance tolerance) {
    if (actual.Width() != expected.Width() || actual.Height() != expected.Height())
        return ::testing::AssertionFailure()
               << fmt::format("The surfaces are {} × {} and {} × {}.", actual.Width(), actual.Height(),
                              expected.Width(), expected.Height());
    auto a = actual.Snapshot();
    auto e = expected.Snapshot();
    // Only the counts are used here; the difference picture is dropped and no file is written.
    const auto found = Compare(*a, *e, tolerance);
    const std::size_t pixels = std::size_t(a->Width()) * std::size_t(a->Height());
    if (double(found.Differing) / double(pixels) <= tolerance.MaxDifferingShare)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << fmt::format("{} of {} pixels differ by more than {} (largest difference {}).", found.Differing,
                          pixels, tolerance.MaxChannelDifference, found.Worst);
}

} // namespace Vantrel::Gfx::Testing
