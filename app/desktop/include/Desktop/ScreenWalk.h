#pragma once

// Renders every screen of the app without a window: the app is composed as for the window, its
// background work is waited for, then each hosted module's landing and each of its rail destinations
// is drawn at 1280 × 820 to a PNG file. A summary goes to "screen-walk.txt" and to standard output,
// and the exit code says whether every screen drew (1 when any failed). Load failures of modules are
// listed but do not change the code.

#include "Desktop/ZiverurApp.h"
#include "Desktop/ZiverurAppManifest.h"
#include "Desktop/ZiverurAppOptions.h"

#include "vt/task.h"

#include <cstdint>
#include <exception>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel {
class FrameDispatcher;
}
namespace Vantrel::Gfx {
class Image;
class Surface;
} // namespace Vantrel::Gfx

namespace Vantrel::Desktop {

class ScreenWalk final {
public:
    ScreenWalk() = delete;

    static constexpr int32_t Width = 1280;
    static constexpr int32_t Height = 820;
    static constexpr std::string_view SummaryFileName = "screen-walk.txt";
    static constexpr std::string_view Landing = "(landing)";

    // One attempted screen: drawn (no error, its ink share and render time) or failed.
    struct Screen {
        std::string Module;
        std::string Destination;
        std::exception_ptr Error;
        double Ink = 0;
        double Milliseconds = 0;

        // One line of the summary: "ok      home / (landing)  12.3% ink  4.5 ms" or
        // "FAILED  home / Forms  InvalidOperationException: <first line of the message>".
        std::string ToString() const;
        friend bool operator==(const Screen&, const Screen&) = default;
    };

    // The folder after the first "--screen-walk", or nothing when the flag is absent. A flag with no
    // folder after it is an ArgumentException naming "args".
    static std::optional<std::string> DirectoryOf(std::span<const std::string> args);

    // The walk on the calling thread, which becomes the app's frame thread; the summary also goes to
    // out. Null-free arguments; an empty or blank directory: ArgumentException "directory". A failure
    // outside the per-screen guards (composition, the surface, writing the summary) propagates, after
    // the app is disposed.
    static int32_t Run(const ZiverurAppManifest& manifest, const ZiverurAppOptions& options,
                       const std::string& directory, std::ostream& out);
    // The same as a task, with the summary on standard output.
    static vt::Task<int32_t> RunAsync(const ZiverurAppManifest& manifest, ZiverurAppOptions options,
                                      std::string directory);

    // Renders the app's scene as it stands and writes one image; any failure is the screen's.
    static Screen Draw(ZiverurApp& app, FrameDispatcher& dispatcher, Gfx::Surface& surface,
                       const std::string& directory, const std::string& module,
                       const std::string& destination);
    // The share of every fourth pixel of every fourth row that differs from the top-left pixel.
    static double Ink(const Gfx::Image& image);
    // module + "--" + destination, lower case, with blanks, brackets and characters no file name may
    // hold turned into "-", then ".png".
    static std::string FileNameFor(std::string_view module, std::string_view destination);
    // The summary text, each line ended with CR LF.
    static std::string Summary(const std::vector<Screen>& screens,
                               const std::vector<ZiverurApp::LoadFailure>& loadFailures);
};

} // namespace Vantrel::Desktop
