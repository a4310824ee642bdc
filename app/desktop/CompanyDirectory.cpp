/*
 * Fetches the companies a signed-in user can choose from, as a sorted list of names and hosts.
 * ListAsync checks its arguments and ListCoreAsync sends the request, whose body ReadCompanies
 * parses. Failures of the request or of the list's format come out as
 * DirectoryUnavailableException, with a sentence fit to show and, except for a refused sign-in,
 * the cause inside.
 */
#include "Desktop/CompanyDirectory.h"

#include "Desktop/InstallConnection.h"

#include "vt/http.h"
#include "vt/json_reader.h"
#include "vt/text.h"

#include <algorithm>

namespace Vantrel::Desktop {

namespace {

constexpr std::string_view NotAccepted = "Carrowen didn't accept your sign-in for listing companies.";
constexpr std::string_view Unavailable = "Couldn't list your companies right now.";
// Limits both the buffered response and the JSON reader, so the two stay in step: 4 * 1024 * 1024
// is 4,194,304 bytes.
constexpr size_t MaxListBytes = 4 * 1024 * 1024;

// A missing member and a JSON null both give nullopt. Any other kind than text throws, which fails
// the whole list.
std::optional<std::string> MemberText(const vt::json::Value& entry, std::string_view name) {
    const auto* member = entry.TryGetProperty(name, true);
    if (!member || member->IsNull()) return std::nullopt;
    return member->GetString(); // a number or object here is a malformed list
}

std::vector<Company> ReadCompanies(const std::string& body) {
    vt::json::ReaderOptions options = InstallWebJson().ToReaderOptions();
    options.MaxBytes = MaxListBytes;
    auto root = vt::json::Parse(body, options);
    std::vector<Company> companies;
    // A body of null counts as an empty list.
    if (root.IsNull()) return companies;
    for (const auto& entry : root.EnumerateArray()) {
        if (entry.IsNull()) continue;
        if (entry.ValueKind() != vt::json::JsonValueKind::Object)
            throw vt::FormatException("A company entry is not a JSON object.");
        auto host = MemberText(entry, "host");
        // A company without a host cannot be connected to, so it is left out without failing the
        // others.
        if (!host || host->empty()) continue;
        auto name = MemberText(entry, "name");
        // A missing or empty name falls back to the host, so the name is never empty.
        companies.push_back(Company{.Name = name && !name->empty() ? *name : *host, .Host = *host});
    }
    // Upper-casing both keys makes the order ignore case: "beta", "acme", "Acme" becomes "acme",
    // "Acme", "beta". The sort is stable, so names that differ only in case keep the server's
    // order.
    std::ranges::stable_sort(companies, [](const Company& a, const Company& b) {
        return vt::text::CompareOrdinal(vt::text::ToUpperInvariant(a.Name),
                                        vt::text::ToUpperInvariant(b.Name)) < 0;
    });
    return companies;
}

// Parameters are taken by value because the coroutine may still need them after its caller's own
// have gone.
vt::Task<std::vector<Company>> ListCoreAsync(std::shared_ptr<vt::http::HttpClient> http, std::string token,
                                             std::string address, vt::CancellationToken cancellation) {
    std::string body;
    try {
        auto request = std::make_shared<vt::http::HttpRequestMessage>(vt::http::HttpMethod::Get(),
                                                                      std::string_view(address));
        request->SetMaxResponseContentBufferSize(MaxListBytes);
        request->Headers().SetAuthorization(vt::http::AuthenticationHeaderValue{"Bearer", token});
        auto response = co_await http->SendAsync(request, vt::http::HttpCompletionOption::ResponseContentRead,
                                                 cancellation);
        auto status = static_cast<int>(response->StatusCode());
        // Must come before EnsureSuccessStatusCode, which would report a refused sign-in as a
        // general failure with the Unavailable sentence.
        if (status == 401 || status == 403) throw DirectoryUnavailableException(std::string(NotAccepted));
        response->EnsureSuccessStatusCode();
        body = co_await response->Content()->ReadAsStringAsync(cancellation);
        co_return ReadCompanies(body);
    } catch (const DirectoryUnavailableException&) {
        // Keeps the NotAccepted sentence from being replaced by a handler below.
        throw;
    } catch (const vt::HttpRequestException&) {
        throw DirectoryUnavailableException(std::string(Unavailable), std::current_exception());
    } catch (const vt::OperationCanceledException&) {
        // A cancelled request also ends as DirectoryUnavailableException; callers find the
        // cancellation as its inner exception.
        throw DirectoryUnavailableException(std::string(Unavailable), std::current_exception());
    } catch (const vt::IOException&) {
        throw DirectoryUnavailableException(std::string(Unavailable), std::current_exception());
    } catch (const vt::JsonException&) {
        throw DirectoryUnavailableException(std::string(Unavailable), std::current_exception());
    } catch (const vt::FormatException&) {
        throw DirectoryUnavailableException(std::string(Unavailable), std::current_exception());
    } catch (const vt::InvalidOperationException&) {
        // The DOM's wrong-kind error: the body was JSON, but not a list of companies.
        throw DirectoryUnavailableException(std::string(Unavailable), std::current_exception());
    }
}

} // namespace

vt::Task<std::vector<Company>> CompanyDirectory::ListAsync(std::shared_ptr<vt::http::HttpClient> http,
                                                           std::optional<std::string> token,
                                                           std::optional<std::string> address,
                                                           vt::CancellationToken cancellation) {
    try {
        vt::ArgumentException::ThrowIfNull(http, "http");
        if (!address) throw vt::ArgumentNullException("address");
        if (!token || token->empty())
            throw vt::ArgumentException("The company finder's access token is missing.", "token");
    } catch (...) {
        // This method is not a coroutine, so argument errors are put into the returned task and
        // appear when it is awaited, with their own types.
        return vt::Task<std::vector<Company>>::FromException(std::current_exception());
    }
    return ListCoreAsync(std::move(http), std::move(*token), std::move(*address), std::move(cancellation));
}

} // namespace Vantrel::Desktop
