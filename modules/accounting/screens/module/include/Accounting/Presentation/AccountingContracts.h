#pragma once

// The accounting module's carried contract files: folder "contracts/accounting" under the folder the
// source is given (the program's own in the app). Only the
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
    // The reader of the files under `baseDirectory` (the program's folder, or a test's), carrying the
    // host's control registry for the module's pages. The composition makes one for the program and
    // registers it among the app's services under the key "accounting".
    static std::shared_ptr<const Markup::CarriedContracts>
    Over(std::shared_ptr<Markup::ControlRegistry> controls, std::string_view baseDirectory);
    // The key the program's source is registered under.
    static constexpr std::string_view ServiceKey = "accounting";
    // A view contract of the reader, parsed.
    static std::shared_ptr<const Markup::MainViewContract> View(const Markup::CarriedContracts& contracts,
                                                                const std::string& name);
};

} // namespace Vantrel::Accounting::Presentation
