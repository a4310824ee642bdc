#pragma once

// What the tariff editor saves and the tariffs list shows, and the rule that refuses deleting a
// tariff that still has rates.

#include "Ziverur/Application/Rate.h"
#include "Ziverur/Application/Tariff.h"

#include "vt/collections.h"
#include "vt/date_only.h"
#include "vt/record.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel::Ziverur::Application {

// The editable part of a tariff, sent with a save.
struct TariffDraft {
    // Null for a new tariff.
    std::optional<std::string> Id;
    // Null when none was chosen.
    std::optional<TariffDirection> Direction;
    // Null for a standard tariff.
    std::optional<std::string> PartyOrganizationId;
    std::string Market;
    std::optional<vt::DateOnly> From;
    std::optional<vt::DateOnly> To;
    std::string Note;
};
VT_RECORD(TariffDraft, "Vantrel.Ziverur.Application.TariffDraft",
          (Id, Direction, PartyOrganizationId, Market, From, To, Note), ())

// The install's answer to saving or moving a tariff.
struct TariffSaved {
    // Null when refused.
    std::optional<Application::Tariff> Tariff;
    std::optional<std::string> Refusal;
};
VT_RECORD(TariffSaved, "Vantrel.Ziverur.Application.TariffSaved", (Tariff, Refusal), ())

// One rate as the tariffs list shows it under its tariff.
struct TariffRateLine {
    Application::Rate Rate;
    // Origin and destination as the install writes them.
    std::string Pair;
};
VT_RECORD(TariffRateLine, "Vantrel.Ziverur.Application.TariffRateLine", (Rate, Pair), ())

struct TariffRow {
    Application::Tariff Tariff;
    std::string Party;
    vt::ReadOnlyList<TariffRateLine> Lines;

    // The number of rate lines; 0 for none.
    int32_t Rates() const;
};
VT_RECORD(TariffRow, "Vantrel.Ziverur.Application.TariffRow", (Tariff, Party, Lines), (Rates))

class TariffRules {
public:
    TariffRules() = delete;

    // "3 rates are on this tariff. Archive it instead." The wording never changes with the count;
    // whether the refusal applies (a count above zero) is the caller's decision.
    static std::string RatesOnIt(int32_t count);
};

} // namespace Vantrel::Ziverur::Application
