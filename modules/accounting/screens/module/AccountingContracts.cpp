/*
 * Lists the accounting module's form and view documents by file name, wraps them with a base
 * directory and a control registry as one shared set, and parses a single view out of that set by
 * name.
 */
#include "Accounting/Presentation/AccountingContracts.h"

namespace Vantrel::Accounting::Presentation {

const std::vector<std::string>& AccountingContracts::Manifest() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<std::string> names = {"_form.contract.schema.json", "_view.contract.schema.json",
                                                   "charge-codes.form.json",     "charge-codes.view.json",
                                                   "contacts.form.json",         "contacts.view.json",
                                                   "invoices.form.json",         "invoices.view.json"};
    return names;
}

std::shared_ptr<const Markup::CarriedContracts>
AccountingContracts::Over(std::shared_ptr<Markup::ControlRegistry> controls, std::string_view baseDirectory) {
    return std::make_shared<Markup::CarriedContracts>("accounting", Manifest(), baseDirectory,
                                                      Markup::ListFaults{}, std::move(controls));
}

std::shared_ptr<const Markup::MainViewContract>
AccountingContracts::View(const Markup::CarriedContracts& contracts, const std::string& name) {
    // Nothing is cached here: a second call reads and parses the document again.
    return Markup::MainViewContract::Parse(std::optional<std::string>(contracts.Read(name)));
}

} // namespace Vantrel::Accounting::Presentation
