#pragma once

// The key that groups repeated occurrences of one fault: the type name and the first three frames of
// the stack trace, each frame without its source location.

#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::Monitor::Application {

class FaultFingerprint final {
public:
    FaultFingerprint() = delete;

    // The type, then up to three "at ..." frames cut before " in ", joined by " | ".
    static std::string Of(std::string_view type, const std::optional<std::string>& stackTrace);
};

} // namespace Vantrel::Monitor::Application
