// Calls one of the install's relay operations with arbitrary arguments, as a caller holding a good
// token may: every operation reads its typed arguments from the call's JSON and answers. Whatever the
// arguments, the answer is a reply envelope (a value, or a fault with a code and a sentence); nothing
// crashes, and what a handler throws past the dispatch says what it is.
//
// Input: byte 0 picks the operation (in name order), the rest is the arguments' JSON text.

#include "InstallFuzz.h"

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

// The demo install, and every operation its relay serves.
struct Install : fuzz::DemoInstall {
    Install() { Operations = Relay->Operations(); }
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
