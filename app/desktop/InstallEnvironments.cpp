/*
 * Asks an install's API which environments it has, and reads from an access token which roles the
 * user holds. The list request runs in a coroutine that turns network, cancellation and parse
 * failures into "no list", so the caller can go on without one. The role half makes no request:
 * FromAccessToken collects the token's role names, and Refusal turns that set into a message to
 * show, or into none when the account may use the app.
 */
#include "Desktop/InstallEnvironments.h"

#include "JwtPayload.h"

#include "Desktop/HostSettingKeys.h"

#include "vt/http.h"
#include "vt/json_reader.h"
#include "vt/text.h"

#include <algorithm>

namespace Vantrel::Desktop {

namespace {

constexpr size_t MaxListBytes = 1024 * 1024;

// None for a body that is not an array of names; a "name" that is neither text nor null makes the
// whole list unusable.
std::optional<std::vector<std::string>> ReadNames(const std::string& body) {
    vt::json::ReaderOptions options;
    options.MaxBytes = MaxListBytes;
    auto root = vt::json::Parse(body, options);
    if (root.ValueKind() != vt::json::JsonValueKind::Array) return std::nullopt;
    std::vector<std::string> names;
    for (const auto& element : root.EnumerateArray()) {
        // Elements that are not objects, and objects whose name is missing or null, are skipped
        // without losing the rest of the list.
        if (element.ValueKind() != vt::json::JsonValueKind::Object) continue;
        const auto* name = element.TryGetProperty("name");
        if (!name || name->IsNull()) continue;
        if (name->ValueKind() != vt::json::JsonValueKind::String) return std::nullopt;
        if (!HostSettingKeys::IsValidEnvironment(name->GetString())) continue;
        auto trimmed = vt::text::Trim(name->GetString());
        // The trimmed form is compared, case included: of "Test", " Test " and "test", where the
        // check above accepts them, the first and last are kept. The order of the answer is
        // preserved.
        if (std::ranges::find(names, trimmed) == names.end()) names.push_back(std::move(trimmed));
    }
    return names;
}

// The arguments are taken by value because the coroutine can outlive the call that started it; its
// frame must own them across each co_await.
vt::Task<std::optional<std::vector<std::string>>> ListCoreAsync(std::shared_ptr<vt::http::HttpClient> http,
                                                                std::string address, std::string token,
                                                                vt::CancellationToken cancellation) {
    try {
        auto request = std::make_shared<vt::http::HttpRequestMessage>(vt::http::HttpMethod::Get(),
                                                                      std::string_view(address));
        request->SetMaxResponseContentBufferSize(MaxListBytes);
        request->Headers().SetAuthorization(vt::http::AuthenticationHeaderValue{"Bearer", token});
        auto response = co_await http->SendAsync(request, vt::http::HttpCompletionOption::ResponseContentRead,
                                                 cancellation);
        // An error status gives none, just like a request that fails. An empty array in a good
        // answer gives an empty list instead.
        if (!response->IsSuccessStatusCode()) co_return std::nullopt;
        auto body = co_await response->Content()->ReadAsStringAsync(cancellation);
        co_return ReadNames(body);
    } catch (const vt::HttpRequestException&) {
    } catch (const vt::OperationCanceledException&) {
    } catch (const vt::IOException&) {
    } catch (const vt::JsonException&) {
    } catch (const vt::UriFormatException&) {
        // An API address that is not an address gives no list, like an install that does not answer.
    }
    co_return std::nullopt;
}

} // namespace

vt::Task<std::optional<std::vector<std::string>>>
InstallEnvironments::ListAsync(std::shared_ptr<vt::http::HttpClient> http,
                               std::shared_ptr<const InstallConnection> connection, std::string token,
                               vt::CancellationToken cancellation) {
    // Null arguments come back as a failed task rather than being thrown from the call, so the
    // caller meets them where it awaits.
    try {
        vt::ArgumentException::ThrowIfNull(http, "http");
        vt::ArgumentException::ThrowIfNull(connection, "connection");
    } catch (...) {
        return vt::Task<std::optional<std::vector<std::string>>>::FromException(std::current_exception());
    }
    if (!connection->ApiUrl || connection->ApiUrl->empty())
        return vt::Task<std::optional<std::vector<std::string>>>::FromResult(std::nullopt);
    // Trailing slashes go first, so an address ending in "/api/" gives "/api/environments" and not
    // a doubled slash.
    std::string address = vt::text::TrimEnd(*connection->ApiUrl, "/") + "/environments";
    return ListCoreAsync(std::move(http), std::move(address), std::move(token), std::move(cancellation));
}

// An undecodable payload gives no roles, and so does a "roles" claim that is missing or not an
// array. A payload that is not an object, or a role that is not text, throws FormatException. Null
// entries are skipped and the set absorbs duplicates.
std::set<std::string> InstallRoles::FromAccessToken(std::optional<std::string_view> token) {
    std::set<std::string> roles;
    auto payload = Identity::detail::DecodeJwtPayload(token.value_or(std::string_view{}));
    if (!payload) return roles;
    if (payload->ValueKind() != vt::json::JsonValueKind::Object)
        throw vt::FormatException("The access token's payload is not a JSON object.");
    const auto* claim = payload->TryGetProperty("roles");
    if (!claim || claim->ValueKind() != vt::json::JsonValueKind::Array) return roles;
    for (const auto& role : claim->EnumerateArray()) {
        if (role.IsNull()) continue;
        if (role.ValueKind() != vt::json::JsonValueKind::String)
            throw vt::FormatException("The access token's \"roles\" claim holds something other than text.");
        roles.insert(role.GetString());
    }
    return roles;
}

// None means the account is let in. The admin role opens both apps and the user role just the
// ordinary one: a set holding only User passes with adminApp false and is refused with it true. An
// empty set is refused by both.
std::optional<std::string> InstallRoles::Refusal(const std::set<std::string>& roles, bool adminApp) {
    bool admin = roles.contains(std::string(Admin));
    if (adminApp) {
        if (!admin)
            return std::string(
                "Your account isn't in CarrowenAdmin, so it can't use the admin app. Ask your IT admin.");
        return std::nullopt;
    }
    if (!admin && !roles.contains(std::string(User)))
        return std::string("Your account isn't in CarrowenUser. Ask your IT admin to add you.");
    return std::nullopt;
}

} // namespace Vantrel::Desktop
