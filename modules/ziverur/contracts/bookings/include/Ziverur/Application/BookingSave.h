#pragma once

// The booking editor's save command: the booking with its container lines and charge lines as edited.

#include "Ziverur/Application/Booking.h"
#include "Ziverur/Application/BookingContainer.h"
#include "Ziverur/Application/ChargeLineInput.h"

#include "vt/collections.h"
#include "vt/record.h"

namespace Vantrel::Ziverur::Application {

struct BookingSave {
    Application::Booking Booking;
    // True for a new booking, false when an existing one is saved.
    bool Create = false;
    vt::ReadOnlyList<BookingContainerLine> Containers;
    vt::ReadOnlyList<ChargeLineInput> Charges;
};
VT_RECORD(BookingSave, "Vantrel.Ziverur.Application.BookingSave", (Booking, Create, Containers, Charges), ())

} // namespace Vantrel::Ziverur::Application
