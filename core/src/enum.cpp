/*
 * Turns enum values into text and text back into values, driven by a table that gives the
 * underlying size, signedness, flags mark and named entries. A value travels as 64 raw bits; for a
 * signed type number formatting expects them sign-extended. Parsing trims the text, then takes it
 * either as a number or as names, and reports failure through a status. Turning that status into
 * an exception is a separate step.
 */
#include "vt/enum.h"

#include <algorithm>
#include <charconv>

#include "vt/exception.h"

namespace vt::detail {

namespace {

// The bits that belong to the underlying type, such as 0xFF for size 1. Size 8 is a case of its
// own because shifting a 64-bit value by 64 is undefined.
uint64_t Mask(const EnumTable& table) {
    return table.Size >= 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * table.Size)) - 1;
}

// Space and the five characters from tab to carriage return, tested by code so that the locale has
// no say.
bool IsParseWhite(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string_view TrimWhite(std::string_view text) {
    while (!text.empty() && IsParseWhite(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsParseWhite(text.back()))
        text.remove_suffix(1);
    return text;
}

bool EqualsAsciiIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Only A to Z are folded; other bytes, UTF-8 sequences included, must match exactly.
        auto x = static_cast<unsigned char>(a[i]);
        auto y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// An exact match anywhere in the table wins over a case-blind one: with entries "ab" and "AB", the
// text "AB" finds the second even when case is ignored.
const EnumEntry* FindByName(const EnumTable& table, std::string_view name, bool ignoreCase) {
    for (const auto& entry : table.Entries) {
        if (entry.Name == name) return &entry;
    }
    if (ignoreCase) {
        for (const auto& entry : table.Entries) {
            if (EqualsAsciiIgnoreCase(entry.Name, name)) return &entry;
        }
    }
    return nullptr;
}

// The .NET name of the underlying type, for the overflow message.
std::string_view UnderlyingName(const EnumTable& table) {
    switch (table.Size) {
    case 1:
        return table.IsSigned ? "SByte" : "Byte";
    case 2:
        return table.IsSigned ? "Int16" : "UInt16";
    case 8:
        return table.IsSigned ? "Int64" : "UInt64";
    default:
        return table.IsSigned ? "Int32" : "UInt32";
    }
}

// Needs non-empty text, since it reads the first character at once.
EnumParseStatus ParseNumber(const EnumTable& table, std::string_view text, uint64_t& bits) {
    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // A lone sign, or anything but digits after it, as in "1, 2", counts as an unknown name and
    // not as an overflow.
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return EnumParseStatus::NotFound;
    }
    uint64_t magnitude = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    // Only digits are left here, so a failure means the number does not fit in 64 bits.
    if (error != std::errc{} || end != text.data() + text.size()) return EnumParseStatus::Overflow;
    const int bitsWide = 8 * table.Size;
    if (table.IsSigned) {
        // The magnitude may reach 2^(n-1) only for a negative value.
        const uint64_t limit = uint64_t{1} << (bitsWide - 1);
        if (magnitude > limit || (!negative && magnitude == limit)) return EnumParseStatus::Overflow;
        // Taking one off first keeps the most negative 64-bit value from overflowing int64_t. For
        // "-128" in one signed byte this is -(127) - 1, stored sign-extended as
        // 0xFFFFFFFFFFFFFF80.
        bits = negative ? static_cast<uint64_t>(-static_cast<int64_t>(magnitude - 1) - 1) : magnitude;
        if (negative && magnitude == 0) bits = 0;
        return EnumParseStatus::Ok;
    }
    // "-0" is accepted for an unsigned type.
    if (negative && magnitude != 0) return EnumParseStatus::Overflow;
    if (magnitude > Mask(table)) return EnumParseStatus::Overflow;
    bits = magnitude;
    return EnumParseStatus::Ok;
}

} // namespace

std::string EnumNumberText(const EnumTable& table, uint64_t bits) {
    if (table.IsSigned) return fmt::format("{}", static_cast<int64_t>(bits));
    return fmt::format("{}", bits & Mask(table));
}

