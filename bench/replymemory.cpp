// What one large reply costs the client at its peak: a list of about 60 MiB read into its records and
// a fault of 10 MiB, each through the whole relay client (posted to a fake install on 127.0.0.1, read,
// parsed and bound). Every block the program allocates through operator new is counted, so the figures
// are the most bytes alive at once during the call, over what was alive before it, beside the reply's
// own size; peak_RSS_MiB is the process's resident peak during the call as the kernel saw it.

#include "LoopbackServer.h"

#include "Application/Relay/HttpRelayTransport.h"
#include "Application/Relay/RelayClient.h"
#include "Application/Relay/RelayException.h"

#include "vt/json_bind.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <malloc.h>

namespace {

std::atomic<long long> g_live{0};
std::atomic<long long> g_peak{0};

void Counted(void* block) {
    const auto live = g_live.fetch_add(static_cast<long long>(::malloc_usable_size(block))) +
                      static_cast<long long>(::malloc_usable_size(block));
    long long peak = g_peak.load(std::memory_order_relaxed);
    while (live > peak && !g_peak.compare_exchange_weak(peak, live, std::memory_order_relaxed)) {
    }
}

} // namespace

[[gnu::noinline]] void* operator new(std::size_t size) {
    if (void* block = std::malloc(size == 0 ? 1 : size)) {
        Counted(block);
        return block;
    }
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* block) noexcept {
    if (block) g_live.fetch_sub(static_cast<long long>(::malloc_usable_size(block)));
    std::free(block);
}
[[gnu::noinline]] void operator delete(void* block, std::size_t) noexcept {
    operator delete(block);
}

namespace {

using namespace Vantrel::Application::Relay;

struct ListRow {
    std::string Ref;
    std::string TerminalId;
    std::string ContainerNum;
    std::string Customer;
    int32_t Count = 0;
    bool Urgent = false;
};
VT_RECORD(ListRow, "Vantrel.Bench.ListRow", (Ref, TerminalId, ContainerNum, Customer, Count, Urgent), ())

using ReplyJsonContext = RelayJsonContext<std::vector<ListRow>>;
const ReplyJsonContext& ReplyJson() {
    static const ReplyJsonContext context("ReplyJson", vt::json::Profiles::Strict());
    return context;
}

constexpr size_t ListBytes = 60u << 20;
constexpr size_t FaultBytes = 10u << 20;

// Rows of a list page's kind until the reply is about ListBytes long.
std::string ListBody(size_t& rows) {
    std::string body = R"({"value":[)";
    body.reserve(ListBytes + 256);
    for (rows = 0; body.size() < ListBytes; ++rows) {
        if (rows) body += ',';
        body +=
            R"({"ref":"ORD-)" + std::to_string(100000 + rows) +
            R"(","terminalId":"term-apm","containerNum":"MSCU1234567","customer":"org-cust-mesa","count":)" +
            std::to_string(rows % 40) + R"(,"urgent":false})";
    }
    return body + "]}";
}

// A fault whose message is FaultBytes of text, and one whose detail is FaultBytes of small numbers.
std::string FaultBody(bool numbers) {
    std::string filler;
    filler.reserve(FaultBytes);
    if (numbers) {
        filler = "[1";
        while (filler.size() < FaultBytes)
            filler += ",1";
        filler += ']';
        return R"({"fault":{"code":"failed","message":"It failed.","details":)" + filler + "}}";
    }
    filler.assign(FaultBytes, 'x');
    return R"({"fault":{"code":"failed","message":")" + filler + R"("}})";
}

double MiB(long long bytes) {
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

// The process's resident peak, in MiB; `ResetResidentPeak` makes the kernel count it again from now.
double ResidentPeakMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("VmHWM:")) return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}
void ResetResidentPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Runs `call` once per iteration with the counters reset before it, and reports the highest peak.
template <class Call> void MeasurePeak(benchmark::State& state, size_t replyBytes, Call&& call) {
    long long worst = 0;
    double worstResident = 0;
    for (auto _ : state) {
        ::malloc_trim(0);
        ResetResidentPeak();
        const long long before = g_live.load();
        g_peak.store(before);
        call();
        worst = std::max(worst, g_peak.load() - before);
        worstResident = std::max(worstResident, ResidentPeakMiB());
    }
    state.counters["reply_MiB"] = MiB(static_cast<long long>(replyBytes));
    state.counters["peak_MiB"] = MiB(worst);
    state.counters["peak_per_reply"] = static_cast<double>(worst) / static_cast<double>(replyBytes);
    state.counters["peak_RSS_MiB"] = worstResident;
}

RelayClient ClientOf(const bench::LoopbackServer& install) {
    auto http = std::make_shared<vt::http::HttpClient>();
    http->SetBaseAddress(vt::Uri(install.BaseAddress() + "data/"));
    return RelayClient(std::make_shared<HttpRelayTransport>(http, "relay/"), "bench");
}

void BM_LargeListPeak(benchmark::State& state) {
    size_t rows = 0;
    const auto body = ListBody(rows);
    bench::LoopbackServer install("application/json", body);
    auto client = ClientOf(install);
    const auto type = RelayJsonTypes::Require<std::vector<ListRow>>(ReplyJson());
    MeasurePeak(state, body.size(), [&] {
        auto read = client
                        .InvokeAsync("ziverur", "IOrderQueries", "ListAsync", std::nullopt,
                                     vt::json::Value::Object(), type, {})
                        .GetResult();
        if (read.size() != rows) state.SkipWithError("The list came back short.");
    });
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_LargeListPeak)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

// 0: a fault with a long message, 1: a fault with a long detail of small values.
void BM_LargeFaultPeak(benchmark::State& state) {
    const auto body = FaultBody(state.range(0) == 1);
    bench::LoopbackServer install("application/json", body);
    auto client = ClientOf(install);
    const auto type = RelayJsonTypes::Require<std::vector<ListRow>>(ReplyJson());
    MeasurePeak(state, body.size(), [&] {
        try {
            client
                .InvokeAsync("ziverur", "IOrderQueries", "ListAsync", std::nullopt, vt::json::Value::Object(),
                             type, {})
                .GetResult();
            state.SkipWithError("The fault was not raised.");
        } catch (const RelayException& fault) {
            // The install's own fault, read, rather than a sentence about a reply that could not be.
            const auto& message = fault.Fault().Message;
            if (message != "It failed." && !message.starts_with("xxxx"))
                state.SkipWithError(("The fault was not read: " + message).c_str());
        }
    });
}
BENCHMARK(BM_LargeFaultPeak)->Arg(0)->Arg(1)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
