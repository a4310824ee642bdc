/*
 * Combines the hashes of both members, the same two that the defaulted equality compares.
 */
#include "Accounting/Application/Settlement/DocumentLine.h"

namespace Vantrel::Accounting::Application::Settlement {

size_t LineAmount::GetHashCode() const {
    return vt::detail::HashCombine(vt::RecordHash(Line), Amount.GetHashCode());
}

} // namespace Vantrel::Accounting::Application::Settlement
