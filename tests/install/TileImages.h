/*
 * Builds test images in memory as plain byte vectors, so the tests read no image files. The PNG is
 * computed from a seed and then encoded, the JPEGs are unpacked from hex text, and the Base64
 * helper turns either into the text a tile is put as and compared with. No state is kept between
 * calls, so they can come in any order.
 */
#pragma once

// Whole images for the tile store's tests: PNGs of noise (which compress to about their pixels' size
// and whose Base64 holds every character Base64 has) and two small JPEGs, one baseline, one progressive.

#include "Gfx/Image.h"

#include "vt/encoding.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vt::testing {

// A square PNG of opaque noise, the same for the same seed.
inline std::vector<uint8_t> NoisePng(int side, uint32_t seed = 1) {
    // Widening the first factor makes the whole product size_t, not int; a side of 64 gives 16384
    // bytes.
    std::vector<uint8_t> pixels(size_t(side) * side * 4);
    for (size_t index = 0; index < pixels.size(); ++index) {
        // Unsigned arithmetic wraps at 32 bits by definition, so a seed gives the same sequence on
        // every platform.
        seed = seed * 1664525u + 1013904223u;
        // Every fourth byte is the alpha, held at 255. The others take the seed's top byte, since
        // the low bits repeat quickly (the lowest just alternates); seed 1 steps to 1015568748,
        // whose top byte is 60.
        pixels[index] = index % 4 == 3 ? 0xFF : static_cast<uint8_t>(seed >> 24);
    }
    return Vantrel::Gfx::Image::FromPixels(side, side, pixels, size_t(side) * 4)->EncodePng();
}

inline std::vector<uint8_t> FromHex(std::string_view hex) {
    std::vector<uint8_t> bytes;
    // Adding to the index, not subtracting from the size, keeps empty text from wrapping around;
    // an odd last digit is dropped.
    for (size_t at = 0; at + 1 < hex.size(); at += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoi(std::string(hex.substr(at, 2)), nullptr, 16)));
    return bytes;
}

// An 8 × 8 gradient, baseline.
inline std::vector<uint8_t> BaselineJpeg() {
    // The literals join before decoding, so one digit added or lost shifts every byte after it.
    return FromHex(
        "ffd8ffe000104a46494600010100000100010000ffdb00430006040506050406060506070706080a100a0a09090a140e0f0c10"
        "17141818171416161a1d251f1a1b231c1616202c20232627292a29191f2d302d283025282928ffdb0043010707070a080a130a"
        "0a13281a161a282828282828282828282828282828282828282828282828282828282828282828282828282828282828282828"
        "2828282828ffc00011080008000803012200021101031101ffc4001500010100000000000000000000000000000007ffc40016"
        "1001010100000000000000000000000000001562ffc4001501010100000000000000000000000000000507ffc4001911000105"
        "000000000000000000000000000005165391f0ffda000c03010002110311003f008dd9d00ad335263d432ec539359fffd9");
}

// The same gradient, progressive: its scans follow one another.
inline std::vector<uint8_t> ProgressiveJpeg() {
    return FromHex(
        "ffd8ffe000104a46494600010100000100010000ffdb00430006040506050406060506070706080a100a0a09090a140e0f0c10"
        "17141818171416161a1d251f1a1b231c1616202c20232627292a29191f2d302d283025282928ffdb0043010707070a080a130a"
        "0a13281a161a282828282828282828282828282828282828282828282828282828282828282828282828282828282828282828"
        "2828282828ffc20011080008000803012200021101031101ffc4001500010100000000000000000000000000000006ffc40015"
        "01010100000000000000000000000000000406ffda000c030100021003100000018d15acffc400151001010000000000000000"
        "0000000000000013ffda0008010100010502b3ffc40017110003010000000000000000000000000000041552ffda0008010301"
        "013f01acce8fffc40017110003010000000000000000000000000000041552ffda0008010201013f018ca64fffc40014100100"
        "000000000000000000000000000000ffda0008010100063f027fffc4001510010100000000000000000000000000000071ffda"
        "0008010100013f21a7ffda000c0301000200030000001007ffc40016110003000000000000000000000000000000f0f1ffda00"
        "08010301013f10553fffc40016110003000000000000000000000000000000f0f1ffda0008010201013f10443fffc400141001"
        "00000000000000000000000000000000ffda0008010100013f105fffd9");
}

inline std::string Base64(const std::vector<uint8_t>& bytes) {
    // The span only views the vector, so a temporary can be passed straight in.
    return vt::Convert::ToBase64String(std::span<const uint8_t>(bytes));
}

} // namespace vt::testing
