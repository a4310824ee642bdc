#pragma once

// A 128-bit identifier with .NET's text forms and byte layout, so identifiers written by the program
// read the same everywhere they travel.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vt {

class Guid {
public:
    // The empty identifier 00000000-0000-0000-0000-000000000000.
    constexpr Guid() = default;
    // From 16 bytes in the ToByteArray() layout; any other length throws ArgumentException.
    explicit Guid(std::span<const uint8_t> bytes);

    // A random version-4 identifier from the operating system's generator.
    static Guid NewGuid();
    static constexpr Guid Empty() { return Guid(); }

    // "D" (default) 8-4-4-4-12, "N" 32 digits, "B" {D}, "P" (D), "X" {0x...,...}; digits in lower case
    // whatever the case of the format letter. Another format throws FormatException.
    std::string ToString(std::string_view format = "D") const;

    // Accepts the D, N, B and P forms in any case, with surrounding white space. Bad text throws
    // FormatException.
    static Guid Parse(std::string_view text);
    static std::optional<Guid> TryParse(std::string_view text);

    // .NET's layout: the first three groups little-endian, the last eight bytes as written.
    std::vector<uint8_t> ToByteArray() const;

    bool operator==(const Guid& other) const = default;
    // Orders by the text form ("D"), which is the byte order of m_bytes.
    bool operator<(const Guid& other) const { return m_bytes < other.m_bytes; }
    size_t GetHashCode() const noexcept;

private:
    // The 16 bytes in the order of the text form (RFC 4122 network order).
    std::array<uint8_t, 16> m_bytes{};
};

std::ostream& operator<<(std::ostream& out, const Guid& guid);

} // namespace vt

template <> struct std::hash<vt::Guid> {
    size_t operator()(const vt::Guid& guid) const noexcept { return guid.GetHashCode(); }
};
