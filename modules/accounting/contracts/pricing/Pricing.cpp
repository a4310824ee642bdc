/*
 * Picks the tariff version in force on a date, words its rate as a sentence, and derives a charge
 * code's family and edit note. Provenance finds its version through On, so the sentence and the
 * lookup agree on which rate applies. Nothing is kept between calls.
 */
#include "Accounting/Application/Pricing/Pricing.h"

#include "vt/culture.h"
#include "vt/format.h"
#include "vt/text.h"

namespace Vantrel::Accounting::Application::Pricing {

std::optional<TariffVersion> Tariff::On(const vt::DateOnly& date) const {
    for (const auto& version : Versions) {
        // Where versions overlap, the earlier one in the list wins, not the one with the latest
        // start. A version ending 30 Jun still matches on 30 Jun.
        if (version.EffectiveFrom <= date && (!version.EffectiveTo || *version.EffectiveTo >= date))
            return version;
    }
    return std::nullopt;
}

std::string Tariff::Provenance(const vt::DateOnly& date) const {
    auto version = On(date);
    if (!version) return "No tariff is in force on this date.";
    const auto& culture = vt::CultureInfo::CurrentCulture();
    std::string owner = OrganizationName ? *OrganizationName + "'s tariff" : "the standard tariff";
    std::string sentence = vt::ToString(version->Rate, "N2", culture) + " per " + version->Unit + " from " +
                           owner + ", effective " +
                           vt::ToString(version->EffectiveFrom, "d MMM yyyy", culture);
    if (version->EffectiveTo)
        sentence += " until " + vt::ToString(*version->EffectiveTo, "d MMM yyyy", culture);
    return sentence + ".";
}

std::string ChargeCodeRules::FamilyOf(std::string_view code) {
    auto hyphen = code.find('-');
    // "dray-base" gives "DRAY"; "base" and "-base" give nothing. Without the npos test, substr
    // would take the whole code as its family.
    if (hyphen == std::string_view::npos || hyphen == 0) return {};
    return vt::text::ToUpperInvariant(vt::text::Trim(code.substr(0, hyphen)));
}

std::string ChargeCodeRules::EditNote(const ChargeCode& chargeCode) {
    if (chargeCode.TariffCount == 0) return "No tariff uses this code yet.";
    return std::to_string(chargeCode.TariffCount) +
           " tariffs use this code. Editing it does not restate lines already rated.";
}

} // namespace Vantrel::Accounting::Application::Pricing
