/*
 * Turns the JSON text of a main view into a read-only contract, and composes the texts that depend
 * on a count or on missing fields. Parse reads the parts in turn and hands two shared lists to its
 * readers: mistakes in the contract go to problems, and things that will not be drawn go to
 * notDrawn. Such entries do not stop the parse, while a null text or a list element that must be
 * an object and is not does. Templates keep their {token} and {one|many} marks in the contract and
 * are filled later by Fill, once a caller can supply values.
 */
#include "Markup/Entity/MainViewContract.h"

#include "Markup/Entity/RecordFormContract.h"
#include "RecordFormJson.h"

#include "Toolkit/Core/ComposedText.h"
#include "Toolkit/Controls/IconGlyphNames.h"

#include "vt/exception.h"
#include "vt/json.h"
#include "vt/json_reader.h"
#include "vt/regex.h"
#include "vt/text.h"

#include <cmath>
#include <limits>

namespace Vantrel::Markup {

namespace {

using vt::json::JsonValueKind;
using vt::json::Value;
using Sentences = MainViewContract::Sentences;

// Goes into the last field of the lengths Track reads, and of the one ReadColumn builds for a
// width it rejects. Track's own failure result has 0 there, so ReadColumn does not copy that one.
constexpr float Largest = std::numeric_limits<float>::max();

// The anchors make the whole width match: 120px and 12.5px pass, -5px and .5px do not. Track
// removes spaces beforehand, so the pattern need not allow for them.
const vt::Regex& PixelPattern() {
    static const vt::Regex pattern(R"(^(\d+(?:\.\d+)?)px$)");
    return pattern;
}
// Both numbers and the px are required, so minmax(120px,1fr) matches while a bare 1fr or
// minmax(0,1fr) does not.
const vt::Regex& MinmaxPattern() {
    static const vt::Regex pattern(R"(^minmax\((\d+(?:\.\d+)?)px,(\d+(?:\.\d+)?)fr\)$)");
    return pattern;
}
// A name starts with a letter and holds only letters and digits. {line|lines} is therefore no
// token, and the foot-text check in Parse does not look for it in derived.
const vt::Regex& TokenPattern() {
    static const vt::Regex pattern(R"(\{([A-Za-z][A-Za-z0-9]*)\})");
    return pattern;
}
// One of the named alternatives succeeds per match: a token, a pair of singular and plural, or a
// whole number standing alone. The word boundaries keep the 2 of v2 out, and a pair is consumed
// whole, so digits inside it are not taken as literals.
const vt::Regex& PairScanPattern() {
    static const vt::Regex pattern(
        R"(\{(?<token>[A-Za-z][A-Za-z0-9]*)\}|\{(?<one>[^{}|]*)\|(?<many>[^{}|]*)\}|\b(?<literal>\d+)\b)");
    return pattern;
}
// "at least one line ticked" gives the noun line and no kind; "at least one City line ticked"
// gives both. Each is a single word, so a kind made of two words does not match.
const vt::Regex& ConditionPattern() {
    static const vt::Regex pattern(R"(^at\s+least\s+one\s+(?:(?<kind>\S+)\s+)?(?<noun>\S+)\s+ticked$)",
                                   vt::RegexOptions::IgnoreCase | vt::RegexOptions::CultureInvariant);
    return pattern;
}
// Matches a parenthesis at the very end of the text that mentions round and a number, together
// with the spaces before it: "Open lines (ruled in round 3)" becomes "Open lines". Words after the
// parenthesis, or another one nested inside it, prevent the match.
const vt::Regex& CitationPattern() {
    static const vt::Regex pattern(R"(\s*\([^()]*\bround\s+\d+[^()]*\)\s*$)");
    return pattern;
}

// Touching the members of a value that is not an object is the DOM's wrong-kind error, which fails
// Parse: elements of columns, header actions and the blade's lists must be objects.
const Value& RequireObject(const Value& value) {
    (void)value.EnumerateObject();
    return value;
}

const Value* Member(const Value& object, std::string_view name) {
    return object.TryGetProperty(name);
}

bool IsObject(const Value* value) {
    return value && value->ValueKind() == JsonValueKind::Object;
}
bool IsArray(const Value* value) {
    return value && value->ValueKind() == JsonValueKind::Array;
}

// A string member, or nothing for any other kind.
std::optional<std::string> Text(const Value& object, std::string_view name) {
    const Value* value = Member(object, name);
    if (!value || value->ValueKind() != JsonValueKind::String) return std::nullopt;
    return value->GetString();
}

// The fallback stands in for a missing member or one that is not a string. An empty string is
// still a string and comes back empty, so an empty variant does not turn into the default.
std::string TextOr(const Value& object, std::string_view name, std::string fallback = {}) {
    auto text = Text(object, name);
    return text ? std::move(*text) : std::move(fallback);
}

// Only the literal true sets a flag.
bool Bool(const Value& object, std::string_view name) {
    const Value* value = Member(object, name);
    return value && value->ValueKind() == JsonValueKind::True;
}

using RecordFormJson::AsText;
using RecordFormJson::WholeNumber;

std::string Indexed(std::string_view prefix, size_t index) {
    return std::string(prefix) + "[" + std::to_string(index) + "]";
}

// stof stops at the first character it cannot use, so the used count must equal the length. It
// throws when there is no number or the number is out of range, and both become no value.
std::optional<float> ReadFloat(const std::string& text) {
    try {
        size_t used = 0;
        float number = std::stof(text, &used);
        if (used != text.size()) return std::nullopt;
        return number;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Reports mistakes and still returns a column, so one bad width does not hide the problems of the
// columns after it. The key is read first because the sentences name it.
MainViewColumn ReadColumn(const Value& element, const std::string& path, Sentences& problems) {
    RequireObject(element);
    MainViewColumn column;
    column.Key = TextOr(element, "key");
    column.Width = TextOr(element, "width");
    auto track = MainViewContract::Track(column.Width);
    if (!track.IsTrack) {
        problems.push_back(path + ".width: '" + column.Width + "' (" + column.Key +
                           ") is not a track — a px width or minmax(floor,fr); a bare fr has no floor to keep");
        // A rejected width adds nothing to the sums of the fit rule in Parse.
        column.Floor = 0;
        column.Track = GridLength{0, GridUnitType::Pixel, 0, Largest};
    } else {
        column.Floor = track.Floor;
        column.Track = track.Length;
    }
    column.Keep = Bool(element, "keep");
    // A from that is not a number counts as absent, so a column that is not keep is then told it
    // names no width to appear from.
    if (const Value* from = Member(element, "from"); from && from->ValueKind() == JsonValueKind::Number)
        column.From = from->GetInt32();
    // keep and from exclude each other, and one of them is required: both together are a problem
    // here, neither is a problem in the next test.
    if (column.Keep && column.From)
        problems.push_back(path + ".from: " + column.Key +
                           " is keep — a kept column never drops, so it has no width to appear from");
    if (!column.Keep && !column.From)
        problems.push_back(path + ".from: " + column.Key + " may drop but says no list width it appears from");
    std::string align = TextOr(element, "align", "left");
    // Another word is reported and then treated as left, because Right is set only for the exact
    // text right.
    if (align != "left" && align != "right") problems.push_back(path + ".align: '" + align + "' is not left or right");
    column.Mono = Bool(element, "mono");
    if (align == "right" && !column.Mono)
        problems.push_back(path + ": " + column.Key + " is right-aligned, and right implies mono");
    if (const Value* value = Member(element, "value"); IsObject(value)) column.Dot = Text(*value, "dot");
    column.Label = TextOr(element, "label");
    column.Right = align == "right";
    return column;
}

// HasTicks is set only at the end, so the early return for a missing or wrong-kind member hands
// back the type's defaults.
MainViewTicks ReadTicks(const Value& root) {
    MainViewTicks ticks;
    const Value* element = Member(root, "ticks");
    if (!IsObject(element)) return ticks;
    ticks.BulkDesigned = true;
    const Value* bulk = Member(*element, "bulk");
    // Only the exact status "not designed" turns this off. A missing status, or no bulk object at
    // all, leaves it on, though without that object there are no set actions.
    if (IsObject(bulk)) ticks.BulkDesigned = Text(*bulk, "status") != std::optional<std::string>("not designed");
    std::vector<std::string> actions;
    if (ticks.BulkDesigned && IsObject(bulk))
        if (const Value* list = Member(*bulk, "actions"); IsArray(list))
            for (const auto& item : list->EnumerateArray()) {
                if (item.ValueKind() != JsonValueKind::String) continue;
                const std::string& text = item.GetString();
                // Delete and Clear never become set actions; what the contract says of deleting is
                // read from the delete member below.
                if (text.empty() || text == "Delete" || text == "Clear") continue;
                actions.push_back(text);
            }
    ticks.SetActions = vt::ReadOnlyList<std::string>(std::move(actions));
    if (const Value* del = Member(*element, "delete"); IsObject(del)) {
        // One key with two forms: the literal true sets DeleteEnabled, while a string leaves that
        // false and is kept as the condition in DeleteWhen.
        ticks.DeleteEnabled = Bool(*del, "enabled");
        ticks.DeleteConfirm = Text(*del, "confirm");
        ticks.DeleteWhen = Text(*del, "enabled");
    }
    ticks.HasTicks = true;
    return ticks;
}

// Takes the kinds and the singular name because ParseCondition checks the words of enabledWhen
// against them.
MainViewFootAction ReadFootAction(const Value& element, const vt::ReadOnlyList<std::string>& kinds,
                                  const std::string& singular, Sentences& problems, Sentences& notDrawn) {
    MainViewFootAction action;
    action.Label = TextOr(element, "label");
    if (action.Label.empty()) problems.push_back("footAction.label: a foot action names what it does");
    action.Glyph = Text(element, "glyph");
    // The unknown name stays in Glyph and only a sentence is added, unlike in SectionGlyph, which
    // drops the name.
    if (action.Glyph && !action.Glyph->empty() && !IconGlyphNames::TryParse(*action.Glyph))
        notDrawn.push_back("footAction.glyph: '" + *action.Glyph + "' is not in the toolkit's icon set, so " +
                           action.Label + " draws without it");
    action.Variant = TextOr(element, "variant", "Primary");
    action.EnabledWhen = Text(element, "enabledWhen");
    // A condition that cannot be read leaves Condition empty while EnabledWhen keeps its text. The
    // two together tell an action that is never enabled from one that has no condition.
    if (action.EnabledWhen) {
        action.Condition = MainViewFootAction::ParseCondition(*action.EnabledWhen, kinds, singular);
        if (!action.Condition)
            notDrawn.push_back("footAction.enabledWhen: '" + *action.EnabledWhen +
                               "' is not a condition the view evaluates ('at least one [<kind>] line ticked') "
                               "— the action is drawn and never enabled");
    }
    return action;
}

// Tokens in order of first appearance, each once.
std::vector<std::string> DistinctTokens(const std::optional<std::string>& text) {
    std::vector<std::string> distinct;
    for (auto& token : MainViewContract::Tokens(text))
        if (std::find(distinct.begin(), distinct.end(), token) == distinct.end()) distinct.push_back(token);
    return distinct;
}

// group is known yet not drawn. The order shows in the problem sentence, which joins this list.
const std::vector<std::string>& KnownSectionKinds() {
    static const std::vector<std::string> kinds = {"pairs", "rows", "note", "stanzas", "group", "component"};
    return kinds;
}

bool IsKnownKind(const std::string& kind) {
    const auto& kinds = KnownSectionKinds();
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// The known kinds without group. AuditView names the same five when it picks the sections to
// audit, so a newly drawn kind has to be added in both places.
bool IsDrawnKind(std::string_view kind) {
    return kind == "pairs" || kind == "rows" || kind == "note" || kind == "stanzas" || kind == "component";
}

} // namespace

// ---- templates ---------------------------------------------------------------------------------------

std::vector<std::string> MainViewContract::Tokens(std::optional<std::string_view> text) {
    std::vector<std::string> tokens;
    if (!text) return tokens;
    // Repeats are kept, in text order; DistinctTokens removes them where one sentence per token is
    // wanted.
    for (const auto& match : TokenPattern().Matches(*text))
        tokens.push_back(match.Groups()[1].Value());
    return tokens;
}

// Reads a number as it is displayed: "1,204" gives 1204, and a 7 with spaces around it gives 7.
// "-3", "12 lines" and an empty text give no count, so such values do not steer a plural.
std::optional<int64_t> MainViewContract::AsCount(std::optional<std::string_view> text) {
    if (!text || text->empty()) return std::nullopt;
    std::string trimmed = vt::text::Trim(*text);
    if (trimmed.empty() || trimmed[0] < '0' || trimmed[0] > '9') return std::nullopt;
    int64_t value = 0;
    for (char c : trimmed) {
        // Commas are skipped wherever they stand after the first digit; groups of three are not
        // checked.
        if (c == ',') continue;
        if (c < '0' || c > '9') return std::nullopt;
        // Tested before multiplying, since signed overflow is undefined: the value may grow only
        // while ten times it plus the digit still fits in 64 bits. A longer number gives no count.
        if (value > (std::numeric_limits<int64_t>::max() - (c - '0')) / 10) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Chooses a half of each {one|many} by the nearest count before it, scanning from left to right.
// In "{count} {line|lines}" a count of 1 gives "{count} line" and 1,204 gives "{count} lines"; the
// token itself is left for Fill.
std::string MainViewContract::ResolvePairs(std::string_view templateText, const ValueFunction& value) {
    // Without a pipe there can be no pair, so the text goes back unchanged and value is not
    // called.
    if (templateText.find('|') == std::string_view::npos) return std::string(templateText);
    std::optional<int64_t> lastCount;
    return PairScanPattern().Replace(templateText, [&](const vt::Match& match) -> std::string {
        const auto& groups = match.Groups();
        if (groups["token"].Success()) {
            // A token whose value is no count keeps the earlier one: in "{count} {kind}
            // {line|lines}" a kind of City does not disturb the choice. A null function is
            // accepted here, and then only literal numbers count.
            if (value)
                if (auto count = AsCount(value(groups["token"].Value()))) lastCount = count;
            return match.Value();
        }
        if (groups["literal"].Success()) {
            if (auto count = AsCount(groups["literal"].Value())) lastCount = count;
            return match.Value();
        }
        // Only 1 takes the first half. Zero takes the second, and so does a pair with no count
        // before it, because an empty optional is not equal to 1.
        return lastCount == 1 ? groups["one"].Value() : groups["many"].Value();
    });
}

// Pairs are resolved first, while tokens are still names. Were the values put in first, one such
// as "Room 1" would leave a bare 1 in the text and turn the next pair singular. For a text with a
// pair, value is thus called twice per token and has to give the same answer both times.
std::string MainViewContract::Fill(std::string_view templateText, const ValueFunction& value) {
    if (!value) throw vt::ArgumentNullException("value");
    std::string resolved = ResolvePairs(templateText, value);
    return ComposedText::Compose(resolved, [&](const std::string& piece) {
        return TokenPattern().Replace(piece, [&](const vt::Match& match) {
            auto text = value(match.Groups()[1].Value());
            // A token without a value stays visible in its braces instead of vanishing.
            return text ? *text : match.Value();
        });
    });
}

// Gives the floor and the grid length of a width: "120px" has floor 120 and a pixel length of 120,
// "minmax(120px, 2fr)" has floor 120 and a star weight of 2. A missing width is read as empty and
// matches neither pattern.
MainViewContract::TrackResult MainViewContract::Track(std::optional<std::string_view> width) {
    std::string text = vt::text::Replace(width.value_or(std::string_view()), " ", "");
    if (auto match = PixelPattern().Match(text); match.Success()) {
        // The digits can match and still be out of range for a float; ReadFloat then gives nothing
        // and the width ends as no track.
        if (auto floor = ReadFloat(match.Groups()[1].Value()))
            return {true, *floor, GridLength{*floor, GridUnitType::Pixel, 0, Largest}};
    }
    if (auto match = MinmaxPattern().Match(text); match.Success()) {
        auto floor = ReadFloat(match.Groups()[1].Value());
        auto weight = ReadFloat(match.Groups()[2].Value());
        if (floor && weight) return {true, *floor, GridLength{*weight, GridUnitType::Star, 0, Largest}};
    }
    return {false, 0, GridLength{0, GridUnitType::Pixel, 0, 0}};
}

// "Merge Lines" becomes "merge-lines". Empty pieces are dropped, so double or outer spaces leave
// no extra hyphen; other punctuation stays.
std::string MainViewContract::Slug(std::string_view text) {
    auto pieces = vt::text::Split(vt::text::ToLowerInvariant(text), ' ', vt::StringSplitOptions::RemoveEmptyEntries);
    return vt::text::Join("-", pieces);
}

std::string MainViewContract::WithoutCitation(std::string_view text) {
    return CitationPattern().Replace(text, "");
}

std::string MainViewContract::DefaultEmptyBody(std::optional<std::string_view> singular) {
    // A missing or blank name becomes record, which also guarantees that noun[0] below exists.
    std::string noun = !singular || vt::text::IsNullOrWhiteSpace(*singular) ? std::string("record")
                                                                             : vt::text::Trim(*singular);
    // Goes by the first letter alone: entry gives "Select an entry to read it."
    const bool vowel = std::string_view("aeiouAEIOU").find(noun[0]) != std::string_view::npos;
    return "Select " + std::string(vowel ? "an" : "a") + " " + noun + " to read it.";
}

std::string MainViewContract::EmptyTitle() const {
    // A title that comes from a template needs a count, which is not known here, so the plural
    // name is used even if a fixed title is set too. EmptyTitleFor fills the template.
    if (!Blade.EmptyTitleFrom && !Blade.EmptyTitle.empty()) return Blade.EmptyTitle;
    return Plural;
}

std::string MainViewContract::EmptyBody() const {
    return !Blade.EmptyBody.empty() ? Blade.EmptyBody : DefaultEmptyBody(Singular);
}

std::string MainViewContract::EmptyTitleFor(std::string_view count) const {
    if (!Blade.EmptyTitleFrom) return EmptyTitle();
    std::string countText(count);
    // With the template "{count} {line|lines}" and a count of 1 the title is "1 line". A name the
    // lambda does not know gives nothing, which makes Fill keep the token as written.
    return Fill(*Blade.EmptyTitleFrom, [&](const std::string& token) -> std::optional<std::string> {
        if (token == "plural") return Plural;
        if (token == "singular") return Singular;
        if (token == "entity") return Entity;
        if (token == "count") return countText;
        return std::nullopt;
    });
}

// ---- foot action and incomplete line -----------------------------------------------------------------

std::string MainViewFootAction::Name() const {
    // The name follows the label, so rewording the label changes the name as well.
    return MainViewContract::Slug(Label);
}

// No value means the text is not a condition the view evaluates. A condition with no Kind is a
// real result: it stands for a text that names no kind.
std::optional<MainViewFootCondition> MainViewFootAction::ParseCondition(std::string_view text,
                                                                        const vt::ReadOnlyList<std::string>& kinds,
                                                                        std::optional<std::string_view> singular) {
    auto match = ConditionPattern().Match(vt::text::Trim(text));
    if (!match.Success()) return std::nullopt;
    const std::string noun = match.Groups()["noun"].Value();
    // The three general nouns must be in lower case, although the pattern ignores case; the view's
    // own singular name is compared without regard to case.
    const bool accepted = noun == "line" || noun == "row" || noun == "record" ||
                          (singular && !singular->empty() && vt::text::EqualsIgnoreCase(noun, *singular));
    if (!accepted) return std::nullopt;
    const auto& kindGroup = match.Groups()["kind"];
    if (!kindGroup.Success()) return MainViewFootCondition{};
    const std::string kind = kindGroup.Value();
    // A null list is turned away before the loop runs over it. All is refused even when the
    // contract lists it as a kind.
    if (kinds.IsNull() || kind == "All") return std::nullopt;
    for (const auto& known : kinds)
        if (known == kind) return MainViewFootCondition{.Kind = kind};
    return std::nullopt;
}

// Keeps the order of Fields. With the lead "Still needed" and Name and Date lacking, the line is
// "Still needed: Name, Date"; when nothing is lacking there is no line.
std::optional<std::string> MainViewIncomplete::LineFor(const std::function<bool(const std::string&)>& lacks) const {
    if (!lacks) throw vt::ArgumentNullException("lacks");
    std::vector<std::string> missing;
    for (const auto& field : Fields)
        if (lacks(field)) missing.push_back(field);
    if (missing.empty()) return std::nullopt;
    return Lead + ": " + vt::text::Join(", ", missing);
}

// ---- the blade ---------------------------------------------------------------------------------------

std::optional<std::string> MainViewContract::SectionGlyph(const std::optional<std::string>& glyph,
                                                          const std::string& path, const std::string& label,
                                                          Sentences& notDrawn) {
    // Having no glyph is allowed and goes unreported. An unknown one is reported and dropped, so a
    // name that is returned is one the icon set knows.
    if (!glyph || glyph->empty()) return std::nullopt;
    if (IconGlyphNames::TryParse(*glyph)) return glyph;
    notDrawn.push_back(path + ": '" + *glyph + "' is not in the toolkit's icon set, so " + label +
                       " draws without it (AB#3514)");
    return std::nullopt;
}

// Splits at the first colon: "Still needed: Name, , Date" gives the lead "Still needed" and the
// fields Name and Date, the blank entry dropped. Without a colon, or with nothing after it, no
// fields remain and the line is a problem.
std::optional<MainViewIncomplete> MainViewContract::ReadIncomplete(const Value& incomplete, Sentences& problems) {
    std::string line = TextOr(incomplete, "line");
    std::vector<std::string> fields;
    const size_t colon = line.find(':');
    if (colon != std::string::npos)
        fields = vt::text::Split(std::string_view(line).substr(colon + 1), ',',
                                 vt::StringSplitOptions::TrimEntries | vt::StringSplitOptions::RemoveEmptyEntries);
    if (!fields.empty())
        return MainViewIncomplete{.Lead = vt::text::Trim(std::string_view(line).substr(0, colon)),
                                  .Fields = vt::ReadOnlyList<std::string>(std::move(fields))};
    problems.push_back("blade.incomplete.line: '" + line +
                       "' names no fields — the line is a lead, a colon and the fields, comma-separated");
    return std::nullopt;
}

// A section with an unknown or undrawn kind is reported, yet still read to the end and returned,
// so the list keeps the length and order of the source.
MainViewSection MainViewContract::ReadSection(const Value& section, const std::string& path, Sentences& problems,
                                              Sentences& notDrawn) {
    RequireObject(section);
    MainViewSection result;
    result.Label = TextOr(section, "label");
    result.Kind = TextOr(section, "kind");
    // An unknown kind is a mistake in the contract, while a known kind that is not drawn is only a
    // gap, so the two go to different lists.
    if (!IsKnownKind(result.Kind)) {
        problems.push_back(path + ".kind: '" + result.Kind + "' (" + result.Label + ") is not a section kind (" +
                           vt::text::Join(" | ", KnownSectionKinds()) + ")");
    } else if (!IsDrawnKind(result.Kind)) {
        notDrawn.push_back(path + ": '" + result.Label + "' is a " + result.Kind +
                           " section — the blade draws pairs, rows, notes, stanzas and components; a " +
                           result.Kind + " is not drawn yet (AB#3335 follow-up)");
    }
    auto component = Text(section, "component");
    if (result.Kind == "component" && (!component || component->empty()))
        problems.push_back(path + ".component: '" + result.Label +
                           "' is a component section and names no component — nothing says what draws it");
    std::vector<MainViewPair> pairs;
    if (const Value* fields = Member(section, "fields"); IsArray(fields)) {
        size_t j = 0;
        for (const auto& field : fields->EnumerateArray()) {
            RequireObject(field);
            MainViewPair pair{.Label = TextOr(field, "label"),
                              .Key = Text(field, "key"),
                              .Derive = Text(field, "derive"),
                              .Literal = Text(field, "literal"),
                              .Mono = Bool(field, "mono"),
                              .IsDerived = Bool(field, "derived")};
            // Only a pairs section needs a source for each field, and one of the three is enough.
            if (result.Kind == "pairs" && !pair.Key && !pair.Derive && !pair.Literal)
                problems.push_back(path + ".fields[" + std::to_string(j) + "]: '" + pair.Label +
                                   "' names no key, derive or literal — nothing says what it shows");
            pairs.push_back(std::move(pair));
            ++j;
        }
    }
    result.Fields = vt::ReadOnlyList<MainViewPair>(std::move(pairs));
    const Value* open = Member(section, "open");
    // Open unless the literal false is given: a missing member or another kind leaves it open, the
    // reverse of how Bool treats a flag.
    result.Open = !(open && open->ValueKind() == JsonValueKind::False);
    std::vector<std::string> columns;
    if (const Value* list = Member(section, "columns"); IsArray(list))
        for (const auto& item : list->EnumerateArray())
            columns.push_back(AsText(item));
    result.Columns = vt::ReadOnlyList<std::string>(std::move(columns));
    result.EmptyNote = Text(section, "emptyNote");
    result.Note = Text(section, "note");
    result.Glyph = SectionGlyph(Text(section, "glyph"), path + ".glyph", result.Label, notDrawn);
    // A component name on another kind of section is not carried over.
    if (result.Kind == "component") result.Component = component;
    result.ReadOnly = Bool(section, "readOnly");
    return result;
}

MainViewBlade MainViewContract::ReadBlade(const Value& blade, Sentences& problems, Sentences& notDrawn) {
    RequireObject(blade);
    MainViewBlade result;
    const Value* empty = Member(blade, "empty");
    const bool emptyIsObject = IsObject(empty);
    std::vector<MainViewAction> actions;
    if (const Value* list = Member(blade, "actions"); IsArray(list)) {
        size_t i = 0;
        for (const auto& element : list->EnumerateArray()) {
            RequireObject(element);
            const std::string path = Indexed("blade.actions", i);
            MainViewAction action;
            action.Label = TextOr(element, "label");
            const Value* enabled = Member(element, "enabled");
            // Enabled unless the literal false is given, so a missing member does not disable the
            // action.
            action.Enabled = !(enabled && enabled->ValueKind() == JsonValueKind::False);
            action.Rule = Text(element, "rule");
            if (!action.Enabled && (!action.Rule || action.Rule->empty()))
                problems.push_back(path + ": " + action.Label +
                                   " is disabled and says no rule — a refused action carries its reason");
            std::vector<MainViewRefusal> refusals;
            if (const Value* refusalList = Member(element, "refusals"); IsArray(refusalList))
                for (const auto& refusal : refusalList->EnumerateArray()) {
                    RequireObject(refusal);
                    refusals.push_back({TextOr(refusal, "when"), TextOr(refusal, "rule")});
                }
            action.Refusals = vt::ReadOnlyList<MainViewRefusal>(std::move(refusals));
            action.First = Bool(element, "first");
            action.Last = Bool(element, "last");
            // first wins when both flags are set. Other actions are named by their place in the
            // whole list: with a flagged Edit and Delete around it, Print is action-1, and moving
            // it changes its name.
            action.Name = action.First ? "edit" : action.Last ? "delete" : "action-" + std::to_string(i);
            action.Glyph = Text(element, "glyph");
            action.Variant = TextOr(element, "variant", "Subtle");
            action.Confirm = Text(element, "confirm");
            actions.push_back(std::move(action));
            ++i;
        }
    }
    // This guard keeps actions[0], back() and size() - 1 valid below.
    if (!actions.empty()) {
        // The flags are gathered over the whole list first, so each rule gives at most one
        // sentence however many actions break it.
        bool editNamed = false, laterFirst = false, earlierLast = false;
        for (size_t i = 0; i < actions.size(); ++i) {
            if (actions[i].First || vt::text::Trim(actions[i].Label) == "Edit") editNamed = true;
            if (i != 0 && actions[i].First) laterFirst = true;
            if (i != actions.size() - 1 && actions[i].Last) earlierLast = true;
        }
        // An edit action is known by its flag or its label, but the first place is judged by the
        // flag alone: if any action is marked first or labelled Edit, the one at index 0 must be
        // marked first.
        if (editNamed && !actions[0].First) problems.push_back("blade.actions: Edit comes first");
        if (laterFirst) problems.push_back("blade.actions: only the first action is first");
        if (earlierLast) problems.push_back("blade.actions: Delete is last");
        // Looks only at the final action, and only if it is marked last. A missing variant was
        // read as Subtle above and passes.
        if (actions.back().Last && actions.back().Variant != "Subtle")
            problems.push_back("blade.actions: Delete is Subtle");
    }
    result.Actions = vt::ReadOnlyList<MainViewAction>(std::move(actions));
    std::vector<MainViewSection> sections;
    if (const Value* list = Member(blade, "sections"); IsArray(list)) {
        size_t i = 0;
        for (const auto& element : list->EnumerateArray())
            sections.push_back(ReadSection(element, Indexed("blade.sections", i++), problems, notDrawn));
    }
    result.Sections = vt::ReadOnlyList<MainViewSection>(std::move(sections));
    std::optional<std::string> titleFrom;
    // An empty title or body is no problem here: EmptyTitle falls back to the plural name and
    // EmptyBody to the default sentence.
    if (emptyIsObject) {
        result.EmptyTitle = TextOr(*empty, "title");
        result.EmptyBody = TextOr(*empty, "body");
        titleFrom = Text(*empty, "titleFrom");
    }
    result.Title = TextOr(blade, "title");
    result.Summary = TextOr(blade, "summary");
    // The trailing citation is cut before the template is stored, so EmptyTitleFor does not have
    // to deal with it.
    if (titleFrom && !titleFrom->empty()) result.EmptyTitleFrom = WithoutCitation(*titleFrom);
    if (const Value* incomplete = Member(blade, "incomplete"); IsObject(incomplete))
        result.Incomplete = ReadIncomplete(*incomplete, problems);
    return result;
}

// ---- parse -------------------------------------------------------------------------------------------

std::shared_ptr<const MainViewContract> MainViewContract::Parse(const std::optional<std::string>& json) {
    if (!json) throw vt::ArgumentNullException("json");
    const Value root = vt::json::Parse(*json);
    RequireObject(root);
    Sentences problems;
    Sentences notDrawn;
    auto contract = std::make_shared<MainViewContract>();

    // Columns and the fit rule.
    std::vector<MainViewColumn> columns;
    if (const Value* list = Member(root, "columns"); IsArray(list)) {
        size_t i = 0;
        for (const auto& element : list->EnumerateArray()) {
            columns.push_back(ReadColumn(element, Indexed("columns", i), problems));
            ++i;
        }
    }
    // An empty list gets this one sentence. The keep rule sits in the else branch because none_of
    // is true for an empty list and would add a second.
    if (columns.empty()) {
        problems.push_back("columns: a main view lists something — it names at least one column");
    } else if (std::none_of(columns.begin(), columns.end(), [](const auto& c) { return c.Keep; })) {
        problems.push_back("columns: no column is keep — at a narrow list every column would drop");
    }
    // The test is the one ReadTicks makes, so the 32 is added exactly when the ticks are read.
    const float tick = IsObject(Member(root, "ticks")) ? 32.0f : 0.0f;
    float kept = 0;
    for (const auto& column : columns)
        if (column.Keep) kept += column.Floor;
    // Checks that the list is wide enough at the width where a column appears. Take ticks, kept
    // floors of 300, d with from 400 and floor 80, and another column with from 380 and floor 60:
    // d needs 32 + 300 + 80 + 60 = 472, more than 400, and is reported. The other needs 32 + 300 +
    // 60 = 392, more than 380, and is reported too.
    for (const auto& d : columns) {
        if (d.Keep || !d.From) continue;
        float need = tick + kept;
        // d runs through this loop as well and meets the condition, so its own floor is counted.
        // Columns that appear at the same width count each other.
        for (const auto& other : columns)
            if (!other.Keep && other.From && *other.From <= *d.From) need += other.Floor;
        // An exact fit passes: a need of 400 at from 400 is no problem.
        if (need > static_cast<float>(*d.From))
            problems.push_back("columns." + d.Key + ".from: " + std::to_string(*d.From) + " is below the " +
                               WholeNumber(need) +
                               " its floors need — the fit rule (tick + kept + dropping at or before it)");
    }

    // Derived names and the foot texts.
    vt::OrderedMap<std::string, std::string> derived;
    // Read before the foot texts, whose tokens are checked against these names.
    if (const Value* object = Member(root, "derived"); IsObject(object))
        for (const auto& member : object->EnumerateObject())
            derived.Set(member.Name, AsText(member.Value));
    contract->FootLeft = TextOr(root, "footLeft");
    contract->FootRight = TextOr(root, "footRight");
    contract->ShownLine = Text(root, "shownLine");
    const std::pair<const char*, std::optional<std::string>> footTexts[] = {
        {"footLeft", Text(root, "footLeft")}, {"footRight", Text(root, "footRight")}, {"shownLine", contract->ShownLine}};
    // count and shown need no definition. A token used twice in one text gives one sentence, but
    // one that is undefined in both footLeft and footRight is reported for each.
    for (const auto& [member, text] : footTexts)
        for (const auto& token : DistinctTokens(text))
            if (token != "count" && token != "shown" && !derived.ContainsKey(token))
                problems.push_back(std::string(member) + ": {" + token +
                                   "} is not defined in derived — a foot expression is never a sample number");

    // Header actions.
    std::vector<MainViewHeaderAction> headerActions;
    if (const Value* list = Member(root, "headerActions"); IsArray(list))
        for (const auto& element : list->EnumerateArray()) {
            RequireObject(element);
            headerActions.push_back({TextOr(element, "label"), Text(element, "glyph"),
                                     TextOr(element, "variant", "Secondary")});
        }
    if (headerActions.size() > 2)
        problems.push_back("headerActions: " + std::to_string(headerActions.size()) +
                           " — at most two, the Primary create and one list-wide action");
    // An action without a variant was read as Secondary, so it does not count here.
    if (std::count_if(headerActions.begin(), headerActions.end(), [](const auto& a) { return a.Variant == "Primary"; }) > 1)
        problems.push_back("headerActions: more than one Primary");

    // Create.
    contract->CanCreate = Bool(root, "canCreate");
    contract->NewLabel = Text(root, "newLabel");
    if (contract->CanCreate && (!contract->NewLabel || contract->NewLabel->empty()))
        problems.push_back("newLabel: a view that can create names its create action");

    // Kinds and the filter bar.
    if (const Value* list = Member(root, "kinds"); IsArray(list)) {
        std::vector<std::string> kinds;
        for (const auto& item : list->EnumerateArray())
            kinds.push_back(AsText(item));
        contract->Kinds = vt::ReadOnlyList<std::string>(std::move(kinds));
    }
    // The audit treats filter as read and does not look inside it, so its members are listed here
    // one by one.
    if (const Value* filter = Member(root, "filter"); IsObject(filter))
        for (const auto& member : filter->EnumerateObject())
            notDrawn.push_back("filter." + member.Name +
                               ": an extra filter-bar control is not drawn by the loader yet — the host adds it");

    contract->Subhead = Text(root, "subhead");
    contract->KindsFilter = TextOr(root, "kindsFilter", "kind");
    contract->Singular = TextOr(root, "singular");

    // Has to follow Kinds and Singular, which the condition is checked against. Before them, a
    // condition that names a kind would be refused.
    if (const Value* foot = Member(root, "footAction"); IsObject(foot))
        contract->FootAction = ReadFootAction(*foot, contract->Kinds, contract->Singular, problems, notDrawn);

    Sentences hostOwned;
    // Runs ahead of ReadBlade, so in NotDrawn the blade's unread keys stand before the glyphs and
    // section kinds that ReadBlade reports.
    AuditView(root, notDrawn, hostOwned);

    contract->Entity = TextOr(root, "entity");
    contract->Plural = TextOr(root, "plural");
    contract->SearchHint = TextOr(root, "searchHint");
    contract->ReadOnly = Bool(root, "readOnly");
    contract->ReadOnlyNote = Text(root, "readOnlyNote");
    // Moved only now because the checks above still needed these lists; after a move their
    // contents can no longer be relied on.
    contract->HeaderActions = vt::ReadOnlyList<MainViewHeaderAction>(std::move(headerActions));
    contract->Derived = vt::ReadOnlyMap<std::string, std::string>(std::move(derived));
    contract->Columns = vt::ReadOnlyList<MainViewColumn>(std::move(columns));
    contract->Ticks = ReadTicks(root);
    if (const Value* blade = Member(root, "blade")) contract->Blade = ReadBlade(*blade, problems, notDrawn);
    // The sentence lists are moved last, since ReadBlade still adds to them; one pushed after this
    // point would not reach the contract.
    contract->Problems = vt::ReadOnlyList<std::string>(std::move(problems));
    contract->NotDrawn = vt::ReadOnlyList<std::string>(std::move(notDrawn));
    contract->HostOwned = vt::ReadOnlyList<std::string>(std::move(hostOwned));
    return contract;
}

} // namespace Vantrel::Markup
