// The appointments board on screen at 1280 × 820 (1x): 12 terminals × 24 hourly windows, about half
// the offered windows holding an appointment (requested, confirmed, a few missed), 40 containers
// needing one, a container picked so the open windows show their buttons. The board comes from an
// in-process port; what is measured is a frame of the board as the window host draws it.

#include "SceneFrames.h"

#include "Ziverur/Application/IAppointmentBoard.h"
#include "Ziverur/Application/IAppointmentCommands.h"
#include "Ziverur/Presentation/AppointmentsPage.h"

#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "Gfx/Surface.h"
#include "Markup/ControlRegistry.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Vantrel::Ziverur::Application;
using Vantrel::Ziverur::Presentation::AppointmentsPage;

constexpr float Width = 1280;
constexpr float Height = 820;
constexpr int Terminals = 12;
constexpr int Windows = 24;

// Everything is derived from the loop indices, so each run of the benchmark draws the same board.
// Of the 288 terminal hours, 42 are skipped, which leaves 246 offered windows.
AppointmentBoard MakeBoard() {
    AppointmentBoard board;
    board.Date = vt::DateOnly(2026, 3, 12);
    std::vector<Terminal> terminals;
    AppointmentSlots::Map slots;
    std::vector<std::string> missed;
    vt::ReadOnlyMap<std::string, vt::ReadOnlyList<vt::TimeOnly>>::Map offered;
    for (int t = 0; t < Terminals; ++t) {
        const std::string id = "T-" + std::to_string(100 + t);
        terminals.push_back({.Id = id, .Name = "Terminal " + std::to_string(100 + t)});
        std::vector<vt::TimeOnly> windows;
        // Terminal 0 skips hours 3, 10 and 17; terminal 3 skips 0, 7, 14 and 21. The skip comes
        // before an appointment is made, so none lands in an hour that is not offered.
        for (int w = 0; w < Windows; ++w) {
            // Every terminal skips a few hours of the day.
            if ((t + w) % 7 == 3) continue;
            windows.emplace_back(w, 0);
            // Since 5 is odd, this keeps the hours where t + w is even. Booked and open windows
            // therefore alternate down the day, and the pattern shifts by one hour from one
            // terminal to the next.
            if ((t * 5 + w) % 2) continue;
            Appointment appointment;
            // The hour stays below 100, so t * 100 + w is different for each terminal and hour.
            // Terminal 2 at 04:00 gives AP-204, container MSCU3000204, an import pickup that is
            // only requested.
            appointment.Ref = "AP-" + std::to_string(t * 100 + w);
            appointment.TerminalId = id;
            appointment.Date = board.Date;
            appointment.Window = vt::TimeOnly(w, 0);
            appointment.ContainerNum = "MSCU" + std::to_string(3000000 + t * 100 + w);
            appointment.Kind = w % 3 ? AppointmentKind::ImportPickup : AppointmentKind::EmptyReturn;
            appointment.Status = w % 4 ? AppointmentStatus::Confirmed : AppointmentStatus::Requested;
            // Hours 0, 9 and 18 qualify, but only where an appointment was made: terminal 0 misses
            // AP-0 and AP-18. Being missed is recorded by reference in this list, and the
            // appointment's own status is left as set above.
            if (w % 9 == 0) missed.push_back(appointment.Ref);
            slots.Add(AppointmentSlot{id, appointment.Window}, appointment);
        }
        offered.Add(id, vt::ReadOnlyList<vt::TimeOnly>(std::move(windows)));
    }
    std::vector<NeedsRow> needs;
    for (int i = 0; i < 40; ++i) {
        NeedsRow row;
        row.Container.Num = "TGHU" + std::to_string(7000000 + i);
        row.Container.Size = i % 2 ? "40HC" : "20GP";
        // Each fifth row, from row 0, has no last free day. The others fall zero to three days
        // after the board's date: row 4 on the day itself, row 7 three days later.
        if (i % 5) row.Container.LastFreeDay = board.Date.AddDays(i % 4);
        // Rows 0, 6, 12 and so on name no terminal. Row 13 gets "Terminal 101".
        row.Terminal = i % 6 ? "Terminal " + std::to_string(100 + i % Terminals) : "";
        row.Line = "Maersk";
        row.LastFreeDayDue = i % 4 == 0;
        needs.push_back(std::move(row));
    }
    board.Terminals = std::move(terminals);
    board.Slots = AppointmentSlots(std::move(slots));
    board.Needs = std::move(needs);
    board.Missed = std::move(missed);
    board.TerminalWindows = vt::ReadOnlyMap<std::string, vt::ReadOnlyList<vt::TimeOnly>>(std::move(offered));
    return board;
}

// Answers at once with tasks that are already complete and ignores the date asked for, so the
// page's load waits on nothing outside the process.
class Board final : public IAppointmentBoard {
public:
    vt::Task<vt::DateOnly> TodayAsync(vt::CancellationToken) override {
        // The same date as MakeBoard sets; the two must move together, or the page's today and the
        // board it gets would disagree.
        return vt::Task<vt::DateOnly>::FromResult(vt::DateOnly(2026, 3, 12));
    }
    vt::Task<AppointmentBoard> BoardAsync(vt::DateOnly, vt::CancellationToken) override {
        return vt::Task<AppointmentBoard>::FromResult(m_board);
    }

private:
    AppointmentBoard m_board = MakeBoard();
};

void BM_AppointmentsBoardFrame1x(benchmark::State& state) {
    auto page = std::make_shared<AppointmentsPage>(Vantrel::Markup::ControlRegistry::Create(),
                                                   std::make_shared<Board>(), nullptr);
    // Waiting here on the drawing thread works because the port's tasks are complete when
    // returned. A port that answered later would need frames pumped while waiting.
    page->RequeryAsync().GetResult();
    page->Needs()->SetSelectedIndex(2);
    auto scene = std::make_shared<Vantrel::UiScene>();
    auto root = std::make_shared<Vantrel::Panel>();
    root->SetBounds(Vantrel::Gfx::Rect::FromXYWH(0, 0, Width, Height));
    page->SetBounds(Vantrel::Gfx::Rect::FromXYWH(0, 0, Width, Height));
    root->Children().Add(page);
    scene->SetRoot(root);
    auto surface = Vantrel::Gfx::Surface::MakeRaster(int(Width), int(Height), 1);
    // 1 draws directly on the calling thread; 0 in as many bands as the window host draws.
    state.counters["bands"] = surface->DrawInBands(int(state.range(0)));
    // The threshold is 12 * 24 * 3 / 4 = 216, a little under the 246 offered windows, so a board
    // that came back empty or mostly empty is reported and not timed.
    if (page->Cells().size() < size_t(Terminals * Windows * 3 / 4)) {
        state.SkipWithError("the board did not draw its cells");
        return;
    }
    // Three untimed frames, so that the work of a first draw does not fall into the measured ones.
    for (int i = 0; i < 3; ++i)
        bench::RenderFrame(*scene, *surface, 1);
    bench::MeasureSceneFrames(state, *scene, *surface, 1);
}
BENCHMARK(BM_AppointmentsBoardFrame1x)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace
