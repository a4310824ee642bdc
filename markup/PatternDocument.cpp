/*
 * Reads pattern JSON into a PatternDocument, fetches the embedded patterns and turns the grid's
 * track texts into GridLength lists. LoadPattern finds the text of a pattern and hands it to
 * Deserialize, which walks the members through ReadGrid and ReadRegion. Each reader passes the
 * path of its value down, so a value of the wrong kind is reported with its place. Member names
 * match in any case, unknown members are skipped, and members that are absent keep the defaults of
 * their type. PatternRules works on the finished document and picks the columns that stay at a
 * breakpoint.
 */
#include "Markup/PatternDocument.h"
#include "MarkupJson.h"

#include <algorithm>
#include <limits>

#include "Toolkit/Controls/EmbeddedResource.h"
#include "Markup/PropertyValues.h"
#include "vt/exception.h"
#include "vt/json.h"
#include "vt/json_reader.h"
#include "vt/text.h"

namespace Vantrel::Markup {

namespace {

using vt::json::JsonValueKind;
using vt::json::Value;

bool Named(std::string_view member, std::string_view name) { return vt::text::EqualsIgnoreCase(member, name); }

// Being noreturn, it can end a function that must return a value, as in Bool and EnumOf, and it
// lets Int and Float read their optional straight after the check.
[[noreturn]] void Wrong(std::string_view target, const std::string& path) {
    MarkupJson::ThrowWrongKind(target, path);
}

// JSON null is not a string and throws here. Callers that accept null use OptionalText or test
// IsNull first.
std::string Text(const Value& value, const std::string& path) {
    if (value.ValueKind() != JsonValueKind::String) Wrong("System.String", path);
    return value.GetString();
}

// Only null becomes nullopt; a number or an object still throws through Text.
std::optional<std::string> OptionalText(const Value& value, const std::string& path) {
    if (value.IsNull()) return std::nullopt;
    return Text(value, path);
}

// The kind is tested first, so TryGetInt32 is asked only about numbers. A number that does not
// fit, such as 3000000000, is reported just like a value of the wrong kind.
int32_t Int(const Value& value, const std::string& path) {
    if (value.ValueKind() != JsonValueKind::Number || !value.TryGetInt32()) Wrong("System.Int32", path);
    return *value.TryGetInt32();
}

std::optional<int32_t> OptionalInt(const Value& value, const std::string& path) {
    if (value.IsNull()) return std::nullopt;
    return Int(value, path);
}

// The number is read as a double and narrowed, so a value such as 0.1 is rounded to float
// precision.
float Float(const Value& value, const std::string& path) {
    if (value.ValueKind() != JsonValueKind::Number || !value.TryGetDouble()) Wrong("System.Single", path);
    return static_cast<float>(*value.TryGetDouble());
}

std::optional<float> OptionalFloat(const Value& value, const std::string& path) {
    if (value.IsNull()) return std::nullopt;
    return Float(value, path);
}

// JSON has separate kinds for true and false. The string "true", the number 1 and null are all
// refused.
bool Bool(const Value& value, const std::string& path) {
    if (value.ValueKind() == JsonValueKind::True) return true;
    if (value.ValueKind() == JsonValueKind::False) return false;
    Wrong("System.Boolean", path);
}

// Null counts as an empty list, but a null item inside the array throws. The index goes into the
// path, so a bad third entry of the rules is reported at "$.rules[2]".
std::vector<std::string> Texts(const Value& value, const std::string& path) {
    std::vector<std::string> texts;
    if (value.IsNull()) return texts;
    if (value.ValueKind() != JsonValueKind::Array) Wrong("System.Collections.Generic.List`1[System.String]", path);
    int index = 0;
    for (const auto& item : value.EnumerateArray())
        texts.push_back(Text(item, path + "[" + std::to_string(index++) + "]"));
    return texts;
}

// The position of a name in the list becomes the enum value, so the lists passed in must keep the
// order of the enumerators: "component" stands at index 1 and yields the enumerator with value 1.
// A number is cast as it stands.
template <class E> E EnumOf(const Value& value, const std::vector<std::string_view>& names, std::string_view type,
                            const std::string& path) {
    if (value.ValueKind() == JsonValueKind::Number) {
        const auto number = value.TryGetInt32();
        if (!number) Wrong(type, path);
        return static_cast<E>(*number);
    }
    if (value.ValueKind() != JsonValueKind::String) Wrong(type, path);
    for (size_t i = 0; i < names.size(); ++i)
        if (Named(value.GetString(), names[i])) return static_cast<E>(i);
    Wrong(type, path);
}

// Null fails this test too, so a reader that allows null has to handle it before calling.
void RequireObject(const Value& value, std::string_view type, const std::string& path) {
    if (value.ValueKind() != JsonValueKind::Object) Wrong(type, path);
}

// A null column, row or note reads as unset, while a null min or max throws, because those two go
// through Float.
PatternResizableTrack ReadTrack(const Value& value, const std::string& path) {
    RequireObject(value, "Vantrel.Markup.PatternResizableTrack", path);
    PatternResizableTrack track;
    for (const auto& member : value.EnumerateObject()) {
        const auto at = path + "." + member.Name;
        if (Named(member.Name, "column")) track.Column = OptionalInt(member.Value, at);
        else if (Named(member.Name, "row")) track.Row = OptionalInt(member.Value, at);
        else if (Named(member.Name, "min")) track.Min = Float(member.Value, at);
        else if (Named(member.Name, "max")) track.Max = Float(member.Value, at);
        else if (Named(member.Name, "note")) track.Note = OptionalText(member.Value, at);
    }
    return track;
}

// Null gives a default grid here. Whether a grid without rows or columns is acceptable is decided
// at the end of Deserialize.
PatternGrid ReadGrid(const Value& value, const std::string& path) {
    PatternGrid grid;
    if (value.IsNull()) return grid;
    RequireObject(value, "Vantrel.Markup.PatternGrid", path);
    for (const auto& member : value.EnumerateObject()) {
        const auto at = path + "." + member.Name;
        if (Named(member.Name, "rows")) {
            grid.Rows = Texts(member.Value, at);
        } else if (Named(member.Name, "columns")) {
            grid.Columns = Texts(member.Value, at);
        } else if (Named(member.Name, "gap")) {
            grid.Gap = Float(member.Value, at);
        } else if (Named(member.Name, "resizable")) {
            // Cleared before the null test, so an explicit null leaves the list empty whatever it
            // held before.
            grid.Resizable.clear();
            if (member.Value.IsNull()) continue;
            if (member.Value.ValueKind() != JsonValueKind::Array) Wrong("a list of resizable tracks", at);
            int index = 0;
            for (const auto& item : member.Value.EnumerateArray())
                grid.Resizable.push_back(ReadTrack(item, at + "[" + std::to_string(index++) + "]"));
        } else if (Named(member.Name, "breakpoints")) {
            // Maps a breakpoint's name to the number of fixed columns kept there, which ColumnsAt
            // reads.
            grid.Breakpoints.clear();
            if (member.Value.IsNull()) continue;
            RequireObject(member.Value, "a map of breakpoints", at);
            for (const auto& entry : member.Value.EnumerateObject())
                grid.Breakpoints[entry.Name] = Int(entry.Value, at + "." + entry.Name);
        }
    }
    return grid;
}

PatternRegion ReadRegion(const Value& value, const std::string& path) {
    RequireObject(value, "Vantrel.Markup.PatternRegion", path);
    PatternRegion region;
    for (const auto& member : value.EnumerateObject()) {
        const auto& name = member.Name;
        const Value& item = member.Value;
        // The path carries the member's name as the document spells it, for example
        // "$.regions[1].rowSpan", so the message can be matched to the text.
        const auto at = path + "." + name;
        // A null name becomes an empty string; Text alone would throw on it.
        if (Named(name, "name")) region.Name = item.IsNull() ? std::string() : Text(item, at);
        else if (Named(name, "kind"))
            region.Kind = EnumOf<PatternRegionKind>(item, {"slot", "component", "code"},
                                                    "Vantrel.Markup.PatternRegionKind", at);
        else if (Named(name, "row")) region.Row = Int(item, at);
        else if (Named(name, "column")) region.Column = Int(item, at);
        else if (Named(name, "rowSpan")) region.RowSpan = Int(item, at);
        else if (Named(name, "columnSpan")) region.ColumnSpan = Int(item, at);
        else if (Named(name, "accepts")) region.Accepts = Texts(item, at);
        else if (Named(name, "min")) region.Min = OptionalInt(item, at);
        else if (Named(name, "max")) region.Max = Int(item, at);
        else if (Named(name, "layout")) region.Layout = OptionalText(item, at);
        else if (Named(name, "note")) region.Note = OptionalText(item, at);
        else if (Named(name, "padding")) region.Padding = OptionalFloat(item, at);
        else if (Named(name, "paddingTop")) region.PaddingTop = OptionalFloat(item, at);
        else if (Named(name, "paddingHorizontal")) region.PaddingHorizontal = OptionalFloat(item, at);
        else if (Named(name, "paddingBottom")) region.PaddingBottom = OptionalFloat(item, at);
        else if (Named(name, "component")) region.Component = OptionalText(item, at);
        else if (Named(name, "mount")) region.Mount = OptionalText(item, at);
        else if (Named(name, "scroll")) region.Scroll = Bool(item, at);
        else if (Named(name, "inputs")) {
            region.Inputs.clear();
            if (item.IsNull()) continue;
            RequireObject(item, "a map of inputs", at);
            for (const auto& input : item.EnumerateObject()) {
                auto text = Text(input.Value, at + "." + input.Name);
                // Inputs stay in document order, which a map would lose. A name met again keeps
                // its first position and takes the later value: a=1, b=2, a=3 gives a=3, b=2.
                // Unlike member names, input names are compared with their case.
                auto existing = std::find_if(region.Inputs.begin(), region.Inputs.end(),
                                             [&](const auto& pair) { return pair.first == input.Name; });
                if (existing != region.Inputs.end()) existing->second = std::move(text);
                else region.Inputs.emplace_back(input.Name, std::move(text));
            }
        }
    }
    return region;
}

// Replaces a track that does not parse when Tracks has no problem list to write to.
GridLength OneStar() { return GridLength{1, GridUnitType::Star, 0, std::numeric_limits<float>::max()}; }

} // namespace

std::string_view NameOf(PatternRegionKind kind) {
    switch (kind) {
    case PatternRegionKind::Slot: return "Slot";
    case PatternRegionKind::Component: return "Component";
    case PatternRegionKind::Code: return "Code";
    }
    // Reached for a kind outside the three enumerators, which is possible because EnumOf accepts
    // numbers.
    return "Slot";
}

// An unset, zero or negative side counts as no padding, and BuildSlot then places the page host
// without a grid around it.
bool PatternRegion::HasPadding() const {
    for (const auto& side : {Padding, PaddingTop, PaddingHorizontal, PaddingBottom})
        if (side && *side > 0) return true;
    return false;
}

// The name is matched with its case and the first match wins. The pointer leads into Regions, so
// it is valid only while that vector is left unchanged.
const PatternRegion* PatternDocument::Region(std::string_view name) const {
    for (const auto& region : Regions)
        if (region.Name == name) return &region;
    return nullptr;
}

// Only surrounding white space is removed; the case of the name stays.
std::string PatternNames::CanonicalV2(std::optional<std::string_view> name) {
    if (!name) throw vt::ArgumentNullException("name");
    return vt::text::Trim(*name);
}

PatternDocument PatternJson::Deserialize(std::string_view json) {
    const Value root = MarkupJson::ParseDocument(json, MaxDepth, MaxBytes, "The document is not a pattern.");
    RequireObject(root, "Vantrel.Markup.PatternDocument", "$");
    PatternDocument document;
    for (const auto& member : root.EnumerateObject()) {
        const auto& name = member.Name;
        const Value& item = member.Value;
        const auto at = "$." + name;
        if (Named(name, "version")) document.Version = Int(item, at);
        else if (Named(name, "id")) document.Id = item.IsNull() ? std::string() : Text(item, at);
        else if (Named(name, "label")) document.Label = item.IsNull() ? std::string() : Text(item, at);
        else if (Named(name, "kind"))
            document.Kind = EnumOf<PatternKind>(item, {"form", "view", "dialog"}, "Vantrel.Markup.PatternKind", at);
        else if (Named(name, "derivedFrom")) document.DerivedFrom = OptionalText(item, at);
        else if (Named(name, "grid")) document.Grid = ReadGrid(item, at);
        else if (Named(name, "rules")) document.Rules = Texts(item, at);
        else if (Named(name, "regions")) {
            document.Regions.clear();
            if (item.IsNull()) continue;
            if (item.ValueKind() != JsonValueKind::Array) Wrong("a list of regions", at);
            int index = 0;
            for (const auto& region : item.EnumerateArray())
                document.Regions.push_back(ReadRegion(region, at + "[" + std::to_string(index++) + "]"));
        }
    }
    // Tested after the loop because members can come in any order, and so that an absent grid, a
    // null grid and empty lists are all caught in one place. Documents returned from here have at
    // least one row and one column.
    if (document.Grid.Rows.empty() || document.Grid.Columns.empty())
        throw vt::JsonException("The document is not a pattern: it has no grid rows or columns.");
    return document;
}

const std::vector<std::string>& PatternLibrary::V2Ids() {
    static const std::vector<std::string> ids = EmbeddedResource::Stems(V2Prefix, Suffix);
    return ids;
}

const std::vector<std::string>& PatternLibrary::V1Ids() {
    static const std::vector<std::string> ids = EmbeddedResource::Stems(V1Prefix, Suffix, V2Prefix);
    return ids;
}

// The name is trimmed before it is joined to the prefix and suffix, so " order " and "order" lead
// to the same resource. A result without text is passed on for LoadPattern to report.
std::optional<std::string> PatternLibrary::PatternJsonFor(std::string_view pattern) {
    if (pattern.empty()) throw vt::ArgumentException("The pattern is missing.", "pattern");
    return EmbeddedResource::Text(std::string(V2Prefix) + PatternNames::CanonicalV2(pattern) + std::string(Suffix));
}

PatternDocument PatternLibrary::LoadPattern(std::string_view pattern) {
    auto json = PatternJsonFor(pattern);
    if (!json) {
        // The message lists the ids that do exist, joined as "a, b", next to the name as the
        // caller wrote it.
        std::string shipped;
        for (const auto& id : V2Ids())
            shipped += (shipped.empty() ? "" : ", ") + id;
        throw vt::InvalidOperationException("Keystack ships no pattern '" + std::string(pattern) +
                                            "' \u2014 shipped: " + shipped);
    }
    return PatternJson::Deserialize(*json);
}

// Works in two modes. With a problem list, a bad text is reported and left out, so the result can
// be shorter than the input. Without one, it becomes a star track, so the result has one track per
// text and the row and column numbers of the regions still fit. If the second of three texts is
// bad, the first mode gives two tracks and a problem at "[1]", the second gives three tracks.
std::vector<GridLength> PatternRules::Tracks(const std::vector<std::string>& texts, std::string_view path,
                                             std::vector<PatternProblem>* problems) {
    std::vector<GridLength> tracks;
    tracks.reserve(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        // The try sits inside the loop so that one bad text does not stop the ones after it from
        // being read.
        try {
            tracks.push_back(PropertyValues::ParseGridLength(texts[i]));
        } catch (...) {
            if (problems)
                problems->push_back({"pattern-track", std::string(path) + "[" + std::to_string(i) + "]",
                                     vt::MessageOf(std::current_exception())});
            else
                tracks.push_back(OneStar());
        }
    }
    return tracks;
}

// Passes no problem list, so the result has exactly one entry for each row text. Columns does the
// same.
std::vector<GridLength> PatternRules::Rows(const PatternDocument* document) {
    if (!document) throw vt::ArgumentNullException("document");
    return Tracks(document->Grid.Rows, "grid.rows", nullptr);
}

std::vector<GridLength> PatternRules::Columns(const PatternDocument* document) {
    if (!document) throw vt::ArgumentNullException("document");
    return Tracks(document->Grid.Columns, "grid.columns", nullptr);
}

// The breakpoint's number says how many fixed columns stay, counted from the left; star columns
// stay regardless. Columns 200, *, 300 with the number 1 become 200, *. With 0 only the star is
// left.
std::vector<GridLength> PatternRules::ColumnsAt(const PatternDocument& document, std::string_view breakpoint) {
    auto columns = Columns(&document);
    const auto entry = document.Grid.Breakpoints.find(std::string(breakpoint));
    // A breakpoint the document does not list keeps the full set of columns.
    if (entry == document.Grid.Breakpoints.end()) return columns;
    std::vector<GridLength> kept;
    int32_t fixedSeen = 0;
    for (const auto& column : columns) {
        if (IsStar(column)) {
            kept.push_back(column);
        } else {
            if (fixedSeen < entry->second) kept.push_back(column);
            ++fixedSeen;
        }
    }
    return kept;
}

} // namespace Vantrel::Markup
