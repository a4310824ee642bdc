// The platform client's requests against a loopback platform: statuses kept, bodies read with the
// platform's lenient JSON, refused statuses raised with their number.

#include "LoopbackHttpServer.h"

#include "Administration/Platform/PlatformCatalogueRecords.h"
#include "Administration/Platform/PlatformClient.h"

#include "vt/exception.h"
#include "vt/http_content.h"
#include "vt/type_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Vantrel::Administration::Platform;
using vt::testing::LoopbackHttpServer;
using vt::testing::LoopbackRequest;
using vt::testing::LoopbackResponse;

// Maps one route to a fixed answer. The handler runs when a request arrives, after this function
// has returned, so it captures status and body by copy. The content type is JSON even for
// plain-text bodies such as "moved".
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
    // The statuses sit at the edges: 299 is still a success and 300 is not, while 401 and 403 are
    // refusals and 404 is a mere failure. A "null" body is a success without a value, and
    // "USERNAME" fills UserName because names match whatever their case.
    for (const auto& c : std::vector<Case>{{200, R"({"tenantId":"t","USERNAME":"ada"})", true, false, true},
                                           {200, "null", true, false, false},
                                           {299, "null", true, false, false},
                                           {300, "moved", false, false, false},
                                           {401, "Who?", false, true, false},
                                           {403, "No.", false, true, false},
                                           {404, "Nothing.", false, false, false}}) {
        // A new server for each case keeps the answer mapped for one status from meeting the
        // request of another.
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
            // The body of a failed answer is handed on as it came. It is not parsed, so text that
            // is no JSON does not throw.
            EXPECT_EQ(response.Error, c.Body);
        }
        if (c.HasValue) {
            EXPECT_EQ(response.Value->UserName, "ada");
        }
    }
    // A success is always parsed, even 204: an empty body is not JSON and throws, whereas the text
    // "null" above just gives no value.
    LoopbackHttpServer empty;
    Serve(empty, "GET", "/me", 204, "");
    empty.Start();
    EXPECT_THROW(MakerClient(PlatformHttp::Create(empty.BaseAddress())).GetMeWithStatusAsync().GetResult(),
                 vt::JsonException);
}

TEST(PlatformClientTests, EnvironmentsAndEnforcement) {
    LoopbackHttpServer server;
    // A "null" body stands for an empty list here, so callers can loop over the result without a
    // check.
    Serve(server, "GET", "/environments", 200, "null");
    std::string sent;
    std::string type;
    // The handler writes to the test's own variables, which are read after the call has finished
    // and the request has therefore been handled.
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
    // Only the start is compared, as a charset may follow the media type.
    EXPECT_TRUE(type.starts_with("application/json")) << type;

    LoopbackHttpServer failing;
    Serve(failing, "GET", "/environments", 500, "Broken.");
    failing.Start();
    // This call raises a failed status instead of returning it, as GetMeWithStatusAsync does. The
    // exception is caught by hand because its number and message are checked too; FAIL covers the
    // case where nothing is thrown. The body "Broken." does not appear in the message.
    try {
        SecurityAdminClient(PlatformHttp::Create(failing.BaseAddress())).ListEnvironmentsAsync().GetResult();
        FAIL() << "no failure";
    } catch (const vt::HttpRequestException& e) {
        EXPECT_EQ(e.StatusCode(), 500);
        EXPECT_EQ(std::string(e.Message()),
                  "Response status code does not indicate success: 500 (Internal Server Error).");
    }
}

