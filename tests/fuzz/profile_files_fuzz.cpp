// Puts arbitrary bytes into each file of a profile and reads it the way the program does at start:
// "host-settings.json", "signin.json", "install.json" and "installs.json". A file that cannot be used
// reads as nothing, or is refused with InvalidDataException naming it; nothing else may escape.

#include "FuzzSupport.h"

#include "Desktop/InstallConnectionStore.h"
#include "Desktop/ProfileHostSettings.h"
#include "Desktop/InstallSignIn.h"

#include "vt/configuration.h"
#include "vt/exception.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace Desktop = Vantrel::Desktop;

void Put(const std::filesystem::path& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

template <class F> void RefusedOnlyAsDamaged(F&& read) {
    try {
        read();
    } catch (const vt::InvalidDataException& refused) {
        if (refused.Message().empty()) std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One profile folder for the whole run.
    static const fuzz::Folder profile;
    const std::filesystem::path& folder = profile.Path();
    Desktop::ZiverurAppOptions options{.DataDir = folder.string(), .Isolated = true};

    Put(folder / Desktop::ProfileHostSettings::FileName, data, size);
    auto settings = Desktop::ProfileHostSettings::For(options);
    for (const char* key : {"host.environment", "administration.platformUrl", ""})
        (void)settings->Get(key);

    Put(folder / Desktop::SignInProfile::FileName, data, size);
    RefusedOnlyAsDamaged([&] {
        if (auto configuration = Desktop::SignInProfile::Read(folder.string())) {
            for (const char* key : {"ClientId", "TenantId", "Scopes:0", "Authority"})
                (void)(*configuration)[key];
        }
    });

    Put(folder / Desktop::InstallConnectionStore::FileName, data, size);
    RefusedOnlyAsDamaged([&] { (void)Desktop::InstallConnectionStore::Read(options); });
    Put(folder / Desktop::InstallConnectionStore::KnownFileName, data, size);
    (void)Desktop::InstallConnectionStore::Known(options);
    return 0;
}
