// Sends arbitrary bytes to the listener that takes the sign-in's redirect back from the browser, as
// any program on the machine may once it guesses the port: whatever arrives, the listener answers or
// hangs up, the sign-in keeps waiting for its own answer (a request without its state never ends it),
// and cancelling it ends it signed out. Nothing crashes.
//
// Input: the bytes sent to the listener's port.

#include "Desktop/Identity/MsalSignInSession.h"

#include "FuzzSupport.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

namespace Identity = Vantrel::Identity;

// The port of the redirect address in the authorize address the browser is given.
int RedirectPort(const std::string& address) {
    auto at = address.find("redirect_uri=");
    if (at == std::string::npos) return 0;
    at = address.find("127.0.0.1", at);
    if (at == std::string::npos) return 0;
    at += 9;
    if (address.compare(at, 3, "%3A") == 0)
        at += 3;
    else if (address.compare(at, 1, ":") == 0)
        at += 1;
    else
        return 0;
    return std::atoi(address.c_str() + at);
}

void Send(int port, std::string_view bytes) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        ::shutdown(fd, SHUT_WR);
        char buffer[4096];
        pollfd one{.fd = fd, .events = POLLIN, .revents = 0};
        while (::poll(&one, 1, 2000) > 0 && ::recv(fd, buffer, sizeof buffer, 0) > 0) {
        }
    }
    ::close(fd);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::Folder folder;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Identity::SignInOptions options{.ClientId = "client-1",
                                    .Authority = "https://login.example/tenant-1",
                                    .Scopes = std::vector<std::string>{"api://install/Data.ReadWrite"},
                                    .RedirectUri = "http://127.0.0.1",
                                    .CacheDirectory = (folder.Path() / "cache").string()};
    std::shared_ptr<Identity::MsalSignInSession> session;
    std::thread browser;
    int port = 0;
    session = std::make_shared<Identity::MsalSignInSession>(
        options, Identity::SignInPlatform{.OpenBrowser = [&](const std::string& address) {
            port = RedirectPort(address);
            browser = std::thread([&session, &bytes, port] {
                Send(port, bytes);
                session->CancelSignIn();
            });
        }});
    session->SignInAsync().GetResult();
    if (browser.joinable()) browser.join();
    fuzz::Check(port > 0, "the browser was given no redirect address on this machine");
    fuzz::Check(session->State() == Identity::SignInState::SignedOut,
                "a sign-in ended by another program's bytes");
    return 0;
}
