/*
 * Prepares a fault for sending and finds the port that takes it. Fit works on a copy and leaves
 * the caller's fault as it was; Resolve prefers a registered ingest and otherwise wraps a store in
 * StoreIngest, so callers deal with IFaultIngest in both cases.
 */
#include "Monitor/Application/FaultSink.h"

#include "Monitor/Application/IFaultIngest.h"
#include "Monitor/Application/IFaultStore.h"

#include "vt/exception.h"
#include "vt/text.h"

namespace Vantrel::Monitor::Application {

namespace {

constexpr std::string_view Unknown = "unknown";

std::string NameOrUnknown(const std::string& name) {
    return vt::text::IsNullOrWhiteSpace(name) ? std::string(Unknown) : name;
}

// The limit counts UTF-16 code units, not the bytes of the string, so a character outside the
// basic plane uses up two of it.
std::string Cut(const std::string& text, int32_t limit) {
    return vt::text::Utf16Length(text) > limit ? vt::text::Utf16Left(text, limit) : text;
}

// Hands each fault to a store's own ingest, unchanged.
class StoreIngest final : public IFaultIngest {
public:
    explicit StoreIngest(std::shared_ptr<IFaultStore> store) : m_store(std::move(store)) {}
    vt::Task<> IngestAsync(Fault fault, vt::CancellationToken cancellation) override {
        return m_store->IngestAsync(std::move(fault), std::move(cancellation));
    }

private:
    std::shared_ptr<IFaultStore> m_store;
};

} // namespace

// The fields not assigned below, such as Type and Version, pass through at full length.
Fault FaultSink::Fit(const Fault& fault) {
    Fault fitted = fault;
    fitted.Origin = FaultOrigin{.App = NameOrUnknown(fault.Origin.App),
                                .Module = NameOrUnknown(fault.Origin.Module),
                                .Surface = fault.Origin.Surface};
    fitted.Message = Cut(fault.Message, MaxMessageLength);
    if (fault.StackTrace) fitted.StackTrace = Cut(*fault.StackTrace, MaxStackTraceLength);
    // A context of exactly 50 entries is kept as copied; with 51, the loop adds 50 in their order
    // and stops before the last.
    if (fault.Context.Count() > MaxContextEntries) {
        vt::OrderedMap<std::string, std::string> first;
        for (const auto& [key, value] : fault.Context) {
            if (first.Count() == MaxContextEntries) break;
            first.Add(key, value);
        }
        fitted.Context = vt::ReadOnlyMap<std::string, std::string>(std::move(first));
    }
    return fitted;
}

// The ingest is asked for first, so it wins when a store is registered too.
std::shared_ptr<IFaultIngest> FaultSink::Resolve(vt::IServiceProvider& services) {
    if (auto ingest = services.GetService<IFaultIngest>()) return ingest;
    if (auto store = services.GetService<IFaultStore>()) return std::make_shared<StoreIngest>(store);
    throw vt::InvalidOperationException("Monitor's fault capture needs IFaultIngest (AddMonitorClient, or "
                                        "AddMonitorServices beside a store) or an IFaultStore.");
}

} // namespace Vantrel::Monitor::Application
