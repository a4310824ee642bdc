#pragma once

// The JSON text forms of the date types: ISO 8601 extended forms, written the way .NET's serialiser
// writes them and read with the same strictness.

#include "vt/datetime.h"

#include <optional>
#include <string>
#include <string_view>

namespace vt {

// "2025-03-04T08:30:00+01:00": the fraction only when non-zero, trailing zeros dropped; "+00:00", never "Z".
std::string ToJsonText(const DateTimeOffset& value);
// Utc ends "Z", Local ends with the local offset, Unspecified has no suffix.
std::string ToJsonText(const DateTime& value);
// "yyyy-MM-dd".
std::string ToJsonText(const DateOnly& value);
// "HH:mm:ss", plus the trimmed fraction when there are sub-second ticks.
std::string ToJsonText(const TimeOnly& value);
// "c": [-][d.]hh:mm:ss[.fffffff].
std::string ToJsonText(const TimeSpan& value);

// Empty when the text is not the type's JSON form.
template <class T> std::optional<T> TryParseJsonText(std::string_view text);
template <> std::optional<DateTimeOffset> TryParseJsonText<DateTimeOffset>(std::string_view text);
template <> std::optional<DateTime> TryParseJsonText<DateTime>(std::string_view text);
template <> std::optional<DateOnly> TryParseJsonText<DateOnly>(std::string_view text);
template <> std::optional<TimeOnly> TryParseJsonText<TimeOnly>(std::string_view text);
template <> std::optional<TimeSpan> TryParseJsonText<TimeSpan>(std::string_view text);

} // namespace vt
