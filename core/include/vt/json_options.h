#pragma once

// How records, enums and collections map to JSON: one SerializerOptions per wire format, each derived
// in one place from one of the two base profiles.
//   const vt::json::SerializerOptions& InstallFileJson() {
//       static const auto options = [] { auto o = vt::json::Profiles::Strict(); o.Indented = true; return o;
//       }(); return options;
//   }

#include <cstdint>
#include <string>
#include <string_view>

#include "vt/json_reader.h"
#include "vt/json_writer.h"

namespace vt::json {

// How member names are spelled on the wire (explicit renames are never changed by the policy).
enum class NamingPolicy : uint8_t { AsDeclared, CamelCase };
// How enum values are written.
enum class EnumFormat : uint8_t { Number, Name, CamelCaseName };
// What a member name that appears twice in one object means.
enum class DuplicateNameHandling : uint8_t { LastWins, Error };

struct SerializerOptions {
    NamingPolicy Naming = NamingPolicy::AsDeclared;
    // Reading matches member names without regard to case.
    bool CaseInsensitiveNames = false;
    // Null members are written as null; false leaves them out (.NET's WhenWritingNull).
    bool WriteNulls = true;
    bool Indented = false;
    std::string NewLine = "\n";
    EnumFormat Enums = EnumFormat::Number;
    // With names: reading refuses numbers. With numbers, text is always refused.
    bool StrictEnums = false;
    // Reading refuses a number that names none of the enum's values (a flags enum excepted), so a
    // status from outside its range is not taken for one.
    bool DefinedEnumsOnly = false;
    // Numbers may also be read from JSON strings holding number text ("12").
    bool NumbersFromStrings = false;
    bool AllowComments = false;
    bool AllowTrailingCommas = false;
    int32_t MaxDepth = 64;
    JsonEncoder Encoder = JsonEncoder::Default;
    DuplicateNameHandling DuplicateNames = DuplicateNameHandling::LastWins;
    // Members the record does not have are skipped; false makes them a JsonException.
    bool SkipUnknownMembers = true;

    bool IgnoreNullsWhenWriting() const { return !WriteNulls; }
    ReaderOptions ToReaderOptions() const;
    WriterOptions ToWriterOptions() const;
};

// .NET's camelCase policy: the leading run of capitals is lower-cased except the last one when a
// lower-case letter follows it ("Id" → "id", "URLValue" → "urlValue", "ABC" → "abc").
std::string ToCamelCase(std::string_view name);

class Profiles final {
public:
    Profiles() = delete;
    // Web services: camelCase, case-insensitive names, numbers also from strings, nulls written,
    // compact, enums as numbers.
    static const SerializerOptions& Web();
    // Our own relay formats: camelCase with exact names, numbers only, nulls written, compact, enums as
    // numbers, no comments or trailing commas, depth 64, the default encoder.
    static const SerializerOptions& Strict();
};

} // namespace vt::json
