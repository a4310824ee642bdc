#include "Install/RelayDispatch.h"

#include "relay/Amounts.h"

#include "Application/Relay/RelayEnvelopeJson.h"
#include "Application/Relay/RelayReply.h"

#include "vt/decimal.h"
#include "vt/exception.h"
#include "vt/json_reader.h"
#include "vt/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace Vantrel::Install {

using Vantrel::Application::Relay::RelayEnvelopeJson;
using Vantrel::Application::Relay::RelayException;
using Vantrel::Application::Relay::RelayFault;
using Vantrel::Application::Relay::RelayReply;

namespace {

std::string Key(std::string_view port, std::string_view method) {
    return std::string(port) + "." + std::string(method);
}

// A reader's type name as the kind of value it wanted.
std::string KindOf(std::string_view type) {
    constexpr std::string_view nullable = "System.Nullable`1[";
    if (type.starts_with(nullable) && type.ends_with(']'))
        return KindOf(type.substr(nullable.size(), type.size() - nullable.size() - 1));
    struct Word {
        std::string_view Type;
        std::string_view Kind;
    };
    static constexpr Word words[] = {
        {"System.String", "text"},          {"System.Char", "one character"},
        {"System.Boolean", "true or false"}, {"System.Int16", "a whole number"},
        {"System.Int32", "a whole number"},  {"System.Int64", "a whole number"},
        {"System.UInt16", "a whole number"}, {"System.UInt32", "a whole number"},
        {"System.UInt64", "a whole number"}, {"System.Byte", "a whole number"},
        {"System.SByte", "a whole number"},  {"System.Decimal", "a number"},
        {"System.Double", "a number"},       {"System.Single", "a number"},
        {"System.DateTime", "a date and time"}, {"System.DateTimeOffset", "a date and time"},
        {"System.DateOnly", "a date"},       {"System.TimeOnly", "a time of day"},
        {"System.TimeSpan", "a length of time"}, {"System.Guid", "an id"}};
    for (const auto& word : words)
        if (type == word.Type) return std::string(word.Kind);
    if (type.starts_with("System.Collections.Generic.List`1") || type.ends_with("[]")) return "a list";
    if (type.starts_with("System.Collections.Generic.Dictionary`2")) return "an object";
    // The system's own records and choices, by their short name.
    const auto last = type.find_last_of(".+");
    return "a valid " + std::string(last == std::string_view::npos ? type : type.substr(last + 1));
}

using vt::json::JsonValueKind;

// Whether a member's name says it names a record: its id, reference, number or code ("id", "customerId",
// "chargeIds", "orderRef", "num", "invoiceNumber", "code", "laneCode", "locode", "placeGeoid").
bool NamesARecord(std::string_view name) {
    for (std::string_view word : {"id", "ids", "ref", "refs", "num", "number", "numbers", "code", "codes", "locode", "geoid"})
        if (name == word) return true;
    for (std::string_view ending : {"Id", "Ids", "Ref", "Refs", "Num", "Number", "Numbers", "Code", "Codes", "Locode",
                                    "Geoid", "Geoids"})
        if (name.ends_with(ending)) return true;
    return false;
}

// The longest text in a value: itself, or in its lists and members.
size_t LongestText(const vt::json::Value& value) {
    switch (value.ValueKind()) {
    case JsonValueKind::String:
        return value.GetString().size();
    case JsonValueKind::Array: {
        size_t longest = 0;
        for (const auto& item : value.EnumerateArray())
            longest = std::max(longest, LongestText(item));
        return longest;
    }
    case JsonValueKind::Object: {
        size_t longest = 0;
        for (const auto& member : value.EnumerateObject())
            longest = std::max(longest, LongestText(member.Value));
        return longest;
    }
    default:
        return 0;
    }
}

// The longest id inside a value: of each member, at any depth, that names a record and is a text or a
// list of them.
size_t LongestId(const vt::json::Value& value) {
    size_t longest = 0;
    if (value.ValueKind() == JsonValueKind::Array) {
        for (const auto& item : value.EnumerateArray())
            longest = std::max(longest, LongestId(item));
    } else if (value.ValueKind() == JsonValueKind::Object) {
        for (const auto& member : value.EnumerateObject()) {
            if (NamesARecord(member.Name) && member.Value.ValueKind() != JsonValueKind::Object)
                longest = std::max(longest, LongestText(member.Value));
            longest = std::max(longest, LongestId(member.Value));
        }
    }
    return longest;
}

// What a path is shown as: at most 64 bytes, cut between characters.
std::string ShownPath(std::string_view path) {
    if (path.size() <= 64) return std::string(path);
    size_t end = 64;
    while (end > 0 && (static_cast<unsigned char>(path[end]) & 0xC0) == 0x80) --end;
    return std::string(path.substr(0, end)) + "...";
}

// What a member's name says its number is: a latitude, a longitude, or a figure of the book.
enum class Measure { Figure, Latitude, Longitude };

Measure MeasureOf(std::string_view name) {
    const auto lower = vt::text::ToLowerInvariant(name);
    for (std::string_view word : {"south", "north", "latitude", "lat"})
        if (lower == word) return Measure::Latitude;
    for (std::string_view word : {"west", "east", "longitude", "lon", "lng"})
        if (lower == word) return Measure::Longitude;
    // "anchorLatitude", "pinLongitude".
    if (name.ends_with("Latitude")) return Measure::Latitude;
    if (name.ends_with("Longitude")) return Measure::Longitude;
    return Measure::Figure;
}

// What is wrong with a number, if anything.
enum class Fault { None, TooLarge, TooFine, NotLatitude, NotLongitude };

// The decimal places a JSON number's text needs to be held exactly (0 for zero, however written:
// "-0", "0e999999"); the exponent is read no further than it can matter.
int64_t PlacesOf(std::string_view text) {
    if (!text.empty() && text.front() == '-') text.remove_prefix(1);
    const auto exponentAt = text.find_first_of("eE");
    const auto mantissa = text.substr(0, exponentAt);
    int64_t exponent = 0;
    if (exponentAt != std::string_view::npos) {
        auto digits = text.substr(exponentAt + 1);
        const bool negative = !digits.empty() && digits.front() == '-';
        if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
        for (const char c : digits)
            exponent = std::min<int64_t>(exponent * 10 + (c - '0'), int64_t{1} << 40);
        if (negative) exponent = -exponent;
    }
    const auto point = mantissa.find('.');
    const auto whole = mantissa.substr(0, point);
    const auto fraction = point == std::string_view::npos ? std::string_view() : mantissa.substr(point + 1);
    // The last digit that is not zero sets the places: in the fraction, or in the whole part.
    const auto lastInFraction = fraction.find_last_not_of('0');
    if (lastInFraction != std::string_view::npos)
        return std::max<int64_t>(0, static_cast<int64_t>(lastInFraction) + 1 - exponent);
    const auto lastInWhole = whole.find_last_not_of('0');
    if (lastInWhole == std::string_view::npos) return 0;
    const auto trailingZeros = static_cast<int64_t>(whole.size() - lastInWhole - 1);
    return std::max<int64_t>(0, -exponent - trailingZeros);
}

Fault FaultOf(const vt::json::Value& number, Measure measure) {
    const auto& text = number.GetNumberText();
    if (measure != Measure::Figure) {
        // A coordinate is a double: one past what a double holds is past any range too, and one too small
        // for it is 0.
        double degrees = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), degrees);
        const auto exponent = text.find_first_of("eE");
        const bool tiny = error == std::errc::result_out_of_range && exponent != std::string::npos &&
                          exponent + 1 < text.size() && text[exponent + 1] == '-';
        const double most = measure == Measure::Latitude ? 90 : 180;
        if (tiny || (error == std::errc() && end == text.data() + text.size() && std::abs(degrees) <= most))
            return Fault::None;
        return measure == Measure::Latitude ? Fault::NotLatitude : Fault::NotLongitude;
    }
    // One a decimal cannot hold at all is outside too.
    const auto figure = vt::Decimal::TryParseInvariant(text);
    if (!figure || vt::Decimal::Abs(*figure) >= Relay::LargestFigure()) return Fault::TooLarge;
    // A decimal would keep it rounded, a tiny one as nothing.
    if (PlacesOf(text) > vt::Decimal::MaxScale) return Fault::TooFine;
    return Fault::None;
}

