/*
 * Exercises the appointments page from board data through to drawn pixels. Helpers build a board,
 * the fixture serves it as JSON from a scripted transport, and the page turns it into cells, need
 * cards and notices. Tests then pick, request, move, confirm or cancel, and read the info bar and
 * the recorded calls. Two hand-written board ports replace the relay client where the order of
 * answers or the day asked for matters. Page actions run as tasks that the fixture collects, so a
 * test calls Finish before it reads their outcome; the layout tests render first and then check
 * bounds or pixels.
 */
#include "ScreenFixture.h"

#include "Ziverur/Application/AppointmentBoardRelayClient.h"
#include "Ziverur/Application/AppointmentCommandsRelayClient.h"
#include "Ziverur/Presentation/AppointmentsPage.h"
#include "Ziverur/Presentation/ZiverurHostedModule.h"
#include "Ziverur/Presentation/ZiverurLinks.h"

#include "TestSupport/GoldenImage.h"

#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"
#include "Gfx/Surface.h"

#include "TestSupport/TestControls.h"
#include "vt/task_core.h"

#include <limits>

namespace ziverur_tests {
namespace {

using namespace Vantrel::Ziverur::Application;
using Vantrel::InfoBarSeverity;
using Vantrel::Ziverur::Presentation::AppointmentsPage;

vt::TimeOnly At(int hour) { return vt::TimeOnly(hour, 0); }

// Dates the appointment 12 March 2026, the day that the board ports answer as today and that
// MakeBoard carries. A test that needs another day sets Date afterwards.
Appointment Booked(std::string ref, std::string terminal, int hour, std::string container,
                   AppointmentStatus status = AppointmentStatus::Requested) {
    Appointment appointment;
    appointment.Ref = std::move(ref);
    appointment.TerminalId = std::move(terminal);
    appointment.Date = vt::DateOnly(2026, 3, 12);
    appointment.Window = At(hour);
    appointment.ContainerNum = std::move(container);
    appointment.Status = status;
    return appointment;
}

// Leaves Container.TerminalId unset, so the need can be requested at either terminal. The terminal
// text is what the card prints and does not restrict the choice; a test of that restriction sets
// the id itself.
NeedsRow Need(std::string num, std::string terminal = "Pier 400", bool due = false) {
    NeedsRow row;
    row.Container.Num = std::move(num);
    row.Container.Size = "40HC";
    row.Container.LastFreeDay = vt::DateOnly(2026, 3, 14);
    row.Terminal = std::move(terminal);
    row.Line = "Maersk";
    row.LastFreeDayDue = due;
    return row;
}

// Two terminals: T-400 offers 06:00, 08:00 and 10:00 only; T-500 has no windows of its own (the five
// defaults). T-400 08:00 holds a requested appointment, T-500 10:00 a confirmed one that was missed.
AppointmentBoard MakeBoard(std::vector<NeedsRow> needs = {Need("MSKU1234565"), Need("TGHU7654321", "", true)}) {
    AppointmentBoard board;
    board.Date = vt::DateOnly(2026, 3, 12);
    board.Terminals = std::vector<Terminal>{{.Id = "T-400", .Name = "Pier 400"}, {.Id = "T-500", .Name = "Pier 500"}};
    AppointmentSlots::Map slots;
    // Slots are keyed by terminal and start time. An offered window that has no entry here is an
    // open one.
    slots.Add(AppointmentSlot{"T-400", At(8)}, Booked("AP-1", "T-400", 8, "CAIU5550001"));
    slots.Add(AppointmentSlot{"T-500", At(10)},
              Booked("AP-2", "T-500", 10, "CAIU5550002", AppointmentStatus::Confirmed));
    board.Slots = AppointmentSlots(std::move(slots));
    board.Needs = std::move(needs);
    // Missed names appointments by reference, so this has to match the T-500 booking above.
    board.Missed = std::vector<std::string>{"AP-2"};
    vt::ReadOnlyMap<std::string, vt::ReadOnlyList<vt::TimeOnly>>::Map windows;
    // Only T-400 is listed, and a terminal absent from this map gets the default windows. The
    // board therefore has 3 + 5 = 8 cells.
    windows.Add("T-400", vt::ReadOnlyList<vt::TimeOnly>(std::vector<vt::TimeOnly>{At(6), At(8), At(10)}));
    board.TerminalWindows = vt::ReadOnlyMap<std::string, vt::ReadOnlyList<vt::TimeOnly>>(std::move(windows));
    return board;
}

// A board port whose answers the test releases one by one, to order two reloads' arrivals.
class HeldBoard final : public IAppointmentBoard {
public:
    // Already complete, so a reload reaches BoardAsync within the RequeryAsync call itself. The
    // race test relies on this when it expects two pending answers straight after two calls.
    vt::Task<vt::DateOnly> TodayAsync(vt::CancellationToken) override {
        return vt::Task<vt::DateOnly>::FromResult(vt::DateOnly(2026, 3, 12));
    }
    vt::Task<AppointmentBoard> BoardAsync(vt::DateOnly, vt::CancellationToken) override {
        // Each call adds its own source, so Pending[n] answers the reload that asked in place n,
        // counted from 0.
        Pending.emplace_back();
        return Pending.back().Task();
    }
    std::vector<vt::TaskCompletionSource<AppointmentBoard>> Pending;
};

// Runs the page over the relay clients rather than mocked ports, so these tests also cover the
// JSON that crosses each port, and gathers the tasks that the page starts.
class AppointmentsPageTest : public ScreenTest {
protected:
    // Without a board the command port is still supplied, so a page that stays idle does so for
    // want of the board alone.
    std::shared_ptr<AppointmentsPage> Page(bool withBoard = true) {
        auto page = std::make_shared<AppointmentsPage>(
            Vantrel::Testing::TestControls(),
            withBoard ? std::make_shared<AppointmentBoardRelayClient>(relay.Client) : nullptr,
            std::make_shared<AppointmentCommandsRelayClient>(relay.Client));
        // The page announces each action it starts here. Keeping the tasks lets Finish wait for
        // them and surface their failures.
        page->Working.Add([this](const vt::Task<>& task) { work.push_back(task); });
        return page;
    }
    // The answers must be in place before the reload asks for them. This reload makes the first
    // BoardAsync call, so counts of that call in the tests start from one.
    std::shared_ptr<AppointmentsPage> Loaded(const AppointmentBoard& board = MakeBoard()) {
        Answer(board);
        auto page = Page();
        page->RequeryAsync().GetResult();
        return page;
    }
    // The transport repeats a value until it is replaced, so each later reload receives this same
    // board again.
    void Answer(const AppointmentBoard& board) {
        relay.Transport->Value("IAppointmentBoard", "TodayAsync", "\"2026-03-12\"");
        relay.Transport->Value("IAppointmentBoard", "BoardAsync", Write(board));
    }
    // Waits for the actions started since the last call; clearing the list keeps finished ones
    // from being awaited again.
    void Finish() {
        for (auto& task : work) task.GetResult();
        work.clear();
    }
    // Gives null both when the terminal does not offer the window and when its cell has no request
    // button. The pointer is borrowed from the page's cell and is good only while the page keeps
    // that cell.
    static Vantrel::Button* RequestButton(AppointmentsPage& page, const std::string& terminal, int hour) {
        auto found = page.Cells().find({terminal, At(hour)});
        return found == page.Cells().end() ? nullptr : found->second.Request.get();
    }
    // Imitates a click, which selects a row and then invokes it. A second call with the same index
    // clears the pick, whereas SetSelectedIndex alone is enough to make one.
    static void PickNeed(AppointmentsPage& page, int32_t index) {
        page.Needs()->SetSelectedIndex(index);
        page.Needs()->ItemInvoked.Raise(index);
    }

