/*
 * Checks how appointments are labelled, how a board works out its windows and columns, and how
 * both travel as JSON. Most tests start from one sample appointment and its exact JSON text, kept
 * side by side so that a change to the record shows up as a text difference. The slot map has a
 * converter of its own, which is tested twice: directly through ReadSlots, where its own
 * exceptions come out, and inside a whole board, where they arrive as a JsonException with a path.
 * Lists and maps compare by identity here, so contents are compared through Items, Entries or
 * Vector.
 */
#include "WireForm.h"
#include "Ziverur/Application/Appointment.h"
#include "Ziverur/Application/AppointmentBoard.h"
#include "Ziverur/Application/AppointmentOutcomes.h"
#include "Ziverur/Application/ZiverurRelayJsonOptions.h"

#include "vt/exception.h"
#include "vt/json_bind.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using ziverur_tests::Read;
using ziverur_tests::Write;

using namespace Vantrel::Ziverur::Application;

// Calls the slot converter on a parsed document instead of going through Read, so a test sees the
// exceptions the converter itself throws, such as FormatException, before a surrounding read can
// wrap them.
AppointmentSlots ReadSlots(std::string_view json) {
    return AppointmentSlotsJson::Read(vt::json::Parse(json, ZiverurRelayJsonOptions().ToReaderOptions()),
                                      ZiverurRelayJsonOptions());
}

vt::TimeOnly At(int32_t hour, int32_t minute = 0) {
    return vt::TimeOnly(hour, minute);
}

// The defaults must stay in step with SampleJson, which spells out the same values as text.
// Another ref may be passed to both, but SampleJson has no parameter for another window.
Appointment Sample(std::string ref = "A-17", vt::TimeOnly window = At(8, 30)) {
    return Appointment{.Ref = std::move(ref),
                       .TerminalId = "T4",
                       .Date = vt::DateOnly(2025, 3, 4),
                       .Window = window,
                       .ContainerNum = "ABCU1234567",
                       .Kind = AppointmentKind::ImportPickup,
                       .Status = AppointmentStatus::Confirmed};
}

// The compact record form of Sample(ref) at 08:30, computed members included.
std::string SampleJson(std::string_view ref = "A-17") {
    // The doubled backslash puts the escape itself into the expected text, since the writer emits
    // the middle dot as an escape and not as raw UTF-8. The end is the 08:30 window plus two
    // hours.
    return "{\"ref\":\"" + std::string(ref) +
           "\",\"terminalId\":\"T4\",\"date\":\"2025-03-04\",\"window\":\"08:30:00\","
           "\"containerNum\":\"ABCU1234567\",\"kind\":0,\"status\":1,\"changedAt\":null,"
           "\"end\":\"10:30:00\",\"note\":\"Import pickup \\u00B7 confirmed\"}";
}

Terminal Row(std::string id) {
    return Terminal{.Id = std::move(id), .Name = "Pier"};
}

// Copies the elements out so that EXPECT_EQ compares them one by one; comparing two lists directly
// asks whether they are the same list.
std::vector<vt::TimeOnly> Items(const vt::ReadOnlyList<vt::TimeOnly>& list) {
    return std::vector<vt::TimeOnly>(list.begin(), list.end());
}

// Runs the action and returns a copy of the exception it threw, for checks on its message, path or
// parameter name. An exception of another type is not caught here and fails the test. E needs a
// FullName, a copy and a default constructor.
template <class E> E ThrownBy(auto action) {
    try {
        action();
    } catch (const E& error) {
        return error;
    }
    // A non-fatal failure, so the function can still return a value; the caller's own check then
    // runs against a default exception and may fail as well.
    ADD_FAILURE() << "expected " << E::FullName;
    return E();
}

