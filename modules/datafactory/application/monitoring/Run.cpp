/*
 * Formats a run's data window and grades a dataset's age against its expected cadence.
 */
#include "DataFactory/Application/Run.h"

namespace Vantrel::DataFactory::Application {

std::string ToText(const RunWindow& window) {
    return vt::ToString(window.Start, "dd MMM HH:mm") + " \u2013 " + vt::ToString(window.End, "dd MMM HH:mm");
}

bool DataFreshness::IsStale() const {
    return Age > Cadence.Add(Cadence);
}

// With a cadence of 1 hour, exactly 1 hour is Fresh, exactly 2 hours is Ageing, and anything
// beyond is Stale.
std::string DataFreshness::Verdict() const {
    if (IsStale()) return "Stale";
    return Age > Cadence ? "Ageing" : "Fresh";
}

} // namespace Vantrel::DataFactory::Application
