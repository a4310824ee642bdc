// Both programs against the local install, driven by seeded random input the way a user's hands would
// drive the window: clicks, keys and typed characters, wheel steps and resizes over every destination of
// every module, while one store call in twenty fails and one file read in twenty is refused. Whatever
// a handler does, the program goes on: no failure leaves a handler unreported, every frame draws, and
// memory stays bounded. Between its clicks the desktop's monkey walks the roads that write (the record
// editors' saves with their lines, approvals, payments and pay runs: MonkeyRoads.h), and after the last
// step of each program the install's store is checked (StoreCheck.h).
//
// CARROWEN_MONKEY_STEPS sets the steps per program (a short run by default), CARROWEN_MONKEY_ROADS the
// roads the desktop walks among them (CARROWEN_MONKEY_ROAD names one road to walk alone),
// CARROWEN_MONKEY_SEED the seed.

#include "InstallProcess.h"
#include "TestSupport/InstallRoad.h"
#include "TestSupport/InstallSession.h"
#include "endtoend/MonkeyRoads.h"

#include "Application/Relay/HttpRelayTransport.h"
#include "Application/Relay/RelayClient.h"
#include "Desktop/HostSettingKeys.h"
#include "Desktop/ProfileHostSettings.h"
#include "Desktop/ZiverurApp.h"
#include "Desktop/ZiverurAppComposition.h"
#include "Desktop/ZiverurDataApi.h"
#include "Identity/BearerTokenHandler.h"
#include "Desktop/InstallSignIn.h"
#include "Toolkit/Controls/ModuleShell.h"
#include "Toolkit/Controls/NavigationView.h"
#include "Toolkit/Core/FrameGuard.h"
#include "Toolkit/Core/InputGuard.h"
#include "Toolkit/Core/UiScene.h"

#include "TempDirectory.h"
#include "entry/VariablesScope.h"

#include "vt/environment.h"
#include "vt/exception.h"
#include "vt/http_client.h"
#include "vt/io.h"
#include "vt/task.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <unistd.h>

namespace Vantrel::Desktop {
namespace {

using install_road::IsAt;
using install_road::Pump;
using namespace Vantrel::Application::Relay;

int64_t Setting(const char* name, int64_t fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') return fallback;
    return std::strtoll(text, nullptr, 10);
}

int64_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    int64_t size = 0, resident = 0;
    statm >> size >> resident;
    return resident * static_cast<int64_t>(::sysconf(_SC_PAGESIZE));
}

// The program's memory as a line: resident, and of its allocator's heap what is in use and what is free
// but kept.
std::string MemoryNow() {
    std::string line = std::to_string(ResidentBytes() >> 20) + " MiB resident";
#ifdef __GLIBC__
    const auto heap = ::mallinfo2();
    line += ", heap " + std::to_string((heap.uordblks + heap.hblkhd) >> 20) + " MiB in use, " +
            std::to_string(heap.fordblks >> 20) + " MiB free";
#endif
    return line;
}

// The relay's transport with one call in twenty failing: as a fault the install answered, or as a
// network that did not carry the call. Which calls fail follows from the seed and the call alone, not from
// how many calls went before, so a run fails the same calls whatever the background work did meanwhile:
// a call fails by a hash of the seed, the epoch the monkey is in (its step, or the road it walks), the
// call's module, port and method, and how many calls of that method the epoch made before it.
class FlakyTransport final : public IRelayTransport {
public:
    explicit FlakyTransport(std::shared_ptr<IRelayTransport> inner) : m_inner(std::move(inner)) {}
    std::atomic<int64_t> Calls = 0;
    std::atomic<bool> Failing = false;
    std::atomic<uint64_t> Seed = 0;
    std::atomic<int64_t> Epoch = 0;

