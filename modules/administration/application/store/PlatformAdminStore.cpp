/*
 * Reads and writes the platform's administration data over HTTP and hands the outcome back as a
 * PlatformAnswer. Each read or write puts its request in a lambda and passes it to Guarded, which
 * awaits it and turns the failures it knows into a reach and a sentence. Some requests fetch text
 * through GetBody and parse it here, while others go through the two clients built on the same
 * HTTP client. A lambda can also return a Failed answer itself, when a reply arrived but lacks
 * what the caller needs.
 */
#include "Administration/Application/PlatformAdminStore.h"

#include "vt/exception.h"
#include "vt/json_bind.h"

#include "vt/json_reader.h"

namespace Vantrel::Administration::Application {

namespace {

using namespace Platform;

// Runs a request and turns every way it can fail without an answer into one; the caller's
// cancellation and programming errors pass through.
template <class T, class Request> vt::Task<PlatformAnswer<T>> Guarded(Request request) {
    // Kept beyond the first handler so that the sorting below can still rethrow the original
    // exception from inside a nested catch.
    std::exception_ptr failure;
    try {
        // The lambda is a coroutine that reads its captures from the closure object. That closure
        // is a by-value parameter and so lives in this frame until the request ends; taken by
        // reference, it would dangle once the calling method returned.
        co_return co_await request();
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        std::rethrow_exception(failure);
    } catch (const SignInNotRenewedException& notRenewed) {
        // Still signed in, but the call was never sent: the sentence says why, and trying again may do.
        co_return PlatformAnswer<T>::Unreachable(std::string(notRenewed.Message()));
    } catch (const vt::HttpRequestException& error) {
        // Without a status no response came back, so the sentence is chosen from the kind of
        // error. This test must stay ahead of the dereference below.
        if (!error.StatusCode())
            co_return PlatformAnswer<T>::Unreachable(PlatformAdminStore::NoAnswer(error));
        // Only 401 and 403 have a reach of their own. A 503, for instance, becomes Failed with
        // "The platform answered 503: " and the error's message.
        int32_t status = *error.StatusCode();
        if (status == 401) co_return PlatformAnswer<T>::SignedOut("Needs a signed-in account (401).");
        if (status == 403) co_return PlatformAnswer<T>::Refused("Refused this account (403).");
        co_return PlatformAnswer<T>::Failed("The platform answered " + std::to_string(status) + ": " +
                                            std::string(error.Message()));
    } catch (const vt::TaskCanceledException& canceled) {
        // The client's own time-out carries a TimeoutException inside; the caller's cancellation
        // does not, and stays a cancellation.
        if (!canceled.InnerException()) throw;
        // An inner TimeoutException is swallowed here and control drops to the last co_return.
        try {
            std::rethrow_exception(canceled.InnerException());
        } catch (const vt::TimeoutException&) {
        } catch (...) {
            // A bare throw would send on the inner exception, which is the one being handled at
            // this point, instead of the cancellation.
            std::rethrow_exception(failure);
        }
    } catch (const vt::JsonException& error) {
        co_return PlatformAnswer<T>::Failed("The platform's answer could not be read: " +
                                            std::string(error.Message()));
    }
    // Reached only after a time-out: the other paths above have returned or thrown.
    co_return PlatformAnswer<T>::Unreachable("No answer: timed out.");
}

// The client and the path are taken by value so that the coroutine frame owns them across its
// suspensions.
vt::Task<std::string> GetBody(std::shared_ptr<vt::http::HttpClient> http, std::string path,
                              vt::CancellationToken cancellation) {
    auto response = co_await http->GetAsync(
        std::move(path), vt::http::HttpCompletionOption::ResponseContentRead, cancellation);
    // Throws on a non-success status, which Guarded then sorts by its number; the body of an error
    // reply is therefore never parsed as data.
    response->EnsureSuccessStatusCode();
    std::string body;
    // A reply without content leaves the text empty, and the caller parses that empty text.
    if (response->Content()) body = co_await response->Content()->ReadAsStringAsync(cancellation);
    co_return body;
}

} // namespace

// The comma expression checks for null before the pointer is moved. The two clients are built from
// m_http because the parameter is empty by then, so m_http has to be declared ahead of them.
PlatformAdminStore::PlatformAdminStore(std::shared_ptr<vt::http::HttpClient> http)
    : m_http((vt::ArgumentException::ThrowIfNull(http, "http"), std::move(http))), m_maker(m_http),
      m_security(m_http) {}

std::optional<std::string> PlatformAdminStore::BaseAddress() const {
    // A client without a base address reports none, just as NoPlatform does.
    if (!m_http->BaseAddress()) return std::nullopt;
    return m_http->BaseAddress()->AbsoluteUri();
}

// Guarded calls this only when the failure has no status. Kinds without a case of their own still
// yield a sentence to show.
std::string PlatformAdminStore::NoAnswer(const vt::HttpRequestException& failure) {
    switch (failure.HttpRequestError()) {
    case vt::HttpRequestError::NameResolutionError:
        return "No answer: address not found.";
    case vt::HttpRequestError::ConnectionError:
        return "No answer: connection refused.";
    case vt::HttpRequestError::SecureConnectionError:
        return "No answer: secure connection failed.";
    default:
        return "No answer.";
    }
}

// The match is exact and case-sensitive: "Production" gives Prod, while "production" gives
// Unknown. An unfamiliar type so stays in the list instead of failing the whole read.
EnvironmentType PlatformAdminStore::TypeOf(const std::optional<std::string>& type) {
    if (!type) return EnvironmentType::Unknown;
    if (*type == "Development") return EnvironmentType::Dev;
    if (*type == "Staging") return EnvironmentType::Stg;
    if (*type == "Sandbox") return EnvironmentType::Uat;
    if (*type == "Production") return EnvironmentType::Prod;
    return EnvironmentType::Unknown;
}

vt::Task<PlatformAnswer<AdministrationEdition>>
PlatformAdminStore::ReadEditionAsync(vt::CancellationToken cancellation) {
    using Answer = PlatformAnswer<AdministrationEdition>;
    // The copied shared pointer keeps the client alive for the request, even if the store goes
    // first.
    auto http = m_http;
    return Guarded<AdministrationEdition>([http, cancellation]() -> vt::Task<Answer> {
        auto body = co_await GetBody(http, "health", cancellation);
        // An object whose members are all texts (or null); anything else cannot be read.
        auto json = vt::json::Parse(body);
        // A body of null passes as an object without members and ends in the "names no edition"
        // answer. A body of [] throws, and Guarded reports it as unreadable.
        if (!json.IsNull() && json.ValueKind() != vt::json::JsonValueKind::Object)
            throw vt::JsonException("The JSON value could not be converted to a map of texts.");
        // The outer optional tells whether the member was present, the inner one whether it held a
        // text. {} leaves the outer empty, while {"edition": null} fills it with an empty inner
        // one and ends in the last answer, with '' as the edition.
        std::optional<std::optional<std::string>> edition;
        if (!json.IsNull()) {
            for (const auto& member : json.EnumerateObject()) {
                const auto& value = member.Value;
                // Applies to members that are not otherwise used too: {"edition": "customer",
                // "count": 5} fails as a whole.
                if (!value.IsNull() && value.ValueKind() != vt::json::JsonValueKind::String)
                    throw vt::JsonException("The JSON value of '" + member.Name + "' is not a text.");
                if (member.Name == "edition")
                    edition = value.IsNull() ? std::nullopt : std::optional(value.GetString());
            }
        }
        if (!edition) co_return Answer::Failed("The platform's /health names no edition.");
        if (*edition == "customer") co_return Answer::Answer(AdministrationEdition::Customer);
        if (*edition == "factory") co_return Answer::Answer(AdministrationEdition::Factory);
        co_return Answer::Failed("The platform reported edition '" + edition->value_or("") +
                                 "', which this module does not know.");
    });
}

vt::Task<PlatformAnswer<std::optional<SignedInAccount>>>
PlatformAdminStore::ReadAccountAsync(vt::CancellationToken cancellation) {
    using Answer = PlatformAnswer<std::optional<SignedInAccount>>;
    // A plain pointer into the store, unlike the copied client in ReadEditionAsync: the store must
    // outlive the returned task.
    auto* maker = &m_maker;
    return Guarded<std::optional<SignedInAccount>>([maker, cancellation]() -> vt::Task<Answer> {
        auto response = co_await maker->GetMeWithStatusAsync(cancellation);
        if (response.IsSuccess()) {
            // Success without a value counts as Failed, so an Answered result from this method
            // always holds an account.
            if (!response.Value) co_return Answer::Failed("The platform's answer was incomplete.");
            const auto& me = *response.Value;
            std::optional<AdminOrganisation> organisation;
            if (me.Organisation)
                organisation =
                    AdminOrganisation{me.Organisation->Id, me.Organisation->Name, me.Organisation->Reason};
            co_return Answer::Answer(SignedInAccount{me.UserName.value_or(""), me.TenantId, organisation});
        }
        // The status arrives here as a value, not as an exception, so the mapping is made again
        // with the same sentences Guarded uses for 401 and 403.
        if (response.Status == 401) co_return Answer::SignedOut("Needs a signed-in account (401).");
        if (response.Status == 403) co_return Answer::Refused("Refused this account (403).");
        co_return Answer::Failed("The platform answered " + std::to_string(response.Status) + " for /me.");
    });
}

vt::Task<PlatformAnswer<vt::ReadOnlyList<AdminEnvironment>>>
PlatformAdminStore::ListAsync(vt::CancellationToken cancellation) {
    using Answer = PlatformAnswer<vt::ReadOnlyList<AdminEnvironment>>;
    // Points into the store, which must stay alive until the list has been read.
    auto* security = &m_security;
    return Guarded<vt::ReadOnlyList<AdminEnvironment>>([security, cancellation]() -> vt::Task<Answer> {
        auto summaries = co_await security->ListEnvironmentsAsync(cancellation);
        std::vector<AdminEnvironment> environments;
        // Keeps the order the client gave; sorting is left to EnvironmentsService. A missing data
        // tier becomes an empty text, whereas a missing address stays absent.
        for (const auto& s : summaries) {
            environments.push_back(AdminEnvironment{.Id = s.Id,
                                                    .Name = s.Name,
                                                    .Type = TypeOf(s.Type),
                                                    .CreatedAt = s.CreatedAt,
                                                    .DataTier = s.DataTier.value_or(""),
                                                    .Url = s.Url,
                                                    .UrlIsDefault = s.UrlIsDefault,
                                                    .UrlReason = s.UrlReason});
        }
        co_return Answer::Answer(std::move(environments));
    });
}

vt::Task<PlatformAnswer<std::optional<SecurityState>>>
PlatformAdminStore::ReadAsync(vt::CancellationToken cancellation) {
    using Answer = PlatformAnswer<std::optional<SecurityState>>;
    auto http = m_http;
    return Guarded<std::optional<SecurityState>>([http, cancellation]() -> vt::Task<Answer> {
        auto view = PlatformAnswers::Parse<SecurityConfigView>(
            co_await GetBody(http, "security/config", cancellation));
        // An empty view is a failure, not an answered empty optional, so a caller that sees
        // Answered from this store can count on a state being there.
        if (!view) co_return Answer::Failed("The platform returned no security configuration.");
        co_return Answer::Answer(
            SecurityState{view->Enforcement, view->BootstrapAdminOid, view->ConfigVersion});
    });
}

vt::Task<PlatformAnswer<Done>> PlatformAdminStore::SetEnforcementAsync(bool on,
                                                                       vt::CancellationToken cancellation) {
    auto* security = &m_security;
    return Guarded<Done>([security, on, cancellation]() -> vt::Task<PlatformAnswer<Done>> {
        // The call's result is not used: Done says only that it returned without throwing. The
        // state now in force has to be read with ReadAsync.
        co_await security->SetEnforcementAsync(on, cancellation);
        co_return PlatformAnswer<Done>::Answer(Done{});
    });
}

vt::Task<PlatformAnswer<std::optional<GraphConsent>>>
PlatformAdminStore::ReadGraphConsentAsync(vt::CancellationToken cancellation) {
    using Answer = PlatformAnswer<std::optional<GraphConsent>>;
    auto http = m_http;
    return Guarded<std::optional<GraphConsent>>([http, cancellation]() -> vt::Task<Answer> {
        auto view = PlatformAnswers::Parse<GraphStatusView>(
            co_await GetBody(http, "security/graph-status", cancellation));
        if (!view) co_return Answer::Failed("The platform returned no Graph status.");
        // Consent that is switched off or not granted is still an answered read, shown by the two
        // flags; only an empty view is turned into Failed here. A missing detail becomes an empty
        // text.
        co_return Answer::Answer(
            GraphConsent{view->Enabled, view->Granted, view->Detail.value_or(""), view->ConsentUrl});
    });
}

} // namespace Vantrel::Administration::Application
