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
#include "Install/RelayDispatch.h"
#include "../../install/src/relay/ChatStoreRelay.h"

#include "vt/json_reader.h"

#include <array>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Carrowen::Install::RelayCaller;

// The ports of the modules the ziverur relay serves beside its own.
const std::set<std::string, std::less<>> ModulePorts{
    "IFaultStoreReads", "IFaultIngest",  "IFaultCommands",    "IMonitorSettingsCommands",
    "IChannelStore",    "IChannelCommands", "IMessageCommands", "ISettingsCommands",
    "IMessageStore",    "ISettingsStore"};

using Operations = std::vector<std::array<std::string, 3>>;

// The demo install with its book and data factory, and the relays of the modules over its store.
struct Install : fuzz::DemoInstall {
    Install() {
        Store->RunUpgrades(Carrowen::Install::DemoCompany::Upgrades());
        Accounting = std::make_unique<Carrowen::Install::AccountingRelay>(*Relay);
        Factory = std::make_unique<Carrowen::Install::DataFactoryRelay>(*Relay);
        Carrowen::Install::Relay::ServeChatStorePort(*Store, Chat);
        for (const auto& operation : Relay->Operations())
            if (ModulePorts.contains(operation[0])) Modules.push_back(operation);
        Chats = Chat.Operations();
        Books = Accounting->Operations();
        Factories = Factory->Operations();
    }
    ~Install() {
        Factory.reset();
        Accounting.reset();
    }
    std::unique_ptr<Carrowen::Install::AccountingRelay> Accounting;
    std::unique_ptr<Carrowen::Install::DataFactoryRelay> Factory;
    Carrowen::Install::RelayDispatch Chat;
    Operations Modules, Chats, Books, Factories;
    const RelayCaller Caller{.Subject = "local-user-1",
                             .Username = "dispatch@harbourline.example",
                             .Roles = {"User", "Admin"},
                             .Enforced = true};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Install install;
    if (size < 2) return 0;
    const int module = data[0] % 4;
    const auto& operations = module == 0   ? install.Books
                             : module == 1 ? install.Factories
                             : module == 2 ? install.Chats
                                           : install.Modules;
    const auto& operation = operations[data[1] % operations.size()];
    const auto& port = operation[0];
    const auto& method = operation[1];
    const auto& contract = operation[2];
    const auto args = fuzz::CallArguments(std::string_view(reinterpret_cast<const char*>(data) + 2, size - 2));
    if (!args) return 0;
    fuzz::CheckServed([&] {
        const auto& caller = install.Caller;
        const auto served = module == 0   ? install.Accounting->Serve(port, method, contract, *args, caller)
                            : module == 1 ? install.Factory->Serve(port, method, contract, *args, caller)
                            : module == 2 ? install.Chat.Serve(port, method, contract, *args, caller)
                                          : install.Relay->Serve(port, method, contract, *args, caller);
        return *served.Whole();
    });
    return 0;
}
