#pragma once

// The ziverur module's contribution to the host's settings surface. The settings are not written here:
// each field of the carried form contract "ziverur.settings.json" becomes one setting definition. The
// only one the module's code reads is the posting ledger ("ziverur.postingLedger").

#include "Markup/CarriedContracts.h"
#include "Markup/Entity/RecordFormContract.h"
#include "Settings/ISettingsContributor.h"
#include "Settings/SettingsSchema.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Ziverur::Presentation {

class ZiverurSettings final : public Vantrel::Settings::ISettingsContributor {
public:
    static constexpr const char* ModuleKey = "ziverur";
    static constexpr const char* ContractFile = "ziverur.settings.json";

    // Reads the contract from the module's contract source, the program's one; none is refused
    // (ArgumentNullException naming "contracts").
    explicit ZiverurSettings(std::shared_ptr<const Markup::CarriedContracts> contracts);

    std::string Module() const override { return ModuleKey; }
    // Registers every definition of the carried contract, in contract order. A contract that is
    // missing or does not parse fails before anything is registered.
    void Contribute(Vantrel::Settings::SettingsSchema& schema) override;

    using Definitions = std::vector<std::shared_ptr<Vantrel::Settings::SettingDefinition>>;
    // Tab by tab, section by section, field by field.
    static Definitions From(const Markup::RecordFormContract& contract);
    static std::shared_ptr<Vantrel::Settings::SettingDefinition> Define(const std::string& sectionLabel,
                                                                        const Markup::RecordFormField& field);
    // "Posting ledger" → "postingLedger"; "Billing · Invoices" → "billingInvoices".
    static std::string Slug(std::string_view text);
    // The part between the first two single quotes, else the whole text.
    static std::optional<std::string> Quoted(const std::optional<std::string>& text);

private:
    std::shared_ptr<const Markup::CarriedContracts> m_contracts;
};

} // namespace Vantrel::Ziverur::Presentation
