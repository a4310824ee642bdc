#pragma once

// What the order editor sends for a new trip (TripDraft) or a changed one (TripEdit). Every editable
// value may be missing: the install decides what a save without it means.

#include "Ziverur/Application/Trip.h"

#include "vt/date_only.h"
#include "vt/record.h"

#include <optional>
#include <string>

namespace Vantrel::Ziverur::Application {

struct TripDraft {
    std::optional<TripType> Type;
    std::optional<TripEnd> From;
    std::optional<TripEnd> To;
    std::optional<vt::DateOnly> Date;
    std::optional<vt::TimeOnly> Start;
    std::optional<vt::TimeOnly> End;
    std::optional<std::string> DriverId;
};
VT_RECORD(TripDraft, "Vantrel.Ziverur.Application.TripDraft", (Type, From, To, Date, Start, End, DriverId),
          ())

struct TripEdit {
    std::string Ref;
    TripDraft Draft;
};
VT_RECORD(TripEdit, "Vantrel.Ziverur.Application.TripEdit", (Ref, Draft), ())

} // namespace Vantrel::Ziverur::Application
