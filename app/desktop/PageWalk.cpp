#include "Desktop/PageWalk.h"

#include "Desktop/ZiverurApp.h"
#include "Desktop/ZiverurHostShell.h"
#include "Desktop/ZiverurStartup.h"
#include "Toolkit/Controls/ModuleShell.h"
#include "Toolkit/Core/UiScene.h"

#include "Gfx/Canvas.h"

#include "vt/environment.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace Vantrel::Desktop {

namespace {

// Frames drawn on each page once its work is done, so that what the page draws (its layout, its
// text, its pictures) is made as a user looking at it would have it made.
constexpr int32_t FramesPerPage = 3;
constexpr int32_t DefaultRounds = 2;

// What the allocator holds at the end of a round, in KiB: in use, free inside the arenas, in blocks
// with pages of their own. Growth that is not in use is the arenas' keeping, not the program's.
std::string HeapFigures() {
#ifdef __GLIBC__
    const struct mallinfo2 info = mallinfo2();
    return fmt::format("heap used {} free {} mapped {} arenas {}; blurred masks kept {}", info.uordblks / 1024,
                       info.fordblks / 1024, info.hblkhd / 1024, info.arena / 1024,
                       Gfx::Canvas::BlurredMaskBytesKept() / 1024);
#else
    return "heap";
#endif
}

// The allocator's account of each arena (its free pieces by size, what it took from the system),
// appended to the file under the round's number.
void WriteHeapDetail(const std::string& path, int32_t round) {
#ifdef __GLIBC__
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "a"), &std::fclose);
    if (!file) return;
    std::fprintf(file.get(), "<!-- round %d -->\n", round);
    ::malloc_info(0, file.get());
#else
    (void)path;
    (void)round;
#endif
}

} // namespace

std::unique_ptr<PageWalk> PageWalk::FromEnvironment() {
    const auto file = vt::Environment::GetEnvironmentVariable("CARROWEN_PAGE_WALK_FILE");
    if (!file || file->empty()) return nullptr;
    int32_t rounds = DefaultRounds;
    if (const auto asked = vt::Environment::GetEnvironmentVariable("CARROWEN_PAGE_WALK_ROUNDS")) {
        try {
            rounds = std::max(1, std::stoi(*asked));
        } catch (...) {
        }
    }
    return std::make_unique<PageWalk>(*file, rounds);
}

PageWalk::PageWalk(std::string file, int32_t rounds)
    : m_file(std::fopen(file.c_str(), "a"), &std::fclose), m_heapFile(file + ".heap.xml"), m_rounds(rounds) {}

PageWalk::~PageWalk() = default;

void PageWalk::Attach(const std::shared_ptr<PageWalk>& walk, VantrelHostOptions& options,
                      std::function<std::shared_ptr<ZiverurStartup>()> startup) {
    auto frame = std::move(options.OnFrameSize);
    options.OnFrameSize = [walk, frame = std::move(frame), startup](float width, float height) {
        if (frame) frame(width, height);
        if (auto current = startup()) walk->Step(*current);
    };
}

void PageWalk::Write(const std::string& line) {
    if (!m_file) return;
    std::fputs((line + "\n").c_str(), m_file.get());
    std::fflush(m_file.get());
}

void PageWalk::Plan(ZiverurStartup& startup) {
    m_stops.clear();
    const auto& app = startup.App();
    for (const auto& module : app->Modules()) {
        m_stops.push_back(Stop{module->Key(), std::nullopt, {}});
        auto shell = std::dynamic_pointer_cast<ModuleShell>(module->Shell());
        if (!shell) continue;
        const auto& items = shell->Nav()->Items();
        for (size_t index = 0; index < items.size(); ++index)
            if (items[index]) m_stops.push_back(Stop{module->Key(), index, items[index]->Text});
    }
    m_stops.push_back(Stop{std::string(ZiverurHostShell::SettingsKey), std::nullopt, {}});
}

void PageWalk::Visit(ZiverurStartup& startup, const Stop& stop) {
    const auto& app = startup.App();
    if (!app->Host()->Show(stop.Module) || !stop.Row) return;
    for (const auto& module : app->Modules()) {
        if (module->Key() != stop.Module) continue;
        auto shell = std::dynamic_pointer_cast<ModuleShell>(module->Shell());
        if (!shell || *stop.Row >= shell->Nav()->Items().size()) return;
        // As a click on the row reaches it: an editor a row opened leaves before the next one shows.
        shell->SelectDestination(stop.Caption);
        shell->Nav()->ItemClicked(static_cast<int32_t>(*stop.Row));
        return;
    }
}

void PageWalk::Step(ZiverurStartup& startup) {
    if (m_done) return;
    const auto& app = startup.App();
    if (!app || app->IsDisposed()) return;
    if (startup.Scene()) startup.Scene()->RequestFrame();
    if (!m_started) {
        // The app's own first loads come before the first page.
        if (!m_waiting) m_waiting = app->Pending()->WhenIdleAsync();
        if (!m_waiting->IsCompleted()) return;
        m_waiting.reset();
        m_started = true;
        Plan(startup);
    }
    if (m_waiting) {
        if (!m_waiting->IsCompleted()) return;
        try {
            m_waiting->GetResult();
        } catch (...) {
            // A page's failed load is the page's to show; the walk goes on.
        }
        m_waiting.reset();
        m_framesLeft = FramesPerPage;
    }
    if (m_framesLeft > 0) {
        --m_framesLeft;
        return;
    }
    if (m_next > 0 && m_next == m_stops.size()) {
        ++m_round;
        m_next = 0;
        Write(fmt::format("round {} {}", m_round, m_pages));
        Write(HeapFigures());
        WriteHeapDetail(m_heapFile, m_round);
        if (m_round >= m_rounds) {
            m_done = true;
            Write("done");
            return;
        }
    }
    if (m_stops.empty()) return;
    try {
        Visit(startup, m_stops[m_next]);
    } catch (...) {
        // A row that fails when reached is the page's fault, told where the user clicked; not the walk's.
    }
    ++m_next;
    ++m_pages;
    m_waiting = app->Pending()->WhenIdleAsync();
}

} // namespace Vantrel::Desktop
