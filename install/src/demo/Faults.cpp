// The demo company's faults: about thirty groups raised by the desktop and the administration app over
// the last four weeks, at every level, each repeated a few times with its stack trace; some acknowledged,
// some resolved. The install keeps occurrences for thirty days.

#include "demo/Demo.h"
#include "relay/monitor/MonitorRecords.h"

#include "Monitor/Application/Fault.h"

#include <array>

namespace Vantrel::Install::Demo {

using namespace Vantrel::Monitor::Application;

namespace {

// A pattern for faults, from which AddFaults makes several groups. Frames lists the calls from the
// innermost outwards, separated by '|', and StackTrace turns them into text.
struct Kind {
    const char* App;
    const char* Module;
    const char* Surface;
    FaultLevel Level;
    const char* Type;
    const char* Message;
    const char* Frames;
};

// The array's length sets the number of variants: the 30 groups of AddFaults go through these ten
// kinds three times.
constexpr std::array<Kind, 10> Kinds{{
    {"carrowen", "Orders", "Orders.Board", FaultLevel::Error, "vt::InvalidOperationException",
     "The order board could not be refreshed.", "Orders.OrderBoard.Refresh|Orders.OrdersModule.ShowAsync"},
    {"carrowen", "Dispatch", "Dispatch.Trips", FaultLevel::Critical, "vt::NullReferenceException",
     "The trip has no driver.", "Dispatch.TripCard.Draw|Dispatch.Board.Layout|Toolkit.Canvas.Paint"},
    {"carrowen", "Ziverur", "Ziverur.Relay", FaultLevel::Warning, "LogEntry",
     "The relay answered slowly (4.2 s).", "Kernel.Relay.RelayClient.CallAsync"},
    {"carrowen", "Accounting", "Accounting.Invoices", FaultLevel::Error, "vt::FormatException",
     "The amount \"12,50\" is not a number.", "Accounting.InvoiceEditor.ReadLines|Accounting.Decimal.Parse"},
    {"carrowen", "Map", "Map.Tiles", FaultLevel::Warning, "vt::IOException",
     "A map tile could not be read from the cache.", "Map.TileCache.Read|Map.TileLayer.Draw"},
    {"carrowen", "Shell", "Shell.Session", FaultLevel::Critical, "vt::UnauthorizedAccessException",
     "The session's refresh token was refused.", "Shell.Session.RenewAsync|Kernel.Relay.TokenSource.Get"},
    {"carrowen-admin", "Administration", "Administration.Users", FaultLevel::Error,
     "vt::InvalidOperationException", "The user list changed while it was read.",
     "Administration.UsersPage.Show|Administration.AdministrationModule.LoadAsync"},
    {"carrowen-admin", "Communications", "Communications.Log", FaultLevel::Warning, "LogEntry",
     "The message log export was cancelled.", "Communications.MessageLogPage.ExportAsync"},
    {"carrowen-admin", "Monitor", "Monitor.Faults", FaultLevel::Error, "vt::TimeoutException",
     "The fault list timed out.", "Monitor.FaultsPage.LoadAsync|Kernel.Relay.RelayClient.CallAsync"},
    {"carrowen-admin", "Shell", "Shell.Frame", FaultLevel::Critical, "vt::OutOfMemoryException",
     "The frame could not allocate its canvas.", "Toolkit.Canvas.Resize|Shell.Frame.Layout"},
}};

std::string StackTrace(const char* frames, int variant) {
    // The variant's own frame, first of the three the fingerprint reads, makes each group its own.
    std::string trace = "   at Demo.Variant" + std::to_string(variant) + ".Run() in /src/Demo.cpp:line 1\n";
    std::string_view rest(frames);
    int line = 40 + variant * 7;
    while (!rest.empty()) {
        // For the last frame find returns npos, and substr then takes all that is left.
        const auto bar = rest.find('|');
        const auto frame = rest.substr(0, bar);
        // The file is named after the text before the first dot, so Orders.OrderBoard.Refresh is
        // placed in /src/Orders.cpp.
        trace += "   at " + std::string(frame) + "() in /src/" +
                 std::string(frame.substr(0, frame.find('.'))) + ".cpp:line " + std::to_string(line++) + "\n";
        // npos has to be caught here: npos + 1 wraps to 0, rest would stay as it is, and the loop
        // would not end.
        rest = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
    }
    trace += "   at Kernel.Host.Run() in /src/Host.cpp:line 12";
    return trace;
}

} // namespace

void AddFaults(Session& session, vt::DateTimeOffset now) {
    constexpr int Groups = 30;
    for (int group = 0; group < Groups; ++group) {
        const auto& kind = Kinds[static_cast<size_t>(group) % Kinds.size()];
        // Groups 0 to 9 are variant 0, 10 to 19 variant 1 and 20 to 29 variant 2, so groups 3, 13
        // and 23 share a kind but not a stack trace.
        const int variant = group / static_cast<int>(Kinds.size());
        // Between 1 and 13, and at least one, so that fingerprint and last are set when the loop
        // ends. Group 1 gives 1 + 7 % 13 = 8.
        const int occurrences = 1 + (group * 7) % 13;
        // First seen between 28 days and an hour ago; repeats come after it.
        const int64_t firstAgo = (group * 97 % 672 + 1) * vt::TimeSpan::TicksPerHour;
        std::string fingerprint;
        vt::DateTimeOffset last;
        for (int n = 0; n < occurrences; ++n) {
            // Spreads the repeats evenly and stops short of now, since n stays below occurrences +
            // 1. Group 1 begins 98 hours ago, and its eighth occurrence, n = 7, lies 98 * 7 / 9,
            // about 76 hours, later, some 22 hours ago.
            const auto at = now.AddTicks(-firstAgo + firstAgo * n / (occurrences + 1));
            // The occurrences of a group differ only in Id and At. n stays below 100, so group *
            // 100 + n is unique: group 3 with n = 5 is demo305.
            Fault fault{
                .Id = "demo" + std::to_string(group * 100 + n),
                .Origin =
                    FaultOrigin{.App = kind.App, .Module = kind.Module, .Surface = std::string(kind.Surface)},
                .Level = kind.Level,
                .Type = kind.Type,
                .Message = kind.Message,
                .StackTrace = StackTrace(kind.Frames, variant),
                .At = at,
                .Version = std::string("1.4.") + std::to_string(variant)};
            Relay::MonitorRecords::KeepOccurrence(session, fault);
            fingerprint = fault.Fingerprint();
            last = at;
        }
        // Set after the loop because it needs the time of the newest occurrence. The two tests
        // overlap at group 17, which leaves 13 acknowledged groups.
        if (group % 4 == 1 || group % 5 == 2)
            Relay::MonitorRecords::KeepAcknowledgement(session, fingerprint,
                                                       last.AddTicks(vt::TimeSpan::TicksPerMinute));
        // Applies to groups 3, 9, 15, 21 and 27. Groups 9, 21 and 27 are acknowledged as well, and
        // the half hour places the resolution after the acknowledgement at one minute.
        if (group % 6 == 3)
            Relay::MonitorRecords::KeepResolution(session, fingerprint,
                                                  last.AddTicks(vt::TimeSpan::TicksPerHour / 2));
    }
    // Longer than the greatest age given above, 672 hours or 28 days, so the oldest occurrences
    // still fall within it.
    Relay::MonitorRecords::KeepRetention(session, vt::TimeSpan::FromTicks(30 * vt::TimeSpan::TicksPerDay));
}

} // namespace Vantrel::Install::Demo
