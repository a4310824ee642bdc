// Calls one of the install's relay operations with arbitrary arguments, as a caller holding a good
// token may: every operation reads its typed arguments from the call's JSON and answers. Whatever the
// arguments, the answer is a reply envelope (a value, or a fault with a code and a sentence); nothing
// crashes, and what a handler throws past the dispatch says what it is.
//
// Input: byte 0 picks the operation (in name order), the rest is the arguments' JSON text.

#include "FuzzSupport.h"

#include "Install/DemoCompany.h"
#include "Install/InstallStore.h"
#include "Install/ZiverurRelay.h"

#include "vt/json_reader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace {

// One store with the demo company for the whole run, removed at exit.
struct Install {
    Install() {
        Store = std::make_unique<Carrowen::Install::InstallStore>(Folder / "install.sqlite");
        Relay = std::make_unique<Carrowen::Install::ZiverurRelay>(*Store);
        Carrowen::Install::DemoCompany::FillIfEmpty(*Store, Relay->Today());
        Operations = Relay->Operations();
    }
    ~Install() {
        Relay.reset();
        Store.reset();
    }
    fuzz::Folder Here;
    const std::filesystem::path& Folder = Here.Path();
    std::unique_ptr<Carrowen::Install::InstallStore> Store;
    std::unique_ptr<Carrowen::Install::ZiverurRelay> Relay;
    std::vector<std::array<std::string, 3>> Operations;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Install install;
    if (size < 1) return 0;
    const auto& [port, method, contract] = install.Operations[data[0] % install.Operations.size()];
    vt::json::Value args;
    try {
        args = vt::json::Parse(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    } catch (const std::exception&) {
        return 0;
    }
    if (args.ValueKind() != vt::json::JsonValueKind::Object) return 0;
    std::string reply;
    try {
        reply = install.Relay->Call(port, method, contract, args);
    } catch (const std::exception& failure) {
        // The install answers such a failure with a sentence of its own; it must at least say something.
        fuzz::Check(failure.what() && *failure.what(), "a handler failed without a word");
        return 0;
    }
    const auto envelope = vt::json::Parse(reply);
    fuzz::Check(envelope.ValueKind() == vt::json::JsonValueKind::Object, "a reply that is no object");
    const auto* fault = envelope.TryGetProperty("fault");
    fuzz::Check(fault || envelope.TryGetProperty("value"), "a reply with neither value nor fault");
    if (fault) {
        const auto* code = fault->TryGetProperty("code");
        const auto* message = fault->TryGetProperty("message");
        fuzz::Check(code && code->ValueKind() == vt::json::JsonValueKind::String &&
                        !code->GetString().empty(),
                    "a fault without a code");
        fuzz::Check(message && message->ValueKind() == vt::json::JsonValueKind::String &&
                        !message->GetString().empty(),
                    "a fault without a sentence");
    }
    return 0;
}
