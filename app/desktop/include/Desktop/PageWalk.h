#pragma once

// A walk of every page in the running window, for measuring the program from outside (its memory
// over many page visits). Off unless CARROWEN_PAGE_WALK_FILE names a file. Once the app is composed
// and its first loads are done, the walk goes round every hosted module: it shows the module, then
// reaches each rail row as a click reaches it, waits for the work the row started, lets the window
// draw the page, and goes on to the next; the host's Settings row ends a round. After each round it
// appends "round <n> <pages visited so far>" to the file, and a line of what the allocator holds
// ("heap used … free … mapped … arenas …", KiB); after CARROWEN_PAGE_WALK_ROUNDS rounds
// (2 when unset or unreadable) it appends "done" and stops; the window stays open until closed.
//
// Step runs on the frame thread, before each frame is drawn; it asks for the next frame itself, so
// the walk goes on while nothing else in the window moves.

#include "Toolkit/Host/VantrelHost.h"

#include "vt/task.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Desktop {

class ZiverurStartup;

class PageWalk final {
public:
    // The walk the environment asks for, or null when it asks for none.
    static std::unique_ptr<PageWalk> FromEnvironment();

    PageWalk(std::string file, int32_t rounds);
    ~PageWalk();
    PageWalk(const PageWalk&) = delete;
    PageWalk& operator=(const PageWalk&) = delete;

    // One step of the walk before a frame of the window whose start-up this is; nothing while the app
    // is not composed yet.
    void Step(ZiverurStartup& startup);

    // Wraps the window's per-frame callback so that it also steps the walk.
    static void Attach(const std::shared_ptr<PageWalk>& walk, VantrelHostOptions& options,
                       std::function<std::shared_ptr<ZiverurStartup>()> startup);

private:
    // One stop of a round: a module's landing (no row) or one of its rail rows.
    struct Stop {
        std::string Module;
        std::optional<size_t> Row;
        std::string Caption;
    };

    void Plan(ZiverurStartup& startup);
    void Visit(ZiverurStartup& startup, const Stop& stop);
    void Write(const std::string& line);

    std::unique_ptr<std::FILE, int (*)(std::FILE*)> m_file;
    // The allocator's own account of each arena at the end of each round, beside the walk's file.
    std::string m_heapFile;
    int32_t m_rounds;
    int32_t m_round = 0;
    int64_t m_pages = 0;
    std::vector<Stop> m_stops;
    size_t m_next = 0;
    std::optional<vt::Task<>> m_waiting;
    int32_t m_framesLeft = 0;
    bool m_started = false;
    bool m_done = false;
};

} // namespace Vantrel::Desktop
