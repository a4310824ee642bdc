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
    const auto& operation = install.Operations[data[0] % install.Operations.size()];
    const auto& port = operation[0];
    const auto& method = operation[1];
    const auto& contract = operation[2];
    const auto args = fuzz::CallArguments(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    if (!args) return 0;
    fuzz::CheckServed([&] { return install.Relay->Call(port, method, contract, *args); });
    return 0;
}
