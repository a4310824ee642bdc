#pragma once

// The accounting roster of charge codes: a search box, a grid of codes with the accounts they post
// to, a foot that counts the codes carrying only one account, and a blade that warns what editing a
// code means and offers Edit and Retire. Header and empty blade come from "charge-codes.view.json".

#include "Accounting/Application/Hosting/Hosting.h"
#include "Accounting/Application/IChargeCodeCommands.h"
#include "Accounting/Application/IChargeCodeQueries.h"
#include "Accounting/Application/Pricing/Pricing.h"
#include "Accounting/Presentation/ApplicationNames.h"
#include "Accounting/Presentation/RosterPage.h"
#include "Markup/CarriedContracts.h"
#include "Markup/Entity/MainViewContract.h"

#include "vt/cancellation.h"
#include "vt/collections.h"
#include "vt/event.h"
#include "vt/task.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Accounting::Presentation {

class ChargeCodesPage final : public BookRosterPage<ChargeCode, IChargeCodeQueries, IChargeCodeCommands> {
public:
    static constexpr const char* ViewFile = "charge-codes.view.json";

    ChargeCodesPage(std::shared_ptr<Markup::ControlRegistry> controls, std::shared_ptr<IChargeCodeQueries> queries,
                    std::shared_ptr<IChargeCodeCommands> commands,
                    std::shared_ptr<IAccountingHostServices> host,
                    std::shared_ptr<const Markup::CarriedContracts> contracts);

    vt::Event<AccountingDestination> NavigationRequested;
    vt::Event<> CreateRequested;
    vt::Event<ChargeCode> EditRequested;

    // "1 code", else the count in "N0" and " codes".
    static std::string Plural(int64_t n);

    void Show(vt::ReadOnlyList<ChargeCode> rows) override;
    void BindDetail() override;
    vt::Task<> RequeryAsync(vt::CancellationToken cancellation = {});
    vt::Task<> RetireAsync(ChargeCode code);
    bool Select(const std::string& id);
    const std::string& EditNote() const { return m_editNote; }

private:
    void Act(const std::string& action, const ChargeCode& code) override;
    std::string m_editNote;
};

} // namespace Vantrel::Accounting::Presentation
