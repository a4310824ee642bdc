#pragma once

// A tariff: the container of rates. Every rate belongs to exactly one tariff; a tariff without a party
// organisation is the tenant's standard tariff of its direction.

#include "vt/date_only.h"
#include "vt/datetime.h"
#include "vt/enum.h"
#include "vt/record.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel::Ziverur::Application {

VT_DEFINE_ENUM(TariffDirection, int32_t, "Vantrel.Ziverur.Application.TariffDirection", (Income, Cost))

VT_DEFINE_ENUM(TariffStatus, int32_t, "Vantrel.Ziverur.Application.TariffStatus",
               (Draft, Active, Superseded, Archived))

struct Tariff {
    std::string Id;
    TariffDirection Direction{};
    // The customer (income) or vendor (cost) the tariff applies to; null or empty for the standard one.
    std::optional<std::string> PartyOrganizationId;
    std::string Market;
    std::string Note;
    std::optional<vt::DateOnly> From;
    // Last day, inclusive; null: open-ended.
    std::optional<vt::DateOnly> To;
    TariffStatus Status = TariffStatus::Active;
    std::optional<vt::DateTimeOffset> ChangedAt;

    // No party organisation (null or empty; a blank id is a party): the tenant's standard tariff.
    bool IsStandard() const;
};
VT_RECORD(Tariff, "Vantrel.Ziverur.Application.Tariff",
          (Id, Direction, PartyOrganizationId, Market, Note, From, To, Status, ChangedAt), (IsStandard))

} // namespace Vantrel::Ziverur::Application
