#include "Desktop/ZiverurEntry.h"

#include "Desktop/PageWalk.h"
#include "Desktop/ScreenWalk.h"
#include "Desktop/ZiverurAppManifest.h"
#include "Desktop/ZiverurLaunch.h"

#include "Desktop/ZiverurAppComposition.h"
#include "Desktop/ZiverurStartup.h"
#include "Catalogue/Generated/ToolkitControlTable.h"
#include "Toolkit/Core/HostThread.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"
#include "Toolkit/Host/VantrelHost.h"

#include "vt/environment.h"
#include "vt/exception.h"
#include "vt/thread_pool_size.h"

#include <functional>
#include <malloc.h>
#include <iostream>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace Vantrel::Desktop {

namespace {

constexpr int RefusedExitCode = 2;

vt::Task<std::shared_ptr<UiScene>> StartAsync(const ZiverurAppManifest* manifest, ZiverurAppOptions options,
                                              bool connect,
                                              std::shared_ptr<std::shared_ptr<ZiverurStartup>> slot) {
    auto startup = co_await ZiverurStartup::BeginAsync(*manifest, std::move(options), connect);
    *slot = startup;
    co_return startup->Scene();
}

int Refused(std::ostream& error, std::string_view message) {
    error << ZiverurEntry::Prefix << message << '\n';
    error.flush();
    return RefusedExitCode;
}

// A failure that escapes the start-up, the screen walk or the window loop carries a sentence for the
// user: it is shown on standard error and the process ends with 1.
constexpr int FailedExitCode = 1;

std::string SentenceOf(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::bad_alloc&) {
        return "Carrowen ran out of memory and stopped.";
    } catch (...) {
    }
    auto sentence = vt::MessageOf(failure);
    if (sentence.empty()) sentence = "Carrowen stopped after an unexpected failure.";
    return sentence;
}

int Failed(std::ostream& error, const std::exception_ptr& failure) {
    try {
        error << ZiverurEntry::Prefix << SentenceOf(failure) << '\n';
        error.flush();
    } catch (...) {
        // Nothing is left to tell the user with; the exit code still says it failed.
    }
    return FailedExitCode;
}

// A desktop window needs few threads, and every thread that has run work keeps a cache of blocks it
// freed, which no other thread reuses: with one pool worker per core on a large machine, those caches
// held more of the window's memory with every round of pages. The pool gets the workers of a small
// machine; drawing keeps its own band painters.
constexpr int32_t PoolWorkers = 4;

} // namespace

int ZiverurEntry::RunWindow(const ZiverurAppManifest& manifest, const ZiverurAppOptions& options,
                            bool connect, std::ostream&, std::ostream& error) {
    // The window options read the slot on every frame, so they reach the start-up (and through it
    // the start screen or the app) as soon as it exists.
    auto slot = std::make_shared<std::shared_ptr<ZiverurStartup>>();
    // The app is taken down in order, so its background work ends before the process does.
    auto disposeApp = [&slot] {
        if (*slot && (*slot)->App() && !(*slot)->App()->IsDisposed()) (*slot)->App()->Dispose();
    };
    try {
        auto hostOptions = ZiverurAppComposition::HostOptions(
            manifest, std::function<std::shared_ptr<ZiverurStartup>()>([slot] { return *slot; }));
        if (std::shared_ptr<PageWalk> walk = PageWalk::FromEnvironment())
            PageWalk::Attach(walk, *hostOptions, [slot] { return *slot; });
        // The window (hidden until its first frame) and its GL context are made on a thread of their
        // own while this thread composes the scene, the thread that then runs the window. When the
        // window cannot be made there, Run tries again and reports why after the start-up's own
        // refusals, as it always has.
        auto window = VantrelHost::PrepareWindowAside(hostOptions);
        // Fontconfig reads its caches and the interface's faces are matched on another thread as well;
        // the first frame finds them ready.
        std::jthread fonts([] {
            try {
                const TypographyTokens faces;
                (void)faces;
            } catch (...) {
                // The frame thread matches them itself and reports what fails there.
            }
        });
        auto scene = HostThread::Run<std::shared_ptr<UiScene>>(
            [&manifest, &options, connect, slot]() -> vt::Task<std::shared_ptr<UiScene>> {
                return StartAsync(&manifest, options, connect, slot);
            });
        fonts.join();
        VantrelHost::Run(scene, hostOptions, std::move(window));
    } catch (...) {
        const auto failure = std::current_exception();
        try {
            disposeApp();
        } catch (...) {
        }
        return Failed(error, failure);
    }
    try {
        disposeApp();
    } catch (...) {
        return Failed(error, std::current_exception());
    }
    return 0;
}

