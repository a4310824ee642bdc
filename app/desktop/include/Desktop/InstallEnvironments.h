#pragma once

// What the start flow asks of an install after sign-in: the environments it lists, and the app roles
// the access token grants.

#include "Desktop/InstallConnection.h"

#include "vt/cancellation.h"
#include "vt/http_client.h"
#include "vt/task.h"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Vantrel::Desktop {

class InstallEnvironments final {
public:
    InstallEnvironments() = delete;

    // GETs the API address + "/environments" with the user's token: the valid environment names in the
    // install's order, trimmed, without repeats. None when the install has no API address or gave no
    // usable list (any failure the network or the install can cause).
    static vt::Task<std::optional<std::vector<std::string>>>
    ListAsync(std::shared_ptr<vt::http::HttpClient> http, std::shared_ptr<const InstallConnection> connection,
              std::string token, vt::CancellationToken cancellation = {});
};

class InstallRoles final {
public:
    InstallRoles() = delete;

    static constexpr std::string_view User = "User";
    static constexpr std::string_view Admin = "Admin";

    // The "roles" claim of the access token's payload (decoded, never verified: the install checks the
    // signature). A token without a payload has no roles; a payload that is not base64url JSON, or a
    // role that is neither text nor null, throws FormatException.
    static std::set<std::string> FromAccessToken(std::optional<std::string_view> token);

    // The sentence that refuses this account for this app, or none.
    static std::optional<std::string> Refusal(const std::set<std::string>& roles, bool adminApp);
};

} // namespace Vantrel::Desktop
