#pragma once

// The accounting module's carried contract files: folder "accounting" beside the executable. Only the
// invoices, contacts and charge-code pages and their editors read contracts; the other pages build
// the same frame in code.

#include "Markup/Entity/MainViewContract.h"
#include "Markup/CarriedContracts.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Accounting::Presentation {

class AccountingContracts final {
public:
    AccountingContracts() = delete;

    static const std::vector<std::string>& Manifest();
    // The reader over the folder under that base (the executable's directory when none), carrying the
    // host's control registry for the module's pages.
    static std::shared_ptr<const Markup::CarriedContracts>
    Over(std::shared_ptr<Markup::ControlRegistry> controls,
         std::optional<std::string> baseDirectory = std::nullopt);
    // A view contract of the reader, parsed.
    static std::shared_ptr<const Markup::MainViewContract> View(const Markup::CarriedContracts& contracts,
                                                                const std::string& name);
};

} // namespace Vantrel::Accounting::Presentation