TEST(Appointments, WindowsEndTwoHoursLaterAndWrapPastMidnight) {
    struct Case {
        vt::TimeOnly start;
        vt::TimeOnly end;
        const char* label;
        const char* missed;
    };
    // The end is the start plus two hours on a 24-hour clock: 23:00 gives 25:00, which wraps to
    // 01:00, and 22:30 gives 00:30.
    const Case cases[] = {
        {At(8), At(10), "08:00\u201310:00", "Missed \u2014 no out-gate by 10:00."},
        {At(6, 45), At(8, 45), "06:45\u201308:45", "Missed \u2014 no out-gate by 08:45."},
        {At(23), At(1), "23:00\u201301:00", "Missed \u2014 no out-gate by 01:00."},
        {At(22, 30), At(0, 30), "22:30\u201300:30", "Missed \u2014 no out-gate by 00:30."},
        // Seconds never show, not even in the end of the window.
        {vt::TimeOnly(13, 5, 59), vt::TimeOnly(15, 5, 59), "13:05\u201315:05",
         "Missed \u2014 no out-gate by 15:05."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto appointment = Sample("A-1", c.start);
        EXPECT_EQ(appointment.End(), c.end);
        // The label is built from the start alone, while the missed text takes the whole
        // appointment because its gate depends on the kind.
        EXPECT_EQ(Appointments::WindowLabel(c.start), c.label);
        EXPECT_EQ(AppointmentRules::Missed(appointment), c.missed);
    }
}

// An empty return misses its in-gate, a pickup its out-gate.
TEST(Appointments, AMissedEmptyReturnNamesItsInGate) {
    auto appointment = Sample("A-1", At(6));
    appointment.Kind = AppointmentKind::EmptyReturn;
    EXPECT_EQ(AppointmentRules::Missed(appointment), "Missed \u2014 no in-gate by 08:00.");
    appointment.Kind = AppointmentKind::ImportPickup;
    EXPECT_EQ(AppointmentRules::Missed(appointment), "Missed \u2014 no out-gate by 08:00.");
}

TEST(Appointments, LabelsAndNotes) {
    EXPECT_EQ(Appointments::Label(AppointmentKind::ImportPickup), "Import pickup");
    EXPECT_EQ(Appointments::Label(AppointmentKind::EmptyReturn), "Empty return");
    // A value outside the enum is shown as its number instead of throwing, so a kind this build
    // does not know still gets a label.
    EXPECT_EQ(Appointments::Label(static_cast<AppointmentKind>(7)), "7");

    auto appointment = Sample();
    appointment.Status = AppointmentStatus::Requested;
    EXPECT_EQ(appointment.Note(), "Import pickup \u00B7 requested");
    appointment.Kind = AppointmentKind::EmptyReturn;
    appointment.Status = AppointmentStatus::Confirmed;
    EXPECT_EQ(appointment.Note(), "Empty return \u00B7 confirmed");
    // The same fallback applies to the status part of the note, while the kind part keeps its
    // words.
    appointment.Status = static_cast<AppointmentStatus>(4);
    EXPECT_EQ(appointment.Note(), "Empty return \u00B7 4");

    // A new appointment is a requested import pickup unless told otherwise.
    const Appointment fresh{};
    EXPECT_EQ(fresh.Kind, AppointmentKind::ImportPickup);
    EXPECT_EQ(fresh.Status, AppointmentStatus::Requested);
}

TEST(Appointments, DefaultWindowsAreFiveTwoHourStepsFromSix) {
    const auto& windows = Appointments::DefaultWindows();
    EXPECT_EQ(Items(windows), (std::vector{At(6), At(8), At(10), At(12), At(14)}));
    // One shared list, so boards that fall back to it compare equal by identity.
    EXPECT_TRUE(windows == Appointments::DefaultWindows());
}

TEST(AppointmentWire, RecordFormMatchesTheInstall) {
    EXPECT_EQ(Write(Sample()), SampleJson());
    EXPECT_EQ(Read<Appointment>(SampleJson()), Sample());

    // Missing members take their declared defaults; names match exactly, case included.
    const auto sparse = Read<Appointment>(
        R"({"ref":"A-17","terminalId":"T4","date":"2025-03-04","window":"08:30","containerNum":"ABCU1234567",)"
        R"("Kind":1,"status":1})");
    // The capitalised "Kind" is ignored as an unknown member, so the kind stays at its default,
    // ImportPickup. Were names matched loosely, the 1 would replace it and this comparison would
    // fail. The window also shows that the short form "08:30" is read.
    EXPECT_EQ(sparse, Sample());

    // Enums travel as numbers, so a name in their place is refused. Dates need two-digit months
    // and days.
    EXPECT_THROW(Read<Appointment>(R"({"ref":"A-17","kind":"EmptyReturn"})"), vt::JsonException);
    EXPECT_THROW(Read<Appointment>(R"({"ref":"A-17","date":"2025-3-4"})"), vt::JsonException);

    auto changed = Sample();
    // A zero offset is written as +00:00, not as Z.
    changed.ChangedAt = vt::DateTimeOffset(vt::DateTime(2025, 3, 4, 7, 15, 0), vt::TimeSpan::Zero());
    const auto text = Write(changed);
    EXPECT_NE(text.find(R"("changedAt":"2025-03-04T07:15:00+00:00")"), std::string::npos) << text;
    EXPECT_EQ(Read<Appointment>(text), changed);
}

TEST(AppointmentBoard, WindowsOfFallsBackToTheDefaults) {
    const vt::ReadOnlyList<vt::TimeOnly> own{At(7), At(9, 30)};
    AppointmentBoard board{.Terminals = {Row("T1"), Row("T2")}};
    EXPECT_TRUE(board.WindowsOf("T1") == Appointments::DefaultWindows()) << "no terminal windows at all";

    board.TerminalWindows = vt::ReadOnlyMap<std::string, vt::ReadOnlyList<vt::TimeOnly>>{
        {"T1", own}, {"T3", vt::ReadOnlyList<vt::TimeOnly>()}};
    // This compares by identity, so WindowsOf has to hand back the very list held in the map, not
    // an equal copy.
    EXPECT_TRUE(board.WindowsOf("T1") == own);
    EXPECT_TRUE(board.WindowsOf("T2") == Appointments::DefaultWindows())
        << "a terminal the map does not name";
    EXPECT_TRUE(board.WindowsOf("T3") == Appointments::DefaultWindows()) << "a name that holds no list";
    EXPECT_TRUE(board.WindowsOf("t1") == Appointments::DefaultWindows()) << "ids compare ordinally";
}

TEST(AppointmentBoard, ColumnsJoinEachTerminalsWindowsOnceInOrder) {
    using Windows = vt::ReadOnlyMap<std::string, vt::ReadOnlyList<vt::TimeOnly>>;
    // The windows of T2 are out of order and share 08:00 with T1, which covers both sorting and
    // the removal of duplicates.
    AppointmentBoard board{.Terminals = {Row("T1"), Row("T2")},
                           .TerminalWindows = Windows{{"T2", {At(9, 30), At(8)}}, {"T1", {At(6), At(8)}}}};
    EXPECT_EQ(Items(board.Columns()), (std::vector{At(6), At(8), At(9, 30)}));

    // A terminal without windows of its own brings the default ones.
    board.Terminals = {Row("T2"), Row("T9")};
    // T2 brings 09:30 and 08:00, T9 the defaults 06:00 to 14:00. Taken as they come they would
    // start with 09:30; the result is sorted by time, with 08:00 once and 09:30 between 08:00 and
    // 10:00.
    EXPECT_EQ(Items(board.Columns()), (std::vector{At(6), At(8), At(9, 30), At(10), At(12), At(14)}));

    // No terminals, no columns: the defaults are the screen's business then.
    board.Terminals = {};
    EXPECT_TRUE(board.Columns().empty());
    // A null list is a different state from the empty one above and must not throw.
    board.Terminals = nullptr;
    EXPECT_TRUE(board.Columns().empty());
}

TEST(AppointmentSlotsWire, WritesAnArrayOfSlotsInMapOrder) {
    EXPECT_EQ(Write(AppointmentSlots::Empty()), "[]");

    // T4 stands before T1 on purpose: the output has to follow insertion order, not the order of
    // the ids. The key of the first slot says 06:00 while its appointment says 08:30; the map does
    // not compare the two.
    const AppointmentSlots slots{{{"T4", At(6)}, Sample("A-1")}, {{"T1", At(8, 30)}, Sample("A-2")}};
    const auto text = Write(slots);
    // The slot's own window is written with seven decimals, while the window inside the
    // appointment has none. Both forms are part of the wire format.
    EXPECT_EQ(text,
              "[{\"terminalId\":\"T4\",\"window\":\"06:00:00.0000000\",\"appointment\":" + SampleJson("A-1") +
                  "},{\"terminalId\":\"T1\",\"window\":\"08:30:00.0000000\",\"appointment\":" +
                  SampleJson("A-2") + "}]");

    const auto back = ReadSlots(text);
    EXPECT_EQ(back.Entries(), slots.Entries());
    EXPECT_FALSE(back == slots) << "maps compare by identity";

    // Sub-second windows survive the round trip.
    const vt::TimeOnly odd(vt::TimeOnly(9, 0).Ticks() + 1234567);
    const AppointmentSlots fine{{{"T4", odd}, Sample()}};
    EXPECT_NE(Write(fine).find(R"("window":"09:00:00.1234567")"), std::string::npos);
    EXPECT_EQ(ReadSlots(Write(fine)).Entries(), fine.Entries());
}

TEST(AppointmentSlotsWire, ReadsMembersInAnyOrderAndSkipsStrangers) {
    // The first slot puts its appointment ahead of the key members, so the reader has to collect
    // the parts and build the entry once the object ends. The unknown "extra" is nested, which
    // checks that a whole subtree is skipped and not just one value.
    const auto slots = ReadSlots("[{\"appointment\":" + SampleJson("A-1") +
                                 R"(,"window":"08:30","extra":{"deep":[1,{"x":null}]},"terminalId":"T4"},)"
                                 R"({"terminalId":"T5","window":"14:00:00","note":[],"appointment":)" +
                                 SampleJson("A-2") + "}]");
    ASSERT_EQ(slots.size(), 2u);
    EXPECT_EQ(slots.At(AppointmentSlot{"T4", At(8, 30)}), Sample("A-1"));
    EXPECT_EQ(slots.At(AppointmentSlot{"T5", At(14)}), Sample("A-2"));
}

TEST(AppointmentSlotsWire, LaterValuesWin) {
    // The same slot twice keeps the second appointment, in the first one's place.
    const auto slots = ReadSlots(
        R"([{"terminalId":"T4","window":"08:00","appointment":)" + SampleJson("A-1") +
        R"(},{"terminalId":"T2","window":"08:00","appointment":)" + SampleJson("A-2") +
        R"(},{"terminalId":"T4","window":"08:00:00.0000000","appointment":)" + SampleJson("A-3") + "}]");
    // Three slots go in and two come out, because "08:00" and "08:00:00.0000000" are the same time
    // and so the same key.
    ASSERT_EQ(slots.size(), 2u);
    EXPECT_EQ(slots.begin()->first, (AppointmentSlot{"T4", At(8)}));
    EXPECT_EQ(slots.begin()->second.Ref, "A-3");

    // A member given twice within one slot keeps its last value.
    const auto twice = ReadSlots(R"([{"terminalId":"T1","window":"06:00","terminalId":"T9","appointment":)" +
                                 SampleJson() + "}]");
    // The second terminalId replaces T1 before the key is built, so the slot is filed under T9.
    EXPECT_TRUE(twice.ContainsKey(AppointmentSlot{"T9", At(6)}));
}

TEST(AppointmentSlotsWire, RefusesMalformedSlots) {
    const std::string appointment = SampleJson();
    const std::string notArray = "Appointment slots arrive as an array.";
    const std::string incomplete = "An appointment slot needs its terminal, window and appointment.";
    // The wrong outer shape and an incomplete slot have separate messages. A null terminal or
    // appointment counts as missing, and so does an element that is not an object, such as [[]] or
    // [null].
    const std::pair<std::string, std::string> cases[] = {
        {"{}", notArray},
        {R"("[]")", notArray},
        {"null", notArray},
        {R"([{"terminalId":"T4","appointment":)" + appointment + "}]", incomplete},
        {R"([{"window":"08:00","appointment":)" + appointment + "}]", incomplete},
        {R"([{"terminalId":null,"window":"08:00","appointment":)" + appointment + "}]", incomplete},
        {R"([{"terminalId":"T4","window":"08:00"}])", incomplete},
        {R"([{"terminalId":"T4","window":"08:00","appointment":null}])", incomplete},
        {"[[]]", incomplete},
        {"[null]", incomplete},
    };
    for (const auto& [json, message] : cases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(ThrownBy<vt::JsonException>([&] { ReadSlots(json); }).Message(), message);
    }

    // The window is inserted as raw JSON, so strings bring their own quotes, and null or a bare
    // number can be tried in the same place.
    const auto slot = [&](std::string_view window) {
        return R"([{"terminalId":"T4","window":)" + std::string(window) + R"(,"appointment":)" + appointment +
               "}]";
    };
    for (const auto* window : {R"("25:00")", R"("")", R"("noon")"}) {
        SCOPED_TRACE(window);
        EXPECT_THROW(ReadSlots(slot(window)), vt::FormatException);
    }
    // A null window is not treated as a missing one: it gets past the completeness check and fails
    // in the time parser, whose parameter is named window. A null terminal, by contrast, gives the
    // incomplete message.
    EXPECT_EQ(ThrownBy<vt::ArgumentNullException>([&] { ReadSlots(slot("null")); }).ParamName(), "window");
    // A value of the wrong JSON type, here a number where a string belongs, is a third kind of
    // failure, apart from a string that is not a time.
    EXPECT_THROW(ReadSlots(slot("830")), vt::InvalidOperationException);
    EXPECT_THROW(ReadSlots(R"([{"terminalId":4,"window":"08:00","appointment":)" + appointment + "}]"),
                 vt::InvalidOperationException);
    // The nested appointment is read by the record reader, so its fault is already a
    // JsonException.
    EXPECT_THROW(ReadSlots(R"([{"terminalId":"T4","window":"08:00","appointment":{"kind":"x"}}])"),
                 vt::JsonException);
}

// A board with one entry in each collection. The ref A-17 appears both in the slot and in Missed,
// which the check on the printed form relies on.
AppointmentBoard SampleBoard() {
    return AppointmentBoard{
        .Date = vt::DateOnly(2025, 3, 4),
        .Terminals = {Row("T4")},
        .Slots = AppointmentSlots{{{"T4", At(8, 30)}, Sample()}},
        .Needs = {NeedsRow{
            .Container = Container{.Num = "MSCU7654321"}, .Terminal = "Pier 400", .LastFreeDayDue = true}},
        .Missed = {"A-17"},
        .TerminalWindows = {{"T4", {At(8, 30)}}},
    };
}

TEST(AppointmentBoardWire, RoundTripsWithItsSlotMap) {
    const auto board = SampleBoard();
    const auto text = Write(board);
    const auto slotsAt = text.find("\"slots\":[{\"terminalId\":\"T4\",\"window\":\"08:30:00.0000000\"");
    EXPECT_NE(slotsAt, std::string::npos) << text;
    // Members are written in declared order, with terminals ahead of slots.
    EXPECT_LT(text.find("\"terminals\":["), slotsAt);
    // The computed columns come last, after the stored members, and hold just the one window of
    // T4.
    EXPECT_NE(text.find(R"("missed":["A-17"],"terminalWindows":{"T4":["08:30:00"]},"columns":["08:30:00"]})"),
              std::string::npos)
        << text;

    // The members are compared one at a time, because the lists and maps read back are new objects
    // and would not equal the board's own.
    const auto back = Read<AppointmentBoard>(text);
    EXPECT_EQ(back.Date, board.Date);
    EXPECT_EQ(back.Slots.Entries(), board.Slots.Entries());
    ASSERT_EQ(back.Needs.size(), 1u);
    EXPECT_EQ(back.Needs[0], board.Needs[0]);
    EXPECT_EQ(back.Missed.Vector(), board.Missed.Vector());
    EXPECT_EQ(Items(back.Columns()), Items(board.Columns()));

    // The printed form names the map's type, never its slots.
    const auto printed = ToString(board);
    EXPECT_NE(
        printed.find("Slots = System.Collections.Generic.Dictionary`2[System.ValueTuple`2[System.String,"
                     "System.TimeOnly],Vantrel.Ziverur.Application.Appointment]"),
        std::string::npos)
        << printed;
    // A-17 is held by the slot map and by Missed, so its absence shows that neither prints its
    // contents.
    EXPECT_EQ(printed.find("A-17"), std::string::npos);
}

TEST(AppointmentBoardWire, OptionalMembersAndNullSlots) {
    const auto board =
        Read<AppointmentBoard>(R"({"date":"2025-03-04","terminals":[],"slots":[],"needs":[]})");
    // Members left out read as null, whereas an empty array for slots gives a map that exists and
    // is empty.
    EXPECT_TRUE(board.Missed.IsNull());
    EXPECT_TRUE(board.TerminalWindows.IsNull());
    EXPECT_FALSE(board.Slots.IsNull());
    EXPECT_TRUE(board.Slots.empty());

    // A null map never reaches the slot converter, either way.
    const auto nullSlots = Read<AppointmentBoard>(R"({"date":"2025-03-04","slots":null})");
    EXPECT_TRUE(nullSlots.Slots.IsNull());
    EXPECT_NE(Write(AppointmentBoard{}).find(R"("slots":null)"), std::string::npos);
}

TEST(AppointmentBoardWire, ABadSlotFailsTheWholeBoard) {
    const auto error =
        ThrownBy<vt::JsonException>([] { Read<AppointmentBoard>(R"({"date":"2025-03-04","slots":{}})"); });
    // Just the beginning of the message is compared, since the surrounding read may add to it.
    EXPECT_EQ(error.Message().rfind("Appointment slots arrive as an array.", 0), 0u) << error.Message();
    EXPECT_EQ(error.Path(), "$.slots");

    const auto badWindow = ThrownBy<vt::JsonException>([] {
        Read<AppointmentBoard>(
            R"({"slots":[{"terminalId":"T4","window":"7 o'clock","appointment":{"ref":"A-1"}}]})");
    });
    // The path stops at the slots member and does not name the element or its window, because the
    // converter handles the array as one value.
    EXPECT_EQ(badWindow.Path(), "$.slots");
    // The cause stays reachable for the fault record.
    EXPECT_THROW(std::rethrow_exception(badWindow.InnerException()), vt::FormatException);
}

TEST(AppointmentOutcomes, CarryTheAppointmentOrTheRefusal) {
    // A refusal travels with a null appointment, and both members are written even when one of
    // them is null.
    EXPECT_EQ(Write(AppointmentRequested{.Refusal = "No window left at T4."}),
              R"({"appointment":null,"refusal":"No window left at T4."})");
    EXPECT_EQ(Read<AppointmentRequested>("{\"appointment\":" + SampleJson() + "}"),
              AppointmentRequested{.Appointment = Sample()});

    // Container and trip are filled in too, so the round trip covers the nested records as well as
    // the appointment.
    const AppointmentConfirmed confirmed{
        .Appointment = Sample(),
        .Container = Container{.Num = "ABCU1234567", .Status = ContainerStatus::ApptSet},
        .Trip = Trip{.Ref = "O-1:1", .OrderRef = "O-1", .Seq = 1, .Start = At(8, 30), .End = At(10, 30)}};
    const auto text = Write(confirmed);
    EXPECT_EQ(text.rfind("{\"appointment\":{", 0), 0u);
    EXPECT_NE(text.find(R"(,"refusal":null})"), std::string::npos);
    EXPECT_EQ(Read<AppointmentConfirmed>(text), confirmed);

    const AppointmentMoved moved{.Appointment = Sample(), .Trip = confirmed.Trip};
    EXPECT_EQ(Read<AppointmentMoved>(Write(moved)), moved);
    // With no members given, each takes its default, so an empty object is a valid outcome.
    EXPECT_EQ(Read<AppointmentMoved>("{}"), AppointmentMoved{});
}

} // namespace
