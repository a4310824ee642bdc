// carrowen-install: the local install, for running the program against one machine. It serves on
// 127.0.0.1 until interrupted and keeps its store and token key in the data folder.
//
//   carrowen-install --data <folder> [--port <n>] [--approve-sign-in | --approve-sign-in-as <user>]
//   [--no-demo] [--book-volume]
//
// --approve-sign-in signs every sign-in in at once as the first demo account; --approve-sign-in-as
// names the account by its user name (the second demo account, billing@harbourline.example, may use
// the desktop but not the administration app).

#include "Install/InstallServer.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include <malloc.h>
#include <pthread.h>
#include <unistd.h>

namespace {

// Under many clients each worker thread would get an allocation arena of its own, and a freed answer of
// many megabytes would stay in it (the allocator raises its own threshold for handing large blocks back
// to the system after each one it frees). A fixed threshold gives every large block back as it is
// freed, and a few arenas keep what small blocks stay cached bounded however many workers there are.
void BoundMemory() {
    ::mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    ::mallopt(M_TRIM_THRESHOLD, 1024 * 1024);
    ::mallopt(M_ARENA_MAX, 4);
}

int Refuse(const std::string& sentence) {
    std::cerr << "[carrowen-install] " << sentence << "\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    BoundMemory();
    Vantrel::Install::InstallOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (arg == "--data") {
            const char* folder = value();
            if (!folder) return Refuse("--data needs a folder.");
            options.DataFolder = folder;
        } else if (arg == "--port") {
            const char* port = value();
            char* end = nullptr;
            const long number = port ? std::strtol(port, &end, 10) : -1;
            if (!port || *end != '\0' || number < 0 || number > 65535) return Refuse("--port needs a number from 0 to 65535.");
            options.Port = static_cast<int>(number);
        } else if (arg == "--approve-sign-in") {
            options.ApproveAtOnce = true;
        } else if (arg == "--approve-sign-in-as") {
            const char* user = value();
            auto found = user ? std::find_if(options.Accounts.begin(), options.Accounts.end(),
                                             [&](const auto& account) { return account.Username == user; })
                              : options.Accounts.end();
            if (found == options.Accounts.end()) {
                std::string names;
                for (const auto& account : options.Accounts)
                    names += (names.empty() ? "" : ", ") + account.Username;
                return Refuse("--approve-sign-in-as needs one of the install's users: " + names + ".");
            }
            options.ApproveAtOnce = true;
            options.ApproveAs = static_cast<int>(found - options.Accounts.begin());
        } else if (arg == "--no-demo") {
            options.DemoData = false;
        } else if (arg == "--book-volume") {
            options.BookVolume = true;
        } else {
            return Refuse("Unknown argument '" + std::string(arg) +
                          "'. Use --data <folder> [--port <n>] [--approve-sign-in | --approve-sign-in-as "
                          "<user>] [--no-demo] [--book-volume].");
        }
    }
    if (options.DataFolder.empty()) return Refuse("--data <folder> is needed: the install keeps its store and key there.");
    // A file-size limit reached mid-save fails that save (it is refused with a sentence and nothing of
    // it is kept) instead of ending the install.
    std::signal(SIGXFSZ, SIG_IGN);
    // The stop signals are blocked before any server thread starts (threads inherit the mask) and taken
    // with sigwait: a flag checked before pause() would lose a signal that came between the two, and the
    // install would go on serving after it was told to stop.
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);
    try {
        Vantrel::Install::InstallServer server(options);
        std::cout << "listening " << server.BaseAddress() << "\n"
                  << "  install '" << options.Name << "', data in " << options.DataFolder.string() << "\n"
                  << "  address to connect to: 127.0.0.1:" << server.Port() << "\n"
                  << "  start carrowen with CARROWEN_SIGNIN_INSTANCE=" << server.BaseAddress() << "\n"
                  << std::flush;
        int taken = 0;
        while (sigwait(&stops, &taken) != 0) {
        }
    } catch (const std::exception& error) {
        return Refuse(error.what());
    }
    return 0;
}
