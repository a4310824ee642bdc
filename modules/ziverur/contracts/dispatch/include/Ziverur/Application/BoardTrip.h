#pragma once

// A current trip that nobody has yet, in the short form the day's snapshot lists it. Every text is
// already composed by the install; the home page only shows them.

#include "vt/record.h"

#include <string>

namespace Vantrel::Ziverur::Application {

struct BoardTrip {
    std::string OrderRef;
    std::string Route;
    std::string Leg;
    std::string Container;
    std::string Window;
    // The container is on a customs hold.
    bool Held = false;
};
VT_RECORD(BoardTrip, "Vantrel.Ziverur.Application.BoardTrip", (OrderRef, Route, Leg, Container, Window, Held),
          ())

} // namespace Vantrel::Ziverur::Application
