#pragma once

// Small helpers the ziverur pages share: the sentence shown for a failed call, the text of an optional
// record date, and the two holders that give the module's files their places beside the executable.

#include "Vantrel/Markup/CarriedContracts.h"

#include "vt/date_only.h"
#include "vt/datetime.h"
#include "vt/decimal.h"

#include <cstdint>
#include <exception>
#include <initializer_list>
#include <string_view>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Ziverur::Presentation {

// The text shown for a value that is absent.
inline constexpr const char* Dash = "\u2014";

// Money "N2", counts "N0" and dates "d MMM yyyy", all in the invariant culture.
std::string Money(const vt::Decimal& value);
std::string Count(int64_t value);
std::string DayText(const std::optional<vt::DateOnly>& date);
// A case-insensitive ordinal search of the fields; a query of spaces matches everything.
bool SearchMatches(const std::string& query, std::initializer_list<std::string_view> fields);

class Unreachable final {
public:
    Unreachable() = delete;
    // A relay failure gives its fault's sentence; any other failure its own message.
    static std::string Sentence(const std::exception_ptr& exception);
};

class RecordDates final {
public:
    RecordDates() = delete;
    // "yyyy-MM-dd" in the invariant culture; an absent date gives "—".
    static std::string Of(const std::optional<vt::DateOnly>& date);
};

class ZiverurContent final {
public:
    ZiverurContent() = delete;
    // <application directory>/ziverur/<name>.
    static std::string PathOf(const std::string& name);
};

// The module's one reader of its carried contracts ("contracts/ziverur" beside the executable).
class ZiverurContracts final {
public:
    ZiverurContracts() = delete;
    static const std::vector<std::string>& Manifest();
    // Built on first use over the application directory, or over the base that UseBase set.
    static std::shared_ptr<const Markup::CarriedContracts> Carried();
    // Tests and the screen walk read the files from a folder of their own; nothing returns to the
    // application directory. Replaces the reader already built.
    static void UseBase(std::optional<std::string> baseDirectory);
    static std::string Read(const std::string& name) { return Carried()->Read(name); }
};

} // namespace Vantrel::Ziverur::Presentation
