// The audit of a view contract: every member of every object the view knows is sorted into read,
// host-owned, known but not drawn, author note, or unread, so an author sees what the view ignores.

#include "Markup/Entity/MainViewContract.h"
#include "Markup/Entity/RecordFormContract.h"

#include "vt/exception.h"
#include "vt/json.h"

namespace Vantrel::Markup {

namespace {

using vt::json::JsonValueKind;
using vt::json::Value;

// One key set for each place the audit looks, because the same name is sorted differently from
// place to place: rule is read on a blade action and on a refusal but is left to the host under
// ticks.delete, and note is read on a section yet is only an author's remark on a field.
struct ViewKeySets {
    MainViewContract::KeySet Document, Column, ColumnValue, HeaderAction, FootAction, Ticks, Bulk, Delete, Blade,
        EmptyPane, Incomplete, BladeAction, Refusal, Section, Field;
};

// Built once, on first use, by the lambda behind the static, then shared as const by later calls.
// The four arguments of a Keys call are, in order, the names read, the names left to the host, the
// author notes, and the gaps with their reasons.
const ViewKeySets& Sets() {
    static const ViewKeySets sets = [] {
        using K = MainViewContract;
        ViewKeySets s;
        // The read list has to match what Parse takes from the root. A name listed here that no
        // code reads would pass in silence, and a name that Parse reads but this list lacks would
        // be reported as unread. Names that hold objects or lists, such as columns and blade,
        // belong here too; AuditView checks their contents against other sets.
        s.Document = K::Keys(
            {"entity", "plural", "singular", "newLabel", "searchHint", "canCreate", "readOnly", "readOnlyNote",
             "subhead", "kinds", "kindsFilter", "headerActions", "footLeft", "footRight", "derived", "shownLine",
             "footAction", "columns", "ticks", "blade", "filter"},
            {"createsInstead", "sort", "uniqueness", "raisedFrom", "createNote", "idFormat", "onDuty", "decoratedBy",
             "inheritance", "multipleClasses", "entityModel", "partyEditors"},
            {"$schema", "route", "engine", "drift", "fitCheck", "footRightRuling", "removedColumns", "designNotes"},
            {{"groupBy", "the list's Group by switch and its two-level bands are not drawn (AB#3388)"},
             {"catalogue", "the view's catalogue dialog is not built from the contract — the host builds its own (AB#3549)"},
             {"catalogueDialog",
              "the view's catalogue dialog is not built from the contract — the host builds its own (AB#3549)"},
             {"model", "the service-area rule model is not read — the module lists the rows (AB#3582)"},
             {"reference", "the reference collection the rows come from is not read — the module lists the rows (AB#3582)"},
             {"rows", "which rows the view lists is not read — the module lists the rows (AB#3582)"},
             {"emptyState",
              "the view's own empty state and its act are not drawn — the blade's empty pane shows (AB#3582)"},
             {"subheadByKind",
              "a subhead per kind is not drawn — the header draws the one subhead under the title (AB#3524)"}});
        // tone is a gap on a column but host-owned on a field further down, so the two sets cannot
        // be merged.
        s.Column = K::Keys({"key", "label", "width", "keep", "from", "align", "mono", "value"}, {"derivedDefinition"}, {},
                           {{"tone", "the column's tone is not read — the cell's colour is the host's Tone hook with "
                                     "no default (AB#3550)"},
                            {"toneNote", "the column's tone note is not read (AB#3550)"}});
        s.ColumnValue = K::Keys({"dot"}, {}, {"value"},
                                {{"sub", "a second line under the cell is not drawn — DataGridColumn draws one line of "
                                         "text (AB#3520)"}});
        s.HeaderAction = K::Keys({"label", "glyph", "variant"}, {"opens"}, {}, {});
        s.FootAction = K::Keys({"label", "glyph", "variant", "enabledWhen"}, {"calls", "writes"}, {"see"}, {});
        s.Ticks = K::Keys({"bulk", "delete"}, {"eligible"}, {"column"},
                          {{"ineligibleRow",
                            "a locked row's disabled fill is not drawn — the tick locks, the row does not (AB#3388)"}});
        s.Bulk = K::Keys({"status", "actions"}, {}, {"decision", "note"}, {});
        s.Delete = K::Keys({"enabled", "confirm"}, {"refusals", "rule"}, {"decision"}, {});
        s.Blade = K::Keys({"empty", "title", "summary", "actions", "sections", "incomplete"},
                          {"status", "accrual", "verbs"}, {"titleExample", "noEditNoDelete"},
                          {{"ruleNote", "the blade's rule note, chosen by its when, is not drawn — the pane has no "
                                        "slot for it (AB#3518)"}});
        s.EmptyPane = K::Keys({"title", "titleFrom", "body"}, {}, {}, {});
        s.Incomplete = K::Keys({"line"}, {}, {"missing"}, {});
        s.BladeAction = K::Keys(
            {"label", "glyph", "variant", "first", "last", "enabled", "rule", "confirm", "refusals"},
            {"opens", "writes", "seam", "saveRefusal", "saveRefusals"}, {"glyphMissing"},
            {{"shownWhen", "the action shows only while its condition holds — the blade draws every action and "
                           "cannot hide one (AB#3517)"},
             {"whenOnlyCityRule",
              "the action's other label and write when the city's only rule is a City rule are not drawn (AB#3582)"}});
        s.Refusal = K::Keys({"when", "rule"}, {"clock"}, {"shownBeside", "precedence", "note"}, {});
        // fields counts as read so that the section itself passes; the keys inside each field are
        // then checked against the Field set.
        s.Section = K::Keys(
            {"label", "kind", "open", "fields", "columns", "emptyNote", "note", "glyph", "component", "readOnly"},
            {"stanza", "source", "via", "rowOpens", "editedIn", "emptyNotes"}, {"removed", "glyphMissing"},
            {{"badge", "the section's badge is not drawn — the Expander header is its label alone (AB#3515)"},
             {"whenExists", "the section shows only when its record exists — the blade draws it always (AB#3519)"},
             {"repeat", "one sub-section per item is not drawn — a section is drawn once (AB#3380)"},
             {"whenEmpty", "the section's empty state is not drawn (AB#3380)"}});
        s.Field = K::Keys({"label", "key", "derive", "literal", "mono", "derived"}, {"display", "definedIn", "tone"},
                          {"note", "required"},
                          {{"shownWhen", "the pair shows only while its condition holds — the blade draws it always, "
                                         "as — when empty (AB#3516)"}});
        return s;
    }();
    return sets;
}

// The null test covers a missing member, so the result of TryGetProperty can be passed straight
// in.
bool IsObject(const Value* value) {
    return value && value->ValueKind() == JsonValueKind::Object;
}

} // namespace

// Names that count as documentation in whatever object they turn up, so the key sets need not list
// them. A missing key throws instead of counting as no match.
bool RecordFormContract::IsDocumentationKey(std::optional<std::string_view> key) {
    if (!key) throw vt::ArgumentNullException("key");
    const std::string_view k = *key;
    if (k == "note" || k == "hint") return true;
    // Either end will do: rulingOnWidth and widthRuling both count, while a key with Ruling in its
    // middle does not.
    if (k.starts_with("ruling") || k.ends_with("Ruling")) return true;
    // A v followed by a digit, as in v2 or v10Layout; value fails on its second character. The
    // size test comes first so that k[1] exists.
    return k.size() >= 2 && k[0] == 'v' && k[1] >= '0' && k[1] <= '9';
}

// The gap pairs are moved out of their list, while the other three lists are copied. Nothing here
// checks the sets against one another: a name put in two of them goes by the order in which Audit
// tests them.
MainViewContract::KeySet MainViewContract::Keys(std::vector<std::string> read, std::vector<std::string> host,
                                                std::vector<std::string> note,
                                                std::vector<std::pair<std::string, std::string>> gaps) {
    KeySet set;
    set.Read.insert(read.begin(), read.end());
    set.Host.insert(host.begin(), host.end());
    set.Note.insert(note.begin(), note.end());
    for (auto& [name, reason] : gaps)
        set.Gaps.emplace(std::move(name), std::move(reason));
    return set;
}

// A string is given without its JSON quotes; another kind is given as its raw JSON, so an object
// shows whole in the sentence.
std::string MainViewContract::Brief(const Value& value) {
    if (value.ValueKind() == JsonValueKind::String) return value.GetString();
    return value.GetRawText();
}

// Pairs each element with the path that names it in the audit's sentences. Without a prefix the
// path starts with the member's name, as in columns[0]; a nested list passes its full path, as in
// blade.actions[1].refusals[0]. The pointers refer to elements of the parsed document and must not
// outlive it.
std::vector<std::pair<const Value*, std::string>> MainViewContract::Items(const Value& parent, std::string_view name,
                                                                          std::optional<std::string> prefix) {
    std::vector<std::pair<const Value*, std::string>> items;
    const Value* list = parent.TryGetProperty(name);
    // A missing member, or one of another kind, counts as an empty list, so callers can loop
    // without a test.
    if (!list || list->ValueKind() != JsonValueKind::Array) return items;
    const std::string head = prefix ? *prefix : std::string(name);
    size_t index = 0;
    for (const auto& item : list->EnumerateArray())
        items.emplace_back(&item, head + "[" + std::to_string(index++) + "]");
    return items;
}

// Checks the members of this one object and does not descend. The tests run from read to host to
// gap to note, and the first set that holds the name settles it.
void MainViewContract::Audit(const Value& element, const std::string& path, const KeySet& keys, Sentences& notDrawn,
                             Sentences& hostOwned) {
    // Other kinds have no keys to check. This lets AuditView pass footAction, bulk, delete, empty
    // and incomplete without testing their kind first.
    if (element.ValueKind() != JsonValueKind::Object) return;
    for (const auto& member : element.EnumerateObject()) {
        const std::string& name = member.Name;
        // The root passes an empty path so that its members stand bare, as in groupBy, where a
        // nested one reads columns[0].tone.
        const std::string at = path.empty() ? name : path + "." + name;
        if (keys.Read.contains(name)) continue;
        if (keys.Host.contains(name)) {
            hostOwned.push_back(at + ": " + Brief(member.Value));
        } else if (auto gap = keys.Gaps.find(name); gap != keys.Gaps.end()) {
            notDrawn.push_back(at + ": " + gap->second);
        } else if (!keys.Note.contains(name) && !RecordFormContract::IsDocumentationKey(name)) {
            notDrawn.push_back(at + ": the view loader does not read this key, so nothing draws it");
        }
    }
}

// Walks the document level by level and appends to the caller's lists, which may already hold
// sentences.
void MainViewContract::AuditView(const Value& root, Sentences& notDrawn, Sentences& hostOwned) {
    const auto& sets = Sets();
    auto audit = [&](const Value& element, const std::string& path, const KeySet& keys) {
        Audit(element, path, keys, notDrawn, hostOwned);
    };
    audit(root, "", sets.Document);
    for (const auto& [item, path] : Items(root, "columns")) {
        audit(*item, path, sets.Column);
        // value itself is already in the column's read list; only when it is an object does it
        // have keys of its own to sort.
        if (const Value* value = item->TryGetProperty("value"); IsObject(value))
            audit(*value, path + ".value", sets.ColumnValue);
    }
    for (const auto& [item, path] : Items(root, "headerActions"))
        audit(*item, path, sets.HeaderAction);
    if (const Value* foot = root.TryGetProperty("footAction")) audit(*foot, "footAction", sets.FootAction);
    // The kind is tested here, unlike for footAction, because bulk and delete are looked up on
    // ticks itself.
    if (const Value* ticks = root.TryGetProperty("ticks"); IsObject(ticks)) {
        audit(*ticks, "ticks", sets.Ticks);
        if (const Value* bulk = ticks->TryGetProperty("bulk")) audit(*bulk, "ticks.bulk", sets.Bulk);
        if (const Value* del = ticks->TryGetProperty("delete")) audit(*del, "ticks.delete", sets.Delete);
    }
    const Value* blade = root.TryGetProperty("blade");
    // Everything below lies under blade, so a check for another root member has to go above this
    // return.
    if (!IsObject(blade)) return;
    audit(*blade, "blade", sets.Blade);
    if (const Value* empty = blade->TryGetProperty("empty")) audit(*empty, "blade.empty", sets.EmptyPane);
    if (const Value* incomplete = blade->TryGetProperty("incomplete"))
        audit(*incomplete, "blade.incomplete", sets.Incomplete);
    // Without the prefix the paths would start at actions and lose the blade.
    for (const auto& [action, path] : Items(*blade, "actions", "blade.actions")) {
        audit(*action, path, sets.BladeAction);
        for (const auto& [refusal, refusalPath] : Items(*action, "refusals", path + ".refusals"))
            audit(*refusal, refusalPath, sets.Refusal);
    }
    for (const auto& [section, path] : Items(*blade, "sections", "blade.sections")) {
        const Value* kind = section->TryGetProperty("kind");
        // A kind that is missing or not a string becomes empty, matches none of the names below
        // and takes the section out of the audit.
        const std::string kindText =
            kind && kind->ValueKind() == JsonValueKind::String ? kind->GetString() : std::string();
        // A group or an unknown kind is skipped with all its keys, since ReadSection already
        // reports the section as a whole.
        if (kindText != "pairs" && kindText != "rows" && kindText != "note" && kindText != "stanzas" &&
            kindText != "component")
            continue;
        audit(*section, path, sets.Section);
        for (const auto& [field, fieldPath] : Items(*section, "fields", path + ".fields"))
            audit(*field, fieldPath, sets.Field);
    }
}

} // namespace Vantrel::Markup
