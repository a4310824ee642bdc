/*
 * Builds the HTTP client for the platform API and makes calls over it. Create checks the address,
 * then stacks the handlers so that a request passes RenewalAware, SameHostOnly and the bearer
 * handler before the network, and the answer returns the other way. MakerClient and
 * SecurityAdminClient each hold a shared client and send paths relative to its base address. The
 * name tables in the middle say which platform records, and which lists of them, have JSON
 * declared.
 */
#include "Administration/Platform/PlatformClient.h"

#include "Application/AddressRules.h"
#include "Identity/BearerTokenHandler.h"

#include "vt/exception.h"
#include "vt/http_content.h"
#include "vt/http_handler.h"
#include "vt/text.h"

namespace Vantrel::Administration::Platform {

namespace {

// The user's token belongs to the platform it was given for: a request the client is asked to send
// to any other scheme, host or port is refused before the bearer stage asks for a token.
class SameHostOnly final : public vt::http::DelegatingHandler {
public:
    SameHostOnly(vt::Uri base, std::shared_ptr<vt::http::HttpMessageHandler> inner)
        : vt::http::DelegatingHandler(std::move(inner)), m_base(std::move(base)) {}

    vt::Task<std::shared_ptr<vt::http::HttpResponseMessage>>
    SendAsync(std::shared_ptr<vt::http::HttpRequestMessage> request,
              vt::CancellationToken cancellation) override {
        // Read before the request is moved on below; after that move the pointer here is empty.
        const auto& uri = request->RequestUri();
        // A missing or relative address counts as foreign. Scheme and host are compared without
        // regard to case, as URIs define them, and the port as a number. With a base of https on
        // port 443, the same host over http, or over https on port 8443, is refused.
        if (!uri || !uri->IsAbsoluteUri() ||
            vt::text::ToLowerInvariant(uri->Scheme()) != vt::text::ToLowerInvariant(m_base.Scheme()) ||
            vt::text::ToLowerInvariant(uri->Host()) != vt::text::ToLowerInvariant(m_base.Host()) ||
            uri->Port() != m_base.Port())
            throw vt::InvalidOperationException(
                "The platform client sends the user's token only to " + m_base.Authority() + ", not to " +
                (uri ? uri->OriginalString() : std::string("no address")) + ".");
        // This method is not a coroutine, so a refusal is thrown by the call itself; RenewalAware
        // calls it from inside a coroutine, where the exception becomes the failure of its task.
        return vt::http::DelegatingHandler::SendAsync(std::move(request), cancellation);
    }

private:
    vt::Uri m_base;
};

// Outside the bearer handler: its own answer to a call it did not send because the token could not be
// renewed is said as that, never read as the platform's 401 (which would sign the user out).
class RenewalAware final : public vt::http::DelegatingHandler {
public:
    explicit RenewalAware(std::shared_ptr<vt::http::HttpMessageHandler> inner)
        : vt::http::DelegatingHandler(std::move(inner)) {}