    vt::Task<RelayReply> SendAsync(RelayCall call, vt::CancellationToken cancellation) override {
        ++Calls;
        if (Failing) {
            const uint64_t hash = Hash(call);
            if (hash % 20 == 0) {
                if (hash / 20 % 2 == 0)
                    return vt::Task<RelayReply>::FromException(std::make_exception_ptr(
                        vt::HttpRequestException("The install could not be reached.")));
                return vt::Task<RelayReply>::FromResult(RelayReply::Failed(
                    RelayFault{.Code = "unavailable", .Message = "The store is unavailable."}));
            }
        }
        return m_inner->SendAsync(std::move(call), cancellation);
    }

private:
    uint64_t Hash(const RelayCall& call) {
        const std::string method = call.Module + "/" + call.Port + "/" + call.Method;
        const int64_t epoch = Epoch;
        int64_t before = 0;
        {
            std::lock_guard lock(m_mutex);
            if (epoch != m_epoch) {
                m_made.clear();
                m_epoch = epoch;
            }
            before = m_made[method]++;
        }
        // FNV-1a over the parts, then SplitMix64's finaliser so that every bit counts.
        uint64_t hash = 14695981039346656037ull;
        const auto mix = [&hash](const void* data, size_t size) {
            for (size_t i = 0; i < size; ++i) {
                hash ^= static_cast<const unsigned char*>(data)[i];
                hash *= 1099511628211ull;
            }
        };
        const uint64_t seed = Seed;
        mix(&seed, sizeof seed);
        mix(&epoch, sizeof epoch);
        mix(method.data(), method.size());
        mix(&before, sizeof before);
        hash ^= hash >> 30;
        hash *= 0xbf58476d1ce4e5b9ull;
        hash ^= hash >> 27;
        hash *= 0x94d049bb133111ebull;
        return hash ^ (hash >> 31);
    }

    std::shared_ptr<IRelayTransport> m_inner;
    std::mutex m_mutex;
    int64_t m_epoch = -1;
    std::map<std::string, int64_t> m_made;
};

// A folder on PATH whose openers do nothing: a link or a file the monkey clicks opens no real program.
class QuietOpeners {
public:
    explicit QuietOpeners(const std::filesystem::path& folder) {
        std::filesystem::create_directories(folder);
        for (const char* name : {"xdg-open", "zenity", "kdialog"}) {
            const auto path = folder / name;
            std::ofstream(path) << "#!/bin/sh\nexit 1\n";
            std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        }
        const char* path = std::getenv("PATH");
        m_path = path ? path : "";
        ::setenv("PATH", (folder.string() + ":" + m_path).c_str(), 1);
    }
    ~QuietOpeners() { ::setenv("PATH", m_path.c_str(), 1); }

private:
    std::string m_path;
};

struct Destination {
    std::string Module;
    std::string Name;  // empty: the module's landing page
    int32_t Index = -1;
};

class Monkey : public ::testing::Test {
protected:
    vt::testing::TempDirectory m_temp;
    testing::VariablesScope m_variables;
    install_road::FollowingBrowser m_browser;
    std::shared_ptr<ZiverurStartup> m_startup;
    std::shared_ptr<FlakyTransport> m_transport;

    ~Monkey() override {
        if (m_startup && m_startup->App() && !m_startup->App()->IsDisposed()) m_startup->App()->Dispose();
    }

