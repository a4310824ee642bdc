#pragma once

// Linked services: the outside systems pipelines read from and write to, with the health of their
// last connection test. An endpoint may carry a credential (a connection string with its key or
// password), so the printed forms of these records (ToString, operator<<, fmt) show the endpoint
// with its secrets masked.

#include "vt/collections.h"
#include "vt/datetime.h"
#include "vt/enum.h"
#include "vt/record.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

namespace Vantrel::DataFactory::Application {

VT_DEFINE_ENUM(ServiceHealth, int32_t, "Vantrel.DataFactory.Application.LinkedServices.ServiceHealth",
               (Reachable, Unreachable, Untested))

struct LinkedServiceSummary {
    // The service's name, unique within the install.
    std::string Id;
    std::string Kind;
    // Where it connects; may contain a credential.
    std::string Endpoint;
    std::string AuthMethod;
    ServiceHealth Health{};
    std::optional<vt::DateTimeOffset> LastTested;
};
VT_RECORD_OWN_TEXT(LinkedServiceSummary,
                   "Vantrel.DataFactory.Application.LinkedServices.LinkedServiceSummary",
                   (Id, Kind, Endpoint, AuthMethod, Health, LastTested), ())

struct LinkedServiceDetail {
    std::string Id;
    std::string Kind;
    std::string Endpoint;
    std::string AuthMethod;
    ServiceHealth Health{};
    std::optional<vt::DateTimeOffset> LastTested;
    // Why the last test failed.
    std::optional<std::string> UnreachableReason;
    // What uses the service.
    vt::ReadOnlyList<std::string> UsedBy;
};
VT_RECORD_OWN_TEXT(LinkedServiceDetail, "Vantrel.DataFactory.Application.LinkedServices.LinkedServiceDetail",
                   (Id, Kind, Endpoint, AuthMethod, Health, LastTested, UnreachableReason, UsedBy), ())

struct LinkedServiceTally {
    int32_t Reachable = 0;
    int32_t Total = 0;
};
VT_RECORD(LinkedServiceTally, "Vantrel.DataFactory.Application.LinkedServices.LinkedServiceTally",
          (Reachable, Total), ())

// A folder of a linked service that a file-arrived trigger watches.
struct PartnerLocation {
    std::string LinkedService;
    // "." for the service's root.
    std::string Folder;

    // "File arrived in <linked-service>/<folder>" → the location, or the refusal sentence.
    static std::pair<std::optional<PartnerLocation>, std::optional<std::string>> Parse(std::string_view text);
};
VT_RECORD(PartnerLocation, "Vantrel.DataFactory.Application.LinkedServices.PartnerLocation",
          (LinkedService, Folder), ())
inline std::string ToText(const PartnerLocation& location) {
    return location.LinkedService + "/" + location.Folder;
}

class LinkedServiceRules {
public:
    LinkedServiceRules() = delete;
    // What screens show in place of an endpoint that carries a credential.
    static constexpr std::string_view HiddenEndpoint = "(hidden \u2014 credential)";
    // True when the text carries a credential in one of its usual forms: a key, password, secret,
    // token or signature assigned in a connection string (key=, password=, pwd=, secret=, token=,
    // sig=, AccountKey=, SharedAccessKey=, ...), or a password in a URL's user part.
    static bool LooksLikeASecret(std::string_view text);
    // The text with the value of every such assignment, and the password of a URL's user part,
    // replaced by "***"; text without one comes back unchanged. Printed forms and logs use this.
    static std::string MaskSecrets(std::string_view text);
    // The endpoint as screens show it: the hidden-endpoint text when it carries a credential.
    static std::string ShownEndpoint(std::string_view endpoint);
};

} // namespace Vantrel::DataFactory::Application
