// The platform client's requests against a loopback platform: statuses kept, bodies read with the
// platform's lenient JSON, refused statuses raised with their number.

#include "LoopbackHttpServer.h"

#include "Administration/Platform/PlatformClient.h"

#include "vt/exception.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Vantrel::Platform::Client;
using vt::testing::LoopbackHttpServer;
using vt::testing::LoopbackRequest;
using vt::testing::LoopbackResponse;

void Serve(LoopbackHttpServer& server, const char* method, const char* path, int status, std::string body) {
    server.Map(method, path, [=](const LoopbackRequest&, LoopbackResponse& response) {
        response.Status = status;
        response.Body = body;
        response.ContentType = "application/json";
    });
}

} // namespace

TEST(PlatformClientTests, MeKeepsEveryStatus) {
    struct Case {
        int Status;
        std::string Body;
        bool Success;
        bool Refused;
        bool HasValue;
    };
    for (const auto& c : std::vector<Case>{{200, R"({"tenantId":"t","USERNAME":"ada"})", true, false, true},
                                           {200, "null", true, false, false},
                                           {299, "null", true, false, false},
                                           {300, "moved", false, false, false},
                                           {401, "Who?", false, true, false},
                                           {403, "No.", false, true, false},
                                           {404, "Nothing.", false, false, false}}) {
        LoopbackHttpServer server;
        Serve(server, "GET", "/me", c.Status, c.Body);
        server.Start();
        auto response =
            MakerClient(PlatformHttp::Create(server.BaseAddress())).GetMeWithStatusAsync().GetResult();
        EXPECT_EQ(response.Status, c.Status);
        EXPECT_EQ(response.IsSuccess(), c.Success) << c.Status;
        EXPECT_EQ(response.IsRefused(), c.Refused) << c.Status;
        EXPECT_EQ(response.Value.has_value(), c.HasValue) << c.Status;
        if (!c.Success) {
            EXPECT_EQ(response.Error, c.Body);
        }
        if (c.HasValue) {
            EXPECT_EQ(response.Value->UserName, "ada");
        }
    }
    LoopbackHttpServer empty;
    Serve(empty, "GET", "/me", 204, "");
    empty.Start();
    EXPECT_THROW(MakerClient(PlatformHttp::Create(empty.BaseAddress())).GetMeWithStatusAsync().GetResult(),
                 vt::JsonException);
}

TEST(PlatformClientTests, EnvironmentsAndEnforcement) {
    LoopbackHttpServer server;
    Serve(server, "GET", "/environments", 200, "null");
    std::string sent;
    std::string type;
    server.Map("PUT", "/security/config", [&](const LoopbackRequest& request, LoopbackResponse& response) {
        sent = request.Body;
        type = request.Header("Content-Type");
        response.Status = 204;
    });
    server.Start();
    SecurityAdminClient client(PlatformHttp::Create(server.BaseAddress()));
    EXPECT_TRUE(client.ListEnvironmentsAsync().GetResult().empty());
    client.SetEnforcementAsync(false).GetResult();
    EXPECT_EQ(sent, R"({"enforcement":false})");
    EXPECT_TRUE(type.starts_with("application/json")) << type;

    LoopbackHttpServer failing;
    Serve(failing, "GET", "/environments", 500, "Broken.");
    failing.Start();
    try {
        SecurityAdminClient(PlatformHttp::Create(failing.BaseAddress())).ListEnvironmentsAsync().GetResult();
        FAIL() << "no failure";
    } catch (const vt::HttpRequestException& e) {
        EXPECT_EQ(e.StatusCode(), 500);
        EXPECT_EQ(std::string(e.Message()),
                  "Response status code does not indicate success: 500 (Internal Server Error).");
    }
}
