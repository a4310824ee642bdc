#pragma once

// A linked GL program kept between starts in the form the driver gave it (glGetProgramBinary), so that
// the next start loads it instead of compiling its sources. The file names what the binary was made
// for (the driver and the sources, as a key) and carries a checksum of the binary: a file for another
// key, one cut short, grown past the limit or changed is not handed to the driver. The GL calls stay
// with the caller; this only keeps the file.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel {

class ProgramCache {
public:
    struct Binary {
        uint32_t Format = 0;
        std::vector<uint8_t> Bytes;
    };

    // No driver's program for a quad comes near this; a larger file is not read.
    static constexpr std::size_t MaximumBytes = std::size_t(4) << 20;

    // The binary kept at path for key; nothing when there is none or the file does not hold one for it.
    static std::optional<Binary> Load(const std::string& path, std::string_view key);

    // Keeps binary for key at path (its folder made where missing), written to a file beside it and
    // moved over it. False when it could not be kept; an empty or oversized binary is not.
    static bool Store(const std::string& path, std::string_view key, const Binary& binary);
};

} // namespace Vantrel
