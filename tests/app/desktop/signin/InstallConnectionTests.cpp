/*
 * Checks how an install's address becomes a connection, how that connection is kept in a profile's
 * files, and what sign-in settings and access rules follow from it. FakeInstall serves its answers
 * from plain string members read at request time, so a test changes a field and repeats the call
 * against the same server. Sample builds a connection without any network for the tests that only
 * need one to store or pass on. The store tests work on real files, pipes and links in a temporary
 * folder. Asynchronous calls are finished with GetResult before the next assertion, so each test
 * runs step by step.
 */
#include "TestSupport/FakeIdentityServer.h"

#include "Desktop/CompanyDirectory.h"
#include "Desktop/InstallConnectionStore.h"
#include "Desktop/InstallEnvironments.h"
#include "Desktop/InstallStart.h"
#include "Desktop/InstallSignIn.h"
#include "Desktop/Identity/SignInOptions.h"

#include "LoopbackHttpServer.h"
#include "TempDirectory.h"

#include "vt/io.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace Vantrel::Desktop;
using vt::testing::LoopbackHttpServer;
using vt::testing::LoopbackRequest;
using vt::testing::LoopbackResponse;

// A stand-in install and registry over HTTPS, trusted through the client's extra certificate authority.
struct FakeInstall {
    // Members are built in declaration order: the certificates are written into this folder, and
    // the server is built from them. Moving the folder below either would use it before it exists.
    // Destruction runs the other way, so the folder goes last.
    vt::testing::TempDirectory certificates;
    vt::testing::TestCertificates certs = vt::testing::TestCertificates::Create(certificates.Path());
    // Passing a certificate makes this server speak HTTPS, so a client without the test authority
    // cannot complete a handshake with it.
    LoopbackHttpServer server{certs.Server};
    // Has no apiUrl, which is how discovery is shown to leave that field empty instead of failing.
    // The handler copies the string on each request, so a test may assign a new document between
    // calls.
    std::string Document = R"({"Name":"Contoso","tenantId":"t-1","signInClientId":"c-1",)"
                           R"("scopes":["api://install/Data"],"dataUrl":"https://data.contoso.com/relay/"})";
    // Five entries that come down to two names, prod and test. Padding, letter case and repeats
    // make no new name.
    std::string Environments =
        R"([{"name":"prod"},{"name":" prod "},{"name":"PROD"},"test",{"name":"test"}])";
    // One complete entry, one without a name and one without a host. The list is expected to show
    // the second under its host and to drop the third, since a company without a host cannot be
    // connected to.
    std::string Companies =
        R"([{"name":"beta","host":"b.example.com"},{"host":"a.example.com"},{"name":"x"}])";
    // Sent with the company list, so a test can turn the same route into a refusal or a server
    // error.
    int CompaniesStatus = 200;
    // Overwritten by both API routes, so it shows the latest of those requests. Fetching the
    // install document does not touch it.
    std::string LastAuthorization;

    // The handlers capture this object's address, so a FakeInstall has to stay where it was built:
    // a copy or a move would leave them reading the old one.
    FakeInstall() {
        server.Map("GET", "/install.json", [this](const LoopbackRequest&, LoopbackResponse& r) {
            r.Body = Document;
            r.ContentType = "application/json";
        });
        server.Map("GET", "/api/environments", [this](const LoopbackRequest& q, LoopbackResponse& r) {
            LastAuthorization = q.Header("Authorization");
            r.Body = Environments;
        });
        server.Map("GET", "/api/installs", [this](const LoopbackRequest& q, LoopbackResponse& r) {
            LastAuthorization = q.Header("Authorization");
            r.Status = CompaniesStatus;
            r.Body = Companies;
        });
        // Comes after the routes, so no request can arrive while one of them is still missing.
        server.Start();
    }

    // Host and port without a scheme, which is the form discovery takes and repeats in its
    // messages. A test that needs a full address puts the scheme in front.
    std::string Host() const { return "127.0.0.1:" + std::to_string(server.Port()); }
    // Builds a new client on each call and adds the test authority to its handler. Without that
    // the server's certificate would be rejected before any route ran.
    std::shared_ptr<vt::http::HttpClient> Client() const {
        auto handler = std::make_shared<vt::http::CurlHandler>();
        handler->SetExtraTrustedCaFile(certs.Authority.CertificateFile.string());
        return std::make_shared<vt::http::HttpClient>(handler);
    }
};

