#pragma once

// Charge codes, which name what the business charges for and map to an income and an expense
// account, and tariffs, which price charges in dated versions; with the answers to saving them.

#include "vt/collections.h"
#include "vt/date_only.h"
#include "vt/decimal.h"
#include "vt/record.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::Accounting::Application::Pricing {

struct ChargeCode {
    std::string Id;
    // The short code; the text before its first hyphen names its family.
    std::string Code;
    std::string Name;
    // Account codes of the charge's income and expense accounts.
    std::string IncomeAccount;
    std::string ExpenseAccount;
    bool IsRetired = false;
    // How many tariffs use the code.
    int32_t TariffCount = 0;
};
VT_RECORD(ChargeCode, "Vantrel.Accounting.Application.Pricing.ChargeCode",
          (Id, Code, Name, IncomeAccount, ExpenseAccount, IsRetired, TariffCount), ())

// One dated version of a tariff's rate; both ends are days in force.
struct TariffVersion {
    vt::DateOnly EffectiveFrom;
    // None: open-ended.
    std::optional<vt::DateOnly> EffectiveTo;
    vt::Decimal Rate;
    // What one rate is charged per.
    std::string Unit;
};
VT_RECORD(TariffVersion, "Vantrel.Accounting.Application.Pricing.TariffVersion",
          (EffectiveFrom, EffectiveTo, Rate, Unit), ())

// The standard tariff or one organisation's own, with its versions in the order the install sends.
struct Tariff {
    std::string Id;
    std::string Code;
    std::string Name;
    std::optional<std::string> OrganizationId;
    // None for the standard tariff.
    std::optional<std::string> OrganizationName;
    vt::ReadOnlyList<TariffVersion> Versions;

    // The first version in force on the date (both ends inclusive); none when no version is.
    std::optional<TariffVersion> On(const vt::DateOnly& date) const;
    // Where the rate on that date comes from: "125.00 per container from Acme's tariff, effective
    // 1 Apr 2025." in the current culture.
    std::string Provenance(const vt::DateOnly& date) const;
};
VT_RECORD(Tariff, "Vantrel.Accounting.Application.Pricing.Tariff",
          (Id, Code, Name, OrganizationId, OrganizationName, Versions), ())

struct ChargeCodeOutcome {
    std::optional<ChargeCode> Saved;
    std::optional<std::string> Refusal;
};
VT_RECORD(ChargeCodeOutcome, "Vantrel.Accounting.Application.Pricing.ChargeCodeOutcome", (Saved, Refusal), ())

// The answer to saving a new tariff version and to end-dating a tariff.
struct RateOutcome {
    std::optional<Tariff> Saved;
    std::optional<std::string> Refusal;
};
VT_RECORD(RateOutcome, "Vantrel.Accounting.Application.Pricing.RateOutcome", (Saved, Refusal), ())

class ChargeCodeRules final {
public:
    ChargeCodeRules() = delete;

    // The text before the first hyphen, trimmed and upper-cased; empty when there is no hyphen or it
    // comes first.
    static std::string FamilyOf(std::string_view code);
    // The note shown while a code is edited.
    static std::string EditNote(const ChargeCode& chargeCode);
};

} // namespace Vantrel::Accounting::Application::Pricing
