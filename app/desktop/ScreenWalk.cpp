#include "Desktop/ScreenWalk.h"

#include "Desktop/AppBarWiring.h"

#include "Desktop/ZiverurAppComposition.h"
#include "Toolkit/Core/FrameDispatcher.h"
#include "Gfx/Canvas.h"
#include "Gfx/Image.h"
#include "Gfx/Surface.h"
#include "Toolkit/Controls/ModuleShell.h"
#include "Toolkit/Core/UiScene.h"

#include "vt/clock.h"
#include "vt/exception.h"
#include "vt/io.h"
#include "vt/text.h"

#include <fmt/format.h>

#include <chrono>
#include <iostream>
#include <thread>

namespace Vantrel::Desktop {

namespace {

std::string FirstLine(const std::string& text) {
    const auto cut = text.find('\n');
    return cut == std::string::npos ? text : text.substr(0, cut);
}

std::string SimpleTypeName(const std::exception_ptr& error) {
    const std::string full = vt::TypeFullNameOf(error);
    const auto dot = full.rfind('.');
    return dot == std::string::npos ? full : full.substr(dot + 1);
}

// Characters that no file name may hold on any desktop system the images may be copied to.
bool IsFileNameHostile(char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == '<' || c == '>' || c == ':' || c == '"' || c == '/' ||
           c == '\\' || c == '|' || c == '?' || c == '*' || c == ' ' || c == '(' || c == ')';
}

ScreenWalk::Screen Failed(const std::string& module, const std::string& destination,
                          std::exception_ptr error) {
    return ScreenWalk::Screen{module, destination, std::move(error), 0, 0};
}

// Disposes the app whatever way the walk ends.
struct AppGuard {
    std::shared_ptr<ZiverurApp> App;
    ~AppGuard() {
        if (App && !App->IsDisposed()) {
            try {
                App->Dispose();
            } catch (...) {
                // Ending the walk matters more than a second disposal's complaint.
            }
        }
    }
};

} // namespace

std::string ScreenWalk::Screen::ToString() const {
    if (Error)
        return "FAILED  " + Module + " / " + Destination + "  " + SimpleTypeName(Error) + ": " +
               FirstLine(vt::MessageOf(Error));
    return fmt::format("ok      {} / {}  {:.1f}% ink  {:.1f} ms", Module, Destination, Ink * 100,
                       Milliseconds);
}

std::optional<std::string> ScreenWalk::DirectoryOf(std::span<const std::string> args) {
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--screen-walk") continue;
        // An empty or blank folder would write the images wherever the process happens to stand, so
        // it is refused like a missing one.
        if (i + 1 >= args.size() || args[i + 1].starts_with("--") ||
            vt::text::IsNullOrWhiteSpace(args[i + 1]))
            throw vt::ArgumentException("'--screen-walk' needs a directory: '--screen-walk <dir>'.", "args");
        return args[i + 1];
    }
    return std::nullopt;
}

std::string ScreenWalk::FileNameFor(std::string_view module, std::string_view destination) {
    std::string name = vt::text::ToLowerInvariant(std::string(module) + "--" + std::string(destination));
    for (auto& c : name)
        if (IsFileNameHostile(c)) c = '-';
    return name + ".png";
}

double ScreenWalk::Ink(const Gfx::Image& image) {
    const int width = image.Width();
    const int height = image.Height();
    const int columns = width / 4;
    const int rows = height / 4;
    if (columns == 0 || rows == 0) return 0;
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> pixels(rowBytes * static_cast<size_t>(height));
    image.ReadPixels(pixels, rowBytes);
    auto at = [&](int x, int y) {
        const uint8_t* p = pixels.data() + static_cast<size_t>(y) * rowBytes + static_cast<size_t>(x) * 4;
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    };
    const uint32_t background = at(0, 0);
    int64_t differing = 0;
    for (int y = 0; y < height; y += 4)
        for (int x = 0; x < width; x += 4)
            if (at(x, y) != background) ++differing;
    return static_cast<double>(differing) / (static_cast<double>(columns) * rows);
}

