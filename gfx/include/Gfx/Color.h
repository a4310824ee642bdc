#pragma once

// A colour as the toolkit writes it: 32 bits, #AARRGGBB, not premultiplied.

#include <cstdint>
#include <string>

namespace Vantrel::Gfx {

struct Color {
    std::uint32_t Argb = 0;

    constexpr Color() = default;
    // Implicit on purpose: colours are written as 0xAARRGGBB literals everywhere.
    constexpr Color(std::uint32_t argb) : Argb(argb) {}

    static constexpr Color FromArgb(std::uint8_t a, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        return Color((std::uint32_t(a) << 24) | (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | b);
    }

    constexpr std::uint8_t Alpha() const { return std::uint8_t(Argb >> 24); }
    constexpr std::uint8_t Red() const { return std::uint8_t(Argb >> 16); }
    constexpr std::uint8_t Green() const { return std::uint8_t(Argb >> 8); }
    constexpr std::uint8_t Blue() const { return std::uint8_t(Argb); }
    constexpr Color WithAlpha(std::uint8_t alpha) const {
        return Color((Argb & 0x00FFFFFFu) | (std::uint32_t(alpha) << 24));
    }

    // "#aarrggbb", lower-case, alpha first.
    std::string ToString() const;

    friend constexpr bool operator==(Color, Color) = default;
};

namespace Colors {
inline constexpr Color Transparent{0x00000000u};
inline constexpr Color Black{0xFF000000u};
inline constexpr Color White{0xFFFFFFFFu};
} // namespace Colors

} // namespace Vantrel::Gfx
