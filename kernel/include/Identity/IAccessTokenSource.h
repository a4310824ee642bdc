#pragma once

#include "vt/cancellation.h"
#include "vt/task.h"

#include <optional>
#include <string>

namespace Vantrel::Identity {

// Where HTTP handlers get the signed-in user's access token.
class IAccessTokenSource {
public:
    virtual ~IAccessTokenSource() = default;
    // The token's text, or none when no token can be had (signed out, or the acquisition was canceled).
    virtual vt::Task<std::optional<std::string>> GetAccessTokenAsync(vt::CancellationToken cancellation) = 0;
};

} // namespace Vantrel::Identity