std::string EnumText(const EnumTable& table, uint64_t bits) {
    if (!table.IsFlags) {
        for (const auto& entry : table.Entries) {
            if (entry.Bits == bits) return std::string(entry.Name);
        }
        return EnumNumberText(table, bits);
    }

    const uint64_t mask = Mask(table);
    // Masking drops the sign extension, so a one-byte -128 is treated as the single bit 0x80.
    const uint64_t value = bits & mask;
    // Zero needs its own lookup because the loop below skips members without bits.
    if (value == 0) {
        for (const auto& entry : table.Entries) {
            if (entry.Bits == 0) return std::string(entry.Name);
        }
        return "0";
    }
    // As .NET: take members from the largest value down while they fit in what is left, then list
    // the taken ones in ascending value order; anything left over means the value has no name.
    std::vector<const EnumEntry*> sorted;
    for (const auto& entry : table.Entries)
        sorted.push_back(&entry);
    std::stable_sort(sorted.begin(), sorted.end(), [&](const EnumEntry* a, const EnumEntry* b) {
        return (a->Bits & mask) < (b->Bits & mask);
    });
    uint64_t rest = value;
    std::vector<const EnumEntry*> taken;
    // With A=1, B=2, AB=3 and C=4, the value 7 takes C and leaves 3, then takes AB and leaves 0,
    // giving "AB, C". Of entries with equal bits the last listed is taken, as the stable order is
    // walked backwards.
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
        uint64_t member = (*it)->Bits & mask;
        if (member == 0) continue;
        if ((rest & member) == member) {
            rest -= member;
            taken.push_back(*it);
            if (member == value) break;
        }
    }
    // The unmasked bits are passed on so that a negative number keeps its sign.
    if (rest != 0) return EnumNumberText(table, bits);
    std::string text;
    for (auto it = taken.rbegin(); it != taken.rend(); ++it) {
        if (!text.empty()) text += ", ";
        text += (*it)->Name;
    }
    return text;
}

// Writes bits only when the result is Ok, so a caller's earlier value survives a failure.
EnumParseStatus EnumParseText(const EnumTable& table, std::string_view text, bool ignoreCase,
                              uint64_t& bits) {
    auto trimmed = TrimWhite(text);
    if (trimmed.empty()) return EnumParseStatus::Empty;
    char first = trimmed.front();
    // A leading digit or sign settles the choice: names are not tried after the number fails.
    if ((first >= '0' && first <= '9') || first == '-' || first == '+')
        return ParseNumber(table, trimmed, bits);

    if (!table.IsFlags) {
        const auto* entry = FindByName(table, trimmed, ignoreCase);
        if (!entry) return EnumParseStatus::NotFound;
        bits = entry->Bits;
        return EnumParseStatus::Ok;
    }
    uint64_t result = 0;
    while (true) {
        auto comma = trimmed.find(',');
        auto piece = TrimWhite(trimmed.substr(0, comma));
        // An empty piece, as in "A," or "A,,B", fails the whole text.
        const auto* entry = piece.empty() ? nullptr : FindByName(table, piece, ignoreCase);
        if (!entry) return EnumParseStatus::NotFound;
        result |= entry->Bits;
        if (comma == std::string_view::npos) break;
        trimmed.remove_prefix(comma + 1);
    }
    bits = result;
    return EnumParseStatus::Ok;
}

void ThrowEnumParseError(const EnumTable& table, EnumParseStatus status, std::string_view text) {
    switch (status) {
    case EnumParseStatus::Empty:
        throw ArgumentException("Must specify valid information for parsing in the string.", "value");
    case EnumParseStatus::Overflow:
        // The article follows the type name: "an Int32", but "a UInt32".
        throw OverflowException(fmt::format("Value was either too large or too small for {} {}.",
                                            UnderlyingName(table).front() == 'I' ? "an" : "a",
                                            UnderlyingName(table)));
    default:
        throw ArgumentException(fmt::format("Requested value '{}' was not found.", text));
    }
}

void ThrowBadEnumFormat(std::string_view format) {
    throw FormatException(
        fmt::format("Format string '{}' is not valid for an enum: it can be only \"G\", \"g\", "
                    "\"X\", \"x\", \"F\", \"f\", \"D\" or \"d\".",
                    format));
}

} // namespace vt::detail
