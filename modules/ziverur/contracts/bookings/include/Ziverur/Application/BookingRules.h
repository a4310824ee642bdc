#pragma once

// The booking checks the screens run before they call the install: whether the editor's container
// lines may be saved, and whether the bookings list may delete a booking.

#include "Ziverur/Application/Booking.h"

#include "vt/collections.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Ziverur::Application {

class BookingRules final {
public:
    BookingRules() = delete;

    // One container line as the check sees it: its size and its number as typed.
    struct SizeAndNumber {
        std::string Size;
        std::string Number;
    };

    // None when the lines may be saved; otherwise the sentence of the first check that fails: a line
    // without a size, then a number that is not four letters and seven digits once normalised. Each
    // check looks at every line before the next one starts; an empty number passes.
    static std::optional<std::string> ContainersRefusal(std::span<const SizeAndNumber> lines);
    // The same over a list that may be null; a null list is refused with an argument-null error ("lines").
    static std::optional<std::string> ContainersRefusal(const vt::ReadOnlyList<SizeAndNumber>& lines);
    static std::optional<std::string> ContainersRefusal(const std::vector<SizeAndNumber>& lines) {
        return ContainersRefusal(std::span<const SizeAndNumber>(lines));
    }

    // A container number on two lines of one booking: the later line (from 0), and the sentence that
    // refuses it ("Container MSKU1234567 is on line 1 of this booking already; ..."), numbers compared
    // once normalised. None when every number is on one line at most; empty numbers are never repeats.
    struct Repeat {
        int32_t Line = 0;
        std::string Sentence;
    };
    static std::optional<Repeat> RepeatedContainer(std::span<const SizeAndNumber> lines);
    static std::optional<Repeat> RepeatedContainer(const std::vector<SizeAndNumber>& lines) {
        return RepeatedContainer(std::span<const SizeAndNumber>(lines));
    }

    // None when the booking may be deleted; otherwise why not: open orders first, then the quote it was
    // raised from, then invoiced charges.
    static std::optional<std::string> DeleteRefusal(const Booking& booking, bool anyChargeInvoiced,
                                                    int32_t openOrders);

    // The canonical container number, exactly as Container::Normalise makes it.
    static std::string Normalise(std::optional<std::string_view> number);
};

} // namespace Vantrel::Ziverur::Application
