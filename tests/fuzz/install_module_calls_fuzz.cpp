// Calls one operation of the install's accounting, data factory, communications, monitor or chat
// handlers with arbitrary arguments, as a signed-in administrator may: every operation reads its typed
// arguments from the call's JSON and answers. Whatever the arguments, the answer is a reply envelope
// (a value, or a fault with a code and a sentence); nothing crashes, and what a handler throws past
// the dispatch says what it is.
//
// Input: byte 0 picks the module, byte 1 the operation within it (in name order), the rest is the
// arguments' JSON text.

#include "InstallFuzz.h"

#include "Install/AccountingRelay.h"
#include "Install/DataFactoryRelay.h"
#include "Install/ModuleRelays.h"
#include "Install/StoreUpgrades.h"

#include "vt/json_reader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Vantrel::Install::ModuleRelay;
using Vantrel::Install::RelayCaller;

// One operation a module's relay serves, as port, method and contract id.
struct Served {
    ModuleRelay* Relay;
    std::array<std::string, 3> Operation;
};

// The demo install with its book and data factory, and the relays of the modules over its store.
struct Install : fuzz::DemoInstall {
    Install() {
        Store->RunUpgrades(Vantrel::Install::StoreUpgrades::All());
        Accounting = std::make_unique<Vantrel::Install::AccountingRelay>(*Store);
        Factory = std::make_unique<Vantrel::Install::DataFactoryRelay>(*Store);
        Chat = std::make_unique<Vantrel::Install::ChatRelay>(*Store);
        Communications = std::make_unique<Vantrel::Install::CommunicationsRelay>(*Store);
        Monitor = std::make_unique<Vantrel::Install::MonitorRelay>(*Store);
        // The communications and the monitor share one pick, as when one relay served them both.
        const std::vector<std::vector<ModuleRelay*>> picks{
            {Accounting.get()}, {Factory.get()}, {Chat.get()}, {Monitor.get(), Communications.get()}};
        for (const auto& pick : picks) {
            auto& group = Groups.emplace_back();
            for (auto* relay : pick)
                for (const auto& operation : relay->Operations())
                    group.push_back({relay, operation});
            std::ranges::sort(group, {}, &Served::Operation);
        }
    }
    ~Install() {
        Monitor.reset();
        Communications.reset();
        Chat.reset();
        Factory.reset();
        Accounting.reset();
    }
    std::unique_ptr<ModuleRelay> Accounting, Factory, Chat, Communications, Monitor;
    std::vector<std::vector<Served>> Groups;
    const RelayCaller Caller{.Subject = "local-user-1",
                             .Username = "dispatch@harbourline.example",
                             .Roles = {"User", "Admin"},
                             .Enforced = true};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Install install;
    if (size < 2) return 0;
    const auto& operations = install.Groups[data[0] % install.Groups.size()];
    const auto& served = operations[data[1] % operations.size()];
    const auto args = fuzz::CallArguments(std::string_view(reinterpret_cast<const char*>(data) + 2, size - 2));
    if (!args) return 0;
    fuzz::CheckServed([&] {
        const auto& operation = served.Operation;
        return *served.Relay->Serve(operation[0], operation[1], operation[2], *args, install.Caller).Whole();
    });
    return 0;
}