// The path of a value found below an array's item or an object's member, as a caller names it
// ("stops[2].name"): the item's or member's step put before the path found below it.
void InItem(std::string& path, size_t index) {
    path.insert(0, "[" + std::to_string(index) + "]" + (path.empty() || path.front() == '[' ? "" : "."));
}
void InMember(std::string& path, const std::string& name) {
    path.insert(0, path.empty() || path.front() == '[' ? name : name + ".");
}

// The first number under `value` the books do not keep, and what is wrong with it; where it is goes
// into `path` as the walk comes back, so that a call that is sound spends nothing on naming.
Fault Unkept(const vt::json::Value& value, Measure measure, std::string& path) {
    switch (value.ValueKind()) {
    case JsonValueKind::Number:
        return FaultOf(value, measure);
    case JsonValueKind::Array: {
        const auto items = value.EnumerateArray();
        for (size_t index = 0; index < items.size(); ++index)
            if (const auto fault = Unkept(items[index], Measure::Figure, path); fault != Fault::None) {
                InItem(path, index);
                return fault;
            }
        return Fault::None;
    }
    case JsonValueKind::Object:
        for (const auto& member : value.EnumerateObject())
            if (const auto fault = Unkept(member.Value, MeasureOf(member.Name), path); fault != Fault::None) {
                InMember(path, member.Name);
                return fault;
            }
        return Fault::None;
    default:
        return Fault::None;
    }
}

