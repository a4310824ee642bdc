// The header status with its moves, the parties tab, and the audit that sorts every member of a form
// contract into read, host-owned, known but not drawn, author note or unread.

#include "Markup/Entity/RecordFormContract.h"

#include "RecordFormJson.h"
#include "RecordFormKeys.h"

#include "vt/text.h"

namespace Vantrel::Markup {

using namespace RecordFormJson;
using Sentences = RecordFormContract::Sentences;

namespace {

// The spaces are part of the separator, so "A·B" without them counts as one undivided text.
// Splitting skips MoveSeparator.size() bytes rather than one character, because the dot can take
// more than one byte.
constexpr std::string_view MoveSeparator = " · ";

// The lambda runs on the first call and fills a function-local static, so later calls get the same
// object and the returned reference stays valid while the program runs. Initialisation of such a
// static is thread-safe in C++11 and later.
const RecordFormKeySets& BuildSets() {
    static const RecordFormKeySets sets = [] {
        using C = RecordFormContract;
        RecordFormKeySets s;
        // The four lists are, in order: read, host-owned, note, gaps. Audit passes over read and
        // note keys silently, sends host keys to hostOwned and gap keys to notDrawn with the
        // sentence given here. A key the loader starts to read has to move into the first list, or
        // the form goes on reporting it as not drawn.
        s.Document = C::Keys(
            {"entity", "label", "subline", "saveRule", "footer", "headerStatus", "tabs"},
            {"identifiedBy", "addresses", "entityModel", "epKind", "moveType", "rankLadder", "gateContactRule",
             "saveOrder", "sources", "storage", "systemFields", "uniqueness", "writes"},
            {"$schema", "route", "rowCheck", "grid", "open", "engine", "source", "parked", "frame"},
            {{"catalogue", "the form's catalogue dialog is not built from the contract — the host builds its own (AB#3549)"},
             {"portRule", "picking a terminal does not fill and lock its port (AB#3547)"},
             {"terminalPortRule", "picking a terminal end does not fill and lock its port row (AB#3547)"},
             {"overlap", "a postal code held by several zones is not shown or resolved by the form (AB#3581)"},
             {"resolution",
              "the rate pick among several matching zones is the resolver's, not drawn by the form (AB#3581)"}});
        s.Section = C::Keys(
            {"label", "span", "kicker", "visibleWhen", "readOnly", "fields"}, {"endpoint"}, {"fieldArea"},
            {{"labelWhenCost", "the section's label on a cost rate is not drawn — the frame draws its one label (AB#3550)"},
             {"component", "the section's shared component (PostalCodeList) is not drawn from the contract (AB#3622)"}});
        // A name is classed per level, not once for the whole contract: "writes" is host-owned on
        // the document but a gap on a field, where its sentence says what the field fails to do.
        s.Field = C::Keys(
            {"key", "label", "control", "width", "filterOnly", "derive", "draftFor", "options", "optionsByKind",
             "kinds", "rows", "columns", "enabledWhen", "pair", "row", "placeholder", "placeholderOnCreate", "hint",
             "hintOnCreate", "visibleWhen", "required", "readOnlyOnEdit", "readOnlyOnCreate", "readOnly", "default",
             "derivedFromOrganization", "rowControl", "format"},
            {"dependents", "derivedWhenBlank", "display", "holds", "optionValues", "refusal", "refusalDuplicate",
             "requiredOnCreate", "requiredUntil", "requiredWhen", "rowActions", "rule", "scope", "setBy",
             "tariffTarget", "unique", "pattern"},
            {"defaultApprovedBy", "emptyMeans", "fullNameIs", "optional", "orderCompleted", "tree", "whenEmpty"},
            {{"readOnlyWhen", "the field is not made read-only while its predicate holds (AB#3546)"},
             {"writes", "a change of this field does not write the field it names (AB#3547)"},
             {"mono", "the field is not drawn in the mono face (AB#3550)"},
             {"hintOnEdit", "the hint shown on an edit is not drawn — the field shows its hint (AB#3550)"},
             {"hintWhenCatalogue", "the hint shown while catalogueId is set is not drawn (AB#3550)"},
             {"terminalPort", "a terminal end does not fill and show its port read-only beside it (AB#3550)"},
             {"maxHeight", "the control's height cap is not read — it sizes itself (AB#3550)"},
             {"search", "the control's search box placeholder and width are not read (AB#3550)"},
             {"action", "the button beside the field is not drawn (AB#3550)"},
             {"unit", "the unit after the field ('days') is not drawn (AB#3550)"},
             {"otherHolders", "the other zones holding a picked code are not listed beside it (AB#3581)"},
             {"firmsMatch", "a FIRMS code matched from geography_cbp_firms is not offered for review (AB#3578)"}});
        // Here "visibleWhen" is host-owned although sections, fields and columns read it, and
        // "rule" is read although a field leaves it to the host. Copying a key from one set to
        // another therefore needs a check of its class.
        s.Collection = C::Keys(
            {"label", "kind", "authoring", "columns", "rowActions", "rowRules", "refusal", "saveWrites", "emptyState",
             "picker", "dialog", "readOnly", "movedFrom", "headerActs", "header", "target", "rule"},
            {"visibleWhen", "rowOpens", "automaticRating", "oneBoxPerLine", "derive"},
            {"rowShape", "saveWritesNote", "oneLinePerContainer", "columnsExtra"},
            {{"provenanceOnEdit", "retyping a rated line's rate or amount does not rewrite its provenance to "
                                  "'Typed · was {rateId}' (AB#3550)"},
             {"tableWidth", "the tier table is not sized to its tracks — the tab fills its width (AB#3550)"},
             {"tierSize", "a tier's size group and the size-before-All pricing rule are not read (AB#3550)"},
             {"returnBy", "a container's own Return by replacing the line's free days is not read (AB#3550)"}});
        // "whenEmpty" is read on a column but is just a note on a field, while "options" goes the
        // other way: read on a field, host-owned on a column.
        s.Column = C::Keys({"key", "label", "width", "align", "mono", "derive", "edit", "keep", "visibleWhen",
                            "requiredWhen", "whenEmpty"},
                           {"options"}, {"value"}, {});
        s.CellEdit = C::Keys({"control", "options", "default", "format"}, {}, {"interim"}, {});
        // "placement" belongs to row actions alone; a header act that carries it falls through to
        // the unread sentence, since the next set doesn't list it.
        s.RowAction = C::Keys({"act", "label", "glyph", "enabledWhen", "placement"}, {"refusal"},
                              {"opens", "appends", "the"}, {});
        s.HeaderAct = C::Keys({"act", "name", "label", "glyph", "enabledWhen"}, {"rates", "untouched", "noMatch", "writes"},
                              {}, {{"candidates", "a line with several matching rates does not open the pick dialog — "
                                                  "Rate lines is not drawn from the contract (AB#3507)"}});
        s.Target = C::Keys({"collection", "embedded", "in"}, {"owner", "key"}, {}, {});
        // With the last three lists empty, whatever is neither listed here nor a documentation key
        // is reported as unread.
        s.RowRule = C::Keys({"when", "reads", "readOnly"}, {}, {}, {});
        s.MovedFrom = C::Keys({"key", "reads", "when", "readOnly"}, {"carries"}, {}, {});
        s.Rule = C::Keys({"when", "rule"}, {}, {}, {});
        s.Picker = C::Keys({"control", "options", "key", "label", "width"}, {"required"}, {}, {});
        s.PickerOptions = C::Keys({"source", "filter", "composedLabel", "holds", "resolve"}, {}, {}, {});
        s.Dialog = C::Keys({"title", "fields", "sections", "saveRule"}, {}, {"hosted", "rowCheck"}, {});
        return s;
    }();
    return sets;
}

} // namespace

// Exposes the sets built in the unnamed namespace, which other translation units can't reach
// directly.
const RecordFormKeySets& RecordFormKeySets::Get() {
    return BuildSets();
}

// ---- header status -----------------------------------------------------------------------------------

bool RecordFormContract::PersonMay(std::string_view move, const RecordFormTransition& transition) {
    // When there is no separator, find returns npos and substr(0, npos) yields the whole text, so
    // target then holds the complete move.
    const size_t at = move.find(MoveSeparator);
    const std::string target = vt::text::Trim(move.substr(0, at));
    if (at != std::string_view::npos)
        return target == transition.To && vt::text::Trim(move.substr(at + MoveSeparator.size())) == transition.Label;
    // A bare move may name either the state or the menu label. For the transition {Closed, Close
    // job}, both "Closed" and "Close job" match, while "Closed · Reopen" fails above because a
    // written label must agree too. Comparison is exact, including case.
    return target == transition.To || target == transition.Label;
}

// Lists the moves out of one state that ByPerson allows, in the order the transitions were
// written. A state with no entry in Transitions gives an empty list.
std::vector<RecordFormTransition> RecordFormHeaderStatus::PersonMoves(std::string_view state) const {
    auto entry = Transitions.find(std::string(state));
    if (entry == Transitions.end()) return {};
    if (ByPerson.empty()) return entry->second;
    std::vector<RecordFormTransition> moves;
    for (const auto& transition : entry->second)
        for (const auto& move : ByPerson)
            if (RecordFormContract::PersonMay(move, transition)) {
                moves.push_back(transition);
                // Stops at the first match so a transition is offered once even when two entries
                // cover it, such as "Closed" and "Closed · Close job".
                break;
            }
    return moves;
}

// Reads the status without stopping at a bad value: faults are added to problems and the rest is
// still filled in. Transitions have to be read before settable, because each byPerson move is
// checked against them.
RecordFormHeaderStatus RecordFormContract::ReadHeaderStatus(const Value& element, Sentences& problems) {
    RecordFormHeaderStatus status;
    // A missing control becomes "Badge". An unknown one is reported but kept as written.
    status.Control = Text(element, "control").value_or("Badge");
    if (status.Control != "StatusBadge" && status.Control != "Badge")
        problems.push_back("headerStatus.control: '" + status.Control + "' is not StatusBadge or Badge");

    if (const Value* transitions = element.TryGetProperty("transitions"); IsObject(transitions))
        for (const auto& member : transitions->EnumerateObject()) {
            // A state whose value isn't an array is passed over without a problem and gets no
            // entry, so PersonMoves returns nothing for it.
            if (member.Value.ValueKind() != JsonValueKind::Array) continue;
            std::vector<RecordFormTransition> list;
            for (const auto& item : member.Value.EnumerateArray()) {
                // A null counts as empty text; any other kind than a string is the reader's wrong-kind error.
                const std::string text = item.ValueKind() == JsonValueKind::Null ? std::string() : item.GetString();
                if (text.empty()) continue;
                const size_t at = text.find(MoveSeparator);
                if (at == std::string::npos) {
                    // Without a separator the trimmed text serves as both target and label: "
                    // Closed " becomes {Closed, Closed}.
                    const std::string whole = vt::text::Trim(text);
                    list.push_back({whole, whole});
                } else {
                    // The split is at the first separator, so "A · B · C" gives target "A" and
                    // label "B · C". Both halves are trimmed here because PersonMay compares them
                    // with trimmed text and doesn't trim the transition itself.
                    list.push_back({vt::text::Trim(std::string_view(text).substr(0, at)),
                                    vt::text::Trim(std::string_view(text).substr(at + MoveSeparator.size()))});
                }
            }
            // An empty array still creates an entry, so Transitions then counts as non-empty in
            // the checks below.
            status.Transitions[member.Name] = std::move(list);
        }

    // Three shapes are told apart: an object makes the status settable and details who moves it, a
    // literal true makes it settable without details, and anything else, or no key, leaves it not
    // settable.
    const Value* settable = element.TryGetProperty("settable");
    if (IsObject(settable)) {
        status.Settable = true;
        const Value* byPerson = settable->TryGetProperty("byPerson");
        if (IsArray(byPerson)) {
            size_t i = 0;
            for (const auto& item : byPerson->EnumerateArray()) {
                // The index advances for bad entries as well, so the number in a message is the
                // entry's position in the array.
                const std::string at = "headerStatus.settable.byPerson[" + std::to_string(i++) + "]";
                if (item.ValueKind() == JsonValueKind::String && !vt::text::IsNullOrWhiteSpace(item.GetString())) {
                    std::string move = vt::text::Trim(item.GetString());
                    bool offered = false;
                    for (const auto& [state, list] : status.Transitions)
                        for (const auto& transition : list)
                            offered = offered || PersonMay(move, transition);
                    // The match may come from any state, since a byPerson move doesn't say where
                    // it starts. The check is skipped when no transitions were read, as there is
                    // nothing to compare with.
                    if (!status.Transitions.empty() && !offered)
                        problems.push_back(at + ": '" + move + "' is not a move the transitions offer from any state");
                    // A move that matched nothing is kept as well as reported. The message has to
                    // be built first, since the string is moved out here.
                    status.ByPerson.push_back(std::move(move));
                } else {
                    problems.push_back(at + ": a move is written \"To · Menu label\" (or just \"To\")");
                }
            }
            if (byPerson->GetArrayLength() == 0)
                problems.push_back(
                    "headerStatus.settable.byPerson: empty — a settable object names at least one move a person makes");
        } else {
            problems.push_back("headerStatus.settable.byPerson: a settable object lists the moves a person makes; "
                               "without it nobody can move the status");
        }
        if (const Value* byEvents = settable->TryGetProperty("byEvents")) {
            if (byEvents->ValueKind() == JsonValueKind::String)
                status.ByEvents = byEvents->GetString();
            else
                problems.push_back("headerStatus.settable.byEvents: says in words which moves events make; a " +
                                   std::string(vt::json::KindName(byEvents->ValueKind())) + " is not that");
        }
    } else {
        // The pointer is null when the key is absent, so it is tested before its kind is read. A
        // string "true" doesn't count.
        status.Settable = settable && settable->ValueKind() == JsonValueKind::True;
    }

    // Read before the check below, which accepts a graph in place of transitions. A plain Badge is
    // exempt from that check.
    status.Graph = Text(element, "graph");
    if (status.Settable && status.Control == "StatusBadge" && status.Transitions.empty() && !status.Graph)
        problems.push_back("headerStatus: a settable StatusBadge names its transitions (or the graph that holds them)");
    status.Field = Text(element, "field");
    status.Default = Text(element, "default");
    status.Derived = Text(element, "derived");
    return status;
}

// ---- parties -----------------------------------------------------------------------------------------

RecordFormParties RecordFormContract::ReadParties(const Value& element, const std::string& path, Sentences& problems) {
    RecordFormParties parties;
    // The written fields are collected ahead of the roles because each role key is looked up in
    // them. If none are found, that lookup is skipped instead of faulting each role.
    if (const Value* writes = element.TryGetProperty("saveWrites"); IsObject(writes))
        if (const Value* fields = writes->TryGetProperty("fields"); IsObject(fields))
            for (const auto& member : fields->EnumerateObject())
                parties.Writes[member.Name] = AsText(member.Value);

    if (const Value* roles = element.TryGetProperty("roles"); IsArray(roles)) {
        size_t j = 0;
        for (const auto& item : roles->EnumerateArray()) {
            const std::string at = Indexed(path, "roles", j++);
            if (item.ValueKind() != JsonValueKind::Object) {
                problems.push_back(at + ": a role is an object { key, label, required }");
                // An entry that isn't an object is dropped, whereas a role with a missing or
                // unmatched key is reported and still added to the list.
                continue;
            }
            RecordFormPartyRole role;
            role.Key = Text(item, "key").value_or("");
            if (role.Key.empty())
                problems.push_back(at + ": a role names its key");
            else if (!parties.Writes.empty() && !parties.Writes.contains(role.Key))
                problems.push_back(at + ": '" + role.Key + "' writes no field — saveWrites.fields names none for it");
            // The key stands in for a missing label, so a role labelled nowhere shows its key;
            // with both missing the label is empty.
            role.Label = Text(item, "label").value_or(role.Key);
            role.Required = Bool(item, "required");
            role.SameFieldAs = Text(item, "sameFieldAs");
            role.WhenEmpty = Text(item, "whenEmpty");
            parties.Roles.push_back(std::move(role));
        }
    }
    // Covers a missing or empty roles array, a value of another kind, and an array in which no
    // entry was an object.
    if (parties.Roles.empty()) problems.push_back(path + ".roles: a parties tab names its roles");

    if (const Value* cardFields = element.TryGetProperty("cardFields"); IsArray(cardFields))
        for (const auto& item : cardFields->EnumerateArray()) {
            if (item.ValueKind() == JsonValueKind::Object)
                parties.CardFields.push_back({Text(item, "label").value_or(""), Text(item, "derive"), Bool(item, "mono")});
            else
                problems.push_back(path + ".cardFields: '" + Brief(item) + "' is not a card field { label, derive, mono }");
        }

    // Walks card, then the named part, then its options, and gives nullopt at the first step that
    // isn't an object. No problem is recorded, so leaving out the card or one part of it is
    // allowed.
    auto cardOptions = [&](std::string_view which) -> std::optional<RecordFormOptions> {
        const Value* card = element.TryGetProperty("card");
        if (!IsObject(card)) return std::nullopt;
        const Value* part = card->TryGetProperty(which);
        if (!IsObject(part)) return std::nullopt;
        const Value* options = part->TryGetProperty("options");
        if (!IsObject(options)) return std::nullopt;
        return ReadOptions(*options);
    };
    parties.Organization = cardOptions("organization");
    parties.Contact = cardOptions("contact");
    parties.EmptyState = Text(element, "emptyState");
    parties.ReadOnlyNote = Text(element, "cardFieldsReadOnly");
    return parties;
}

// ---- the audit ---------------------------------------------------------------------------------------

RecordFormContract::KeySet RecordFormContract::Keys(std::vector<std::string> read, std::vector<std::string> host,
                                                    std::vector<std::string> note,
                                                    std::vector<std::pair<std::string, std::string>> gaps) {
    // The first three parameters share a type, so lists passed in the wrong order would still
    // compile. They are taken by value and moved on to avoid a second copy.
    return MainViewContract::Keys(std::move(read), std::move(host), std::move(note), std::move(gaps));
}

// Sorts the members of one object and doesn't descend, so nested objects need their own call with
// their own set. The first matching class wins, in the order read, host, gap, note. A null
// hostOwned drops host keys without a trace.
void RecordFormContract::Audit(const Value& element, const std::string& path, const KeySet& keys,
                               Sentences& notDrawn, Sentences* hostOwned) {
    // Callers may pass an element of any kind: one that isn't an object adds nothing to either
    // list.
    if (element.ValueKind() != JsonValueKind::Object) return;
    for (const auto& member : element.EnumerateObject()) {
        const std::string& name = member.Name;
        if (keys.Read.contains(name)) continue;
        // The root has an empty path, which gives "catalogue" rather than ".catalogue".
        const std::string at = path.empty() ? name : path + "." + name;
        if (keys.Host.contains(name)) {
            if (hostOwned) hostOwned->push_back(at + ": " + Brief(member.Value));
        } else if (auto gap = keys.Gaps.find(name); gap != keys.Gaps.end()) {
            notDrawn.push_back(at + ": " + gap->second);
        } else if (!keys.Note.contains(name) && !IsDocumentationKey(name)) {
            // Reached by keys found in no list that aren't documentation keys either, so a
            // misspelt name surfaces here. It shares notDrawn with the known gaps and differs just
            // in its sentence.
            notDrawn.push_back(at + ": the loader does not read this key, so nothing draws it");
        }
    }
}

// Audits the document, then each section and its fields, going down through the tabs. Tab objects
// get no audit of their own in this walk, and the collection, column and action sets aren't used
// by it.
void RecordFormContract::AuditForm(const Value& root, Sentences& notDrawn, Sentences& hostOwned) {
    const auto& sets = RecordFormKeySets::Get();
    Audit(root, "", sets.Document, notDrawn, &hostOwned);
    const Value* tabs = root.TryGetProperty("tabs");
    if (!IsArray(tabs)) return;
    size_t i = 0;
    for (const auto& tab : tabs->EnumerateArray()) {
        // The index is taken before the kind check, so a skipped tab doesn't shift the numbers of
        // those after it.
        const std::string tabPath = Indexed("", "tabs", i++);
        if (tab.ValueKind() != JsonValueKind::Object) continue;
        const Value* sections = tab.TryGetProperty("sections");
        if (!IsArray(sections)) continue;
        size_t j = 0;
        for (const auto& section : sections->EnumerateArray()) {
            const std::string sectionPath = Indexed(tabPath, "sections", j++);
            Audit(section, sectionPath, sets.Section, notDrawn, &hostOwned);
            // Audit tolerates other kinds by itself; this guard is for the property lookup that
            // follows.
            if (section.ValueKind() != JsonValueKind::Object) continue;
            const Value* fields = section.TryGetProperty("fields");
            if (!IsArray(fields)) continue;
            size_t k = 0;
            for (const auto& field : fields->EnumerateArray())
                Audit(field, Indexed(sectionPath, "fields", k++), sets.Field, notDrawn, &hostOwned);
        }
    }
}

// Compares where the contract places an action with where it is drawn, given by drawnOnRow. It
// changes nothing about the drawing and just reports a difference. With no placement text there is
// nothing to compare.
void RecordFormContract::CheckPlacement(const Value& element, const std::string& path, const std::string& act,
                                        bool drawnOnRow, Sentences& notDrawn) {
    auto placement = Text(element, "placement");
    if (!placement) return;
    if (*placement != "row" && *placement != "tab")
        notDrawn.push_back(path + ".placement: '" + *placement + "' is not a placement (row, tab) (AB#3550)");
    const bool placedOnRow = *placement == "row";
    // For example, "tab" with drawnOnRow true reports that the act is drawn on each row, not at
    // the tab as placed.
    if (placedOnRow != drawnOnRow)
        notDrawn.push_back(path + ".placement: '" + act + "' is drawn " + (drawnOnRow ? "on each row" : "at the tab") +
                           ", not " + (placedOnRow ? "on each row" : "at the tab") + " as placed (AB#3550)");
}

// An empty result has two causes: no text, which leaves no trace, or text that Parse can't turn
// into a predicate, which is handed to the host through hostOwned with its path. A caller that
// must tell them apart has to look at text or hostOwned.
std::optional<RecordFormPredicate> RecordFormContract::RowPredicate(const std::optional<std::string>& text,
                                                                    const std::string& path, Sentences& hostOwned) {
    if (!text) return std::nullopt;
    if (auto predicate = RecordFormPredicate::Parse(*text)) return predicate;
    hostOwned.push_back(path + ": " + *text);
    return std::nullopt;
}

// Takes the same arguments as RowPredicate but doesn't try to parse: even a well-formed text goes
// to hostOwned, and the result is always empty.
std::optional<RecordFormPredicate> RecordFormContract::HostPredicate(const std::optional<std::string>& text,
                                                                     const std::string& path, Sentences& hostOwned) {
    if (text) hostOwned.push_back(path + ": " + *text);
    return std::nullopt;
}

} // namespace Vantrel::Markup
