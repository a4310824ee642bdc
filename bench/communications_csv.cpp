// Writing the message log as CSV: 1,000,000 rows through the writer alone, into a temporary file and
// into memory.

#include <benchmark/benchmark.h>

#include "Communications/Application/Messages/MessageLogCsv.h"

#include "vt/io.h"

#include <vector>

namespace {

using namespace Vantrel::Communications::Application::Messages;

// Times MessageLogCsv::WriteAsync over one list of synthetic messages, which is built on first use
// and shared by both benchmarks. One sends the text to a FileTextWriter and commits it; the other
// sends it to a writer that counts the bytes and drops them, so the gap between the two is the
// cost of the file.
constexpr int Rows = 1'000'000;

vt::ReadOnlyList<Message> MakeMessages() {
    std::vector<Message> messages;
    messages.reserve(Rows);
    const vt::DateTimeOffset start(vt::DateTime(2025, 3, 4, 8, 0, 0), vt::TimeSpan::FromHours(2));
    for (int i = 0; i < Rows; ++i) {
        // Row 0 gets the accounting module, no recipient name, a subject a spreadsheet would read
        // as a formula, and state 0. Row 1 gets ziverur, a name whose comma CSV must quote, and
        // state 1.
        Message message{.Id = "msg-" + std::to_string(i),
                        .Module = i % 3 ? "ziverur" : "accounting",
                        .To = {.Address = "dispatch" + std::to_string(i % 97) + "@acme.test",
                               .Name = i % 2 ? std::optional<std::string>("Dispatch, Acme") : std::nullopt},
                        .Subject = i % 50 ? "Booking BK-" + std::to_string(i) + " confirmed" : "=SUM(A1:A9)",
                        .ChannelId = "mail",
                        .State = static_cast<MessageState>(i % 4),
                        .AcceptedAt = start + vt::TimeSpan::FromSeconds(i),
                        .Attempts = i % 5};
        // The test matches the state above: rows in state 0 stay without a resolution time. Row 1,
        // accepted at 08:00:01, resolves at 08:00:02.2345.
        if (i % 4 != 0) message.ResolvedAt = message.AcceptedAt + vt::TimeSpan::FromMilliseconds(1234.5);
        if (i % 7 == 0) message.LastResponse = "250 2.0.0 OK \"queued\"";
        messages.push_back(std::move(message));
    }
    return vt::ReadOnlyList<Message>(std::move(messages));
}

const vt::ReadOnlyList<Message>& Messages() {
    static const auto messages = MakeMessages();
    return messages;
}

class DiscardingWriter final : public ITextWriter {
public:
    size_t Bytes = 0;
    vt::Task<> WriteAsync(std::string_view text, vt::CancellationToken) override {
        Bytes += text.size();
        return vt::Task<>::CompletedTask();
    }
    vt::Task<> FlushAsync(vt::CancellationToken) override { return vt::Task<>::CompletedTask(); }
};

void BM_CsvMillionRowsToFile(benchmark::State& state) {
    // Fetched before the loop, so building the million rows stays out of the timing.
    const auto& messages = Messages();
    const std::string path = vt::Path::Combine(vt::Path::GetTempPath(), "carrowen-bench-messages.csv");
    for (auto _ : state) {
        auto writer = std::make_shared<FileTextWriter>(path);
        benchmark::DoNotOptimize(MessageLogCsv::WriteAsync(messages, writer).GetResult());
        // Commit comes after GetResult has waited for the whole write, and its cost is part of the
        // measured time.
        writer->Commit();
    }
    vt::File::Delete(path);
    state.counters["rows"] = Rows;
}
BENCHMARK(BM_CsvMillionRowsToFile)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CsvMillionRowsToMemory(benchmark::State& state) {
    const auto& messages = Messages();
    for (auto _ : state) {
        auto writer = std::make_shared<DiscardingWriter>();
        benchmark::DoNotOptimize(MessageLogCsv::WriteAsync(messages, writer).GetResult());
        // Read inside the loop because the writer lives for one iteration.
        state.counters["bytes"] = static_cast<double>(writer->Bytes);
    }
}
BENCHMARK(BM_CsvMillionRowsToMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
