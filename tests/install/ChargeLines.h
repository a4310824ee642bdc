/*
 * Copies a charge field by field into a line input, Id included, so the result still names the
 * same line.
 */
#pragma once

// A stored charge line as an editor sends it back unchanged.

#include "Ziverur/Application/Charge.h"
#include "Ziverur/Application/ChargeLineInput.h"

namespace vt::testing::install {

// Designated initialisers must follow the member order of ChargeLineInput. A member added there
// but not named here silently takes its default instead of the charge's value.
inline Vantrel::Ziverur::Application::ChargeLineInput InputOf(const Vantrel::Ziverur::Application::Charge& charge) {
    return {.Id = charge.Id,
            .ChargeCodeId = charge.ChargeCodeId,
            .Description = charge.Description,
            .Qty = charge.Qty,
            .Unit = charge.Unit,
            .Rate = charge.Rate,
            .Direction = charge.Direction,
            .PayeeId = charge.PayeeId,
            .Scope = charge.Scope,
            .ContainerLineId = charge.ContainerLineId,
            .Provenance = charge.Provenance};
}

} // namespace vt::testing::install