int ZiverurEntry::Run(int argc, const char* const* argv) {
    return Run(argc, argv, ZiverurApps::Desktop());
}

int ZiverurEntry::Run(int argc, const char* const* argv, const ZiverurAppManifest& manifest) {
#ifdef __GLIBC__
    // Blocks of 128 KiB and more (raster bands, shadows, pictures, replies) get pages of their own and
    // give them back when freed. By default glibc raises that threshold to the largest block freed so
    // far, and from then on such blocks come from the arenas of the threads that drew them, where
    // what is freed stays with the process: over a long session every pool thread's arena came to
    // hold tens of MiB that nothing used. Fixing the threshold turns that adjustment off.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    // All threads share two arenas instead of taking one each (glibc's default allows eight per core):
    // each arena keeps the free pieces of the work done in it, which no other arena reuses, and the
    // window's memory grew with every round of pages by what the arenas held apart (four still let it
    // grow). The threads that allocate at once (the frame thread, its band painters, the pool) draw no
    // slower for it: their small blocks come from their own per-thread caches without an arena's lock;
    // the second arena is for the start, where the GL driver's thread allocates beside the composing
    // one (one arena kept as little, two are the safer of the two).
    mallopt(M_ARENA_MAX, 2);
#endif
    // Before the pool's first use.
    vt::LimitThreadPoolWorkers(PoolWorkers);
    try {
        vt::Environment::SetCommandLineArgs(argc, argv);
        // The property inspector of this process reaches the toolkit's types through the control catalogue.
        Generated::ToolkitControlTable::InstallInspectables();
        std::vector<std::string> args;
        for (int i = 1; i < argc; ++i)
            args.emplace_back(argv[i] ? argv[i] : "");
        return Run(manifest, args, std::cout, std::cerr, &ZiverurEntry::RunWindow);
    } catch (...) {
        return Failed(std::cerr, std::current_exception());
    }
}

int ZiverurEntry::Run(std::span<const std::string> args, std::ostream& out, std::ostream& error) {
    return Run(args, out, error, &ZiverurEntry::RunWindow);
}

int ZiverurEntry::Run(std::span<const std::string> args, std::ostream& out, std::ostream& error,
                      const WindowRunner& runWindow) {
    return Run(ZiverurApps::Desktop(), args, out, error, runWindow);
}

int ZiverurEntry::Run(const ZiverurAppManifest& manifest, std::span<const std::string> args,
                      std::ostream& out, std::ostream& error, const WindowRunner& runWindow) {
    // Every road ends in an exit code: a refusal with 2, any failure (running out of memory included)
    // with 1 and its sentence, never with an abort.
    try {
        return RunRoads(manifest, args, out, error, runWindow);
    } catch (...) {
        return Failed(error, std::current_exception());
    }
}

int ZiverurEntry::RunRoads(const ZiverurAppManifest& manifest, std::span<const std::string> args,
                           std::ostream& out, std::ostream& error, const WindowRunner& runWindow) {
    ZiverurAppOptions options;
    std::optional<std::string> walkDirectory;
    try {
        options = ZiverurLaunch::Parse(args, manifest.ProfileDirectory);
        walkDirectory = ScreenWalk::DirectoryOf(args);
    } catch (const vt::ArgumentException& refusal) {
        return Refused(error, refusal.Message());
    }

    if (walkDirectory) {
        if (!options.Isolated)
            return Refused(error, "'--screen-walk' needs an isolated profile: add '--data-dir <dir>'.");
        return ScreenWalk::Run(manifest, options, *walkDirectory, out);
    }
    return runWindow(manifest, options, ZiverurLaunch::Connect(args), out, error);
}

} // namespace Vantrel::Desktop