    std::vector<vt::Task<>> work;
};

TEST_F(AppointmentsPageTest, WithoutBoardPortShowsTheDefaultHeaderAndDoesNothing) {
    auto page = Page(false);
    EXPECT_EQ(page->IntroText(), AppointmentsPage::NoBoard);
    EXPECT_TRUE(page->Cells().empty());
    // One column for the terminal names and five for the default windows. With no terminals, the
    // header is the only row.
    ASSERT_EQ(page->Matrix()->Columns().size(), 6u);
    EXPECT_EQ(page->Matrix()->Rows().size(), 1u);
    std::vector<std::string> headers;
    for (const auto& child : page->Matrix()->Children())
        if (auto text = std::dynamic_pointer_cast<Vantrel::TextBlock>(child)) headers.push_back(text->Text());
    EXPECT_EQ(headers, (std::vector<std::string>{"06:00\u201308:00", "08:00\u201310:00", "10:00\u201312:00",
                                                 "12:00\u201314:00", "14:00\u201316:00"}));
    // A reload and all three actions have to do nothing. Since the command port is there, an
    // action that went ahead without a board would show up as a recorded call or an announced
    // task.
    page->RequeryAsync().GetResult();
    page->Request("T-400", At(6));
    page->Confirm("AP-1");
    page->Cancel("AP-1");
    EXPECT_TRUE(relay.Transport->Calls().empty());
    EXPECT_TRUE(work.empty());
    EXPECT_EQ(page->NoticeText(), "");
}

TEST_F(AppointmentsPageTest, DrawsEachCellStateOfTheBoard) {
    auto page = Loaded();
    EXPECT_EQ(page->IntroText(), "Terminal windows for Thu 12 Mar. A slot holds one container; the terminal confirms "
                                 "it, this screen only requests it.");
    // The day asked for is the one TodayAsync answered, not the machine's date, so the result does
    // not depend on when the test runs.
    EXPECT_EQ(CallsTo("BoardAsync").at(0).ArgsJson, R"({"date":"2026-03-12"})");
    // Columns: 06:00 … 14:00 (T-500's defaults join T-400's own).
    EXPECT_EQ(page->Matrix()->Columns().size(), 6u);
    // The header row and one row for each of the two terminals.
    EXPECT_EQ(page->Matrix()->Rows().size(), 3u);
    const auto& cells = page->Cells();
    // T-400 offers three windows; 12:00 and 14:00 stay empty. T-500 offers all five.
    EXPECT_EQ(cells.size(), 8u);
    EXPECT_FALSE(cells.contains({"T-400", At(12)}));
    EXPECT_FALSE(cells.contains({"T-400", At(14)}));
    EXPECT_TRUE(cells.contains({"T-500", At(14)}));

    const auto& open = cells.at({"T-400", At(6)});
    ASSERT_TRUE(open.Request);
    EXPECT_FALSE(open.Filled);
    EXPECT_EQ(open.Request->Text(), "Request here");
    // The button exists in an open cell from the start but stays hidden until a container is
    // picked or a move begins.
    EXPECT_FALSE(open.Request->IsVisible());

    const auto& requested = cells.at({"T-400", At(8)});
    // The cell's state decides which parts it has: a requested slot can be confirmed or cancelled
    // but not moved, and a confirmed one can be moved. Parts that the state does not use are null.
    ASSERT_TRUE(requested.Filled && requested.Confirm && requested.Cancel);
    EXPECT_FALSE(requested.Move);
    EXPECT_EQ(requested.Number->Text(), "CAIU5550001");
    EXPECT_EQ(requested.Note->Text(), "Import pickup");
    EXPECT_EQ(requested.Reference->Text(), "AP-1");

    const auto& confirmed = cells.at({"T-500", At(10)});
    ASSERT_TRUE(confirmed.Move && confirmed.Missed);
    EXPECT_FALSE(confirmed.Note);
    EXPECT_EQ(confirmed.Move->Text(), "Move");
    // The time named is the end of the window, two hours after its 10:00 start. This line appears
    // where the note would otherwise be.
    EXPECT_EQ(confirmed.Missed->Text(), "Missed \u2014 no out-gate by 12:00.");
    EXPECT_EQ(confirmed.Missed->Color(), page->Theme().Colors.StatusWarnText);
    EXPECT_EQ(confirmed.Reference->Text(), "AP-2 \u00b7 confirmed");

    EXPECT_EQ(page->Needs()->Items().size(), 2u);
    EXPECT_EQ(page->NoticeText(), "");
    EXPECT_TRUE(page->TerminalLabels().contains("T-500"));
}

TEST_F(AppointmentsPageTest, NeedCardsAndTheEmptyNotice) {
    auto page = Loaded();
    // The card holds its labels in one inner container, hence the step through the first child.
    // The cast is unchecked, so each child of that container has to be a Label.
    auto texts = [](const std::shared_ptr<Vantrel::UiElement>& card) {
        std::vector<std::string> out;
        for (const auto& child : (*card->Children().begin())->Children())
            out.push_back(std::static_pointer_cast<Vantrel::Label>(child)->Text());
        return out;
    };
    EXPECT_EQ(texts(page->NeedCard(Need("MSKU1234565"))),
              (std::vector<std::string>{"MSKU1234565", "40HC \u00b7 Maersk \u00b7 Pier 400", "Last free day 14 Mar"}));
    // An empty size drops out together with its separator, while a missing terminal and a missing
    // last free day are spelled out in words.
    auto bare = Need("TGHU7654321", "");
    bare.Container.Size.clear();
    bare.Container.LastFreeDay.reset();
    EXPECT_EQ(texts(page->NeedCard(bare)),
              (std::vector<std::string>{"TGHU7654321", "Maersk \u00b7 no terminal", "No last free day"}));

    auto empty = Loaded(MakeBoard({}));
    EXPECT_EQ(empty->NoticeText(), AppointmentsPage::AllRequested);
    // With no needs there is nothing to pick, so no open cell may offer its button.
    for (const auto& [key, cell] : empty->Cells())
        if (cell.Request) { EXPECT_FALSE(cell.Request->IsVisible()); }
}

TEST_F(AppointmentsPageTest, PickingANeedShowsOpenWindowsAndASecondClickUnpicks) {
    auto page = Loaded();
    PickNeed(*page, 0);
    ASSERT_NE(page->Pick(), nullptr);
    EXPECT_EQ(page->Pick()->Container.Num, "MSKU1234565");
    // This need has no terminal id, so the open windows of both terminals are offered.
    EXPECT_TRUE(RequestButton(*page, "T-400", 6)->IsVisible());
    EXPECT_TRUE(RequestButton(*page, "T-500", 14)->IsVisible());
    PickNeed(*page, 0);
    EXPECT_EQ(page->Pick(), nullptr);
    EXPECT_FALSE(RequestButton(*page, "T-400", 6)->IsVisible());
}

TEST_F(AppointmentsPageTest, RequestShowsItsOutcomeAndKeepsTheContainerOnlyWhenRefused) {
    auto page = Loaded();
    PickNeed(*page, 0);
    // A refusal travels inside a normal answer and not as a fault. The call itself succeeds, and
    // the page has to read the Refusal text and show it as an error.
    AppointmentRequested refused{.Refusal = "MSKU1234565 is on hold at the terminal."};
    relay.Transport->Value("IAppointmentCommands", "RequestAsync", Write(refused));
    page->Request("T-400", At(6));
    Finish();
    // Request is given only the terminal and the hour; the container comes from the pick and the
    // date from the board on show.
    EXPECT_EQ(CallsTo("RequestAsync").at(0).ArgsJson,
              R"({"containerNum":"MSKU1234565","terminalId":"T-400","date":"2026-03-12","window":"06:00:00"})");
    EXPECT_TRUE(page->Info()->IsOpen());
    EXPECT_EQ(page->Info()->Severity(), InfoBarSeverity::Error);
    EXPECT_EQ(page->Info()->Title(), "MSKU1234565 is on hold at the terminal.");
    EXPECT_EQ(page->BoardGrid()->Rows()[1].Value, 52);
    // The pick survives the refusal and the reload after it, so the user can try another window
    // without picking again.
    ASSERT_NE(page->Pick(), nullptr);
    EXPECT_EQ(page->Pick()->Container.Num, "MSKU1234565");

    AppointmentRequested made{.Appointment = Booked("AP-9", "T-400", 6, "MSKU1234565")};
    relay.Transport->Value("IAppointmentCommands", "RequestAsync", Write(made));
    page->Request("T-400", At(6));
    Finish();
    EXPECT_EQ(page->Info()->Severity(), InfoBarSeverity::Success);
    EXPECT_EQ(page->Info()->Title(),
              "MSKU1234565 requested at Pier 400, 06:00\u201308:00 (AP-9). The terminal confirms it.");
    // The reloaded board still lists MSKU1234565, because the transport repeats the same answer.
    // The pick is gone because the request succeeded, not because its row went away.
    EXPECT_EQ(page->Pick(), nullptr);
    // One read for the first load and one after each request, the refused one included: 1 + 2 = 3.
    EXPECT_EQ(CallsTo("BoardAsync").size(), 3u);
}

TEST_F(AppointmentsPageTest, ConfirmAndCancelTitles) {
    auto page = Loaded();
    Container container;
    container.Num = "CAIU5550001";
    container.Status = ContainerStatus::Available;
    Trip trip;
    trip.Ref = "TR-7";
    trip.Start = At(8);
    // Both cases confirm the same appointment and container; only the trip differs, and it decides
    // how the title ends. The trip gives just its start, 08:00, and the title shows the two-hour
    // range from there to 10:00.
    struct Case {
        std::optional<Vantrel::Ziverur::Application::Trip> Answered;
        std::string Title;
    } cases[] = {
        {trip, "AP-1 is confirmed; CAIU5550001 is " + Order::Label(ContainerStatus::Available) +
                   ", and TR-7 is set to 08:00\u201310:00."},
        {std::nullopt, "AP-1 is confirmed; CAIU5550001 is " + Order::Label(ContainerStatus::Available) +
                           ". No open order's pull trip carries it."},
    };
    // Each pass replaces the scripted answer before it confirms, since the page would otherwise
    // get the previous case's trip again.
    for (const auto& c : cases) {
        AppointmentConfirmed answer{.Appointment = Booked("AP-1", "T-400", 8, "CAIU5550001"),
                                    .Container = container, .Trip = c.Answered};
        relay.Transport->Value("IAppointmentCommands", "ConfirmAsync", Write(answer));
        page->Confirm("AP-1");
        Finish();
        EXPECT_EQ(page->Info()->Title(), c.Title);
        EXPECT_EQ(page->Info()->Severity(), InfoBarSeverity::Success);
    }
    EXPECT_EQ(CallsTo("ConfirmAsync").at(0).ArgsJson, R"({"appointmentRef":"AP-1"})");

    // A JSON null means that the cancellation went through. A string is the reason for a refusal,
    // and the page shows it word for word as an error.
    relay.Transport->Value("IAppointmentCommands", "CancelAsync", "null");
    page->Cancel("AP-1");
    Finish();
    EXPECT_EQ(page->Info()->Title(), "AP-1 is cancelled; the window is open again.");
    relay.Transport->Value("IAppointmentCommands", "CancelAsync", "\"The terminal has confirmed AP-1.\"");
    page->Cancel("AP-1");
    Finish();
    EXPECT_EQ(page->Info()->Title(), "The terminal has confirmed AP-1.");
    EXPECT_EQ(page->Info()->Severity(), InfoBarSeverity::Error);
}

TEST_F(AppointmentsPageTest, MovingShowsMoveHereInItsTerminalOnly) {
    auto page = Loaded();
    page->StartMove("AP-2");
    EXPECT_EQ(page->MovingRef(), "AP-2");
    for (const auto& [key, cell] : page->Cells()) {
        if (!cell.Request) continue;
        // The caption changes on each request button, but only those at T-500, where AP-2 is
        // booked, become visible.
        EXPECT_EQ(cell.Request->Text(), "Move here");
        EXPECT_EQ(cell.Request->IsVisible(), key.first == "T-500") << key.first;
    }
    // Starting the same move again ends it. The caption goes back, and with no container picked
    // the buttons are hidden once more.
    page->StartMove("AP-2");
    EXPECT_FALSE(page->MovingRef());
    EXPECT_EQ(RequestButton(*page, "T-500", 6)->Text(), "Request here");
    EXPECT_FALSE(RequestButton(*page, "T-500", 6)->IsVisible());

    page->StartMove("AP-2");
    AppointmentMoved moved{.Appointment = Booked("AP-2", "T-500", 14, "CAIU5550002", AppointmentStatus::Confirmed)};
    relay.Transport->Value("IAppointmentCommands", "MoveAsync", Write(moved));
    // Request serves both actions: while a move is under way it sends MoveAsync with the reference
    // and the new window, and no RequestAsync.
    page->Request("T-500", At(14));
    // Move mode has ended by the time Request returns, before the test waits for the task.
    EXPECT_FALSE(page->MovingRef());
    Finish();
    EXPECT_EQ(CallsTo("MoveAsync").at(0).ArgsJson, R"({"appointmentRef":"AP-2","window":"14:00:00"})");
    EXPECT_TRUE(CallsTo("RequestAsync").empty());
    EXPECT_EQ(page->Info()->Title(), "AP-2 moves to 14:00\u201316:00; the pull trip's window follows.");
}

TEST_F(AppointmentsPageTest, UnreachableReloadKeepsTheBoardAndSaysWhy) {
    auto page = Loaded();
    // An install that cannot be reached is treated as a passing state: the reload completes, the
    // old board and its needs stay, and the reason goes to the status text. The "failed" code
    // further down is thrown to the caller instead.
    relay.Transport->Fault("IAppointmentBoard", "BoardAsync", Unreachable());
    page->RequeryAsync().GetResult();
    EXPECT_EQ(page->StatusText(), "The install did not answer.");
    ASSERT_TRUE(page->Board());
    EXPECT_EQ(page->Needs()->Items().size(), 2u);
    // Other failures fault the reload.
    relay.Transport->Fault("IAppointmentBoard", "BoardAsync", {.Code = "failed", .Message = "Boom."});
    EXPECT_ANY_THROW(page->RequeryAsync().GetResult());
}

TEST_F(AppointmentsPageTest, AReloadThatLosesTheRaceNeverOverwritesTheLaterOne) {
    auto held = std::make_shared<HeldBoard>();
    auto page =
        std::make_shared<AppointmentsPage>(Vantrel::Testing::TestControls(), held,
                                           std::make_shared<AppointmentCommandsRelayClient>(relay.Client));
    // Both reloads are under way before either is answered, and the answers are then released in
    // reverse order.
    auto first = page->RequeryAsync();
    auto second = page->RequeryAsync();
    ASSERT_EQ(held->Pending.size(), 2u);
    held->Pending[1].TrySetResult(MakeBoard({Need("NEWER000001")}));
    second.GetResult();
    // The late answer carries two needs and the newer one a single need, so the row count alone
    // tells which board is shown.
    held->Pending[0].TrySetResult(MakeBoard({Need("OLDER000001"), Need("OLDER000002")}));
    // The overtaken reload still completes without an error; only its board is discarded.
    first.GetResult();
    ASSERT_EQ(page->Needs()->Items().size(), 1u);
    EXPECT_EQ(page->Needs()->Items()[0]->TryAs<NeedsRow>()->Container.Num, "NEWER000001");

    // In order, each arrival shows.
    auto third = page->RequeryAsync();
    // Discarding a stale answer must not stop the page from taking the next one.
    held->Pending[2].TrySetResult(MakeBoard({Need("THIRD000001"), Need("THIRD000002")}));
    third.GetResult();
    EXPECT_EQ(page->Needs()->Items().size(), 2u);
}

TEST_F(AppointmentsPageTest, FocusContainerIsPickedOnceAndFocusTerminalScrollsItsRow) {
    Answer(MakeBoard());
    auto page = Page();
    // Set before the first load, the focus waits for a board whose needs include the container.
    page->SetFocusContainer("TGHU7654321");
    page->RequeryAsync().GetResult();
    ASSERT_NE(page->Pick(), nullptr);
    EXPECT_EQ(page->Pick()->Container.Num, "TGHU7654321");
    // The focus is used up by the pick, so a later reload does not bring the same container back
    // after the user has moved on.
    EXPECT_FALSE(page->FocusContainer());
    EXPECT_TRUE(RequestButton(*page, "T-400", 6)->IsVisible());

    page->SetFocusTerminal("T-500");
    // Not laid out yet: the focus waits.
    EXPECT_EQ(page->FocusTerminal(), "T-500");
    // A height of 260 cannot show the whole matrix, so the row of T-500, the second terminal, is
    // reached only by scrolling.
    page->SetBounds(Vantrel::Gfx::Rect::FromXYWH(0, 0, 1280, 260));
    // Scrolling to a row needs its position, which layout supplies, so the focus may take more
    // than one pass. The loop stops once the focus is used up and gives up after three passes.
    for (int i = 0; i < 3 && page->FocusTerminal(); ++i) page->Layout();
    EXPECT_FALSE(page->FocusTerminal());
    EXPECT_GT(page->MatrixScroll()->ScrollOffset(), 0);
}

TEST_F(AppointmentsPageTest, TheModuleShowsTheBoardFocusedWhereAnotherPageAsked) {
    Answer(MakeBoard());
    auto useCases = Bundle();
    useCases->Appointments = std::make_shared<AppointmentBoardRelayClient>(relay.Client);
    useCases->AppointmentCommands = std::make_shared<AppointmentCommandsRelayClient>(relay.Client);
    Vantrel::Ziverur::Presentation::ZiverurHostedModule module(nullptr, useCases);
    const auto& app = module.App();
    ASSERT_TRUE(app.Appointments);
    EXPECT_EQ(app.Pages.at("Appointments"), app.Appointments);
    module.LoadAsync().GetResult();
    EXPECT_EQ(CallsTo("BoardAsync").size(), 1u);

    // The containers page's "Request appointment": the board opens with that container picked.
    app.Links->AppointmentForContainer("tghu 765 4321");
    // The link starts a reload that the module tracks. Waiting until the module is idle keeps the
    // checks from running before the board has arrived.
    app.Work->WhenIdleAsync().GetResult();
    EXPECT_EQ(app.Shell->CurrentPage(), app.Appointments);
    // One read from the module's first load and one from opening the page through the link.
    EXPECT_EQ(CallsTo("BoardAsync").size(), 2u);
    ASSERT_NE(app.Appointments->Pick(), nullptr);
    // The link was given "tghu 765 4321"; letter case and spaces do not count when the container
    // is matched.
    EXPECT_EQ(app.Appointments->Pick()->Container.Num, "TGHU7654321");

    app.Links->AppointmentsForTerminal("T-500");
    app.Work->WhenIdleAsync().GetResult();
    // Nothing is laid out in this test, so the terminal focus is still waiting and can be read
    // back.
    EXPECT_EQ(app.Appointments->FocusTerminal(), "T-500");

    // Its actions are tracked by the module.
    relay.Transport->Value("IAppointmentCommands", "CancelAsync", "null");
    app.Appointments->Cancel("AP-1");
    app.Work->WhenIdleAsync().GetResult();
    EXPECT_EQ(CallsTo("CancelAsync").size(), 1u);
}

// An import is picked up where it was discharged: a picked container sees "Request here" only in its
// own terminal's row, so the install's refusal of another terminal never needs a click to show.
TEST_F(AppointmentsPageTest, RequestHereShowsOnlyAtThePickedContainersTerminal) {
    // The container's terminal id ties a need to one terminal. The second need leaves it unset, so
    // both terminals' windows are open to it.
    auto atPier400 = Need("MSKU1234565");
    atPier400.Container.TerminalId = "T-400";
    auto unknown = Need("TGHU7654321", "");
    auto page = Loaded(MakeBoard({atPier400, unknown}));
    struct Case {
        int32_t Need;
        bool AtPier400;
        bool AtPier500;
    };
    for (const auto& c : {Case{0, true, false}, Case{1, true, true}}) {
        page->Needs()->SetSelectedIndex(c.Need);
        EXPECT_EQ(RequestButton(*page, "T-400", 6)->IsVisible(), c.AtPier400) << c.Need;
        EXPECT_EQ(RequestButton(*page, "T-500", 14)->IsVisible(), c.AtPier500) << c.Need;
    }
    EXPECT_TRUE(AppointmentsPage::CanRequestAt(atPier400, "T-400"));
    EXPECT_FALSE(AppointmentsPage::CanRequestAt(atPier400, "T-500"));

    // A move still offers every open window of the moving appointment's terminal.
    page->StartMove("AP-2");
    // The last need picked in the loop could go to either terminal. The move takes over from it,
    // so T-400's window is hidden although that container could be requested there.
    EXPECT_TRUE(RequestButton(*page, "T-500", 14)->IsVisible());
    EXPECT_FALSE(RequestButton(*page, "T-400", 6)->IsVisible());
}

// Boards by day, for a reload that looks past today.
class BoardsByDay final : public IAppointmentBoard {
public:
    vt::Task<vt::DateOnly> TodayAsync(vt::CancellationToken) override {
        return vt::Task<vt::DateOnly>::FromResult(vt::DateOnly(2026, 3, 12));
    }
    vt::Task<AppointmentBoard> BoardAsync(vt::DateOnly date, vt::CancellationToken) override {
        // Records the days in the order asked, so a test can tell how far ahead the page looked.
        Asked.push_back(date);
        // A day without a board of its own gets the standard one with the board's date replaced.
        // The bookings in it keep their own date of 12 March.
        auto found = Days.find(date);
        AppointmentBoard board = found != Days.end() ? found->second : MakeBoard();
        board.Date = date;
        return vt::Task<AppointmentBoard>::FromResult(std::move(board));
    }
    std::map<vt::DateOnly, AppointmentBoard> Days;
    std::vector<vt::DateOnly> Asked;
};

// "Request appointment" for a container that already holds tomorrow's window lands on tomorrow's
// board with its terminal in view and says so; one that needs no window and holds none says why.
TEST_F(AppointmentsPageTest, AContainerAskedForThatHoldsALaterWindowShowsThatDay) {
    auto boards = std::make_shared<BoardsByDay>();
    AppointmentBoard tomorrow = MakeBoard();
    // A new map drops the two standard bookings, leaving AP-31 as the only one on tomorrow's
    // board.
    AppointmentSlots::Map slots;
    auto held = Booked("AP-31", "T-500", 12, "MSCU3000031", AppointmentStatus::Confirmed);
    // Booked dates every appointment 12 March; this one has to agree with the day under which its
    // board is stored.
    held.Date = vt::DateOnly(2026, 3, 13);
    slots.Add(AppointmentSlot{"T-500", At(12)}, held);
    tomorrow.Slots = AppointmentSlots(std::move(slots));
    boards->Days[vt::DateOnly(2026, 3, 13)] = tomorrow;
    auto page =
        std::make_shared<AppointmentsPage>(Vantrel::Testing::TestControls(), boards,
                                           std::make_shared<AppointmentCommandsRelayClient>(relay.Client));

    // The container is neither among today's needs nor booked today, so the page goes on to the
    // following day, where it finds AP-31. The number is again given in lower case with spaces.
    page->SetFocusContainer("mscu 300 0031");
    page->RequeryAsync().GetResult();
    ASSERT_TRUE(page->Board());
    EXPECT_EQ(page->Board()->Date, vt::DateOnly(2026, 3, 13));
    EXPECT_EQ(page->FocusTerminal(), "T-500");
    EXPECT_TRUE(page->Info()->IsOpen());
    EXPECT_EQ(page->Info()->Severity(), InfoBarSeverity::Info);
    EXPECT_EQ(page->Info()->Title(),
              "MSCU3000031 already holds AP-31 at Pier 500, 12:00\u201314:00 on Fri 13 Mar "
              "(confirmed); move or cancel it there.");
    // The first 34 characters run up to the start of the second sentence, enough to show that the
    // intro names the day on show.
    EXPECT_EQ(page->IntroText().substr(0, 34), "Terminal windows for Fri 13 Mar. A");

    // A container it needs no window for, holding none all week: today's board and the reason.
    boards->Asked.clear();
    page->SetFocusContainer("CAIU9999999");
    page->RequeryAsync().GetResult();
    EXPECT_EQ(page->Board()->Date, vt::DateOnly(2026, 3, 12));
    // One read for today and one for each day of the look-ahead, none of which holds the
    // container. The page then settles on today's board, not on the last day it searched.
    EXPECT_EQ(boards->Asked.size(), 1u + AppointmentsPage::LookAheadDays);
    EXPECT_EQ(page->Info()->Severity(), InfoBarSeverity::Warning);
    EXPECT_EQ(page->Info()->Title(), AppointmentsPage::NotNeeded("CAIU9999999"));
    EXPECT_EQ(page->Pick(), nullptr);

    // A container on the needs list is picked and asks for no other day.
    boards->Asked.clear();
    // The warning from the search is still open. Closing it here makes the last check prove that
    // this reload raised nothing new.
    page->Info()->SetIsOpen(false);
    page->SetFocusContainer("MSKU1234565");
    page->RequeryAsync().GetResult();
    EXPECT_EQ(boards->Asked.size(), 1u);
    ASSERT_NE(page->Pick(), nullptr);
    EXPECT_FALSE(page->Info()->IsOpen());
}

// A terminal that keeps its own odd-hour windows beside the default even-hour ones: twelve window
// columns, as the demo's LBCT gives the board.
AppointmentBoard TwelveWindowBoard() {
    AppointmentBoard board = MakeBoard({Need("MSKU1234565")});
    board.Terminals = std::vector<Terminal>{{.Id = "T-400", .Name = "Pier 400"},
                                            {.Id = "LBCT", .Name = "Long Beach Container Terminal"}};
    AppointmentSlots::Map slots;
    slots.Add(AppointmentSlot{"T-400", At(8)}, Booked("AP-1", "T-400", 8, "CAIU5550001"));
    slots.Add(AppointmentSlot{"LBCT", At(17)}, Booked("AP-20017", "LBCT", 17, "MSCU3000017", AppointmentStatus::Confirmed));
    board.Slots = AppointmentSlots(std::move(slots));
    board.Missed = std::vector<std::string>{};
    vt::ReadOnlyMap<std::string, vt::ReadOnlyList<vt::TimeOnly>>::Map windows;
    // Seven odd hours from 07:00 to 19:00 join the five even ones from 06:00 to 14:00 that T-400
    // gets by default. No hour is shared, so the board has 7 + 5 = 12 window columns. Adding T-400
    // to this map would take its defaults away.
    windows.Add("LBCT", vt::ReadOnlyList<vt::TimeOnly>(
                            std::vector<vt::TimeOnly>{At(7), At(9), At(11), At(13), At(15), At(17), At(19)}));
    board.TerminalWindows = vt::ReadOnlyMap<std::string, vt::ReadOnlyList<vt::TimeOnly>>(std::move(windows));
    return board;
}

// Draws the page where a 1280 x 820 window puts it.
std::shared_ptr<Vantrel::Gfx::Surface> DrawIn1280Window(const std::shared_ptr<AppointmentsPage>& page,
                                                       std::shared_ptr<Vantrel::UiScene>& scene) {
    const auto bounds = Vantrel::Gfx::Rect::FromXYWH(0, 0, PageWidthIn1280Window, PageHeightIn820Window);
    // Handed back through the parameter because callers scroll and then render the same scene
    // again onto the returned surface.
    scene = std::make_shared<Vantrel::UiScene>();
    auto root = std::make_shared<Vantrel::Panel>();
    root->SetBounds(bounds);
    page->SetBounds(bounds);
    root->Children().Add(page);
    scene->SetRoot(root);
    auto surface = Vantrel::Gfx::Surface::MakeRaster(static_cast<int>(bounds.Width()), static_cast<int>(bounds.Height()), 1);
    // Layout that depends on an earlier pass, such as scroll positions, gets three frames to
    // settle before anything is measured.
    for (int i = 0; i < 3; ++i)
        scene->Render(surface->GetCanvas(), 1.0f / 60);
    return surface;
}

// Twelve windows no longer squeeze into the matrix: every column keeps room for its label and its
// cells, and the matrix scrolls sideways, the header with it, until the last window shows.
TEST_F(AppointmentsPageTest, TwelveWindowsKeepTheirWidthAndScrollSideways) {
    auto page = Loaded(TwelveWindowBoard());
    std::shared_ptr<Vantrel::UiScene> scene;
    auto surface = DrawIn1280Window(page, scene);
    // Filled by grid column and not by the order of the children: column 0 belongs to the terminal
    // names, so window k is found in column k + 1.
    std::vector<std::shared_ptr<Vantrel::UiElement>> headers(12);
    for (const auto& child : page->Matrix()->Children())
        if (child->GridRow() == 0 && child->GridColumn() >= 1 && child->GridColumn() <= 12)
            headers[static_cast<size_t>(child->GridColumn() - 1)] = child;
    for (size_t k = 0; k < headers.size(); ++k) {
        ASSERT_TRUE(headers[k]) << "window " << k;
        EXPECT_GE(headers[k]->Bounds().Width(), AppointmentsPage::MinWindowWidth) << "window " << k;
        if (k > 0) { EXPECT_LE(headers[k - 1]->Bounds().Right, headers[k]->Bounds().Left) << "window " << k; }
    }
    const auto& view = page->MatrixScroll();
    ASSERT_GT(view->MaxHorizontalOffset(), 0);
    EXPECT_GT(headers.back()->Bounds().Right, view->Bounds().Right) << "the last window starts out of sight";
    // At rest the view ends on a window's edge: each window shows whole, or starts where the view ends.
    const float viewEnd = view->Bounds().Right - (view->MaxOffset() > 0 ? Vantrel::ScrollView::BarWidth : 0.0f);
    for (size_t k = 0; k < headers.size(); ++k) {
        const auto& b = headers[k]->Bounds();
        EXPECT_TRUE(b.Right <= viewEnd + 1.5f || b.Left >= viewEnd - 1.5f)
            << "window " << k << " is cut at " << b.Left << "-" << b.Right << " by " << viewEnd;
    }
    const auto* lastCell = page->Cells().at({"LBCT", At(19)}).Request.get();
    ASSERT_TRUE(lastCell);
    const auto& name = page->TerminalLabels().at("LBCT");
    // Copied by value, so it still holds the position before the scroll when the two are compared.
    const auto nameAtRest = name->Bounds();

    // Shift turns the wheel into sideways scrolling. The amount goes past the end of the matrix,
    // so the offset has to stop at its maximum.
    EXPECT_TRUE(scene->PointerScroll({view->Bounds().Left + 200, view->Bounds().Top + 60}, -100, 0,
                                     Vantrel::KeyModifiers::Shift));
    for (int i = 0; i < 2; ++i)
        scene->Render(surface->GetCanvas(), 1.0f / 60);
    EXPECT_EQ(view->HorizontalOffset(), view->MaxHorizontalOffset());
    EXPECT_LE(headers.back()->Bounds().Right, view->Bounds().Right);
    EXPECT_GE(headers.back()->Bounds().Left, view->Bounds().Left);
    EXPECT_LE(lastCell->Bounds().Right, view->Bounds().Right);
    EXPECT_EQ(headers.back()->Bounds().Top, headers.front()->Bounds().Top) << "the header scrolls with the cells";
    EXPECT_EQ(name->Bounds(), nameAtRest) << "the terminal's name stays at the left edge";

    // Pier 400's requested 08:00 card half under the names: it passes under them, not through them.
    view->SetHorizontalOffset(0);
    // Bounds follow a new offset only after the scene has been rendered again, so frames are drawn
    // between setting the offset and measuring.
    for (int i = 0; i < 2; ++i)
        scene->Render(surface->GetCanvas(), 1.0f / 60);
    const float cardAtRest = page->Cells().at({"T-400", At(8)}).Number->Bounds().Left;
    // Scrolling by n px moves the card n px to the left, so this offset puts its left edge 60 px
    // inside the name column. If the card rested at 300 and the name ended at 160, the offset
    // would be 300 - 160 + 60 = 200 and the card would start at 100.
    view->SetHorizontalOffset(cardAtRest - page->TerminalLabels().at("T-400")->Bounds().Right + 60);
    for (int i = 0; i < 2; ++i)
        scene->Render(surface->GetCanvas(), 1.0f / 60);
    const auto pier = page->TerminalLabels().at("T-400")->Bounds();
    const auto card = page->Cells().at({"T-400", At(8)}).Number->Bounds();
    ASSERT_LT(card.Left, pier.Right) << "the card reaches under the name column";
    const auto ground = scene->Theme().Colors.Surface;
    // Not even the card's outline, which lies on the row's edges.
    int through = 0;
    // The scan starts 70 px into the column, beyond the letters of "Pier 400", which would count
    // as well. A pixel that is not the ground colour is then part of the card showing through.
    for (int x = static_cast<int>(pier.Left) + 70; x < static_cast<int>(pier.Right) - 1; ++x)
        for (int y = static_cast<int>(pier.Top) - 1; y <= static_cast<int>(pier.Bottom); ++y)
            through += surface->PixelAt(x, y) != ground;
    EXPECT_EQ(through, 0);
}

// Whatever the window's width, the board at rest ends on a window's edge to the pixel: no sliver of
// the next window's label or cards shows at the right, beside the names or under the thumb lane.
TEST_F(AppointmentsPageTest, AtAnyWidthTheBoardEndsOnAWindowsEdge) {
    for (float width : {755.0f, 868.0f, 931.0f, 1011.0f, 1187.0f}) {
        SCOPED_TRACE(width);
        auto page = Loaded(TwelveWindowBoard());
        // The result holds the scene, so it is kept in a variable for as long as the page's bounds
        // are being read.
        auto shown = Show(page, 3, width, 625);
        const auto& view = page->MatrixScroll();
        ASSERT_GT(view->MaxHorizontalOffset(), 0);
        // The vertical thumb takes its width off the visible part, but only while the matrix
        // scrolls vertically.
        const float viewEnd = view->Bounds().Right - (view->MaxOffset() > 0 ? Vantrel::ScrollView::BarWidth : 0.0f);
        // The check on each window would also pass if a blank strip were left at the right. This
        // flag asks for one window whose right edge meets the end of the view.
        bool endsOnAnEdge = false;
        for (const auto& child : page->Matrix()->Children()) {
            // Only the header labels matter here: they stand in row 0, and column 0 belongs to the
            // terminal names.
            if (child->GridRow() != 0 || child->GridColumn() < 1) continue;
            const auto& b = child->Bounds();
            EXPECT_TRUE(b.Right <= viewEnd + 0.5f || b.Left >= viewEnd - 0.5f)
                << "window " << child->GridColumn() << " is cut at " << b.Left << "-" << b.Right << " by " << viewEnd;
            endsOnAnEdge = endsOnAnEdge || std::abs(b.Right - viewEnd) < 0.5f;
        }
        EXPECT_TRUE(endsOnAnEdge) << "the last whole window reaches the view's end";
    }
}

// In a 1024 px window the list of containers stands under the matrix, which takes the page's width and
// shows more than one whole window; from a 1280 px window it stands beside it again.
TEST_F(AppointmentsPageTest, ANarrowPagePutsTheNeedsUnderTheMatrix) {
    auto page = Loaded(TwelveWindowBoard());
    auto shown = Show(page, 3, 755, 625);
    ASSERT_TRUE(page->Stacked());
    const auto view = page->MatrixScroll()->Bounds();
    const auto needs = page->NeedsCard()->Bounds();
    EXPECT_GE(needs.Top, view.Bottom) << "the needs stand under the matrix";
    EXPECT_LE(needs.Bottom, page->Bounds().Bottom);
    EXPECT_GT(needs.Width(), page->Bounds().Width() - 60) << "across the page";
    EXPECT_GT(page->Needs()->Bounds().Height(), 78) << "room for a whole need card";
    // The matrix is at rest, scrolled fully to the left, so a window shows whole when its right
    // edge lies within the view.
    int whole = 0;
    for (const auto& child : page->Matrix()->Children())
        if (child->GridRow() == 0 && child->GridColumn() >= 1 && child->Bounds().Right <= view.Right + 0.5f)
            ++whole;
    EXPECT_GE(whole, 3) << "three windows show whole at 755 px";

    // The same page is shown again at the greater width, which proves that it leaves the stacked
    // arrangement as well as entering it.
    auto wide = Show(page, 3, PageWidthIn1280Window, 625);
    EXPECT_FALSE(page->Stacked());
    EXPECT_GE(page->NeedsCard()->Bounds().Left, page->MatrixScroll()->Bounds().Right);
}

// Six terminals, each with one booked 14:00 window: more rows than an 820 px window shows.
AppointmentBoard SixTerminalsBooked() {
    AppointmentBoard board = MakeBoard({Need("MSKU1234565")});
    std::vector<Terminal> terminals;
    AppointmentSlots::Map slots;
    for (int t = 0; t < 6; ++t) {
        // The ids run from T-400 to T-900 in steps of a hundred.
        const std::string id = "T-" + std::to_string(400 + 100 * t);
        terminals.push_back({.Id = id, .Name = "Terminal " + std::to_string(t)});
        // 14:00 is the last of the default windows, so these cards stand in the rightmost column,
        // next to the vertical thumb.
        slots.Add(AppointmentSlot{id, At(14)},
                  Booked("AP-" + std::to_string(t), id, 14, "MSCU300000" + std::to_string(t)));
    }
    board.Terminals = terminals;
    board.Slots = AppointmentSlots(std::move(slots));
    // MakeBoard gives T-400 windows of its own, and 14:00 is not among them. With the map emptied,
    // all six terminals offer the five defaults and so the booked window.
    board.TerminalWindows = {};
    board.Missed = std::vector<std::string>{};
    return board;
}

// The thumbs lie over the matrix's right and bottom edges: the last window column's cards and the last
// terminal row's cards stay clear of them.
TEST_F(AppointmentsPageTest, TheScrollThumbsCoverNoCard) {
    auto page = Loaded(SixTerminalsBooked());
    std::shared_ptr<Vantrel::UiScene> scene;
    auto surface = DrawIn1280Window(page, scene);
    const auto& view = page->MatrixScroll();
    // If the rows fitted, there would be no vertical thumb to stay clear of and the checks would
    // prove nothing.
    ASSERT_GT(view->MaxOffset(), 0) << "six terminals scroll in an 820 px window";
    // At both ends of the scroll range the last column and the last row lie nearest to the thumbs;
    // at other offsets cards could miss them by chance.
    view->SetScrollOffset(view->MaxOffset());
    view->SetHorizontalOffset(view->MaxHorizontalOffset());
    for (int i = 0; i < 2; ++i)
        scene->Render(surface->GetCanvas(), 1.0f / 60);
    const auto bar = view->BarBounds();
    int cards = 0;
    for (const auto& child : page->Matrix()->Children()) {
        if (!std::dynamic_pointer_cast<Vantrel::Card>(child)) continue;
        ++cards;
        const auto card = child->Bounds();
        EXPECT_LE(card.Right, bar.Left) << "row " << child->GridRow();
        // Row 0 is the header, so row 6 is the last of the six terminals, the one at the bottom
        // edge when the matrix is scrolled to its end.
        if (child->GridRow() == 6) {
            EXPECT_LE(card.Bottom, view->Bounds().Bottom - Vantrel::ScrollView::BarWidth)
                << "row " << child->GridRow();
        }
    }
    // One card for each booking. The count also catches a loop that found no cards and therefore
    // checked nothing.
    EXPECT_EQ(cards, 6);
}

// Scrolled down, the windows' header stays at the top of the matrix's view and the terminals' rows pass
// under it; along the bottom edge, where the sideways bar runs, the cards pass under a ground and not
// under the thumb. Both are drawn after every card.
TEST_F(AppointmentsPageTest, TheWindowsHeaderStaysInViewAndNoCardShowsUnderTheSidewaysBar) {
    auto page = Loaded(SixTerminalsBooked());
    std::shared_ptr<Vantrel::UiScene> scene;
    auto surface = DrawIn1280Window(page, scene);
    const auto& view = page->MatrixScroll();
    ASSERT_GT(view->MaxOffset(), 0);
    // Halfway down, a header that moved with the rows would have left the top of the view, while
    // there are still rows to pass under the bottom edge.
    view->SetScrollOffset(view->MaxOffset() / 2);
    for (int i = 0; i < 2; ++i)
        scene->Render(surface->GetCanvas(), 1.0f / 60);
    const auto top = view->Bounds().Top;
    // Children are drawn in list order, so a later one covers those before it. The test compares
    // positions in this list to tell what lies on top.
    const auto& children = page->Matrix()->Children().Items();
    size_t lastCard = 0;
    for (size_t i = 0; i < children.size(); ++i)
        if (std::dynamic_pointer_cast<Vantrel::Card>(children[i])) lastCard = i;
    int labels = 0;
    for (size_t i = 0; i < children.size(); ++i) {
        const auto& child = children[i];
        if (child->GridRow() != 0 || child->GridColumn() < 1) continue;
        ++labels;
        EXPECT_NEAR(child->Bounds().Top, top, 1.0f) << "the header scrolled away";
        EXPECT_GT(i, lastCard) << "a card is drawn over the header";
    }
    EXPECT_GT(labels, 0);
    // The strip matters only when there is a sideways bar. It is the last child, so it is drawn
    // over the cards, and it is exactly as tall as the bar.
    if (view->MaxHorizontalOffset() > 0) {
        const auto bottom = children.back()->Bounds();
        EXPECT_FLOAT_EQ(bottom.Bottom, view->Bounds().Bottom);
        EXPECT_FLOAT_EQ(bottom.Height(), Vantrel::ScrollView::BarWidth);
    }
}

// Where a 1024 x 700 window puts the page, as for the 1280 x 820 one.
constexpr float PageWidthIn1024Window = 1024 - (1280 - PageWidthIn1280Window);
// Takes the space around the page to be the same in both windows. If the page were 760 high in the
// 820 window, 60 would be lost, and 700 would leave 640.
constexpr float PageHeightIn700Window = 700 - (820 - PageHeightIn820Window);

// In a 1024 x 700 window every terminal's whole name reads in its column, wrapped onto two lines where
// one is too short, and the column grows for a name that needs it, short of the first window; a name
// too long even then is cut and shows whole on hover.
TEST_F(AppointmentsPageTest, WholeTerminalNamesReadInA1024Window) {
    AppointmentBoard board = MakeBoard({Need("MSKU1234565")});
    const std::vector<std::string> names{"Pier 400", "Long Beach Container Terminal", "Total Terminals International",
                                         "Oakland International Container Terminal",
                                         "International Transportation Service"};
    std::vector<Terminal> terminals;
    for (size_t t = 0; t < names.size(); ++t) terminals.push_back({.Id = "T-" + std::to_string(t), .Name = names[t]});
    board.Terminals = terminals;
    // With no bookings there are no filled cells, so the pixel scans at the names are not
    // disturbed by cards.
    board.Slots = AppointmentSlots();
    board.TerminalWindows = {};
    board.Missed = std::vector<std::string>{};
    auto page = Loaded(board);
    auto shown = Show(page, 3, PageWidthIn1024Window, PageHeightIn700Window);
    auto& surface = *shown.Surface;
    // The widths are measured with the theme's font at size 12, so the check on line lengths holds
    // only while the labels draw with that font.
    const auto font = shown.Scene->Theme().Typography.Font(12);
    const auto ground = shown.Scene->Theme().Colors.Surface;
    float firstWindow = std::numeric_limits<float>::max();
    for (const auto& child : page->Matrix()->Children())
        if (child->GridRow() == 0 && child->GridColumn() == 1) firstWindow = child->Bounds().Left;
    for (size_t t = 0; t < names.size(); ++t) {
        SCOPED_TRACE(names[t]);
        const auto label = std::dynamic_pointer_cast<Vantrel::Ziverur::Presentation::TerminalNameLabel>(
            page->TerminalLabels().at("T-" + std::to_string(t)));
        ASSERT_TRUE(label);
        // A row outside the view has no pixels to read, so each name is scrolled into view and
        // rendered first. Its bounds are taken afterwards because scrolling moves them.
        page->MatrixScroll()->ScrollIntoView(label->Bounds());
        shown.Render(2);
        const auto b = label->Bounds();
        const auto lines = label->Lines();
        // Joining the lines with single spaces has to give the name back, which shows that
        // wrapping breaks at spaces and loses no word.
        std::string joined;
        for (const auto& line : lines) {
            EXPECT_LE(font.MeasureText(line), b.Width() + 0.5f) << line;
            joined += (joined.empty() ? "" : " ") + line;
        }
        EXPECT_EQ(joined, names[t]) << "the whole name";
        EXPECT_EQ(label->Tooltip(), std::nullopt) << "nothing to show on hover";
        EXPECT_LE(b.Right, firstWindow) << "the name column ends where the windows begin";
        // Drawn: as many bands of text as lines, within the label's box (above the sideways scroll bar)
        // and none past it.
        const auto& view = page->MatrixScroll()->Bounds();
        const int bottom = static_cast<int>(std::min(b.Bottom, view.Bottom - Vantrel::ScrollView::BarWidth));
        ASSERT_GE(b.Top, view.Top);
        // A band starts where a row with ink follows one without. Ink in rows 3 to 12 and 18 to 27
        // would give two bands, one for each line of text; lines that touched would be counted as
        // one.
        int bands = 0;
        bool inked = false;
        for (int y = static_cast<int>(b.Top); y < bottom; ++y) {
            bool row = false;
            for (int x = static_cast<int>(b.Left); x < static_cast<int>(b.Right) && !row; ++x)
                row = surface.PixelAt(x, y) != ground;
            if (row && !inked) ++bands;
            inked = row;
        }
        EXPECT_EQ(bands, static_cast<int>(lines.size()));
        int past = 0;
        // Scans the strip between the name column and the first window, where a letter that
        // overran its column would appear.
        for (int y = static_cast<int>(b.Top); y < bottom; ++y)
            for (int x = static_cast<int>(b.Right) + 1; x < static_cast<int>(firstWindow); ++x)
                past += surface.PixelAt(x, y) != ground;
        EXPECT_EQ(past, 0) << "no letter runs past the column";
    }

    // A name that two lines of the widest column cannot hold is cut, and shows whole on hover.
    const std::string endless = "Terminal with a name much longer than any two lines of the column could ever hold";
    board.Terminals = std::vector<Terminal>{{.Id = "T-0", .Name = endless}};
    auto cut = Loaded(board);
    auto drawn = Show(cut, 3, PageWidthIn1024Window, PageHeightIn700Window);
    const auto label = std::dynamic_pointer_cast<Vantrel::Ziverur::Presentation::TerminalNameLabel>(
        cut->TerminalLabels().at("T-0"));
    ASSERT_TRUE(label);
    ASSERT_EQ(label->Lines().size(), 2u);
    EXPECT_TRUE(label->Lines()[1].ends_with("\u2026")) << label->Lines()[1];
    // The tooltip carries the full name only when the lines do not; the names that fitted had
    // none.
    EXPECT_EQ(label->Tooltip(), std::optional<std::string>(endless));
}

TEST_F(AppointmentsPageTest, GoldenTwelveWindowsIn1280WindowDark) {
    auto page = Loaded(TwelveWindowBoard());
    // Picked before drawing, so the image includes the buttons that a pick makes visible.
    PickNeed(*page, 0);
    std::shared_ptr<Vantrel::UiScene> scene;
    // The helper sets no theme, so this image is drawn in the scene's default one; the other
    // golden test sets the light theme itself.
    auto surface = DrawIn1280Window(page, scene);
    EXPECT_TRUE(Vantrel::Gfx::Testing::MatchesGolden(*surface, "ziverur/appointments-board-twelve-windows"));
}

TEST_F(AppointmentsPageTest, Golden) {
    AppointmentBoard board = MakeBoard();
    std::vector<Terminal> terminals;
    AppointmentSlots::Map slots;
    const char* names[] = {"Pier 400", "Pier 500", "Fenix Marine", "TraPac", "Yusen", "Everport"};
    for (int t = 0; t < 6; ++t) {
        const std::string id = "T-" + std::to_string(400 + 100 * t);
        terminals.push_back({.Id = id, .Name = names[t]});
        for (int w = 0; w < 5; ++w) {
            // Fills a diagonal pattern in which every third sum is booked: terminal 1 gets only w
            // = 2, and terminal 3 gets w = 0 and w = 3.
            if ((t + w) % 3 != 0) continue;
            // The hour is 6 + 2w and the reference 10t + w, which stays unique because w is below
            // 10. For t = 1 and w = 2 that is AP-12 at 10:00; the sum 3 is odd, so it is
            // confirmed, while an even sum such as 6 is only requested.
            slots.Add(AppointmentSlot{id, At(6 + 2 * w)},
                      Booked("AP-" + std::to_string(10 * t + w), id, 6 + 2 * w, "MSCU" + std::to_string(3000000 + 7 * t + w),
                             (t + w) % 2 ? AppointmentStatus::Confirmed : AppointmentStatus::Requested));
        }
    }
    board.Terminals = terminals;
    board.Slots = AppointmentSlots(std::move(slots));
    board.Missed = std::vector<std::string>{"AP-0"};
    board.Needs = std::vector<NeedsRow>{Need("MSKU1234565"), Need("TGHU7654321", "", true), Need("CAIU5550003")};
    auto page = Loaded(board);
    PickNeed(*page, 0);
    auto scene = std::make_shared<Vantrel::UiScene>();
    scene->SetTheme(Vantrel::ThemeData::Light());
    auto root = std::make_shared<Vantrel::Panel>();
    root->SetBounds(Vantrel::Gfx::Rect::FromXYWH(0, 0, 1280, 820));
    // The page gets the full 1280 x 820 here, not the page area that DrawIn1280Window uses, so the
    // two golden images differ in size as well as in data.
    page->SetBounds(Vantrel::Gfx::Rect::FromXYWH(0, 0, 1280, 820));
    root->Children().Add(page);
    scene->SetRoot(root);
    auto surface = Vantrel::Gfx::Surface::MakeRaster(1280, 820, 1);
    for (int i = 0; i < 3; ++i)
        scene->Render(surface->GetCanvas(), 1.0f / 60);
    EXPECT_TRUE(Vantrel::Gfx::Testing::MatchesGolden(*surface, "ziverur/appointments-board"));
}

} // namespace
} // namespace ziverur_tests
