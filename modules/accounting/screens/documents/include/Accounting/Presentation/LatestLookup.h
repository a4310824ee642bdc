#pragma once

#include <cstdint>

namespace Vantrel::Accounting::Presentation {

// Counts the recipient lookups of the editor so that an answer which is no longer the latest is dropped:
// a slower lookup for the customer picked first must not fill the list of the customer picked since.
class LatestLookup final {
public:
    // The generation of a lookup that starts now.
    int64_t Begin() { return ++m_generation; }
    bool IsLatest(int64_t generation) const { return generation == m_generation; }

private:
    int64_t m_generation = 0;
};

} // namespace Vantrel::Accounting::Presentation