// The result is a lower-case host without spaces, scheme, path or query. A port stays only when it
// says something: 443 is dropped from an https address, while 8443 and the 8080 of an http address
// are kept.
TEST(InstallConnection, NormalizesAddresses) {
    struct Case {
        const char* address;
        const char* host;
    } cases[] = {
        {"  Install.Contoso.COM ", "install.contoso.com"},
        {"https://install.contoso.com:443/some/path?x=1", "install.contoso.com"},
        {"https://install.contoso.com:8443/", "install.contoso.com:8443"},
        {"http://install.contoso.com", "install.contoso.com"},
        {"http://install.contoso.com:8080", "install.contoso.com:8080"},
        {"10.0.0.5:9000", "10.0.0.5:9000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InstallConnection::NormalizeHost(c.address), c.host) << c.address;

    // A single label without a dot or port is refused, and the message quotes what was typed so
    // the user can see the mistake.
    try {
        (void)InstallConnection::NormalizeHost("intranet");
        FAIL();
    } catch (const vt::ArgumentException& e) {
        // Searching backwards from position 0 can only match at the very start, so a result of 0
        // means the message begins with this text. The example address that follows it is left out
        // of the comparison.
        EXPECT_EQ(e.Message().rfind("'intranet' is not an address. Enter it like ", 0), 0u);
    }
    // No address at all gets a sentence of its own, since there is nothing to quote.
    try {
        (void)InstallConnection::NormalizeHost(std::nullopt);
        FAIL();
    } catch (const vt::ArgumentException& e) {
        EXPECT_EQ(e.Message().rfind("Enter your install's address, for example ", 0), 0u);
    }
}

TEST(InstallConnection, DiscoversAnInstallOverHttps) {
    FakeInstall install;
    auto connection = InstallConnection::DiscoverAsync(install.Client(), install.Host()).GetResult();
    // The host is the address that was asked, port included. The document carries no host, so this
    // cannot come from there.
    EXPECT_EQ(connection.Host, install.Host());
    EXPECT_EQ(connection.Name, "Contoso");
    EXPECT_EQ(connection.TenantId, "t-1");
    ASSERT_EQ(connection.Scopes.size(), 1u);
    EXPECT_EQ(connection.DataUrl, "https://data.contoso.com/relay/");
    // A missing apiUrl stays an empty optional, which other code can tell from an address that was
    // given.
    EXPECT_FALSE(connection.ApiUrl);
}

// Each document has one thing wrong, and the message has to begin with the host that sent it. None
// of them has a Name either. The accepted document at the end lacks one too, so a missing name is
// no reason for refusal.
TEST(InstallConnection, RefusesDocumentsItCannotUse) {
    struct Case {
        std::string document;
        std::string expected; // after the host
    } cases[] = {
        {R"({"tenantId":"t","signInClientId":"c","scopes":[],"dataUrl":"https://d.example.com/"})",
         " names no sign-in scope."},
        {R"({"signInClientId":"c","scopes":["s"],"dataUrl":"https://d.example.com/"})",
         " is a Carrowen install but does not name its tenant yet. Ask whoever runs it."},
        {R"({"tenantId":"t","signInClientId":"c","scopes":["s"],"dataUrl":"http://data.contoso.com/"})",
         " names a data address (\"dataUrl\") that cannot be used: "},
        {R"({"tenantId":"t","signInClientId":"c","scopes":["s"],"dataUrl":"https://d.example.com/",)"
         R"("apiUrl":"http://api.contoso.com/"})",
         " names a platform address (\"apiUrl\") that cannot be used: "},
        {R"(["not","a","document"])", " answered, but not with a Carrowen install's details."},
    };
    FakeInstall install;
    // One server is enough for all the cases, because the route reads Document afresh on each
    // request.
    for (const auto& c : cases) {
        install.Document = c.document;
        try {
            (void)InstallConnection::DiscoverAsync(install.Client(), install.Host()).GetResult();
            // FAIL would return from the test and skip the remaining cases. This records the
            // failure and lets the loop go on.
            ADD_FAILURE() << c.document;
        } catch (const vt::InvalidDataException& e) {
            EXPECT_EQ(e.Message().rfind(install.Host() + c.expected, 0), 0u) << e.Message();
        }
    }
    // A loopback http data address is fine (a stand-in install on this machine).
    install.Document =
        R"({"tenantId":"t","signInClientId":"c","scopes":["s"],"dataUrl":"http://127.0.0.1:5000/relay/"})";
    EXPECT_NO_THROW((void)InstallConnection::DiscoverAsync(install.Client(), install.Host()).GetResult());
}

TEST(InstallConnection, AHostThatDoesNotAnswerIsUnreachable) {
    // Nothing listens on this port, so the connection fails before certificates matter and a
    // client without the test authority will do.
    auto host = "127.0.0.1:" + std::to_string(LoopbackHttpServer::ClosedPort());
    try {
        (void)InstallConnection::DiscoverAsync(std::make_shared<vt::http::HttpClient>(), host).GetResult();
        FAIL();
    } catch (const InstallUnreachableException& e) {
        // Compared whole: the port in the message shows that the user is told exactly the address
        // that was tried.
        EXPECT_EQ(e.Message(), "Can't reach " + host + ". Check the address, or try again in a moment.");
    }
}

// Only the host and the name vary, because the store tells installs apart by host and sorts them
// by name. ApiUrl is left unset, which the store test expects to find written as null. Designated
// initializers must follow the order in which the struct declares its fields.
InstallConnection Sample(std::string host, std::string name) {
    return InstallConnection{.Host = std::move(host),
                             .Name = std::move(name),
                             .TenantId = "t",
                             .SignInClientId = "c",
                             .Scopes = std::vector<std::string>{"s"},
                             .DataUrl = "https://d.example.com/"};
}

// Three writes for two hosts leave two entries: the second write for b.example.com replaces the
// name "beta" with "Beta Two" instead of adding a line. The list is ordered by name, not by time
// of writing, while the current install is simply the last one written.
TEST(InstallConnectionStore, KeepsTheCurrentInstallAndTheSortedList) {
    vt::testing::TempDirectory profile;
    ZiverurAppOptions options{.DataDir = profile.Path().string(), .Isolated = true};
    // A profile without a file reads as no connection. That is the normal first start and not an
    // error.
    EXPECT_FALSE(InstallConnectionStore::Read(options));
    InstallConnectionStore::Write(options, Sample("b.example.com", "beta"));
    InstallConnectionStore::Write(options, Sample("a.example.com", "Alpha"));
    InstallConnectionStore::Write(options, Sample("b.example.com", "Beta Two"));
    auto known = InstallConnectionStore::Known(options);
    ASSERT_EQ(known.size(), 2u);
    EXPECT_EQ(known[0].Name, "Alpha");
    EXPECT_EQ(known[1].Name, "Beta Two");
    EXPECT_EQ(InstallConnectionStore::Read(options)->Host, "b.example.com");
    // Looks at the raw text, since reading the connection back could not tell an explicit null
    // from a missing key.
    auto text = vt::File::ReadAllText(InstallConnectionStore::PathFor(options));
    EXPECT_NE(text.find("\"apiUrl\": null"), std::string::npos);

    // Forgetting clears the current install only, so the user can still pick it from the list of
    // known ones.
    InstallConnectionStore::Forget(options);
    EXPECT_FALSE(InstallConnectionStore::Read(options));
    EXPECT_EQ(InstallConnectionStore::Known(options).size(), 2u);
}

TEST(InstallConnectionStore, AnInstallLeftWithoutAListOfItsOwnStaysKnown) {
    // A profile written with only its current connection (the local install's demo profile is one).
    vt::testing::TempDirectory profile;
    ZiverurAppOptions options{.DataDir = profile.Path().string(), .Isolated = true};
    InstallConnectionStore::Write(options, Sample("a.example.com", "Alpha"));
    // Write also made the list file. Removing it leaves the profile with its current connection
    // alone.
    vt::File::Delete(InstallConnectionStore::KnownPathFor(options));
    // The connection is about to lose its only record, so it can be listed afterwards only if
    // Forget puts it in the list first.
    InstallConnectionStore::Forget(options);
    EXPECT_FALSE(InstallConnectionStore::Read(options));
    const auto known = InstallConnectionStore::Known(options);
    ASSERT_EQ(known.size(), 1u);
    EXPECT_EQ(known[0].Host, "a.example.com");
}

// The two files are treated differently when damaged. A broken connection file is reported,
// because going on would hide from the user that the install is gone. A broken list merely reads
// as empty. The next write moves both aside and starts new ones.
TEST(InstallConnectionStore, ADamagedFileIsReportedAndKeptAside) {
    vt::testing::TempDirectory profile;
    ZiverurAppOptions options{.DataDir = profile.Path().string(), .Isolated = true};
    auto path = InstallConnectionStore::PathFor(options);
    vt::File::WriteAllText(path, "{ \"host\": ");
    vt::File::WriteAllText(InstallConnectionStore::KnownPathFor(options), "[ broken");
    try {
        (void)InstallConnectionStore::Read(options);
        FAIL();
    } catch (const vt::InvalidDataException& e) {
        EXPECT_EQ(e.Message().rfind(vt::Path::GetFullPath(path) + " is not a Carrowen connection: ", 0), 0u);
    }
    EXPECT_TRUE(InstallConnectionStore::Known(options).empty());

    // The word null is valid JSON but holds no connection. It must be reported like other damage
    // and not pass for a profile that was never connected.
    vt::File::WriteAllText(path, "null");
    EXPECT_THROW((void)InstallConnectionStore::Read(options), vt::InvalidDataException);
    // Puts the first damaged text back, so the file that is set aside below has known contents.
    vt::File::WriteAllText(path, "{ \"host\": ");

    InstallConnectionStore::Write(options, Sample("a.example.com", "Alpha"));
    EXPECT_EQ(InstallConnectionStore::Read(options)->Host, "a.example.com");
    // Files may be listed in any order, so each is compared with both damaged texts and the count
    // shows that there is one for each.
    int aside = 0;
    for (const auto& file : vt::Directory::EnumerateFiles(profile.Path().string(), "*.damaged-*")) {
        ++aside;
        auto content = vt::File::ReadAllText(file);
        EXPECT_TRUE(content == "{ \"host\": " || content == "[ broken") << content;
    }
    EXPECT_EQ(aside, 2);
}

TEST(InstallConnectionStore, HostileFilesAreRefusedAndWritesFollowNoLink) {
    vt::testing::TempDirectory profile;
    // The data folder is a subfolder, so that elsewhere.json lies outside it and stands for a file
    // the store has no business with.
    ZiverurAppOptions options{.DataDir = (profile / "p").string(), .AllowRemote = true, .Isolated = true};
    // Made by hand, because the pipe and the links are put in place before the store has written
    // anything.
    vt::Directory::CreateDirectory(options.DataDir);
    const auto path = InstallConnectionStore::PathFor(options);
    const std::string elsewhere = (profile / "elsewhere.json").string();
    // The word is what reveals a write through a link: it must still be there at the end.
    vt::File::WriteAllText(elsewhere, "keep");

    // A pipe in the file's place is refused at once (nothing blocks), and so is a link.
    ::mkfifo(path.c_str(), 0600);
    // Opening a pipe for reading normally blocks until somebody opens it for writing. If the store
    // opened it like a plain file, this test would hang rather than fail.
    try {
        (void)InstallConnectionStore::Read(options);
        ADD_FAILURE() << "read a pipe";
    } catch (const vt::InvalidDataException& e) {
        EXPECT_NE(e.Message().find("pipe"), std::string::npos) << e.Message();
    }
    // The start gate meets the same unreadable file and must answer with 1 instead of letting the
    // exception out.
    EXPECT_EQ(InstallStart::Gate(options, false, [] { return false; }), 1);
    // The pipe has to go first, since a link cannot be made under a name that is taken.
    std::filesystem::remove(path);
    ::symlink(elsewhere.c_str(), path.c_str());
    EXPECT_THROW((void)InstallConnectionStore::Read(options), vt::InvalidDataException);

    // A write keeps the unreadable one aside, never writes through a link, and leaves no temporary.
    ::symlink(elsewhere.c_str(), (InstallConnectionStore::KnownPathFor(options) + ".tmp").c_str());
    // Both the connection's path and the list's fixed ".tmp" name now link to elsewhere.json.
    // Opening either for writing in the ordinary way would replace its contents.
    InstallConnectionStore::Write(options, Sample("a.example.com", "Alpha"));
    EXPECT_EQ(InstallConnectionStore::Read(options)->Host, "a.example.com");
    EXPECT_EQ(vt::File::ReadAllText(elsewhere), "keep");
    // The search includes the dash, so the link planted above, whose name ends in ".tmp", is not
    // counted as a leftover.
    for (const auto& file : vt::Directory::EnumerateFiles(options.DataDir))
        EXPECT_EQ(file.find(".tmp-"), std::string::npos) << file;
}

TEST(CompanyDirectory, ListsCompaniesByName) {
    FakeInstall registry;
    auto address = "https://" + registry.Host() + "/api/installs";
    auto companies = CompanyDirectory::ListAsync(registry.Client(), "finder-token", address).GetResult();
    // Three entries were served and two come back, sorted by name, although beta was sent first.
    ASSERT_EQ(companies.size(), 2u);
    EXPECT_EQ(companies[0], (Company{"a.example.com", "a.example.com"}));
    EXPECT_EQ(companies[1], (Company{"beta", "b.example.com"}));
    EXPECT_EQ(registry.LastAuthorization, "Bearer finder-token");

    // A refused token gets its own sentence, because the user can act on it. A server error below
    // is the same kind of exception, with its text left open.
    registry.CompaniesStatus = 403;
    try {
        (void)CompanyDirectory::ListAsync(registry.Client(), "t", address).GetResult();
        FAIL();
    } catch (const DirectoryUnavailableException& e) {
        EXPECT_EQ(e.Message(), "Carrowen didn't accept your sign-in for listing companies.");
    }
    registry.CompaniesStatus = 500;
    EXPECT_THROW((void)CompanyDirectory::ListAsync(registry.Client(), "t", address).GetResult(),
                 DirectoryUnavailableException);
}

TEST(InstallEnvironments, ReadsValidNamesOnce) {
    FakeInstall install;
    auto connection = std::make_shared<InstallConnection>(Sample(install.Host(), "Contoso"));
    // The doubled slash at the end has to be trimmed before the path is added, because the fake
    // server knows the route only with single slashes.
    connection->ApiUrl = "https://" + install.Host() + "/api//";
    auto names = InstallEnvironments::ListAsync(install.Client(), connection, "user-token").GetResult();
    ASSERT_TRUE(names);
    EXPECT_EQ(*names, (std::vector<std::string>{"prod", "test"}));
    EXPECT_EQ(install.LastAuthorization, "Bearer user-token");

    // An object where a list belongs gives no result at all, which a caller can tell from a list
    // without names.
    install.Environments = R"({"name":"prod"})";
    EXPECT_FALSE(InstallEnvironments::ListAsync(install.Client(), connection, "t").GetResult());
    connection->ApiUrl.reset();
    // An empty result alone would not show that nothing was asked. The unchanged count does:
    // without a platform address no request goes out.
    int before = install.server.RequestCount();
    EXPECT_FALSE(InstallEnvironments::ListAsync(install.Client(), connection, "t").GetResult());
    EXPECT_EQ(install.server.RequestCount(), before);
}

TEST(InstallRoles, ReadsRolesAndRefuses) {
    using signin_tests::Jwt;
    // A null among the roles is passed over, while a number further down is an error.
    EXPECT_EQ(InstallRoles::FromAccessToken(Jwt(R"({"roles":["Admin",null]})")),
              std::set<std::string>{"Admin"});
    auto twoParts = Jwt(R"({"roles":["User"]})");
    // Cuts the signature off at the last dot. Header and payload are enough for reading the roles.
    twoParts = twoParts.substr(0, twoParts.rfind('.'));
    EXPECT_EQ(InstallRoles::FromAccessToken(twoParts), std::set<std::string>{"User"});
    // Text without dots is not in this token format and simply has no roles. Text with dots but an
    // undecodable middle part throws, and so does a role of the wrong type.
    EXPECT_TRUE(InstallRoles::FromAccessToken("no-dots").empty());
    EXPECT_THROW(InstallRoles::FromAccessToken("a.!!!.c"), vt::FormatException);
    EXPECT_THROW(InstallRoles::FromAccessToken(Jwt(R"({"roles":[1]})")), vt::FormatException);

    // An empty result means access is granted. The second argument asks about the admin app, for
    // which the role User is not enough. Role names are matched by letter case, so "user" is
    // refused.
    EXPECT_FALSE(InstallRoles::Refusal({"Admin"}, false));
    EXPECT_TRUE(InstallRoles::Refusal({"user"}, false));
    EXPECT_EQ(InstallRoles::Refusal({"User"}, true),
              "Your account isn't in CarrowenAdmin, so it can't use the admin app. Ask your IT admin.");
}

TEST(SignInProfile, ReadsTheProfilesSignInFile) {
    vt::testing::TempDirectory profile;
    // No file means that the profile has no sign-in settings of its own, which is not a failure.
    EXPECT_FALSE(SignInProfile::Read(profile.Path().string()));
    auto path = (profile / "signin.json").string();
    // One file that tries the lenient rules together: keys in any letter case, padded values,
    // extra slashes after the instance, a list of blank scopes, and a blank client name.
    vt::File::WriteAllText(path,
                           R"({"clientid":" c-1 ","TenantId":"t-1","Instance":"https://login.example.com//",)"
                           R"("Scopes":[" ",""],"Scope":"a  b","ClientName":"   ","Nested":{"X":[1]}})");
    auto configuration = SignInProfile::Read(profile.Path().string());
    ASSERT_TRUE(configuration);
    // Nested values are reached by a path joined with colons, array positions included, in any
    // letter case. The number 1 comes back as text.
    EXPECT_EQ((*configuration)["nested:x:0"], std::optional<std::string>("1"));
    auto options = Vantrel::Identity::SignInOptions::FromConfiguration(configuration);
    EXPECT_EQ(options.ClientId, "c-1");
    // Put together from the instance, without its trailing slashes, and the tenant.
    EXPECT_EQ(options.Authority, "https://login.example.com/t-1");
    // The Scopes list holds only blanks, so the single Scope text is used instead. It is split at
    // spaces, and the double space yields no empty scope.
    EXPECT_EQ(options.Scopes.Vector(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(options.ClientName, "Vantrel");

    // An array is valid JSON but has no keys to read, so the file is refused with a message naming
    // its path.
    vt::File::WriteAllText(path, "[1]");
    try {
        (void)SignInProfile::Read(profile.Path().string());
        FAIL();
    } catch (const vt::InvalidDataException& e) {
        EXPECT_EQ(e.Message(), path + " must hold a JSON object with ClientId, TenantId and Scopes.");
    }

    // Reading from a named section shows that the message gives the full key, section included,
    // which is what the user has to look for.
    auto noScopes = vt::ConfigurationBuilder()
                        .AddInMemoryCollection({{"signin:ClientId", "c"}, {"signin:TenantId", "t"}})
                        .Build();
    try {
        (void)Vantrel::Identity::SignInOptions::FromConfiguration(noScopes->GetSection("signin"));
        FAIL();
    } catch (const vt::InvalidOperationException& e) {
        EXPECT_EQ(e.Message(), "Sign-in is not configured: 'signin:Scopes' or Scope is required. The Entra "
                               "registration comes from the host's configuration, never from a default.");
    }
}

TEST(InstallSignIn, SharesOneSessionAndKeepsIsolatedCachesApart) {
    // Without isolation the keychain entry carries no suffix, so ordinary starts share one. An
    // isolated profile adds the last part of its folder, here alpha, which keeps its tokens apart.
    ZiverurAppOptions shared{.DataDir = "/tmp/x"};
    ZiverurAppOptions isolated{.DataDir = "/data/profiles/alpha", .Isolated = true};
    auto install = Sample("a.example.com", "Alpha");
    auto a = InstallSignIn::Options(install, isolated);
    EXPECT_EQ(a.CacheDirectory, "/data/profiles/alpha");
    EXPECT_EQ(a.CacheFileName, "carrowen_token_cache.bin");
    EXPECT_EQ(a.KeychainService, "com.carrowen.tokencache.alpha");
    EXPECT_EQ(a.Authority, "https://login.microsoftonline.com/t");
    EXPECT_EQ(InstallSignIn::Options(install, shared).KeychainService, "com.carrowen.tokencache");

    vt::ServiceCollection services;
    auto first = InstallSignIn::SessionFor(services, install, isolated);
    // The second call on the same service collection must hand back the session made by the first.
    // Two sessions would each keep their own sign-in state.
    auto second = InstallSignIn::SessionFor(services, install, isolated);
    EXPECT_EQ(first, second);
    auto provider = services.BuildServiceProvider();
    // Both sides are compared as pointers to the interface. The cast matters, since a base class
    // may sit at another address than the object itself.
    EXPECT_EQ(provider->GetService<Vantrel::Identity::IAccessTokenSource>().get(),
              static_cast<Vantrel::Identity::IAccessTokenSource*>(first->SignInSession().get()));
}

} // namespace