TEST(PlatformClientTests, APrintedResponseNamesItsStatusAndATypedOneItsValue) {
    struct Case {
        std::string Printed;
        std::string Expected;
    };
    // A known status prints by its name, and 599, which has none, by its number. A missing error
    // or value prints as nothing after its equals sign, while IsSuccess and IsRefused follow from
    // the status alone.
    const Case cases[] = {
        {ToString(PlatformResponse<EmptyBody>(200, std::nullopt, EmptyBody{})),
         "PlatformResponse { Status = OK, Error = , IsSuccess = True, IsRefused = False, Value = EmptyBody { } }"},
        {ToString(PlatformResponse<EmptyBody>(404, "gone")),
         "PlatformResponse { Status = NotFound, Error = gone, IsSuccess = False, IsRefused = False, Value =  }"},
        // The plain response has no value to print.
        {ToString(PlatformResponse<>(200, std::nullopt)),
         "PlatformResponse { Status = OK, Error = , IsSuccess = True, IsRefused = False }"},
        {ToString(PlatformResponse<>(403, "No.")),
         "PlatformResponse { Status = Forbidden, Error = No., IsSuccess = False, IsRefused = True }"},
        {ToString(PlatformResponse<>(599, std::nullopt)),
         "PlatformResponse { Status = 599, Error = , IsSuccess = False, IsRefused = False }"},
        {ToString(PlatformResponse<>(500, std::nullopt)),
         "PlatformResponse { Status = InternalServerError, Error = , IsSuccess = False, IsRefused = False }"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.Printed, c.Expected);

    // A plain response never equals a typed one of the same status and error.
    const PlatformResponse<> plain(404, "gone");
    const PlatformResponse<EmptyBody> typed(404, "gone");
    // Binding a reference keeps the object a typed response, so equality has to look at the real
    // type behind it. A copy into the plain type would lose the value part and compare equal.
    const PlatformResponse<>& typedAsPlain = typed;
    EXPECT_EQ(plain, PlatformResponse<>(404, "gone"));
    EXPECT_FALSE(plain == typedAsPlain);
    EXPECT_EQ(typed, PlatformResponse<EmptyBody>(404, "gone"));
    // The value takes part in equality: same status and error, but one has a body and the other
    // has none.
    EXPECT_FALSE(typed == PlatformResponse<EmptyBody>(404, "gone", EmptyBody{}));
}

TEST(PlatformClientTests, TheNestedRecordsAreTheirClassesAndTheSetDeclaresOnlyItsListForms) {
    // These names do not follow the C++ namespace, which is Vantrel::Administration::Platform
    // here. The plus sign marks a nested class, so moving a record in C++ must leave its name as
    // it is.
    EXPECT_EQ(vt::TypeName<PlatformEnvironmentDirectory::Row>(), "Vantrel.Platform.Client.PlatformEnvironmentDirectory+Row");
    EXPECT_EQ(vt::TypeName<PlatformInstallAccess::Answer>(), "Vantrel.Platform.Client.PlatformInstallAccess+Answer");
    EXPECT_EQ(vt::TypeName<MakerClient::HealthView>(), "Vantrel.Platform.Client.MakerClient+HealthView");
    EXPECT_EQ(PlatformAnswers::Parse<vt::ReadOnlyList<PlatformEnvironmentDirectory::Row>>("[]")->size(), 0u);
    EXPECT_TRUE(PlatformAnswers::Parse<PlatformInstallAccess::Answer>(R"({"role":"admin"})").has_value());
    // A record the platform never answers as an array has no list form.
    EXPECT_THROW(PlatformAnswers::Parse<vt::ReadOnlyList<MeView>>("[]"), vt::NotSupportedException);
}

TEST(PlatformClientTests, ReadFromJsonReadsADeclaredTypeAndRefusesNoContent) {
    auto content = std::make_shared<vt::http::StringContent>(R"({"role":"reader"})", "application/json");
    auto answer = PlatformClientJsonExtensions::ReadFromJsonAsync<PlatformInstallAccess::Answer>(content).GetResult();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->Role, "reader");
    // The JSON text "null" is a valid body and gives an empty result; a null content pointer is a
    // caller's error and throws.
    auto null = std::make_shared<vt::http::StringContent>("null", "application/json");
    EXPECT_FALSE(PlatformClientJsonExtensions::ReadFromJsonAsync<MeView>(null).GetResult());
    EXPECT_THROW(PlatformClientJsonExtensions::ReadFromJsonAsync<MeView>(nullptr).GetResult(), vt::ArgumentNullException);
}

TEST(PlatformClientTests, OnlyTypesTheJsonSetDeclaresAreRead) {
    // The library's records and their lists read; a type the set does not declare fails by its name.
    EXPECT_TRUE(PlatformAnswers::Parse<EmptyBody>("{}").has_value());
    EXPECT_EQ(PlatformAnswers::Parse<vt::ReadOnlyList<EnvironmentSummary>>("[]")->size(), 0u);
    EXPECT_EQ(PlatformAnswers::Parse<vt::ReadOnlyList<std::string>>(R"(["a"])")->size(), 1u);
    try {
        // The text is a valid list of numbers, so the failure can come only from the type not
        // being declared.
        PlatformAnswers::Parse<vt::ReadOnlyList<int32_t>>("[1]");
        FAIL() << "an undeclared list was read";
    } catch (const vt::NotSupportedException& e) {
        // The message names the list and its element type in full, so a reader knows which
        // declaration to add.
        EXPECT_EQ(e.Message(), "System.Collections.Generic.List`1[System.Int32] is not declared in "
                               "PlatformClientJson; add a [JsonSerializable] for it (AB#3713).");
    }
    // The same holds for a bare value, not just for a list of them.
    EXPECT_THROW(PlatformAnswers::Parse<int32_t>("1"), vt::NotSupportedException);
}
