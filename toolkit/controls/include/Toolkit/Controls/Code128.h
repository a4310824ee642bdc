#pragma once

// The Code 128 encoder behind the barcode print element: a text of ASCII characters becomes symbol
// values (start, data, check, stop) and those become the alternating bar and space widths, in
// modules, that a printer draws. Only code sets A and B are used: every value is readable by any
// Code 128 scanner, at the price of not packing digit pairs.

#include "vt/collections.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace Vantrel {

class Code128 final {
public:
    Code128() = delete;

    static constexpr int32_t CodeB = 100;
    static constexpr int32_t CodeA = 101;
    static constexpr int32_t StartA = 103;
    static constexpr int32_t StartB = 104;
    static constexpr int32_t StartC = 105;
    static constexpr int32_t Stop = 106;
    static constexpr int32_t SymbolCount = 107;

    // True when the value is not empty and every character is at most 127.
    static bool CanEncode(std::string_view value);
    // Start, data (with code-set switches), check and stop values. A value CanEncode refuses is an
    // ArgumentException for "value".
    static std::vector<int32_t> Symbols(std::string_view value);
    // The module widths of every symbol of Symbols, bar first, alternating bar and space.
    static vt::ReadOnlyList<int32_t> Modules(std::string_view value);
    // The widths of one symbol value (0 … 106) as digits, bar first ("212222" for 0); the stop
    // pattern has seven widths. Out of range is an ArgumentOutOfRangeException for "symbol".
    static std::string_view Pattern(int32_t symbol);
};

} // namespace Vantrel
