/*
 * Turns the address a user types into the connection details of an install. DiscoverAsync
 * normalizes the address to a host, fetches that host's install.json, checks that the required
 * fields are there and that the service addresses are acceptable, and returns them as an
 * InstallConnection. Failures fall into three groups: a bad address is an ArgumentException, a
 * failed request an InstallUnreachableException, and an unusable document an InvalidDataException.
 * The host, with its port when that is not the default, is the form used from the first step on,
 * in requests and messages alike.
 */
#include "Desktop/InstallConnection.h"

#include "Application/AddressRules.h"
#include "Desktop/ProductSettings.h"

#include "vt/http.h"
#include "vt/json_bind.h"
#include "vt/json_reader.h"
#include "vt/text.h"
#include "vt/uri.h"

#include <fmt/format.h>

namespace Vantrel::Desktop {

namespace {

// A discovery document is a handful of short strings; anything larger is not one.
constexpr size_t MaxDocumentBytes = 1024 * 1024;

[[noreturn]] void ThrowMissing(const std::string& host, std::string_view what) {
    throw vt::InvalidDataException(fmt::format(
        "{} is a Carrowen install but does not name its {} yet. Ask whoever runs it.", host, what));
}

// An absent field and an empty one are treated alike, so both lead to the same message.
bool IsEmpty(const std::optional<std::string>& value) {
    return !value || value->empty();
}

// The relay and the platform API receive the user's token, so their addresses follow the same rule as
// every address a token goes to.
void CheckAddress(const std::string& host, std::string_view field, std::string_view what,
                  const std::string& address) {
    if (auto refusal = Application::AddressRules::Refusal(address))
        throw vt::InvalidDataException(
            fmt::format("{} names a {} (\"{}\") that cannot be used: {}", host, what, field, *refusal));
}

InstallDocument ReadDocument(const std::string& host, const std::string& body) {
    try {
        vt::json::ReaderOptions reader = InstallWebJson().ToReaderOptions();
        reader.MaxBytes = MaxDocumentBytes;
        auto root = vt::json::Parse(body, reader);
        // A body of plain null becomes an empty document, which then fails on its first required
        // field, the tenant, instead of as unreadable JSON.
        if (root.IsNull()) return InstallDocument{};
        return vt::json::Read<InstallDocument>(root, InstallWebJson());
    } catch (const vt::Exception&) {
        // The parsing error travels along as the inner exception, so the cause is kept behind the
        // plain sentence.
        throw vt::InvalidDataException(
            fmt::format("{} answered, but not with a Carrowen install's details.", host),
            std::current_exception());
    }
}

// Parameters are taken by value because the coroutine outlives the call; its frame keeps the
// client and the address alive across each co_await.
vt::Task<std::string> FetchDocumentAsync(std::shared_ptr<vt::http::HttpClient> http, std::string address,
                                         vt::CancellationToken cancellation) {
    auto request = std::make_shared<vt::http::HttpRequestMessage>(vt::http::HttpMethod::Get(), address);
    // Limits the download itself; the reader's limit in ReadDocument applies only once the body
    // has arrived.
    request->SetMaxResponseContentBufferSize(MaxDocumentBytes);
    auto response =
        co_await http->SendAsync(request, vt::http::HttpCompletionOption::ResponseContentRead, cancellation);
    response->EnsureSuccessStatusCode();
    co_return co_await response->Content()->ReadAsStringAsync(cancellation);
}

// The host may carry a port, so it is parsed as part of an address instead of being compared with
// known names.
bool IsLoopbackHost(const std::string& host) {
    auto local = vt::Uri::TryCreate("http://" + host + "/", vt::UriKind::Absolute);
    return local && local->IsLoopback();
}

vt::Task<InstallConnection> DiscoverCoreAsync(std::shared_ptr<vt::http::HttpClient> http, std::string host,
                                              vt::CancellationToken cancellation) {
    // Discovery is over https. An install on this machine that does not speak https (a local stand-in
    // has no certificate) is asked again over plain http: nothing leaves the machine.
    std::string body;
    std::exception_ptr failure;
    for (const char* scheme : {"https://", "http://"}) {
        // Leaves before failure is cleared, so for a remote host the https error is still there to
        // be thrown after the loop.
        if (std::string_view(scheme) == "http://" && !IsLoopbackHost(host)) break;
        // Cleared for each attempt; otherwise a local install that answers over http would still
        // be reported with its https error.
        failure = nullptr;
        try {
            body = co_await FetchDocumentAsync(http, scheme + host + "/install.json", cancellation);
            break;
        } catch (const vt::HttpRequestException&) {
            failure = std::current_exception();
        } catch (const vt::OperationCanceledException&) {
            failure = std::current_exception();
            // A cancellation ends discovery, so the next scheme is not tried, even for a local
            // host.
            break;
        } catch (const vt::IOException&) {
            failure = std::current_exception();
        }
    }
    if (failure) throw InstallUnreachableException(host, failure);

    auto document = ReadDocument(host, body);
    // The name is the one field with a substitute: without it the install is shown under its host.
    std::string name = IsEmpty(document.Name) ? host : *document.Name;
    if (IsEmpty(document.TenantId)) ThrowMissing(host, "tenant");
    if (IsEmpty(document.SignInClientId)) ThrowMissing(host, "desktop sign-in registration");
    if (document.Scopes.empty()) throw vt::InvalidDataException(host + " names no sign-in scope.");
    if (IsEmpty(document.DataUrl)) ThrowMissing(host, "data address");
    CheckAddress(host, "dataUrl", "data address", *document.DataUrl);
    // The platform address is optional and is checked only when given, whereas the data address
    // above must be present.
    if (!IsEmpty(document.ApiUrl)) CheckAddress(host, "apiUrl", "platform address", *document.ApiUrl);

    co_return InstallConnection{.Host = host,
                                .Name = std::move(name),
                                .TenantId = *document.TenantId,
                                .SignInClientId = *document.SignInClientId,
                                .Scopes = document.Scopes,
                                .DataUrl = *document.DataUrl,
                                .ApiUrl = document.ApiUrl};
}

} // namespace

// The base is initialized first and formats its message from host, so moving host into the member
// afterwards is fine.
InstallUnreachableException::InstallUnreachableException(std::string host, std::exception_ptr inner)
    : vt::Exception(fmt::format("Can't reach {}. Check the address, or try again in a moment.", host), inner),
      m_host(std::move(host)) {}

const vt::json::SerializerOptions& InstallWebJson() {
    // Built on first use and kept for the life of the program, so the returned reference stays
    // valid.
    static const vt::json::SerializerOptions options = vt::json::Profiles::Web();
    return options;
}

// Reduces what was typed to a lower-case host: "Host.Example:8443/x" becomes "host.example:8443".
// Scheme, path and query are dropped, because discovery picks the scheme and path itself. A name
// without a dot is refused.
std::string InstallConnection::NormalizeHost(std::optional<std::string_view> address) {
    std::string given(address.value_or(std::string_view{}));
    std::string text = vt::text::Trim(given);
    if (text.empty())
        throw vt::ArgumentException(
            fmt::format("Enter your install's address, for example {}.", ProductSettings::ExampleHost()));
    // The parser needs a scheme to accept the text as absolute. With https assumed, port 443
    // counts as the default and is left out of the result.
    if (text.find("://") == std::string::npos) text = "https://" + text;
    auto uri = vt::Uri::TryCreate(text, vt::UriKind::Absolute);
    if (!uri || uri->Host().empty() || uri->Host().find('.') == std::string::npos)
        throw vt::ArgumentException(
            fmt::format("'{}' is not an address. Enter it like {}.", given, ProductSettings::ExampleHost()));
    std::string host = vt::text::ToLowerInvariant(uri->Host());
    if (!uri->IsDefaultPort()) host += ":" + std::to_string(uri->Port());
    return host;
}

// Not a coroutine itself: it checks its arguments at once, but delivers a failure through the
// returned task, so callers handle errors in one place, where they await.
vt::Task<InstallConnection> InstallConnection::DiscoverAsync(std::shared_ptr<vt::http::HttpClient> http,
                                                             std::optional<std::string> address,
                                                             vt::CancellationToken cancellation) {
    std::string host;
    try {
        vt::ArgumentException::ThrowIfNull(http, "http");
        host = NormalizeHost(address);
    } catch (...) {
        return vt::Task<InstallConnection>::FromException(std::current_exception());
    }
    return DiscoverCoreAsync(std::move(http), std::move(host), std::move(cancellation));
}

} // namespace Vantrel::Desktop
