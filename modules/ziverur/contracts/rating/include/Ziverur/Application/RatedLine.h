#pragma once

// The install's answer for one charge line sent for rating: the rate to put on the line, or, when
// several rates fit and none wins, the candidates among which the user picks.

#include "Ziverur/Application/Rate.h"

#include "vt/collections.h"
#include "vt/decimal.h"
#include "vt/record.h"

#include <optional>
#include <string>

namespace Vantrel::Ziverur::Application {

struct RatedLine {
    // The Key of the RatingInput it answers; at most one rated line per key.
    std::string Key;
    // The price per unit to put on the line; null when the install chose none.
    std::optional<vt::Decimal> Rate;
    // What the line's provenance becomes.
    std::string Provenance;
    // Why the install did not rate the line; the tab does not show it.
    std::optional<std::string> Refusal;
    // The rates that fit the line, when the install returns them.
    vt::ReadOnlyList<RateResolution> Candidates;

    // The user must pick: no rate was chosen and more than one candidate fits.
    bool NeedsPick() const;
};
VT_RECORD(RatedLine, "Vantrel.Ziverur.Application.RatedLine", (Key, Rate, Provenance, Refusal, Candidates),
          (NeedsPick))

} // namespace Vantrel::Ziverur::Application
