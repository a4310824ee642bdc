// Serves the loopback stand-in install until interrupted, so the program can be tried by hand against
// a whole install on this machine: run it, then start carrowen with CARROWEN_SIGNIN_INSTANCE set as it
// prints, and connect to the address it prints.

#include "LoopbackInstall.h"

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>

#include <unistd.h>

namespace {

volatile std::sig_atomic_t g_stop = 0;

void Stop(int) {
    g_stop = 1;
}

} // namespace

int main(int argc, char** argv) {
    const int port = argc > 1 ? std::atoi(argv[1]) : 0;
    vt::testing::LoopbackInstall install(port);
    if (argc > 2) install.RelayVersion = argv[2];
    std::signal(SIGINT, Stop);
    std::signal(SIGTERM, Stop);
    std::cout << "Stand-in install '" << install.Name << "' at " << install.BaseAddress() << "\n"
              << "  CARROWEN_SIGNIN_INSTANCE=" << install.SignInInstance() << "\n"
              << "  address to connect to: " << install.Host() << "\n"
              << "  environments: dev, stg2; account: " << install.Username << "\n"
              << std::flush;
    while (!g_stop)
        ::pause();
    return 0;
}