    // Connects the program to the install and signs in through the start screen; the app it composes
    // talks to the install through the flaky transport.
    std::shared_ptr<ZiverurApp> Open(const ZiverurAppManifest& manifest, const vt::testing::InstallProcess& install,
                                     const std::string& profile) {
        m_variables.Variables()->Set("HOME", (m_temp / "home").string());
        m_variables.Variables()->Set(ProductSettings::SignInInstanceVariable, install.Base());
        const ZiverurAppOptions options{.DataDir = (m_temp / profile).string(), .AllowRemote = true, .Isolated = true};
        ProfileHostSettings::For(options)->Set(HostSettingKeys::Environment, "dev");
        const std::string base = install.Base() + "data/";
        auto transport = std::make_shared<std::shared_ptr<FlakyTransport>>();
        const ZiverurAppManifest* target = &manifest;
        ZiverurStartup::ComposeFunction compose = [target, options, base, transport](
                                                      std::shared_ptr<UiScene> scene,
                                                      std::shared_ptr<IInstallSession> session) {
            auto handler = std::make_shared<Identity::BearerTokenHandler>(InstallSessionTokens::For(session));
            auto http = std::make_shared<vt::http::HttpClient>(handler);
            http->SetBaseAddress(vt::Uri(base));
            *transport = std::make_shared<FlakyTransport>(
                std::make_shared<HttpRelayTransport>(http, std::string(ZiverurDataApi::RelayPath)));
            auto relay = std::make_shared<RelayClient>(*transport, "dev");
            return ZiverurAppComposition::BuildAsync(*target, options, std::move(scene), std::move(session), relay)
                .GetResult();
        };
        m_startup = ZiverurStartup::BeginAsync(manifest, options, false, compose, {}, {},
                                               install_road::Sessions(options, m_browser),
                                               []() -> std::shared_ptr<IInstallSession> { return nullptr; })
                        .GetResult();
        auto flow = m_startup->Start();
        if (!flow) return m_startup->App();
        Pump(m_startup, [&] { return IsAt(m_startup, InstallStep::ChooseInstall); }, "the address entry");
        (void)flow->ConnectAsync("127.0.0.1:" + std::to_string(install.Port()));
        Pump(m_startup, [&] { return IsAt(m_startup, InstallStep::SignInRequired); }, "the install's sign-in");
        (void)flow->SignInAsync();
        Pump(
            m_startup,
            [&] {
                return m_startup->App() != nullptr || IsAt(m_startup, InstallStep::Refused) ||
                       IsAt(m_startup, InstallStep::ChooseEnvironment);
            },
            "the role check");
        if (IsAt(m_startup, InstallStep::ChooseEnvironment)) {
            (void)flow->ChooseEnvironmentAsync("dev");
            Pump(m_startup, [&] { return m_startup->App() != nullptr; }, "the environment");
        }
        m_transport = *transport;
        auto app = m_startup->App();
        if (app) Pump(m_startup, [&] { return app->Pending()->WhenIdleAsync().IsCompleted(); }, "the module loads");
        return app;
    }

    static std::vector<Destination> Destinations(ZiverurApp& app) {
        std::vector<Destination> found;
        for (const auto& module : app.Modules()) {
            found.push_back({module->Key(), {}, -1});
            if (!app.Host()->Show(module->Key())) continue;
            if (auto shell = std::dynamic_pointer_cast<ModuleShell>(module->Shell())) {
                const auto& items = shell->Nav()->Items();
                for (size_t i = 0; i < items.size(); ++i)
                    found.push_back({module->Key(), items[i]->Text, static_cast<int32_t>(i)});
            }
        }
        found.push_back({std::string(ZiverurHostShell::SettingsKey), {}, -1});
        return found;
    }

    static void Go(ZiverurApp& app, const Destination& destination) {
        if (!app.Host()->Show(destination.Module) || destination.Index < 0) return;
        for (const auto& module : app.Modules())
            if (module->Key() == destination.Module)
                if (auto shell = std::dynamic_pointer_cast<ModuleShell>(module->Shell());
                    shell && shell->SelectDestination(destination.Name))
                    shell->Nav()->ItemClicked(destination.Index);
    }

