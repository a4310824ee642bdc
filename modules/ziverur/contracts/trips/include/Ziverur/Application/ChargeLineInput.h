#pragma once

// One charge line as an editor sends it inside a booking, order or quote save.

#include "Ziverur/Application/Charge.h"

#include "vt/decimal.h"
#include "vt/record.h"

#include <optional>
#include <string>

namespace Vantrel::Ziverur::Application {

struct ChargeLineInput {
    // The stored line it replaces; none for a new line.
    std::optional<std::string> Id;
    std::string ChargeCodeId;
    std::string Description;
    vt::Decimal Qty;
    std::string Unit;
    vt::Decimal Rate;
    ChargeDirection Direction = ChargeDirection::Income;
    std::string PayeeId;
    ChargeScope Scope = ChargeScope::Header;
    std::string ContainerLineId;
    std::optional<std::string> Provenance;
};
VT_RECORD(ChargeLineInput, "Vantrel.Ziverur.Application.ChargeLineInput",
          (Id, ChargeCodeId, Description, Qty, Unit, Rate, Direction, PayeeId, Scope, ContainerLineId,
           Provenance),
          ())

} // namespace Vantrel::Ziverur::Application
