// Answers the client's first two questions to an install with arbitrary bytes: its discovery document
// ("install.json") and, once signed in, its environments list. Whatever the install answers, the
// connection is made with what the document holds or refused with the system's own exceptions and a
// sentence, and the list is read or refused; nothing crashes.
//
// Input: byte 0 picks the road and the HTTP status, the rest is the body.

#include "FuzzSupport.h"

#include "Desktop/InstallConnection.h"
#include "Desktop/InstallEnvironments.h"

#include "vt/exception.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static constexpr int Statuses[] = {200, 200, 203, 301, 401, 404, 500};
    if (size < 1) return 0;
    const int status = Statuses[(data[0] >> 1) % std::size(Statuses)];
    const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
    auto http = std::make_shared<vt::http::HttpClient>(std::make_shared<fuzz::AnsweringHandler>(
        status, std::vector<std::pair<std::string, std::string>>{{"Content-Type", "application/json"}},
        body));
    using Vantrel::Desktop::InstallConnection;
    try {
        if (data[0] & 1) {
            auto connection = std::make_shared<InstallConnection>();
            connection->Host = "install.example";
            connection->ApiUrl = "https://install.example/api/";
            (void)Vantrel::Desktop::InstallEnvironments::ListAsync(http, connection, "token").GetResult();
        } else {
            const auto connection =
                InstallConnection::DiscoverAsync(http, std::string("install.example")).GetResult();
            fuzz::Check(!connection.DataUrl.empty(), "a connection without its data address");
        }
    } catch (const vt::Exception& refused) {
        fuzz::Check(!refused.Message().empty(), "a refusal without a sentence");
    }
    return 0;
}