// What a call that overflowed a decimal is answered: no more of it was kept.
constexpr std::string_view Overflowed =
    "A figure of this call comes to more than the book takes (amounts, rates and quantities, and what "
    "they multiply and add up to, stay below 1,000,000,000,000,000,000,000); nothing of it was kept.";

// What a member's name says its text is, and so how long it may be.
enum class TextField { Id, Short, Long, Large };

bool EndsWithWord(std::string_view lower, std::initializer_list<std::string_view> words) {
    return std::ranges::any_of(words, [&](std::string_view word) { return lower.ends_with(word); });
}

TextField TextFieldOf(std::string_view name) {
    if (NamesARecord(name)) return TextField::Id;
    const auto lower = vt::text::ToLowerInvariant(name);
    if (EndsWithWord(lower, {"json", "body", "html", "content", "contents", "base64", "text", "script", "svg"}))
        return TextField::Large;
    if (EndsWithWord(lower, {"name", "title", "label", "email", "phone", "mobile", "fax", "city", "county",
                             "country", "postalcode", "postcode", "zip", "currency", "timezone", "kind", "type",
                             "status", "role", "scac", "initials", "plate", "colour", "color", "swatch", "glyph"}))
        return TextField::Short;
    return TextField::Long;
}

size_t CharactersAllowed(TextField field) {
    switch (field) {
    case TextField::Short:
        return RelayDispatch::ShortTextCharacters;
    case TextField::Large:
        return RelayDispatch::LargeTextCharacters;
    default:
        return RelayDispatch::LongTextCharacters;
    }
}