    // Steps of random input on every destination, with the roads walked among them; what the handlers
    // let escape is listed, and so is every fault of a road.
    void Drive(const std::shared_ptr<ZiverurApp>& app, int64_t steps, uint32_t seed, int64_t roads = 0) {
        ASSERT_TRUE(app);
        auto scene = app->Scene();
        auto dispatcher = scene->Dispatcher();
        std::vector<std::string> escaped;
        std::vector<std::string> renderFaults;
        // As the window delivers input: a handler's failure is reported to the app, which tells it.
        InputGuard input([&](std::exception_ptr failure) {
            escaped.push_back(vt::TypeFullNameOf(failure) + ": " + vt::MessageOf(failure));
            app->RecordActionFailure(failure);
        });
        FrameGuard frames([&](std::exception_ptr fault) {
            renderFaults.push_back(vt::TypeFullNameOf(fault) + ": " + vt::MessageOf(fault));
        });
        auto surface = Gfx::Surface::MakeRaster(1600, 1000);
        float width = 1280, height = 820;
        const auto frame = [&] {
            // After a sign-out the window shows the start screen again.
            if (app->IsDisposed()) {
                if (auto start = m_startup->Scene()->Dispatcher()) start->Drain();
                m_startup->Resize(width, height);
                return frames.Render(m_startup->Scene().get(), &surface->GetCanvas(), 1.0f / 60);
            }
            if (dispatcher) dispatcher->Drain();
            app->Resize(width, height);
            return frames.Render(scene.get(), &surface->GetCanvas(), 1.0f / 60);
        };
        const auto destinations = Destinations(*app);
        ASSERT_GT(destinations.size(), 2u);

        std::mt19937 random(seed);
        const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
        const auto coordinate = [&](float limit) { return std::uniform_real_distribution<float>(0, limit)(random); };
        static constexpr std::array keys{Key::A,     Key::B,    Key::Z,     Key::Digit1, Key::Enter, Key::Escape,
                                         Key::Tab,   Key::Left, Key::Right, Key::Up,     Key::Down,  Key::Backspace,
                                         Key::Delete, Key::Home, Key::End,  Key::Space,  Key::F2,    Key::Slash};
        static constexpr std::u16string_view typed = u"az 09-/.\u00e9";

        // The program's own files beside the binary (its carried contracts) are part of the install, as
        // the binary is: the refused reads are the profile's and the user's.
        std::atomic<int64_t> reads = 0;
        const std::string own = vt::Environment::BaseDirectory();
        vt::FileFaults::Scope refused([&reads, own](std::string_view path, vt::FileFaults::Access access) {
            if (access != vt::FileFaults::Access::Read || path.starts_with(own)) return 0;
            return ++reads % 20 == 0 ? EACCES : 0;
        });
        if (m_transport) {
            m_transport->Seed = seed;
            m_transport->Failing = true;
        }
        // The roads choose from a seed of their own: the clicks make the same choices with or without them.
        monkey_roads::Roads walker(
            app,
            {.Deliver = [&](const std::function<void()>& gesture) { input.Deliver(gesture); },
             .Frame = frame,
             .Failing =
                 [this](bool failing) {
                     if (m_transport) m_transport->Failing = failing;
                 },
             .Epoch =
                 [this](int64_t road) {
                     if (m_transport) m_transport->Epoch = -1 - road;
                 }},
            seed * 2654435761u + 97,
            std::getenv("CARROWEN_MONKEY_ROAD") ? std::getenv("CARROWEN_MONKEY_ROAD") : "");
        const int64_t roadEvery = roads > 0 ? std::max<int64_t>(1, steps / roads) : 0;

        frame();
        const int64_t before = ResidentBytes();
        // By this step every destination has been shown and the caches have filled: what the program
        // holds past it grows only as far as what it keeps is bounded.
        static constexpr int64_t SettledStep = 2000;
        int64_t settled = -1;
        size_t next = 0;
        // Every destination in turn (a short run too), then wherever the monkey lands.
        const int64_t stay = std::clamp<int64_t>(steps / int64_t(destinations.size()), 1, 40);
        for (int64_t step = 0; step < steps; ++step) {
            // Signing out is something a user does too: the app is closed, and the run ends there.
            if (app->IsDisposed()) {
                std::cout << "[monkey] the app was closed (signed out) at step " << step << "\n";
                break;
            }
            if (m_transport) m_transport->Epoch = step;
            if (step == SettledStep) settled = ResidentBytes();
            if (step > 0 && step % 2000 == 0)
                std::cout << "[monkey] step " << step << ": " << ((ResidentBytes() - before) >> 20) << " MiB grown; "
                          << MemoryNow() << "\n";
            if (roadEvery > 0 && step % roadEvery == roadEvery / 2 && walker.Walked() < roads)
                walker.WalkOne();
            if (step % stay == 0) {
                const auto& destination =
                    next < destinations.size() ? destinations[next++] : destinations[pick(int(destinations.size()))];
                input.Deliver([&] { Go(*app, destination); });
            }
            const int action = pick(100);
            const PointerEvent at{coordinate(width), coordinate(height), pick(10) == 0 ? 1 : 0, KeyModifiers::None};
            if (action < 45) {
                input.Deliver([&] { scene->PointerMove({at.X, at.Y}); });
                input.Deliver([&] { scene->PointerDown(at); });
                input.Deliver([&] { scene->PointerUp(at); });
            } else if (action < 65) {
                const Key key = keys[size_t(pick(int(keys.size())))];
                const auto modifiers = pick(8) == 0 ? KeyModifiers::Control : KeyModifiers::None;
                input.Deliver([&] { scene->KeyDown(KeyEvent{key, modifiers}); });
                input.Deliver([&] { scene->KeyUp(key); });
            } else if (action < 80) {
                const char16_t character = typed[size_t(pick(int(typed.size())))];
                input.Deliver([&] {
                    if (auto focused = scene->Focused()) focused->OnTextInput(character);
                });
            } else if (action < 95) {
                input.Deliver([&] { scene->PointerScroll({at.X, at.Y}, pick(2) ? 1.0f : -1.0f, 0, at.Modifiers); });
            } else {
                width = 480 + coordinate(1120);
                height = 360 + coordinate(640);
            }
            if (step % 10 == 0) { EXPECT_TRUE(frame()) << "step " << step; }
        }
        if (m_transport) m_transport->Failing = false;
        for (int i = 0; i < 20; ++i)
            frame();
        EXPECT_TRUE(frame()) << "the scene draws after the run";
        const int64_t growth = ResidentBytes() - before;
        EXPECT_LT(growth, int64_t(768) << 20) << "resident memory grew by " << (growth >> 20) << " MiB";
        if (settled >= 0 && steps >= 4 * SettledStep) {
            // About 10 MiB over the 8,000 steps after the settled one (16 allowed, for what the
            // allocator keeps from run to run), and as much again for each 8,000 more of a longer run.
            const int64_t after = ResidentBytes() - settled;
            const int64_t allowed = (int64_t(16) << 20) * std::max<int64_t>(1, (steps - SettledStep) / 8000);
            EXPECT_LE(after, allowed) << "resident memory grew by " << (after >> 20) << " MiB after step "
                                      << SettledStep << " (" << ((settled - before) >> 20) << " MiB before it)";
        }
        EXPECT_TRUE(renderFaults.empty()) << renderFaults.size() << " render faults, the first: " << renderFaults.front();
        std::string list;
        for (size_t i = 0; i < escaped.size() && i < 20; ++i)
            list += "\n  " + escaped[i];
        EXPECT_TRUE(escaped.empty()) << escaped.size() << " handler failures reached the window:" << list;
        std::string faults;
        for (size_t i = 0; i < walker.Faults().size() && i < 20; ++i)
            faults += "\n  " + walker.Faults()[i];
        EXPECT_TRUE(walker.Faults().empty()) << walker.Faults().size() << " faults on the roads:" << faults;
        if (roads > 0)
            std::cout << "[monkey] " << walker.Walked() << " roads walked:" << walker.Summary() << "\n";
        std::cout << "[monkey] " << steps << " steps, seed " << seed << ", " << destinations.size()
                  << " destinations, " << (m_transport ? m_transport->Calls.load() : 0) << " store calls, "
                  << reads.load() << " file reads, " << escaped.size() << " handler failures, "
                  << (growth >> 20) << " MiB grown; at the end " << MemoryNow() << "\n";
    }
};

TEST_F(Monkey, BothProgramsGoOnWhateverTheUserDoes) {
    vt::testing::install::InstallProcess install(m_temp / "install");
    QuietOpeners openers(m_temp / "bin");
    const int64_t steps = Setting("CARROWEN_MONKEY_STEPS", 400);
    const auto seed = static_cast<uint32_t>(Setting("CARROWEN_MONKEY_SEED", 20261229));

    auto desktop = Open(ZiverurApps::Desktop(), install, "profile");
    ASSERT_TRUE(desktop) << "the program did not open";
    Drive(desktop, steps, seed, Setting("CARROWEN_MONKEY_ROADS", 60));
    if (!desktop->IsDisposed()) desktop->Dispose();
    m_startup.reset();
    // The store as the desktop's roads left it; the install's own check reads it again once it stops,
    // after the administration app's run.
    {
        SCOPED_TRACE("the store as the desktop's run left it");
        vt::testing::ExpectSoundStore(install.Data());
    }

    auto admin = Open(ZiverurApps::Admin(), install, "admin-profile");
    ASSERT_TRUE(admin) << "the administration app did not open";
    Drive(admin, steps, seed + 1);
    if (!admin->IsDisposed()) admin->Dispose();
}

} // namespace
} // namespace Vantrel::Desktop
