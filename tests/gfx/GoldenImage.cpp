/*
 * Compares a drawn surface with a stored PNG and reports the result as a Google Test assertion. A
 * golden's name is turned into a path below the test data folder, and the picture found there is
 * decoded and compared pixel by pixel with a snapshot of the surface. When too many pixels differ,
 * the actual picture and a picture of the differences are written below the working folder under
 * the same name. With the update variable set, the comparison is skipped and the golden is
 * overwritten by the current drawing.
 */
#include "GoldenImage.h"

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
    // The prefix is tested first because such a name also contains a slash; otherwise the last
    // return would hand it back with its "../" and the path would leave the golden folder.
    if (name.rfind("../", 0) == 0) return name.substr(3);
    if (name.find('/') == std::string::npos) return "gfx/" + name;
    return name;
}

std::string GoldenPath(const std::string& name) {
    return std::string(CARROWEN_TEST_DATA_DIR) + "/golden/" + GoldenName(name) + ".png";
}

// Failed comparisons leave their evidence under the test's working folder (the build folder).
std::string EvidencePath(const std::string& name, const char* suffix) {
    // For "shapes" and ".diff.png" this gives golden-diffs/gfx/shapes.diff.png. The folders must
    // exist before the caller writes, since the name itself may contain some.
    auto path = std::filesystem::current_path() / "golden-diffs" / (GoldenName(name) + suffix);
    std::filesystem::create_directories(path.parent_path());
    return path.string();
}

bool UpdateRequested() {
    const char* value = std::getenv("CARROWEN_UPDATE_GOLDENS");
    // Only the exact value "1" asks for an update; unset, empty or "true" all compare as usual.
    return value && std::strcmp(value, "1") == 0;
}

} // namespace

std::vector<std::uint8_t> ReadFileBytes(const std::string& path) {
    // A missing file gives an empty list instead of an exception, so callers test for empty and
    // cannot tell a missing file from one of no bytes.
    return vt::File::Exists(path) ? vt::File::ReadAllBytes(path) : std::vector<std::uint8_t>{};
}

::testing::AssertionResult MatchesGolden(Surface& surface, const std::string& name,
                                         GoldenTolerance tolerance) {
    std::string path = GoldenPath(name);
    // This comes before the golden is read, so a golden that is missing, damaged or of another
    // size can be rewritten. The result is a success whatever was drawn.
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
        // A damaged golden is turned into a failed assertion that names the file, instead of an
        // exception leaving the test.
        golden = Image::Decode(bytes);
    } catch (const vt::Exception& e) {
        return ::testing::AssertionFailure()
               << "The golden image " << path << " cannot be read: " << e.Message();
    }
    auto actual = surface.Snapshot();
    // Equal sizes are required before the pixels are read, because one width, stride and buffer
    // size serves both images below.
    if (golden->Width() != actual->Width() || golden->Height() != actual->Height())
        return ::testing::AssertionFailure()
               << fmt::format("The surface is {} × {} but the golden image {} is {} × {}.", actual->Width(),
                              actual->Height(), name, golden->Width(), golden->Height());
    int w = actual->Width(), h = actual->Height();
    std::vector<std::uint8_t> a(std::size_t(w) * std::size_t(h) * 4), g(a.size()), diff(a.size());
    actual->ReadPixels(a, std::size_t(w) * 4);
    golden->ReadPixels(g, std::size_t(w) * 4);
    std::size_t differing = 0;
    int worst = 0;
    for (std::size_t i = 0; i < a.size(); i += 4) {
        int d = 0;
        // A pixel is judged by its worst channel, alpha included: differences of 3, 0, 30 and 0
        // give 30, not 33.
        for (int c = 0; c < 4; ++c)
            d = std::max(d, std::abs(int(a[i + std::size_t(c)]) - int(g[i + std::size_t(c)])));
        worst = std::max(worst, d);
        bool bad = d > tolerance.MaxChannelDifference;
        differing += bad ? 1 : 0;
        // Differing pixels in opaque red, matching ones as a faint grey of the golden.
        std::uint8_t grey = std::uint8_t(g[i + 1] / 4 + 160);
        // The bytes run blue, green, red, alpha, so 255 in the third is red.
        diff[i + 0] = bad ? 0 : grey;
        diff[i + 1] = bad ? 0 : grey;
        diff[i + 2] = bad ? 255 : grey;
        diff[i + 3] = 255;
    }
    double share = double(differing) / double(std::size_t(w) * std::size_t(h));
    // A share equal to the limit still passes, and a limit of 0 fails on the first pixel over the
    // channel tolerance. Evidence is written only after this return.
    if (share <= tolerance.MaxDifferingShare) return ::testing::AssertionSuccess();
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

} // namespace Vantrel::Gfx::Testing
