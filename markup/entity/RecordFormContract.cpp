// The record form contract reader: tabs, sections and fields with their checks, the cross-field checks
// and the resolution of visibility predicates against the fields of a section or its tab.

#include "Markup/Entity/RecordFormContract.h"

#include "RecordFormJson.h"
#include "Markup/Entity/RecordFormGrid.h"

#include "vt/exception.h"
#include "vt/json_reader.h"
#include "vt/regex.h"
#include "vt/text.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Vantrel::Markup {

using namespace RecordFormJson;
using Sentences = RecordFormContract::Sentences;

namespace {

// The smallest numeric width ReadField accepts: 60 passes, 59.5 is reported and leaves the width
// unset.
constexpr float LeastWidth = 60;
// Taken off the span's width in both ReadField and CheckRows. The two must use the same inset, or
// a field's area would differ from the one its row is measured against.
constexpr float FieldAreaInset = 26;

// Group 1 is the key, group 2 the operator and group 3 the text between the quotes, which may be
// empty but cannot hold a quote. The anchors refuse anything before or after the one comparison,
// so two joined by "and" do not match.
const vt::Regex& ComparePattern() {
    static const vt::Regex pattern(R"(^\s*([A-Za-z_][A-Za-z0-9_.]*)\s*(==|!=)\s*'([^']*)'\s*$)");
    return pattern;
}
// Group 1 is the key. ReadField also uses this pattern for enabledWhen, so a change here changes
// both kinds of predicate.
const vt::Regex& IsSetPattern() {
    static const vt::Regex pattern(R"(^\s*([A-Za-z_][A-Za-z0-9_.]*) is set\s*$)");
    return pattern;
}

bool Contains(const std::vector<std::string>& list, std::string_view item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// The one key among the fields that is the driver or ends with "." and the driver; null for none or
// several.
std::optional<std::string> ResolveIn(const std::string& driver, const std::vector<const RecordFormField*>& fields) {
    // An exact key does not outrank a suffix match: with the driver "city", the keys "city" and
    // "address.city" together count as several and give null.
    std::optional<std::string> found;
    // The dot keeps the match on whole name parts: "city" finds "address.city" but not "capacity".
    const std::string suffix = "." + driver;
    for (const RecordFormField* field : fields) {
        if (!field->Key) continue;
        const std::string& key = *field->Key;
        if (key != driver && !key.ends_with(suffix)) continue;
        // The same key on two fields is still one answer; only a different key makes the driver
        // ambiguous.
        if (found && *found != key) return std::nullopt;
        found = key;
    }
    return found;
}

// Turns the text of a visibleWhen into a predicate whose driver is a full field key. Null covers
// three cases alike: no text, text that does not parse, and a driver that no single key answers.
std::optional<RecordFormPredicate> Resolved(const std::optional<std::string>& visibleWhen,
                                            const std::vector<const RecordFormField*>& own,
                                            const std::vector<const RecordFormField*>& tabWide) {
    auto predicate = RecordFormPredicate::Parse(visibleWhen);
    if (!predicate) return std::nullopt;
    auto key = ResolveIn(predicate->Driver, own);
    // The tab is asked when the section's own fields give no single key. A name that is ambiguous
    // in the section stays so here, because the tab's list holds that section's fields as well.
    if (!key) key = ResolveIn(predicate->Driver, tabWide);
    if (!key) return std::nullopt;
    // From here on the driver is the key as the field spells it, for example "address.city" where
    // the text said only "city".
    predicate->Driver = *key;
    return predicate;
}

// Reads one tab and appends what is wrong with it to problems instead of stopping, so one pass
// reports the faults of the whole tab. The path, such as the one Indexed builds for "tabs", starts
// every sentence.
RecordFormTab ReadTab(const Value& element, const std::string& path, Sentences& problems, Sentences& notDrawn) {
    using C = RecordFormContract;
    RequireObject(element);
    RecordFormTab tab;
    auto label = C::Text(element, "label");
    // A tab that states no kind is a fields tab, and so falls under the check below that it has
    // sections.
    tab.Kind = C::Text(element, "kind").value_or("fields");
    if (!label || vt::text::IsNullOrWhiteSpace(*label))
        problems.push_back(path + ".label: a tab needs a label; a blank tab reads as a rule, not a control");
    if (!Contains(C::TabKinds(), tab.Kind))
        problems.push_back(path + ".kind: '" + tab.Kind + "' is not a tab kind (fields, collection, parties)");
    // A sections member that is not an array reads like a missing one. Sections are read for every
    // kind of tab, but only a fields tab is reported for having none.
    if (const Value* sections = element.TryGetProperty("sections"); IsArray(sections)) {
        size_t j = 0;
        for (const auto& section : sections->EnumerateArray())
            tab.Sections.push_back(C::ReadSection(section, Indexed(path, "sections", j++), problems));
    }
    if (tab.Kind == "fields" && tab.Sections.empty())
        problems.push_back(path + ": a fields tab with no sections has nothing to draw");
    tab.Label = label.value_or("");
    tab.EmptyState = C::Text(element, "emptyState");
    tab.SaveWrites = C::Text(element, "saveWrites");
    // The collection and parties parts stay unset for other kinds, which is what lets Fields()
    // test tab.Collection alone.
    if (tab.Kind == "collection") tab.Collection = C::ReadCollection(element, path, problems, notDrawn);
    else if (tab.Kind == "parties") tab.Parties = C::ReadParties(element, path, problems);
    return tab;
}

} // namespace

// ---- predicates --------------------------------------------------------------------------------------

std::optional<RecordFormPredicate> RecordFormPredicate::Parse(std::optional<std::string_view> text) {
    // Text that matches neither pattern gives the same null as no text, so a caller that must tell
    // them apart has to look at the text itself.
    if (!text) return std::nullopt;
    if (auto match = ComparePattern().Match(*text); match.Success()) {
        const auto& groups = match.Groups();
        // For "status != 'open'" this yields the driver status, the value open and Negate true.
        return RecordFormPredicate{groups[1].Value(), groups[3].Value(), groups[2].Value() == "!="};
    }
    // A predicate without a value is the "is set" form; Holds tells the two forms apart by that
    // alone.
    if (auto match = IsSetPattern().Match(*text); match.Success())
        return RecordFormPredicate{match.Groups()[1].Value(), std::nullopt, false};
    return std::nullopt;
}

// The value is that of the driver field, null when it has none. "Is set" needs more than white
// space, while a comparison is exact, including case and blanks.
bool RecordFormPredicate::Holds(std::optional<std::string_view> value) const {
    if (!Value) return value && !vt::text::IsNullOrWhiteSpace(*value);
    // A missing value equals nothing, not even an empty literal, so "kind == ''" fails on it and
    // "kind != 'A'" holds.
    const bool equal = value && *value == *Value;
    return Negate ? !equal : equal;
}

// ---- tables ------------------------------------------------------------------------------------------

const std::vector<std::pair<std::string, std::string>>& RecordFormContract::LibraryControls() {
    // The first of each pair is the name a contract may write in "control", the second a control
    // name it maps to. Two contract names can share one control, as TokenList and ChipList do.
    static const std::vector<std::pair<std::string, std::string>> controls = {
        {"TextBox", "TextBox"},
        {"ComboBox", "ComboBox"},
        {"ReadOnly", "TextBlock"},
        {"DatePicker", "DatePicker"},
        {"CheckBox", "CheckBox"},
        {"DropDownButton", "DropDownButton"},
        {"TokenList", "TokenBox"},
        {"ChipList", "TokenBox"},
        {"PostalCodePicker", "PostalCodePicker"},
        {"EndpointPicker", "EndpointPicker"},
        {"ScaleTable", "ScaleTable"},
        {"ReadOnlyTable", "ReadOnlyTable"}};
    return controls;
}

// Compares with the contract names only and minds case: "TokenList" passes, "TokenBox" and
// "textbox" do not.
bool RecordFormContract::IsLibraryControl(std::string_view control) {
    const auto& controls = LibraryControls();
    return std::any_of(controls.begin(), controls.end(), [&](const auto& row) { return row.first == control; });
}

// Being listed here only keeps a kind from being reported. ReadTab branches on the same strings,
// so a new kind with content of its own needs a branch there too.
const std::vector<std::string>& RecordFormContract::TabKinds() {
    static const std::vector<std::string> kinds = {"fields", "collection", "parties"};
    return kinds;
}

// ---- simple readers ----------------------------------------------------------------------------------

std::optional<std::string> RecordFormContract::Text(const Value& element, std::string_view name) {
    // Only a JSON string counts: a number, a null or a missing member all give null. An empty
    // string is still a value, so callers that also refuse blanks test for them separately.
    const Value* value = element.TryGetProperty(name);
    if (!value || value->ValueKind() != JsonValueKind::String) return std::nullopt;
    return value->GetString();
}

// Only the JSON literal true counts; the string "true" and the number 1 read as false.
bool RecordFormContract::Bool(const Value& element, std::string_view name) {
    const Value* value = element.TryGetProperty(name);
    return value && value->ValueKind() == JsonValueKind::True;
}

// Reports nothing itself. ReadField checks the blank label and the missing TakesKey afterwards,
// where the field's path is known.
RecordFormAdd RecordFormContract::ReadAdd(const Value& element) {
    RecordFormAdd add;
    add.Label = Text(element, "label").value_or("");
    if (const Value* takes = element.TryGetProperty("takes"); IsObject(takes)) {
        add.TakesKey = Text(*takes, "key");
        add.TakesLabel = Text(*takes, "label");
    }
    add.Creates = Text(element, "creates");
    return add;
}

RecordFormOptions RecordFormContract::ReadOptions(const Value& element) {
    RecordFormOptions options;
    // An empty array gives a list that is present but empty. That satisfies the options check of a
    // ComboBox but not the rows check of a ScaleTable.
    if (const Value* literal = element.TryGetProperty("literal"); IsArray(literal)) {
        std::vector<std::string> items;
        for (const auto& item : literal->EnumerateArray())
            items.push_back(AsText(item));
        options.Literal = std::move(items);
    }
    options.Source = Text(element, "source");
    options.ComposedLabel = Text(element, "composedLabel");
    options.Holds = Text(element, "holds");
    options.Resolve = Text(element, "resolve");
    options.Multi = Bool(element, "multi");
    if (const Value* add = element.TryGetProperty("add"); IsObject(add)) options.Add = ReadAdd(*add);
    return options;
}

// Each entry is a bare name or an object with a non-empty "kind". An entry of another shape is
// reported with its raw text and left out, and the reading goes on with the next.
std::vector<RecordFormEndpointKind> RecordFormContract::ReadKinds(const Value& element, const std::string& path,
                                                                  Sentences& problems) {
    std::vector<RecordFormEndpointKind> kinds;
    if (const Value* list = element.TryGetProperty("kinds"); IsArray(list)) {
        for (const auto& item : list->EnumerateArray()) {
            // An empty string fails this test and the object test, so it ends at the problem
            // below.
            if (item.ValueKind() == JsonValueKind::String && !item.GetString().empty()) {
                kinds.push_back({item.GetString(), std::nullopt, std::nullopt, std::nullopt});
                continue;
            }
            if (item.ValueKind() == JsonValueKind::Object) {
                auto kind = Text(item, "kind");
                if (kind && !kind->empty()) {
                    kinds.push_back({*kind, Text(item, "source"), Text(item, "composedLabel"), Text(item, "holds")});
                    continue;
                }
            }
            problems.push_back(path + ".kinds: " + item.GetRawText() +
                               " is not a kind — a name or { kind, source, composedLabel, holds }");
        }
    }
    // Fires for a missing list, an empty one, and one whose entries were all refused; in the last
    // case it adds to the sentences about those entries.
    if (kinds.empty()) problems.push_back(path + ".kinds: an EndpointPicker lists its kinds");
    return kinds;
}

// ---- fields and sections -----------------------------------------------------------------------------

RecordFormField RecordFormContract::ReadField(const Value& element, const std::string& path, int32_t span,
                                              Sentences& problems) {
    // The span is the section's, used only for the width of the field area at the end. Faults of
    // the contract go to problems and the field is returned anyway, filled as far as it could be
    // read.
    RequireObject(element);
    RecordFormField field;
    // A missing control becomes an empty name, which the library check then reports, so it needs
    // no test of its own.
    field.Control = Text(element, "control").value_or("");
    field.Key = Text(element, "key");
    field.FilterOnly = Bool(element, "filterOnly");
    if (!IsLibraryControl(field.Control))
        problems.push_back(path + ".control: '" + field.Control + "' (" + field.Key.value_or("unkeyed") +
                           ") is not a library control — it needs a Design System card and a toolkit "
                           "implementation first");
    field.Derive = Text(element, "derive");
    field.DraftFor = Text(element, "draftFor");
    if (field.DraftFor && !field.FilterOnly)
        problems.push_back(path + ".draftFor: a draft buffer stores nothing itself, so it is filterOnly");
    // A key may be missing where nothing is stored under one: on a filter, on a derived field and
    // on a ReadOnly control.
    if (!field.Key && !field.FilterOnly && !field.Derive && field.Control != "ReadOnly")
        problems.push_back(path + ".key: a " + field.Control + " that is not filterOnly stores a value and needs a key");

    // Three outcomes follow: missing is reported, "section" sets ToSection, and anything else must
    // be a number of at least LeastWidth.
    const Value* width = element.TryGetProperty("width");
    if (!width) {
        problems.push_back(path + ".width: every field states its width — a ladder number or \"section\"");
    } else if (width->ValueKind() == JsonValueKind::String && width->GetString() == "section") {
        field.ToSection = true;
    } else {
        std::optional<float> number;
        if (width->ValueKind() == JsonValueKind::Number) {
            const double value = width->GetDouble();
            // A number that does not fit a float, such as 1e39, throws and ends the whole parse,
            // unlike a width that is merely too small. The test comes before the cast because an
            // out-of-range conversion from double to float is undefined.
            if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
                throw vt::FormatException("The JSON value is not in a supported Single format.");
            number = static_cast<float>(value);
        }
        if (number && *number >= LeastWidth) {
            field.Width = number;
        } else {
            // Also reached by a null, a boolean or a string other than "section", since number is
            // still empty for them.
            problems.push_back(path + ".width: " + width->GetRawText() + " is not a width — a number ≥ 60 or \"section\"");
        }
    }

    if (const Value* options = element.TryGetProperty("options"); IsObject(options))
        field.Options = ReadOptions(*options);
    // Members that are not objects are skipped without a sentence. If none is left, the map stays
    // empty and the check below treats optionsByKind as not given.
    if (const Value* byKind = element.TryGetProperty("optionsByKind"); IsObject(byKind))
        for (const auto& member : byKind->EnumerateObject())
            if (member.Value.ValueKind() == JsonValueKind::Object)
                field.OptionsByKind[member.Name] = ReadOptions(member.Value);

    // One of three sources is enough: options for each kind, a literal list or a named source.
    if ((field.Control == "ComboBox" || field.Control == "DropDownButton") && field.OptionsByKind.empty() &&
        !(field.Options && (field.Options->Literal || field.Options->Source)))
        problems.push_back(path + ".options: a " + field.Control +
                           " lists its options — a literal list, a source, or optionsByKind");
    if (field.Control == "EndpointPicker") field.Kinds = ReadKinds(element, path, problems);
    if (field.Options && field.Options->Add &&
        (vt::text::IsNullOrWhiteSpace(field.Options->Add->Label) || !field.Options->Add->TakesKey))
        problems.push_back(path + ".options.add: an Add entry names its label and the one field it takes");

    // Rows have the same shape as options, so the same reader serves them.
    if (const Value* rows = element.TryGetProperty("rows"); IsObject(rows)) field.ScaleRows = ReadOptions(*rows);
    if (field.Control == "ScaleTable" &&
        !(field.ScaleRows && ((field.ScaleRows->Literal && !field.ScaleRows->Literal->empty()) || field.ScaleRows->Source)))
        problems.push_back(path + ".rows: a ScaleTable lists its rows — a literal list or a source");

    if (const Value* columns = element.TryGetProperty("columns"); IsArray(columns))
        for (const auto& column : columns->EnumerateArray()) {
            // A column is a plain string or an object with a label. An object without a label
            // still adds a column with an empty heading, so the count of columns matches the list.
            if (column.ValueKind() == JsonValueKind::String) field.Columns.push_back(column.GetString());
            else field.Columns.push_back(Text(RequireObject(column), "label").value_or(""));
        }
    if (field.Control == "ReadOnlyTable" && field.Columns.empty())
        problems.push_back(path + ".columns: a ReadOnlyTable names its columns");

    field.EnabledWhen = Text(element, "enabledWhen");
    // Unlike visibleWhen, this accepts only the "is set" form and reports anything else. The name
    // is kept as written, and Parse later wants a field with exactly that key, with no match on a
    // suffix.
    if (field.EnabledWhen) {
        if (auto match = IsSetPattern().Match(*field.EnabledWhen); match.Success())
            field.EnabledBy = match.Groups()[1].Value();
        else
            problems.push_back(path + ".enabledWhen: '" + *field.EnabledWhen +
                               "' is not a predicate the loader evaluates — only '<key> is set'");
    }

    field.Label = Text(element, "label").value_or("");
    field.Pair = Bool(element, "pair");
    field.Row = Text(element, "row");
    field.Placeholder = Text(element, "placeholder");
    field.PlaceholderOnCreate = Text(element, "placeholderOnCreate");
    field.Hint = Text(element, "hint");
    field.HintOnCreate = Text(element, "hintOnCreate");
    // Kept as text for now. The driver may be a field further down or in another section, so
    // ResolveVisibility works on it once the whole tab has been read.
    field.VisibleWhen = Text(element, "visibleWhen");
    field.Required = Bool(element, "required");
    field.ReadOnlyOnEdit = Bool(element, "readOnlyOnEdit");
    field.ReadOnlyOnCreate = Bool(element, "readOnlyOnCreate");
    field.ReadOnly = Bool(element, "readOnly");
    if (const Value* value = element.TryGetProperty("default")) field.Default = AsText(*value);
    field.DerivedFromOrganization = Bool(element, "derivedFromOrganization");
    field.RowControl = Text(element, "rowControl");
    field.Format = Text(element, "format");
    field.FieldAreaWidth = RecordFormGrid::SpanWidth(span) - FieldAreaInset;
    return field;
}

// A field marked Pair joins the row before it, another starts a new one: A, B with Pair, C gives
// the rows A B and C. The pointers lead into Fields, so they hold only while that vector is
// neither changed nor destroyed.
std::vector<std::vector<const RecordFormField*>> RecordFormSection::Rows() const {
    std::vector<std::vector<const RecordFormField*>> rows;
    for (const auto& field : Fields) {
        // A first field marked Pair has no row to join and opens one; CheckRows reports it.
        if (field.Pair && !rows.empty()) rows.back().push_back(&field);
        else rows.push_back({&field});
    }
    return rows;
}

// Expects the section's fields and span to be read already. It only reports; a row that is too
// wide stays as it is.
void RecordFormContract::CheckRows(const RecordFormSection& section, const std::string& path, Sentences& problems) {
    const float area = RecordFormGrid::SpanWidth(section.Span) - FieldAreaInset;
    bool first = true;
    for (const auto& row : section.Rows()) {
        // Front is valid here because Rows returns a row only when the section has fields.
        if (first && section.Fields.front().Pair)
            problems.push_back(path + ".fields[0].pair: the first field has no row to join");
        first = false;
        // Gaps lie between fields, so three fields have two. A row holds at least one field, so
        // the subtraction cannot wrap around.
        float need = RecordFormGrid::Gap() * static_cast<float>(row.size() - 1);
        std::vector<std::string> names;
        for (const RecordFormField* field : row) {
            need += field->ResolvedWidth();
            names.push_back(field->Name());
        }
        // Half a unit of slack absorbs float rounding: with an area of 500, a need of 500.4 passes
        // and 501 is reported.
        if (need > area + 0.5f)
            problems.push_back(path + ": the row " + vt::text::Join(" + ", names) + " needs " + WholeNumber(need) +
                               " and the field area is " + WholeNumber(area));
    }
}

RecordFormSection RecordFormContract::ReadSection(const Value& element, const std::string& path,
                                                  Sentences& problems) {
    RequireObject(element);
    RecordFormSection section;
    section.Label = Text(element, "label").value_or("");
    if (vt::text::IsNullOrWhiteSpace(section.Label)) problems.push_back(path + ".label: a section frame is titled");
    // The span must be settled before the fields are read, since each field takes its area from
    // it. A missing or refused span leaves the section's default, and fields and rows are then
    // measured against that.
    if (const Value* span = element.TryGetProperty("span")) {
        std::optional<int32_t> count;
        if (span->ValueKind() == JsonValueKind::Number) count = span->TryGetInt32();
        if (count && *count >= 1 && *count <= RecordFormGrid::MaxColumns())
            section.Span = *count;
        else
            problems.push_back(path + ".span: " + span->GetRawText() + " is not a column count 1–" +
                               std::to_string(RecordFormGrid::MaxColumns()));
    }
    if (const Value* fields = element.TryGetProperty("fields"); IsArray(fields)) {
        size_t k = 0;
        for (const auto& field : fields->EnumerateArray())
            section.Fields.push_back(ReadField(field, Indexed(path, "fields", k++), section.Span, problems));
    }
    section.Kicker = Text(element, "kicker");
    section.VisibleWhen = Text(element, "visibleWhen");
    section.ReadOnly = Bool(element, "readOnly");
    // Has to follow both the span and the fields, because it measures one against the other.
    CheckRows(section, path, problems);
    return section;
}

// Returns a copy with the predicates resolved and leaves the section and the tab as they are. The
// section is expected to be one of the tab's, so that the tab-wide list includes its fields.
RecordFormSection RecordFormContract::ResolveVisibility(const RecordFormSection& section, const RecordFormTab& tab) {
    std::vector<const RecordFormField*> tabWide;
    for (const auto& other : tab.Sections)
        for (const auto& field : other.Fields)
            tabWide.push_back(&field);
    std::vector<const RecordFormField*> own;
    for (const auto& field : section.Fields)
        own.push_back(&field);
    RecordFormSection result = section;
    // The section's own predicate gets no list of its own fields, so they have no precedence over
    // the rest of the tab when its driver is looked up.
    result.Visibility = Resolved(section.VisibleWhen, {}, tabWide);
    // The copy has the same fields in the same order, so index i means the same field in both. The
    // lookups keep reading the original while the copy is written.
    for (size_t i = 0; i < result.Fields.size(); ++i)
        result.Fields[i].Visibility = Resolved(section.Fields[i].VisibleWhen, own, tabWide);
    return result;
}

// ---- the document ------------------------------------------------------------------------------------

std::vector<const RecordFormField*> RecordFormContract::Fields() const {
    // Goes tab by tab, sections first and then the fields of a collection's header. The pointers
    // lead into Tabs, so replacing a tab's sections leaves them dangling.
    std::vector<const RecordFormField*> fields;
    for (const auto& tab : Tabs) {
        for (const auto& section : tab.Sections)
            for (const auto& field : section.Fields)
                fields.push_back(&field);
        if (tab.Collection && tab.Collection->Header)
            for (const auto& field : tab.Collection->Header->Fields)
                fields.push_back(&field);
    }
    return fields;
}

std::shared_ptr<const RecordFormContract> RecordFormContract::Parse(const std::optional<std::string>& json) {
    // Missing text, and a number too large for a width, throw. Faults in what the contract says
    // are collected in Problems, so a caller that gets a contract back still has to look there.
    if (!json) throw vt::ArgumentNullException("json");
    const Value root = vt::json::Parse(*json);
    RequireObject(root);
    Sentences problems;
    Sentences notDrawn;
    auto contract = std::make_shared<RecordFormContract>();

    std::vector<RecordFormTab> tabs;
    if (const Value* list = root.TryGetProperty("tabs"); IsArray(list)) {
        size_t i = 0;
        for (const auto& element : list->EnumerateArray())
            tabs.push_back(ReadTab(element, Indexed("", "tabs", i++), problems, notDrawn));
    }
    if (tabs.empty()) problems.push_back("tabs: the contract names no tabs — a record's strip always names its body");
    // The tabs go into the contract before the cross-field checks because Fields() reads them from
    // there.
    contract->Tabs = std::move(tabs);

    // Cross-field checks: draft buffers and enabling fields must name fields of this form.
    const auto fields = contract->Fields();
    std::set<std::string, std::less<>> keys;
    // Filter-only fields count too, as long as they have a key. A draft or an enabling rule may
    // therefore name one of them.
    for (const RecordFormField* field : fields)
        if (field->Key) keys.insert(*field->Key);
    for (const RecordFormField* field : fields) {
        if (field->DraftFor && !keys.contains(*field->DraftFor))
            problems.push_back(field->Label + ".draftFor: '" + *field->DraftFor + "' is not a field on this form");
        if (field->EnabledBy && !keys.contains(*field->EnabledBy))
            problems.push_back(field->Name() + ".enabledWhen: '" + *field->EnabledBy + "' is not a field on this form");
    }

    // Runs after the checks above because it replaces the sections that the pointers in fields
    // lead into.
    for (auto& tab : contract->Tabs) {
        std::vector<RecordFormSection> resolved;
        resolved.reserve(tab.Sections.size());
        for (const auto& section : tab.Sections)
            resolved.push_back(ResolveVisibility(section, tab));
        // Swapped in only when every section of the tab is resolved, since each lookup reads all
        // sections through tab.Sections.
        tab.Sections = std::move(resolved);
    }

    Sentences hostOwned;
    // Adds to notDrawn, which may already hold sentences from the collection tabs, and fills
    // hostOwned from the root of the document.
    AuditForm(root, notDrawn, hostOwned);
    if (const Value* status = root.TryGetProperty("headerStatus"); IsObject(status))
        contract->HeaderStatus = ReadHeaderStatus(*status, problems);

    // These three become empty strings when missing, while SaveRule and Footer below stay unset,
    // so only for those can a reader tell missing from empty.
    contract->Entity = Text(root, "entity").value_or("");
    contract->Label = Text(root, "label").value_or("");
    contract->Subline = Text(root, "subline").value_or("");
    contract->SaveRule = Text(root, "saveRule");
    contract->Footer = Text(root, "footer");
    // The lists are moved last, after the header status has had its chance to add problems; a
    // sentence pushed later would not reach the contract.
    contract->Problems = std::move(problems);
    contract->NotDrawn = std::move(notDrawn);
    contract->HostOwned = std::move(hostOwned);
    return contract;
}

} // namespace Vantrel::Markup