// The characters of UTF-8 text (its bytes that begin one).
size_t Characters(std::string_view text) {
    return static_cast<size_t>(
        std::ranges::count_if(text, [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The first text under `value` longer than its field takes, and that field; where it is goes into `path`
// as the walk comes back. The elements of a list are of the list's field.
std::optional<TextField> Overlong(const vt::json::Value& value, TextField field, std::string& path) {
    switch (value.ValueKind()) {
    case JsonValueKind::String: {
        // Ids are held to their own bound first.
        if (field == TextField::Id) return std::nullopt;
        const auto& text = value.GetString();
        const auto allowed = CharactersAllowed(field);
        if (text.size() <= allowed || Characters(text) <= allowed) return std::nullopt;
        return field;
    }
    case JsonValueKind::Array: {
        const auto items = value.EnumerateArray();
        for (size_t index = 0; index < items.size(); ++index)
            if (const auto found = Overlong(items[index], field, path)) {
                InItem(path, index);
                return found;
            }
        return std::nullopt;
    }
    case JsonValueKind::Object:
        for (const auto& member : value.EnumerateObject())
            if (const auto found = Overlong(member.Value, TextFieldOf(member.Name), path)) {
                InMember(path, member.Name);
                return found;
            }
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

// What a call is answered when a date worked out from one it sent would leave the calendar.
constexpr std::string_view OffTheCalendar =
    "A date of this call lies so near the calendar's end (31 Dec 9999) or its start (1 Jan 0001) that a date "
    "the install works out from it would leave the calendar; nothing of it was kept. Give a date within "
    "the years 0002 to 9998.";

} // namespace

std::optional<std::string> RelayDispatch::OverlongId(const vt::json::Value& args) {
    if (args.ValueKind() != JsonValueKind::Object) return std::nullopt;
    for (const auto& member : args.EnumerateObject()) {
        size_t longest = LongestId(member.Value);
        // An argument that names a record, and the texts of a list an operation takes, are ids.
        if (member.Value.ValueKind() == JsonValueKind::String && NamesARecord(member.Name))
            longest = std::max(longest, member.Value.GetString().size());
        if (member.Value.ValueKind() == JsonValueKind::Array)
            for (const auto& item : member.Value.EnumerateArray())
                if (item.ValueKind() == JsonValueKind::String) longest = std::max(longest, item.GetString().size());
        if (longest > IdBytes)
            return "The argument '" + ShownPath(member.Name) + "' holds an id longer than this install takes (" +
                   std::to_string(IdBytes >> 10) + " KiB).";
    }
    return std::nullopt;
}

std::optional<std::string> RelayDispatch::NumberOutOfRange(const vt::json::Value& args) {
    std::string path;
    switch (Unkept(args, Measure::Figure, path)) {
    case Fault::None:
        return std::nullopt;
    case Fault::NotLatitude:
        return ShownPath(path) + " is not a latitude; latitudes run from -90 to 90.";
    case Fault::NotLongitude:
        return ShownPath(path) + " is not a longitude; longitudes run from -180 to 180.";
    case Fault::TooFine:
        return ShownPath(path) + " has more places than the 4 decimals the book keeps of a quantity or a rate (2 of "
                                 "a price); round it to 4 decimals.";
    case Fault::TooLarge:
        break;
    }
    return ShownPath(path) + " comes to more than the book takes; amounts, rates and quantities stay below "
                             "1,000,000,000,000,000,000,000 either way.";
}

std::optional<std::string> RelayDispatch::OverlongText(const vt::json::Value& args) {
    std::string path;
    const auto field = Overlong(args, TextField::Long, path);
    if (!field) return std::nullopt;
    auto allowed = std::to_string(CharactersAllowed(*field));
    for (auto at = allowed.size(); at > 3; at -= 3)
        allowed.insert(at - 3, ",");
    const std::string_view what = *field == TextField::Short ? "a name, a title or a kind"
                                  : *field == TextField::Large ? "a document's body or a shape"
                                                               : "a description, a note or an address";
    return ShownPath(path) + " is longer than the " + allowed + " characters this install keeps for " +
           std::string(what) + "; shorten it.";
}

std::string RelayDispatch::Unreadable(std::string_view name, const std::exception& error) {
    const auto* json = dynamic_cast<const vt::JsonException*>(&error);
    if (!json) return error.what();
    constexpr std::string_view converted = "The JSON value could not be converted to ";
    const std::string_view message = json->Message();
    if (!message.starts_with(converted)) return error.what();
    auto type = message.substr(converted.size());
    type = type.substr(0, type.find(". Path:"));
    if (type.ends_with('.')) type.remove_suffix(1);
    // "$" is the argument itself; "$.messages[0].role" a member inside it.
    std::string_view path = json->Path();
    std::string where(name);
    if (path.starts_with("$.")) where = std::string(path.substr(2));
    else if (path.starts_with("$") && path.size() > 1) where += std::string(path.substr(1));
    return where + " must be " + KindOf(type) + ".";
}

bool RelayCaller::Holds(std::string_view role) const {
    return std::ranges::find(Roles, role) != Roles.end();
}

bool RelayCaller::Passes(InstallRole role) const {
    if (!Enforced || role == InstallRole::None || Holds("Admin")) return true;
    return role == InstallRole::User && Holds("User");
}

const RelayCaller& RelayCaller::Install() {
    static const RelayCaller install{.Subject = {}, .Username = {}, .Roles = {"User", "Admin"}, .Enforced = true};
    return install;
}

RelayFault RelayDispatch::NotPermitted(InstallRole role) {
    return RelayFault{.Code = "not_permitted",
                      .Message = role == InstallRole::Admin
                                     ? "Only an administrator of this install may do this; ask your IT admin to "
                                       "add you to CarrowenAdmin."
                                     : "Your account may not use this install; ask your IT admin to add you to "
                                       "CarrowenUser.",
                      .Type = std::nullopt,
                      .Required = role};
}

RelayException Refused(std::string sentence, std::optional<std::string_view> type) {
    return RelayException(
        RelayFault{.Code = "refused",
                   .Message = std::move(sentence),
                   .Type = type ? std::optional<std::string>(std::string(*type)) : std::nullopt});
}

RelayException BadRequest(std::string sentence) {
    return RelayException(RelayFault{.Code = "bad_request", .Message = std::move(sentence)});
}

void RelayDispatch::Add(std::string_view port, std::string_view method, std::string_view contract,
                        InstallRole required, Entry entry) {
    auto [at, added] = m_operations.emplace(Key(port, method),
                                            Operation{std::string(contract), required, std::move(entry)});
    if (!added) throw vt::InvalidOperationException("Two handlers serve " + at->first + ".");
}

void RelayDispatch::Screen(std::string_view port, std::string_view method, Check check) {
    auto found = m_operations.find(Key(port, method));
    if (found == m_operations.end()) throw vt::InvalidOperationException("No handler serves " + Key(port, method) + ".");
    found->second.Screening = std::move(check);
}

bool RelayDispatch::Serves(std::string_view port, std::string_view method) const {
    return m_operations.contains(Key(port, method));
}

std::vector<std::array<std::string, 3>> RelayDispatch::Operations() const {
    std::vector<std::array<std::string, 3>> operations;
    for (const auto& [name, operation] : m_operations) {
        const auto dot = name.find('.');
        operations.push_back({name.substr(0, dot), name.substr(dot + 1), operation.Contract});
    }
    return operations;
}

std::shared_ptr<const std::string> RelayDispatch::Reply(std::string_view port, std::string_view method,
                                                        std::string_view contract,
                                                        const vt::json::Value& args,
                                                        const RelayCaller& caller) const {
    return Serve(port, method, contract, args, caller).Whole();
}

std::optional<InstallRole> RelayDispatch::Required(std::string_view port, std::string_view method) const {
    auto found = m_operations.find(Key(port, method));
    if (found == m_operations.end()) return std::nullopt;
    return found->second.Required;
}

Envelope RelayDispatch::Serve(std::string_view port, std::string_view method, std::string_view contract,
                              const vt::json::Value& args, const RelayCaller& caller) const {
    const auto name = Key(port, method);
    auto found = m_operations.find(name);
    if (found == m_operations.end())
        return Failed(RelayFault{.Code = "unknown_method", .Message = "This install has no " + name + "."});
    // The caller first: one without the role learns nothing of the operation, not even its form.
    if (!caller.Passes(found->second.Required)) return Envelope(Failed(NotPermitted(found->second.Required)), 403);
    if (contract != found->second.Contract)
        return Failed(RelayFault{.Code = "contract_mismatch",
                                 .Message = "This install answers " + name +
                                            " in another form; update the program or the install."});
    if (auto overlong = OverlongId(args))
        return Envelope(Failed(RelayFault{.Code = "bad_request", .Message = std::move(*overlong)}), 400);
    if (m_boundNumbers)
        if (auto outside = NumberOutOfRange(args))
            return Failed(RelayFault{.Code = "bad_request", .Message = std::move(*outside)});
    if (m_boundTexts)
        if (auto overlong = OverlongText(args))
            return Envelope(Failed(RelayFault{.Code = "bad_request", .Message = std::move(*overlong)}), 400);
    try {
        if (found->second.Screening) found->second.Screening(args);
        return found->second.Answer(caller, args);
    } catch (const RelayException& refused) {
        return Failed(refused.Fault());
    } catch (const vt::OverflowException&) {
        // A sum or a product past what a decimal holds: the command's transaction was rolled back.
        return Failed(RelayFault{.Code = "refused", .Message = std::string(Overflowed)});
    } catch (const vt::ArgumentOutOfRangeException& outside) {
        // A date worked out from one the call sent fell off the calendar where no handler named the field
        // first: the command's transaction was rolled back.
        if (std::string_view(outside.what()).find("un-representable") == std::string_view::npos) throw;
        return Failed(RelayFault{.Code = "refused", .Message = std::string(OffTheCalendar)});
    }
}

vt::json::Value RelayDispatch::ReadCall(std::string_view body) {
    try {
        return vt::json::Parse(body, vt::json::ReaderOptions{.MaxValueBytes = ValueBytesPerCall + 2 * body.size()});
    } catch (const vt::json::ValuesPastBudget&) {
        throw BadRequest("The call holds more values than this install reads from a call of its size; send what "
                         "the operation takes, a part at a time.");
    } catch (const std::exception&) {
        throw BadRequest("The call is not JSON.");
    }
}

std::shared_ptr<const std::string> RelayDispatch::Failed(RelayFault fault) {
    return std::make_shared<const std::string>(
        vt::json::Serialize(RelayReply::Failed(std::move(fault)), RelayEnvelopeJson()));
}

std::shared_ptr<const std::string> RelayDispatch::Done() {
    static const auto done = Enveloped("null");
    return done;
}

std::shared_ptr<const std::string> RelayDispatch::Enveloped(std::string_view valueJson) {
    std::string text;
    text.reserve(valueJson.size() + 10);
    text.append("{\"value\":").append(valueJson).append("}");
    return std::make_shared<const std::string>(std::move(text));
}

} // namespace Vantrel::Install
