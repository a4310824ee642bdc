#pragma once

// An install as the client knows it: its host, its sign-in registration and the addresses of its data
// relay and platform API, read from the install's discovery document "install.json".

#include "vt/cancellation.h"
#include "vt/collections.h"
#include "vt/exception.h"
#include "vt/http_client.h"
#include "vt/json_options.h"
#include "vt/record.h"
#include "vt/task.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::Desktop {

// An install that did not answer (no answer, a name that does not resolve, a TLS failure, a status
// outside 2xx, a time-out). The underlying failure is the inner exception.
class InstallUnreachableException : public vt::Exception {
public:
    static constexpr std::string_view FullName = "Vantrel.Ziverur.InstallUnreachableException";
    InstallUnreachableException(std::string host, std::exception_ptr inner);
    std::string_view TypeFullName() const override { return FullName; }
    const std::string& Host() const noexcept { return m_host; }

private:
    std::string m_host;
};

// Web services' JSON: camelCase, member names matched without regard to case, unknown members ignored.
const vt::json::SerializerOptions& InstallWebJson();

// The discovery document as read; every member may be absent.
struct InstallDocument {
    std::optional<std::string> Name;
    std::optional<std::string> TenantId;
    std::optional<std::string> SignInClientId;
    vt::ReadOnlyList<std::string> Scopes;
    std::optional<std::string> DataUrl;
    std::optional<std::string> ApiUrl;
};
VT_RECORD(InstallDocument, "Vantrel.Ziverur.InstallConnection+Document",
          (Name, TenantId, SignInClientId, Scopes, DataUrl, ApiUrl), ())

struct InstallConnection {
    // The normalised host, lower-case, with ":port" when the port is not https's default.
    std::string Host;
    std::string Name;
    std::string TenantId;
    std::string SignInClientId;
    vt::ReadOnlyList<std::string> Scopes;
    std::string DataUrl;
    std::optional<std::string> ApiUrl;

    // The discovery document as read; every member may be absent.
    using Document = InstallDocument;

    // The host of an address as typed: trimmed, "https://" assumed, lower-case, ":port" kept only when
    // it is not the scheme's default. Empty text or text that is not an address throws ArgumentException.
    static std::string NormalizeHost(std::optional<std::string_view> address);

    // Reads "https://<host>/install.json" and checks it. Fails with ArgumentException (the address),
    // InstallUnreachableException (no usable answer) or InvalidDataException (the document).
    static vt::Task<InstallConnection> DiscoverAsync(std::shared_ptr<vt::http::HttpClient> http,
                                                     std::optional<std::string> address,
                                                     vt::CancellationToken cancellation = {});
};

VT_RECORD(InstallConnection, "Vantrel.Ziverur.InstallConnection",
          (Host, Name, TenantId, SignInClientId, Scopes, DataUrl, ApiUrl), ())

} // namespace Vantrel::Desktop
