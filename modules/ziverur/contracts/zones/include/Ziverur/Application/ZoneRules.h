#pragma once

// The zone list's and zone editor's instant feedback: header state, the sentence about postal codes
// that other zones also hold, and the refusal to delete a zone.

#include "Ziverur/Application/Zone.h"
#include "Ziverur/Application/ZoneListing.h"

#include "vt/collections.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::Ziverur::Application {

class ZoneRules final {
public:
    ZoneRules() = delete;

    // "A is also in North; B is also in North, East and South." A null list is refused with an
    // argument-null error naming "held"; an empty one gives ".".
    static std::string AlsoHeld(const vt::ReadOnlyList<CodeHolders>& held);

    // "Active" once any code is chosen, else "Draft" for a zone not yet saved and "Empty" for a saved one.
    static std::string HeaderState(bool isNew, int32_t codeCount);

    // Null when the zone may be deleted, otherwise the sentence that refuses it.
    static std::optional<std::string> DeleteRefusal(const Zone& zone, int32_t lanes);

    static std::string LanesNameIt(int32_t lanes, int32_t rates);
};

} // namespace Vantrel::Ziverur::Application
