// Puts arbitrary bytes into the sign-in's token cache file and starts a session over it, as a start
// after a crash, a full disk or another program's write would find it: the cache is read, its accounts
// listed and, when one of them is there, renewed against an identity service that refuses. Whatever
// the file holds, the session ends signed in or out; a file it cannot use is kept aside or refused
// with a sentence, and nothing else escapes.
//
// Input: the cache file's bytes.

#include "SignInFuzz.h"

#include "Desktop/Identity/MsalSignInSession.h"
#include "Desktop/Identity/SignInException.h"

#include "vt/exception.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

#include <sys/stat.h>

namespace {

namespace Identity = Vantrel::Identity;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::Folder folder;
    const auto cache = folder.Path() / "cache";
    std::filesystem::remove_all(cache);
    std::filesystem::create_directories(cache);
    {
        std::ofstream out(cache / "cache.json", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    ::chmod((cache / "cache.json").c_str(), 0600);
    auto session = fuzz::SignInSession(
        cache / "cache.json", 400,
        R"({"error":"invalid_grant","error_description":"The refresh token has expired."})");
    try {
        session->InitializeAsync().GetResult();
        (void)session->Accounts();
        (void)session->TryCachedTokenAsync({"api://install/Data.ReadWrite"}, {}).GetResult();
    } catch (const Identity::SignInException& refused) {
        fuzz::Check(!refused.Message().empty(), "a sign-in refusal without a sentence");
    } catch (const vt::IOException& refused) {
        fuzz::Check(!refused.Message().empty(), "a cache failure without a sentence");
    }
    return 0;
}
