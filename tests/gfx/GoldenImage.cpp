#include "GoldenImage.h"

#include <Vantrel/Gfx/Image.h>

#include <vt/exception.h>

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace Vantrel::Gfx::Testing {

namespace {

std::string GoldenPath(const std::string& name) {
    return std::string(CARROWEN_TEST_DATA_DIR) + "/golden/gfx/" + name + ".png";
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

bool UpdateRequested() {
    const char* value = std::getenv("CARROWEN_UPDATE_GOLDENS");
    return value && std::strcmp(value, "1") == 0;
}

} // namespace

std::vector<std::uint8_t> ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

::testing::AssertionResult MatchesGolden(Surface& surface, const std::string& name,
                                         GoldenTolerance tolerance) {
    std::string path = GoldenPath(name);
    if (UpdateRequested()) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        WriteBytes(path, surface.EncodePng());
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
        golden = Image::Decode(bytes);
    } catch (const vt::Exception& e) {
        return ::testing::AssertionFailure()
               << "The golden image " << path << " cannot be read: " << e.Message();
    }
    auto actual = surface.Snapshot();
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
        for (int c = 0; c < 4; ++c)
            d = std::max(d, std::abs(int(a[i + std::size_t(c)]) - int(g[i + std::size_t(c)])));
        worst = std::max(worst, d);
        bool bad = d > tolerance.MaxChannelDifference;
        differing += bad ? 1 : 0;
        // Differing pixels in opaque red, matching ones as a faint grey of the golden.
        std::uint8_t grey = std::uint8_t(g[i + 1] / 4 + 160);
        diff[i + 0] = bad ? 0 : grey;
        diff[i + 1] = bad ? 0 : grey;
        diff[i + 2] = bad ? 255 : grey;
        diff[i + 3] = 255;
    }
    double share = double(differing) / double(std::size_t(w) * std::size_t(h));
    if (share <= tolerance.MaxDifferingShare) return ::testing::AssertionSuccess();
    WriteBytes(name + ".actual.png", actual->EncodePng());
    WriteBytes(name + ".diff.png", Image::FromPixels(w, h, diff, std::size_t(w) * 4)->EncodePng());
    return ::testing::AssertionFailure() << fmt::format(
               "{} of {} pixels ({:.3f} %) differ from the golden image {} by more than {} (largest "
               "difference {}); "
               "see {}.actual.png and {}.diff.png in {}.",
               differing, std::size_t(w) * std::size_t(h), share * 100, name, tolerance.MaxChannelDifference,
               worst, name, name, std::filesystem::current_path().string());
}

} // namespace Vantrel::Gfx::Testing