namespace {

// Module loads and the work a click starts continue on pool threads and send their screen work
// here; the walk waits for all of it, however long it takes, so the images show what they load.
void WaitForIdle(ZiverurApp& app, FrameDispatcher& dispatcher) {
    auto idle = app.Pending()->WhenIdleAsync();
    while (!idle.IsCompleted()) {
        dispatcher.Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    try {
        idle.GetResult();
    } catch (...) {
        // Load failures are the app's to list; the walk draws what there is.
    }
    dispatcher.Drain();
}

// What a destination left open over the page (a dialog its command opened, a menu) closes before the
// next screen is reached, so each image shows its own screen alone.
void CloseOverlays(ZiverurApp& app, FrameDispatcher& dispatcher) {
    auto& scene = *app.Scene();
    scene.CloseAllPopups();
    while (!scene.Dialogs().empty()) {
        const size_t open = scene.Dialogs().size();
        scene.CloseDialog(scene.Dialogs().back().Element);
        if (scene.Dialogs().size() >= open) break;
    }
    WaitForIdle(app, dispatcher);
}

} // namespace

ScreenWalk::Screen ScreenWalk::Draw(ZiverurApp& app, FrameDispatcher& dispatcher, Gfx::Surface& surface,
                                    const std::string& directory, const std::string& module,
                                    const std::string& destination) {
    try {
        dispatcher.Drain();
        const int64_t start = vt::Stopwatch::GetTimestamp();
        auto& canvas = surface.GetCanvas();
        // Three long frames let animations settle; two still frames draw the settled state.
        for (float dt : {0.5f, 0.5f, 0.5f, 0.0f, 0.0f})
            app.Scene()->Render(canvas, dt);
        const double milliseconds = vt::Stopwatch::GetElapsedTime(start).TotalMilliseconds();
        dispatcher.Drain();
        auto snapshot = surface.Snapshot();
        const auto png = snapshot->EncodePng();
        vt::File::WriteAllBytes(vt::Path::Combine(directory, FileNameFor(module, destination)), png);
        return Screen{module, destination, nullptr, Ink(*snapshot), milliseconds};
    } catch (...) {
        return Failed(module, destination, std::current_exception());
    }
}

std::string ScreenWalk::Summary(const std::vector<Screen>& screens,
                                const std::vector<ZiverurApp::LoadFailure>& loadFailures) {
    size_t failed = 0;
    double milliseconds = 0;
    for (const auto& screen : screens) {
        if (screen.Error) ++failed;
        milliseconds += screen.Milliseconds;
    }
    std::string text = fmt::format("{} of {} screens drew; {} threw; {:.0f} ms rendering.\r\n",
                                   screens.size() - failed, screens.size(), failed, milliseconds);
    for (const auto& screen : screens)
        text += screen.ToString() + "\r\n";
    for (const auto& [key, failure] : loadFailures)
        text += "load    " + key + ": " + FirstLine(vt::MessageOf(failure)) + "\r\n";
    return text;
}

int32_t ScreenWalk::Run(const ZiverurAppManifest& manifest, const ZiverurAppOptions& options,
                        const std::string& directory, std::ostream& out) {
    if (vt::text::IsNullOrWhiteSpace(directory))
        throw vt::ArgumentException("The screen walk needs a folder to write its images to.", "directory");
    vt::Directory::CreateDirectory(directory);
    std::vector<Screen> results;

    AppGuard guard{ZiverurAppComposition::BuildAsync(manifest, options).GetResult()};
    ZiverurApp& app = *guard.App;
    // The screens show in the profile's theme, as the app opens in it.
    AppBarWiring::ApplyProfileTheme(app);
    auto dispatcher = app.Services()->GetRequiredService<FrameDispatcher>();
    app.Resize(static_cast<float>(Width), static_cast<float>(Height));

    WaitForIdle(app, *dispatcher);

    std::unique_ptr<Gfx::Surface> surface;
    try {
        surface = Gfx::Surface::MakeRaster(Width, Height);
    } catch (const vt::Exception&) {
    }
    if (!surface)
        throw vt::InvalidOperationException(
            fmt::format("The screen walk could not make a {}\u00d7{} image to draw on.", Width, Height));

    for (const auto& module : app.Modules()) {
        const std::string key = module->Key();
        if (!app.Host()->Show(key)) {
            results.push_back(Failed(key, "(module)",
                                     std::make_exception_ptr(vt::InvalidOperationException(
                                         "the host could not show '" + key + "'"))));
            continue;
        }
        results.push_back(Draw(app, *dispatcher, *surface, directory, key, std::string(Landing)));
        CloseOverlays(app, *dispatcher);

        std::vector<std::string> names;
        std::shared_ptr<ModuleShell> shell;
        try {
            shell = std::dynamic_pointer_cast<ModuleShell>(module->Shell());
            if (shell)
                for (const auto& item : shell->Nav()->Items())
                    names.push_back(item->Text);
        } catch (...) {
            results.push_back(Failed(key, "(navigation)", std::current_exception()));
            continue;
        }
        for (size_t index = 0; index < names.size(); ++index) {
            const auto& name = names[index];
            try {
                // Each destination is reached as a click on its rail row reaches it, so an editor a
                // destination opened (New invoice, New booking) leaves before the next one draws.
                if (!shell->SelectDestination(name))
                    throw vt::InvalidOperationException("'" + key + "' offers '" + name +
                                                        "' and would not select it");
                shell->Nav()->ItemClicked(static_cast<int32_t>(index));
                WaitForIdle(app, *dispatcher);
            } catch (...) {
                results.push_back(Failed(key, name, std::current_exception()));
                continue;
            }
            results.push_back(Draw(app, *dispatcher, *surface, directory, key, name));
            CloseOverlays(app, *dispatcher);
        }
    }

    // The host's own Settings row is a rail destination too.
    if (app.Host()->Show(std::string(ZiverurHostShell::SettingsKey)))
        results.push_back(
            Draw(app, *dispatcher, *surface, directory, std::string(ZiverurHostShell::SettingsKey), std::string(Landing)));

    const std::string summary = Summary(results, app.LoadFailures());
    vt::File::WriteAllText(vt::Path::Combine(directory, SummaryFileName), summary);
    out << summary;
    out.flush();
    for (const auto& screen : results)
        if (screen.Error) return 1;
    return 0;
}

vt::Task<int32_t> ScreenWalk::RunAsync(const ZiverurAppManifest& manifest, ZiverurAppOptions options,
                                       std::string directory) {
    try {
        return vt::Task<int32_t>::FromResult(Run(manifest, options, directory, std::cout));
    } catch (...) {
        return vt::Task<int32_t>::FromException(std::current_exception());
    }
}

} // namespace Vantrel::Desktop
