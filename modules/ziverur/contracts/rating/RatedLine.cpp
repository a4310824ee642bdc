/*
 * Flags an unrated line only when two or more candidates compete.
 */
#include "Ziverur/Application/RatedLine.h"

namespace Vantrel::Ziverur::Application {

bool RatedLine::NeedsPick() const {
    return !Rate.has_value() && !Candidates.IsNull() && Candidates.size() > 1;
}

} // namespace Vantrel::Ziverur::Application
