/*
 * Reads a stack trace line by line and appends its first frames to the type name, so that two
 * occurrences differing only in source locations or deeper frames get the same key.
 */
#include "Monitor/Application/FaultFingerprint.h"

#include "vt/text.h"

#include <vector>

namespace Vantrel::Monitor::Application {

namespace {

constexpr size_t FramesKept = 3;

} // namespace

std::string FaultFingerprint::Of(std::string_view type, const std::optional<std::string>& stackTrace) {
    std::string fingerprint(type);
    if (!stackTrace) return fingerprint;
    size_t kept = 0;
    size_t start = 0;
    const std::string_view trace = *stackTrace;
    // A last line without a line feed ends at the trace's size, which puts start one past it and
    // ends the loop; an empty trace gets one pass that adds nothing.
    while (start <= trace.size() && kept < FramesKept) {
        size_t end = trace.find('\n', start);
        if (end == std::string_view::npos) end = trace.size();
        const std::string line = vt::text::Trim(trace.substr(start, end - start));
        start = end + 1;
        // Separator lines between parts of a trace are not frames.
        if (line.size() <= 2 || !line.starts_with("at ")) continue;
        // With type "X", the line "at A() in a.cs:7" adds " | at A()", giving "X | at A()".
        const size_t location = line.find(" in ");
        fingerprint += " | ";
        fingerprint += location == std::string::npos ? line : line.substr(0, location);
        ++kept;
    }
    return fingerprint;
}

} // namespace Vantrel::Monitor::Application
