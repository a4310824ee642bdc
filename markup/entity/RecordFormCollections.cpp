// Collection tabs of a form contract: columns with their tracks and cell editors, row actions and
// rules, header acts and fields, where the rows save, the tab rule, the child dialog and the picker.

#include "Markup/Entity/RecordFormContract.h"

#include "RecordFormJson.h"
#include "RecordFormKeys.h"
#include "Markup/Entity/MainViewContract.h"
#include "Markup/Entity/RecordFormGrid.h"

#include "vt/regex.h"
#include "vt/text.h"

#include <algorithm>

namespace Vantrel::Markup {

using namespace RecordFormJson;
using Sentences = RecordFormContract::Sentences;

namespace {

bool Contains(const std::vector<std::string>& list, std::string_view item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Built once, on first call, and shared by later calls. Group 1 is the field name, which may hold
// dots, and group 2 is the optional "not ", so "owner.id is not set" gives "owner.id" and a
// matched group 2. The anchors reject a sentence with more words around this form; outer
// whitespace is allowed, but the words need exactly one space between them and lower case.
const vt::Regex& FilterPattern() {
    static const vt::Regex pattern(R"(^\s*([A-Za-z_][A-Za-z0-9_.]*) is (not )?set\s*$)");
    return pattern;
}

// Serves both rowRules entries and the single movedFrom object, so the two shapes share their
// keys. A missing text becomes an empty string rather than an error.
RecordFormRowRule ReadRowRule(const Value& element) {
    using C = RecordFormContract;
    return {C::Text(element, "when").value_or(""), C::Text(element, "reads").value_or(""), C::Bool(element, "readOnly")};
}

// Reads on past bad values instead of stopping: what is wrong goes into problems with its path,
// and the column is still returned. The caller's lists are appended to, so one pass can gather the
// findings of the whole tab.
RecordFormCollectionColumn ReadColumn(const Value& element, const std::string& path, Sentences& problems,
                                      Sentences& notDrawn, Sentences& hostOwned) {
    using C = RecordFormContract;
    const auto& sets = RecordFormKeySets::Get();
    RequireObject(element);
    RecordFormCollectionColumn column;
    column.Key = C::Text(element, "key").value_or("");
    column.Width = C::Text(element, "width").value_or("");
    // Width is kept as written for the message below, while Floor and Track carry the parsed
    // result.
    const auto track = MainViewContract::Track(column.Width);
    if (track.IsTrack) {
        column.Floor = track.Floor;
        column.Track = track.Length;
    } else {
        problems.push_back(path + ".width: '" + column.Width + "' (" + column.Key +
                           ") is not a track — a px width or minmax(floor,fr)");
        // A width that does not parse is reported, but the column still gets a floor of 60 and one
        // star share, so the collection keeps its column count and order.
        column.Floor = 60;
        column.Track = GridLength::Star(1);
    }
    C::Audit(element, path, sets.Column, notDrawn, &hostOwned);
    if (const Value* edit = element.TryGetProperty("edit"); IsObject(edit)) {
        C::Audit(*edit, path + ".edit", sets.CellEdit, notDrawn, &hostOwned);
        RecordFormCollectionEdit cell;
        cell.Control = C::Text(*edit, "control").value_or("");
        // A missing control reads as an empty string, which is not in the list either, so it is
        // reported the same way. The cell is stored in both cases, with the control name as
        // written.
        if (!Contains(C::CellControls(), cell.Control))
            problems.push_back(path + ".edit.control: '" + cell.Control + "' (" + column.Key +
                               ") is not a control a collection cell edits with — TextBox, ComboBox, CheckBox");
        if (const Value* options = edit->TryGetProperty("options"); IsObject(options))
            cell.Options = C::ReadOptions(*options);
        cell.Default = C::Text(*edit, "default");
        cell.Format = C::Text(*edit, "format");
        column.Edit = std::move(cell);
    }
    // Only a literal false is mentioned; true, an absent key or another kind of value passes
    // without a word.
    if (const Value* keep = element.TryGetProperty("keep"); keep && keep->ValueKind() == JsonValueKind::False)
        notDrawn.push_back(path + ".keep: false (" + column.Key +
                           ") — the tab keeps every column at every width; nothing drops this one");
    column.Label = C::Text(element, "label").value_or("");
    // Comparing two optionals means an absent align is simply not equal, so the column is not
    // right-aligned. The match is exact, case included.
    column.Right = C::Text(element, "align") == std::optional<std::string>("right");
    column.Mono = C::Bool(element, "mono");
    column.Derive = C::Text(element, "derive");
    column.VisibleWhen = C::Text(element, "visibleWhen");
    column.RequiredWhen = C::Text(element, "requiredWhen");
    // The sentence stays in VisibleWhen and RequiredWhen next to its parsed predicate.
    // RowPredicate also takes the path and the host list, so a sentence can be passed on with the
    // place it came from.
    column.Visibility = C::RowPredicate(column.VisibleWhen, path + ".visibleWhen", hostOwned);
    column.Requirement = C::RowPredicate(column.RequiredWhen, path + ".requiredWhen", hostOwned);
    column.WhenEmpty = C::Text(element, "whenEmpty");
    return column;
}

} // namespace

// ReadCollection checks against this list, but its problem text spells the names out by hand, so a
// new mode has to be added in both places. "inline" must stay listed because it is the default for
// a missing authoring key.
const std::vector<std::string>& RecordFormContract::AuthoringModes() {
    static const std::vector<std::string> modes = {"inline", "dialog", "link", "none", "dispatch"};
    return modes;
}

// ReadColumn checks cell editors against this list and repeats the names in its message; change
// the two together.
const std::vector<std::string>& RecordFormContract::CellControls() {
    static const std::vector<std::string> controls = {"TextBox", "ComboBox", "CheckBox"};
    return controls;
}

// A separate list from CellControls: a ComboBox is in both, but a LookupBox is accepted only by
// ReadPicker, whose message also repeats the names.
const std::vector<std::string>& RecordFormContract::PickerControls() {
    static const std::vector<std::string> controls = {"ComboBox", "LookupBox"};
    return controls;
}

// ---- picker filter -----------------------------------------------------------------------------------

std::optional<RecordFormPickerFilter> RecordFormPickerFilter::Parse(std::optional<std::string_view> text) {
    // No text and unreadable text both give nullopt; ReadPicker tells them apart by looking at
    // FilterText as well.
    if (!text) return std::nullopt;
    // Only the start of the sentence is tested, so words that follow, as in "not already linked to
    // this order", are accepted and ignored. This must come before the pattern, which does not
    // match such a sentence.
    if (vt::text::TrimStart(*text).starts_with("not already linked")) return RecordFormPickerFilter{true, std::nullopt, false};
    auto match = FilterPattern().Match(*text);
    if (!match.Success()) return std::nullopt;
    // Set is true when group 2 did not match: "owner is set" gives Field "owner" with Set true,
    // and "owner is not set" gives the same field with Set false.
    return RecordFormPickerFilter{false, match.Groups()[1].Value(), !match.Groups()[2].Success()};
}

// Decides whether one row of the picker's source is offered. NotLinked uses only the row key and
// the linked set; the other form uses only fieldOf, so a caller has to supply the one its filter
// needs.
bool RecordFormPickerFilter::Passes(const std::function<std::optional<std::string>(std::string_view)>& fieldOf,
                                    const std::optional<std::string>& rowKey,
                                    const std::set<std::string, std::less<>>& linked) const {
    // A row without a key cannot be found among the linked ones, so it passes.
    if (NotLinked) return !rowKey || !linked.contains(*rowKey);
    // With no field or no way to read it the row is refused, even for a "not set" filter, rather
    // than treating the unknown value as empty.
    if (!Field || !fieldOf) return false;
    const auto value = fieldOf(*Field);
    // An empty string counts as not set, just like a missing value: for "owner is not set", a row
    // whose owner is "" passes.
    const bool filled = value && !value->empty();
    return Set ? filled : !filled;
}

// ---- readers -----------------------------------------------------------------------------------------

RecordFormPicker RecordFormContract::ReadPicker(const Value& element, const std::string& path, Sentences& problems,
                                                Sentences& notDrawn, Sentences& hostOwned) {
    const auto& sets = RecordFormKeySets::Get();
    Audit(element, path, sets.Picker, notDrawn, &hostOwned);
    RecordFormPicker picker;
    picker.Control = Text(element, "control").value_or("");
    if (!Contains(PickerControls(), picker.Control))
        problems.push_back(path + ".control: '" + picker.Control + "' is not a picker control (ComboBox, LookupBox)");
    const Value* options = element.TryGetProperty("options");
    // Without an options object the picker is reported but still returned, with no filter text and
    // therefore no filter.
    if (IsObject(options)) {
        Audit(*options, path + ".options", sets.PickerOptions, notDrawn, &hostOwned);
        picker.Options = ReadOptions(*options);
        picker.FilterText = Text(*options, "filter");
    } else {
        problems.push_back(path + ".options: a picker names the source it picks from");
    }
    picker.Filter = RecordFormPickerFilter::Parse(picker.FilterText);
    // A filter sentence that Parse cannot read is handed to the host word for word instead of
    // being dropped. An absent filter adds nothing here.
    if (picker.FilterText && !picker.Filter) hostOwned.push_back(path + ".options.filter: " + *picker.FilterText);
    // A width of another kind, such as the string "200", is skipped and leaves the picker's Width
    // untouched.
    if (const Value* width = element.TryGetProperty("width"); width && width->ValueKind() == JsonValueKind::Number)
        picker.Width = width->GetInt32();
    picker.Key = Text(element, "key");
    picker.Label = Text(element, "label");
    return picker;
}

// Turns a dialog element into a small contract of its own with exactly one tab, so a child form
// has the same shape as a parent form. Fields may come grouped under sections or as one flat list;
// when sections is an array, a top-level fields list is not read.
RecordFormChildDialog RecordFormContract::ReadDialog(const Value& element, const std::string& path,
                                                     Sentences& problems, Sentences& notDrawn) {
    const auto& sets = RecordFormKeySets::Get();
    Audit(element, path, sets.Dialog, notDrawn, nullptr);
    const std::string title = Text(element, "title").value_or("");
    std::vector<RecordFormSection> sections;
    if (const Value* list = element.TryGetProperty("sections"); IsArray(list)) {
        size_t j = 0;
        for (const auto& section : list->EnumerateArray()) {
            const std::string at = Indexed(path, "sections", j++);
            Audit(section, at, sets.Section, notDrawn, nullptr);
            // The fields are audited here one by one, before ReadSection reads the same section,
            // so each audit path names the section and field index.
            if (const Value* fields = RequireObject(section).TryGetProperty("fields"); IsArray(fields)) {
                size_t k = 0;
                for (const auto& field : fields->EnumerateArray())
                    Audit(field, Indexed(at, "fields", k++), sets.Field, notDrawn, nullptr);
            }
            sections.push_back(ReadSection(section, at, problems));
        }
    } else if (const Value* fields = element.TryGetProperty("fields"); IsArray(fields)) {
        // The flat form is wrapped in one section, so the checks below handle both shapes alike.
        // CheckRows has to run before the section is moved into the list.
        RecordFormSection section;
        size_t k = 0;
        for (const auto& field : fields->EnumerateArray()) {
            const std::string at = Indexed(path, "fields", k++);
            Audit(field, at, sets.Field, notDrawn, nullptr);
            section.Fields.push_back(ReadField(field, at, 1, problems));
        }
        CheckRows(section, path, problems);
        sections.push_back(std::move(section));
    }
    // none_of is also true for an empty list, so a dialog with neither sections nor fields is
    // caught here along with one whose sections are all empty.
    if (std::none_of(sections.begin(), sections.end(), [](const auto& s) { return !s.Fields.empty(); }))
        problems.push_back(path + ": a child dialog names its fields — without them Save commits an empty row");

    std::optional<std::string> saveRule;
    if (const Value* rule = element.TryGetProperty("saveRule")) {
        // The rule may be a bare sentence or an object holding it under "rule"; another kind of
        // value leaves it unset.
        if (rule->ValueKind() == JsonValueKind::String) {
            saveRule = rule->GetString();
        } else if (rule->ValueKind() == JsonValueKind::Object) {
            Audit(*rule, path + ".saveRule", sets.Rule, notDrawn, nullptr);
            saveRule = Text(*rule, "rule");
        }
    }

    // Keys are gathered from every section before the first check, so a field may be enabled by
    // one that stands later or in another section.
    std::set<std::string, std::less<>> keys;
    for (const auto& section : sections)
        for (const auto& field : section.Fields)
            if (field.Key) keys.insert(*field.Key);
    // With fields "kind" and "size", a size enabled by "kind" passes, while one enabled by "type"
    // is reported against the dialog's path.
    for (const auto& section : sections)
        for (const auto& field : section.Fields)
            if (field.EnabledBy && !keys.contains(*field.EnabledBy))
                problems.push_back(path + ": " + field.Name() + ".enabledWhen: '" + *field.EnabledBy +
                                   "' is not a field in this dialog");

    RecordFormTab tab;
    tab.Label = title.empty() ? "Row" : title;
    tab.Kind = "fields";
    tab.Sections = sections;
    // ResolveVisibility is given the tab as well as the section, so results go into a separate
    // list. Writing them back inside the loop would let later sections see a half-resolved tab.
    std::vector<RecordFormSection> resolved;
    for (const auto& section : tab.Sections)
        resolved.push_back(ResolveVisibility(section, tab));
    tab.Sections = std::move(resolved);

    auto form = std::make_shared<RecordFormContract>();
    // An empty title stays empty here and in the returned dialog; only the tab label falls back to
    // "Row".
    form->Label = title;
    form->SaveRule = saveRule;
    form->Tabs.push_back(std::move(tab));
    return RecordFormChildDialog{title, std::move(form)};
}

RecordFormCollection RecordFormContract::ReadCollection(const Value& element, const std::string& path,
                                                        Sentences& problems, Sentences& notDrawn) {
    const auto& sets = RecordFormKeySets::Get();
    RecordFormCollection collection;
    // A missing mode means "inline". An unknown one is reported but kept as written, and the later
    // messages quote it.
    collection.Authoring = Text(element, "authoring").value_or("inline");
    if (!Contains(AuthoringModes(), collection.Authoring))
        problems.push_back(path + ".authoring: '" + collection.Authoring +
                           "' is not an authoring mode (inline, dialog, link, none, dispatch)");
    // Sentences left to the host collect in this local list and move into the collection at the
    // very end, so every reader that adds to it must run before that.
    Sentences host;
    Audit(element, path, sets.Collection, notDrawn, &host);

    if (const Value* columns = element.TryGetProperty("columns"); IsArray(columns)) {
        size_t i = 0;
        for (const auto& column : columns->EnumerateArray())
            collection.Columns.push_back(ReadColumn(column, Indexed(path, "columns", i++), problems, notDrawn, host));
    }
    // Covers a missing key, a value that is not an array and an empty array alike.
    if (collection.Columns.empty()) problems.push_back(path + ".columns: a collection tab names its columns");

    if (const Value* actions = element.TryGetProperty("rowActions"); IsArray(actions)) {
        size_t i = 0;
        for (const auto& action : actions->EnumerateArray()) {
            const std::string at = Indexed(path, "rowActions", i++);
            RequireObject(action);
            Audit(action, at, sets.RowAction, notDrawn, &host);
            RecordFormRowAction row;
            row.Act = Text(action, "act").value_or("");
            // "edit" and "remove" work on a row, so their condition is read by RowPredicate; any
            // other act, including a missing one, goes to HostPredicate. The same flag is passed
            // to CheckPlacement.
            const bool onRow = row.Act == "edit" || row.Act == "remove";
            CheckPlacement(action, at, row.Act, onRow, notDrawn);
            row.Label = Text(action, "label").value_or("");
            row.Glyph = Text(action, "glyph");
            row.EnabledWhen = Text(action, "enabledWhen");
            row.Enabled = onRow ? RowPredicate(row.EnabledWhen, at + ".enabledWhen", host)
                                : HostPredicate(row.EnabledWhen, at + ".enabledWhen", host);
            collection.Actions.push_back(std::move(row));
        }
    }

    if (const Value* rules = element.TryGetProperty("rowRules"); IsArray(rules)) {
        size_t i = 0;
        for (const auto& rule : rules->EnumerateArray()) {
            RequireObject(rule);
            Audit(rule, Indexed(path, "rowRules", i++), sets.RowRule, notDrawn, &host);
            collection.Rules.push_back(ReadRowRule(rule));
        }
    }
    // movedFrom becomes one more row rule, placed after those from rowRules.
    if (const Value* moved = element.TryGetProperty("movedFrom"); IsObject(moved)) {
        Audit(*moved, path + ".movedFrom", sets.MovedFrom, notDrawn, &host);
        collection.Rules.push_back(ReadRowRule(*moved));
    }
    if (const Value* refusal = element.TryGetProperty("refusal"); IsObject(refusal)) {
        Audit(*refusal, path + ".refusal", sets.Rule, notDrawn, &host);
        collection.RefusalWhen = Text(*refusal, "when");
        collection.RefusalRule = Text(*refusal, "rule");
    }

    // A dialog is read whatever the mode is, but only the "dialog" mode demands one. A dialog
    // value that is not an object counts as missing.
    if (const Value* dialog = element.TryGetProperty("dialog"); IsObject(dialog))
        collection.Dialog = ReadDialog(*dialog, path + ".dialog", problems, notDrawn);
    if (collection.Authoring == "dialog" && !collection.Dialog)
        problems.push_back(path +
                           ".dialog: a dialog tab names the child form its rows open — without one Add has nothing to open");
    if (const Value* picker = element.TryGetProperty("picker"); IsObject(picker))
        collection.Picker = ReadPicker(*picker, path + ".picker", problems, notDrawn, host);

    if (const Value* writes = element.TryGetProperty("saveWrites"); IsObject(writes)) {
        const bool embedded = Bool(*writes, "embedded");
        // Embedded rows are written along with the record, which only an inline tab can do. With
        // "link" and embedded true, the conflict is reported and Embedded ends up false; with an
        // inline tab it stays true.
        if (embedded && !collection.Inline())
            problems.push_back(path + ".saveWrites.embedded: a " + collection.Authoring +
                               " tab's rows are records of their own — only an inline tab's rows are written with "
                               "the record");
        collection.WritesCollection = Text(*writes, "collection");
        collection.Embedded = embedded && collection.Inline();
    }

    if (const Value* acts = element.TryGetProperty("headerActs"); IsArray(acts)) {
        size_t i = 0;
        for (const auto& act : acts->EnumerateArray()) {
            const std::string at = Indexed(path, "headerActs", i++);
            // A bad entry is skipped and the rest are still read. The index has already moved on,
            // so later paths keep matching the array positions.
            if (act.ValueKind() != JsonValueKind::Object) {
                problems.push_back(at + ": a header act is an object { act, label, enabledWhen }");
                continue;
            }
            Audit(act, at, sets.HeaderAct, notDrawn, &host);
            RecordFormHeaderAct header;
            auto name = Text(act, "act");
            // "name" is consulted only when "act" yields nothing. An act left without a name is
            // reported but stays in the list.
            if (!name) name = Text(act, "name");
            header.Act = name.value_or("");
            if (header.Act.empty()) problems.push_back(at + ".act: a header act names the act it raises");
            header.EnabledWhen = Text(act, "enabledWhen");
            header.Enabled = RecordFormPredicate::Parse(header.EnabledWhen);
            // A condition that does not parse is passed to the host with its path, while the raw
            // text remains in EnabledWhen.
            if (header.EnabledWhen && !header.Enabled) host.push_back(at + ".enabledWhen: " + *header.EnabledWhen);
            // Without a label, the button text falls back to the act name.
            header.Label = Text(act, "label").value_or(header.Act);
            header.Glyph = Text(act, "glyph");
            collection.HeaderActs.push_back(std::move(header));
        }
    }

    if (const Value* header = element.TryGetProperty("header"); IsArray(header)) {
        RecordFormSection section;
        // Header fields are laid out on the full grid width, and ReadField gets the same limit,
        // unlike the flat dialog fields, which are read with 1.
        section.Span = RecordFormGrid::MaxColumns();
        size_t i = 0;
        for (const auto& field : header->EnumerateArray()) {
            const std::string at = Indexed(path, "header", i++);
            Audit(RequireObject(field), at, sets.Field, notDrawn, nullptr);
            section.Fields.push_back(ReadField(field, at, RecordFormGrid::MaxColumns(), problems));
        }
        // An empty header array leaves Header unset, so its presence means there is at least one
        // field.
        if (!section.Fields.empty()) collection.Header = std::move(section);
    }

    if (const Value* target = element.TryGetProperty("target")) {
        // A sentence fills only the first member; an object leaves that one empty and fills
        // collection, embedded and in. A missing target is not a problem, but another kind of
        // value is.
        if (target->ValueKind() == JsonValueKind::String) {
            collection.Target = RecordFormTarget{target->GetString(), std::nullopt, false, std::nullopt};
        } else if (target->ValueKind() == JsonValueKind::Object) {
            Audit(*target, path + ".target", sets.Target, notDrawn, &host);
            collection.Target =
                RecordFormTarget{std::nullopt, Text(*target, "collection"), Bool(*target, "embedded"), Text(*target, "in")};
        } else {
            problems.push_back(path + ".target: names where the rows save — a sentence, or { collection | embedded, in }");
        }
    }

    if (const Value* rule = element.TryGetProperty("rule")) {
        if (rule->ValueKind() == JsonValueKind::String) {
            collection.Rule = rule->GetString();
        } else if (rule->ValueKind() == JsonValueKind::Object) {
            Audit(*rule, path + ".rule", sets.Rule, notDrawn, &host);
            collection.Rule = Text(*rule, "rule");
            collection.RuleWhen = Text(*rule, "when");
        }
        // Catches an empty sentence, an object without "rule" and values of other kinds, since
        // each leaves Rule unset or empty. Otherwise the host list gets the condition if there is
        // one, or else the rule itself: { when: "closed", rule: "No edits" } adds "closed".
        if (!collection.Rule || collection.Rule->empty())
            problems.push_back(path + ".rule: a tab rule is a sentence, or { when, rule }");
        else
            host.push_back(path + ".rule: " + collection.RuleWhen.value_or(*collection.Rule));
    }

    collection.EmptyState = Text(element, "emptyState");
    collection.ReadOnly = Bool(element, "readOnly");
    // Moved last, because the readers above hold the list by reference and add to it until this
    // point.
    collection.HostOwned = std::move(host);
    return collection;
}

} // namespace Vantrel::Markup