    vt::Task<std::shared_ptr<vt::http::HttpResponseMessage>>
    SendAsync(std::shared_ptr<vt::http::HttpRequestMessage> request,
              vt::CancellationToken cancellation) override {
        auto response = co_await vt::http::DelegatingHandler::SendAsync(std::move(request), cancellation);
        // Both tests must hold: the bearer handler made the answer itself, and the answer carries
        // a renewal failure. Any other answer, a real 401 from the platform included, goes back
        // unchanged for the caller to judge.
        if (response && Identity::BearerTokenHandler::IsNotSignedInAnswer(*response))
            if (auto failure = Identity::BearerTokenHandler::RenewalFailureOf(*response))
                throw SignInNotRenewedException(Identity::BearerTokenHandler::NotRenewedSentence(*failure));
        co_return response;
    }
};

} // namespace

const vt::json::SerializerOptions& PlatformClientJson() {
    return vt::json::Profiles::Web();
}

// Writes the status by name where the code has one and as digits otherwise. A missing error prints
// as nothing after "Error = ", so it looks the same as an empty one.
std::string PlatformResponse<void>::Members() const {
    std::string text = "PlatformResponse { Status = ";
    auto name = vt::http::StatusCodeName(Status);
    text += name.empty() ? std::to_string(Status) : std::string(name);
    text += ", Error = " + Error.value_or("");
    text += std::string(", IsSuccess = ") + (IsSuccess() ? "True" : "False");
    text += std::string(", IsRefused = ") + (IsRefused() ? "True" : "False");
    return text;
}

namespace detail {
namespace {

// The platform API's records, each declared by its full name.
constexpr std::string_view DeclaredRecords[] = {
    "CreateEnvironmentBody", "UrlBody", "InstallRoleBody", "TeamView", "CreateTeamBody", "BusinessUnitView",
    "CreateBusinessUnitBody", "RoleRefView", "AssignBody", "AssignmentView", "EnvironmentGrantView",
    "EnvironmentRevokeView", "NameBody", "EmptyBody", "MakerPreferencesView", "AppView", "AppSummary", "AppRow",
    "CreateAppBody", "CreatedAppView", "PublishedVersionView", "VersionSummary", "PlatformSolutionView",
    "WorkspaceView", "SolutionFileView", "FilesBody", "PutFileBody", "ExportChangesetBody", "ChangesetRow",
    "RollupBody", "RollupResultView", "PromoteBody", "SchemaIndexPlanView", "SchemaEntityDiffView",
    "SchemaPlanView", "PromoteResultView", "EntityContentView", "AppContentsView", "ConnectorConfigInfo",
    "SetConnectorBody", "ConnectorInvokeResult", "DataConnectionInfo", "ReleaseEntryView", "ReleaseView",
    "PromoteReleaseBody", "ReleaseAppResult", "ReleasePromoteResult", "ProductRow", "CreateProductBody",
    "ShipBody", "ShipResultView", "PackageRow", "MintKeyBody", "MintedChannelKey", "ChannelKeyRow",
    "AdoptionVersionView", "AdoptionRow", "ChannelReleaseView", "InstalledVersionView", "ProductUpdateStatus",
    "ApplyUpdateBody", "ProductUpdateResult", "OrganisationView", "MeView", "EnvironmentSummary",
    "SecurityConfigView", "EnforcementBody", "GraphPermissionView", "GraphStatusView", "MakerClient+HealthView",
    "MakerClient+ExportedChangesetView", "PlatformEnvironmentDirectory+Row", "PlatformInstallAccess+Answer"};

// The records the platform answers as a top-level JSON array, declared as lists too.
constexpr std::string_view DeclaredLists[] = {
    "EnvironmentSummary", "TeamView", "BusinessUnitView", "AssignmentView", "AppSummary", "AppRow",
    "PlatformSolutionView", "WorkspaceView", "SolutionFileView", "ChangesetRow", "AppContentsView", "ReleaseView",
    "ProductRow", "PackageRow", "ChannelKeyRow", "AdoptionRow", "PlatformEnvironmentDirectory+Row"};

// Prefix of the names given in VT_RECORD, which differs from the C++ namespace of the records. The
// tables above leave it out, so it has to be cut off before a name is compared.
constexpr std::string_view Namespace = "Vantrel.Platform.Client.";

// The array is taken by reference so that N follows the table's length. For
// "Vantrel.Platform.Client.TeamView" the prefix is cut, "TeamView" is left, and that is found in
// either table; the bare "TeamView" fails at the prefix test.
template <size_t N> bool Declared(const std::string_view (&names)[N], std::string_view fullName) {
    if (!fullName.starts_with(Namespace)) return false;
    const auto name = fullName.substr(Namespace.size());
    // The match is exact and case-sensitive, and a nested type keeps its outer name and plus sign,
    // as in "MakerClient+HealthView".
    for (const auto declared : names)
        if (declared == name) return true;
    return false;
}

} // namespace

bool IsPlatformRecordName(std::string_view fullName) {
    return Declared(DeclaredRecords, fullName);
}
// Takes the full name of the element, not of the list. MeView, for example, is a declared record
// but gives false here, as it is not in the list table.
bool IsPlatformListName(std::string_view fullName) {
    return Declared(DeclaredLists, fullName);
}
void ThrowNotDeclared(std::string_view fullName) {
    throw vt::NotSupportedException(std::string(fullName) +
                                    " is not declared in PlatformClientJson; add a [JsonSerializable] for it "
                                    "(AB#3713).");
}
} // namespace detail

// Gives the first reason against the address, or nullopt when it may be used. The order matters:
// the shared address rules speak first, then the absolute form is checked, and the query and
// fragment can be looked at only once parsing has worked.
std::optional<std::string> PlatformHttp::Refusal(std::string_view address) {
    std::string trimmed = vt::text::Trim(address);
    if (auto refusal = Application::AddressRules::Refusal(trimmed)) return refusal;
    auto uri = vt::Uri::TryCreate(trimmed, vt::UriKind::Absolute);
    if (!uri) return "The platform address is not an absolute address.";
    // A base address is extended with relative paths; a query or fragment would land inside them.
    if (!uri->Query().empty() || !uri->Fragment().empty())
        return "The platform address may not carry a query or a fragment.";
    return std::nullopt;
}

// Runs the same checks as Refusal but throws, so an unusable address stops Create before a client
// exists.
vt::Uri PlatformHttp::BaseAddress(std::string_view address) {
    if (auto refusal = Refusal(address)) throw vt::ArgumentException(*refusal, "address");
    vt::Uri uri(vt::text::Trim(address));
    // Relative paths replace whatever follows the last slash of the base. With the base path /api,
    // "me" would resolve to /me; with /api/ it resolves to /api/me. Adding the slash at the very
    // end is right because Refusal has ruled out a query and a fragment.
    if (!uri.AbsoluteUri().ends_with('/')) return vt::Uri(uri.AbsoluteUri() + "/");
    return uri;
}

std::shared_ptr<vt::http::HttpClient>
PlatformHttp::Create(std::string_view address, std::shared_ptr<Identity::IAccessTokenSource> tokens,
                     vt::TimeSpan timeout, std::shared_ptr<vt::http::HttpMessageHandler> network) {
    auto base = BaseAddress(address);
    std::shared_ptr<vt::http::HttpMessageHandler> handler = network;
    // Without a token source none of the three stages is added, and the given network handler, if
    // there is one, is used directly. SameHostOnly has to sit outside the bearer handler, or a
    // token would be asked for before the host was checked.
    if (tokens)
        handler = std::make_shared<RenewalAware>(std::make_shared<SameHostOnly>(
            base, std::make_shared<Identity::BearerTokenHandler>(std::move(tokens), std::move(network))));
    // With neither tokens nor a network handler there is nothing to pass on, so the client is
    // built with its own default handler.
    auto http = handler ? std::make_shared<vt::http::HttpClient>(std::move(handler))
                        : std::make_shared<vt::http::HttpClient>();
    // SameHostOnly took its own copy of the base above, so it can be moved here. Both hold the
    // same address, which lets relative requests pass the host check.
    http->SetBaseAddress(std::move(base));
    http->SetTimeout(timeout);
    return http;
}

MakerClient::MakerClient(std::shared_ptr<vt::http::HttpClient> http) : m_http(std::move(http)) {
    // The member is tested, not the parameter, which has already been moved from.
    vt::ArgumentException::ThrowIfNull(m_http, "http");
}

vt::Task<PlatformResponse<MeView>> MakerClient::GetMeWithStatusAsync(vt::CancellationToken cancellation) {
    // The copy lives in the coroutine's frame, so the HTTP client outlasts the wait even if this
    // object is destroyed meanwhile. The other calls below do the same.
    auto http = m_http;
    auto response =
        co_await http->GetAsync("me", vt::http::HttpCompletionOption::ResponseContentRead, cancellation);
    // The status is not checked here: Read gets the response whatever its code, so a refusal can
    // reach the caller as a PlatformResponse.
    co_return co_await PlatformAnswers::Read<MeView>(std::move(response), cancellation);
}

SecurityAdminClient::SecurityAdminClient(std::shared_ptr<vt::http::HttpClient> http)
    : m_http(std::move(http)) {
    vt::ArgumentException::ThrowIfNull(m_http, "http");
}

vt::Task<vt::ReadOnlyList<EnvironmentSummary>>
SecurityAdminClient::ListEnvironmentsAsync(vt::CancellationToken cancellation) {
    auto http = m_http;
    using Summaries = vt::ReadOnlyList<EnvironmentSummary>;
    // An undeclared type is found before anything is sent.
    (void)PlatformClientJsonInfo<Summaries>();
    auto response = co_await http->GetAsync(
        "environments", vt::http::HttpCompletionOption::ResponseContentRead, cancellation);
    // Unlike GetMeWithStatusAsync, a status outside the success range ends this call with an
    // exception, before the body is read.
    response->EnsureSuccessStatusCode();
    auto list = co_await PlatformClientJsonExtensions::ReadFromJsonAsync<Summaries>(response->Content(), cancellation);
    // A body that yields no list, or a null one, becomes an empty list, so callers can walk the
    // result without a null test.
    co_return list && !list->IsNull() ? *list : vt::ReadOnlyList<EnvironmentSummary>::Empty();
}

vt::Task<void> SecurityAdminClient::SetEnforcementAsync(bool enforcement,
                                                        vt::CancellationToken cancellation) {
    auto http = m_http;
    // Serialised before the request is made, so a failure here leaves the platform's setting
    // untouched.
    auto body = vt::json::Serialize(EnforcementBody{.Enforcement = enforcement}, PlatformClientJsonInfo<EnforcementBody>());
    auto content = std::make_shared<vt::http::StringContent>(std::move(body), "application/json");
    auto response = co_await http->PutAsync("security/config", std::move(content), cancellation);
    // Success is judged by the status alone; the body of the answer is not read.
    response->EnsureSuccessStatusCode();
}

} // namespace Vantrel::Administration::Platform
