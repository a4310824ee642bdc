#pragma once

// Which ledger billing posts to. The module answers this itself from its settings, so the port has no
// relay client.

#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::Ziverur::Application {

class IPostingLedger {
public:
    static constexpr std::string_view FullName = "Vantrel.Ziverur.Application.IPostingLedger";

    virtual ~IPostingLedger() = default;
    // The ledger's name, or null when none is chosen.
    virtual std::optional<std::string> Name() const = 0;
};

} // namespace Vantrel::Ziverur::Application
