// Puts arbitrary text where the install reads a caller's bearer token: the key checks the token's
// form and signature and gives its claims only when both hold and it has not expired. Whatever the
// text, the check answers (claims, or a reason in words) and nothing crashes; a forged token never
// passes.
//
// Input: the token's text. A second check signs the input's bytes as claims and reads them back.

#include "FuzzSupport.h"

#include "Install/TokenKeys.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace {

struct Key {
    Key() { Keys = std::make_unique<Vantrel::Install::TokenKeys>(Folder); }
    ~Key() { Keys.reset(); }
    fuzz::Folder Here;
    const std::filesystem::path& Folder = Here.Path();
    std::unique_ptr<Vantrel::Install::TokenKeys> Keys;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Key key;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string why;
    const auto claims = key.Keys->Verify(text, 1'800'000'000, &why);
    fuzz::Check(claims || !why.empty(), "a refused token without a reason");
    // Only a token signed with the key passes: the input can be one only by chance of a 256-bit MAC.
    fuzz::Check(!claims || text.find('.') != std::string_view::npos, "a token without parts passed");

    // Signed, the same bytes read back as they were, unless they are no claims object.
    try {
        const auto signed_ = key.Keys->Sign(std::string(text));
        std::string again;
        const auto back = key.Keys->Verify(signed_, 0, &again);
        fuzz::Check(!back || *back == text, "a signed token read back changed");
    } catch (const std::exception& refused) {
        fuzz::Check(refused.what() && *refused.what(), "a refusal without words");
    }
    return 0;
}
