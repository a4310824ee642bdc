#pragma once

// The record form contract: the JSON document ("<entity>.form.json") that a record editor is built
// from — its tabs, section cards and fields with their widths, options and checks, the header status
// and its moves, parties tabs, collection tabs with their columns, acts, rules, child dialogs and link
// pickers. Parse is lenient: every broken authoring rule becomes one sentence in Problems, every key
// understood but not drawn (or that nothing reads) one in NotDrawn, and keys the host carries out a
// line in HostOwned. Only text that is not JSON, or a value of the wrong kind where an object or a
// number of a given size is required, fails. A parsed contract never changes and may be shared.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "vt/type_name.h"
#include "Toolkit/Core/GridLength.h"
#include "Markup/Entity/MainViewContract.h"

namespace vt::json {
class Value;
}

namespace Vantrel {
class EndpointKind;
class LookupRow;
}

namespace Vantrel::Markup {

class RecordFormContract;

// "<driver> == '<value>'", "<driver> != '<value>'" or "<driver> is set".
struct RecordFormPredicate {
    std::string Driver;
    std::optional<std::string> Value;
    bool Negate = false;

    static std::optional<RecordFormPredicate> Parse(std::optional<std::string_view> text);
    // Without a value: the driver's value is set (not null, empty or white space); with one: it equals
    // the value exactly, inverted for "!=".
    bool Holds(std::optional<std::string_view> value) const;
    friend bool operator==(const RecordFormPredicate&, const RecordFormPredicate&) = default;
};

struct RecordFormAdd {
    std::string Label;
    std::optional<std::string> TakesKey;
    std::optional<std::string> TakesLabel;
    std::optional<std::string> Creates;
    friend bool operator==(const RecordFormAdd&, const RecordFormAdd&) = default;
};

struct RecordFormOptions {
    std::optional<std::vector<std::string>> Literal;
    std::optional<std::string> Source;
    std::optional<std::string> ComposedLabel;
    std::optional<std::string> Holds;
    std::optional<std::string> Resolve;
    bool Multi = false;
    std::optional<RecordFormAdd> Add;
    friend bool operator==(const RecordFormOptions&, const RecordFormOptions&) = default;
};

struct RecordFormEndpointKind {
    std::string Kind;
    std::optional<std::string> Source;
    std::optional<std::string> ComposedLabel;
    std::optional<std::string> Holds;

    // The endpoint picker's kind: this name, the label given (the picker shows the name for a blank
    // one), the rows given, the composed label and the id field the holds text names.
    EndpointKind ToKind(std::vector<LookupRow> rows, const std::string& label) const;
    friend bool operator==(const RecordFormEndpointKind&, const RecordFormEndpointKind&) = default;
};

struct RecordFormField {
    std::optional<std::string> Key;
    std::string Label;
    std::string Control;
    std::optional<float> Width;
    bool ToSection = false;
    float FieldAreaWidth = 0;
    bool Pair = false;
    std::optional<std::string> Row;
    std::optional<std::string> Placeholder;
    std::optional<std::string> PlaceholderOnCreate;
    std::optional<std::string> Hint;
    std::optional<std::string> HintOnCreate;
    std::optional<std::string> VisibleWhen;
    bool FilterOnly = false;
    std::optional<std::string> Derive;
    std::optional<RecordFormOptions> Options;
    bool Required = false;
    bool ReadOnlyOnEdit = false;
    bool ReadOnlyOnCreate = false;
    bool ReadOnly = false;
    std::optional<std::string> EnabledWhen;
    std::optional<std::string> EnabledBy;
    std::optional<std::string> Default;
    bool DerivedFromOrganization = false;
    std::optional<std::string> DraftFor;
    std::map<std::string, RecordFormOptions> OptionsByKind;
    std::vector<RecordFormEndpointKind> Kinds;
    std::optional<RecordFormPredicate> Visibility;
    std::optional<RecordFormOptions> ScaleRows;
    std::vector<std::string> Columns;
    std::optional<std::string> RowControl;
    std::optional<std::string> Format;

    // The field area when the field takes its section's width or states none, else its own width.
    float ResolvedWidth() const { return ToSection || !Width ? FieldAreaWidth : *Width; }
    // The key, or the label for a field without one: how sentences name a field.
    const std::string& Name() const { return Key ? *Key : Label; }
    friend bool operator==(const RecordFormField&, const RecordFormField&) = default;
};

struct RecordFormSection {
    std::string Label;
    int32_t Span = 1;
    std::optional<std::string> Kicker;
    std::optional<std::string> VisibleWhen;
    bool ReadOnly = false;
    std::vector<RecordFormField> Fields;
    std::optional<RecordFormPredicate> Visibility;

    // The fields by row: a paired field joins the row before it; any other field starts one.
    std::vector<std::vector<const RecordFormField*>> Rows() const;
    friend bool operator==(const RecordFormSection&, const RecordFormSection&) = default;
};

// ---- header status and parties ---------------------------------------------------------------------

struct RecordFormTransition {
    std::string To;
    std::string Label;
    friend bool operator==(const RecordFormTransition&, const RecordFormTransition&) = default;
};

struct RecordFormHeaderStatus {
    std::string Control = "Badge";
    bool Settable = false;
    std::optional<std::string> Field;
    std::optional<std::string> Default;
    std::optional<std::string> Derived;
    std::optional<std::string> Graph;
    std::map<std::string, std::vector<RecordFormTransition>> Transitions;
    std::vector<std::string> ByPerson;
    std::optional<std::string> ByEvents;

    // A person moves the status only on a settable StatusBadge.
    bool Moves() const { return Control == "StatusBadge" && Settable; }
    // The moves from a state: those ByPerson names when it names any, else all of the state's.
    std::vector<RecordFormTransition> PersonMoves(std::string_view state) const;
    friend bool operator==(const RecordFormHeaderStatus&, const RecordFormHeaderStatus&) = default;
};

struct RecordFormPartyRole {
    std::string Key;
    std::string Label;
    bool Required = false;
    std::optional<std::string> SameFieldAs;
    std::optional<std::string> WhenEmpty;
    friend bool operator==(const RecordFormPartyRole&, const RecordFormPartyRole&) = default;
};

struct RecordFormCardField {
    std::string Label;
    std::optional<std::string> Derive;
    bool Mono = false;
    friend bool operator==(const RecordFormCardField&, const RecordFormCardField&) = default;
};

struct RecordFormParties {
    std::vector<RecordFormPartyRole> Roles;
    std::optional<RecordFormOptions> Organization;
    std::optional<RecordFormOptions> Contact;
    std::vector<RecordFormCardField> CardFields;
    std::map<std::string, std::string> Writes;
    std::optional<std::string> EmptyState;
    std::optional<std::string> ReadOnlyNote;
    friend bool operator==(const RecordFormParties&, const RecordFormParties&) = default;
};

// ---- collection tabs -------------------------------------------------------------------------------

struct RecordFormCollectionEdit {
    std::string Control;
    std::optional<RecordFormOptions> Options;
    std::optional<std::string> Default;
    std::optional<std::string> Format;
    friend bool operator==(const RecordFormCollectionEdit&, const RecordFormCollectionEdit&) = default;
};

struct RecordFormCollectionColumn {
    std::string Key;
    std::string Label;
    std::string Width;
    GridLength Track;
    float Floor = 0;
    bool Right = false;
    bool Mono = false;
    std::optional<std::string> Derive;
    std::optional<RecordFormCollectionEdit> Edit;
    std::optional<std::string> VisibleWhen;
    std::optional<std::string> RequiredWhen;
    std::optional<RecordFormPredicate> Visibility;
    std::optional<RecordFormPredicate> Requirement;
    std::optional<std::string> WhenEmpty;
};

struct RecordFormRowAction {
    std::string Act;
    std::string Label;
    std::optional<std::string> Glyph;
    std::optional<std::string> EnabledWhen;
    std::optional<RecordFormPredicate> Enabled;
    friend bool operator==(const RecordFormRowAction&, const RecordFormRowAction&) = default;
};

struct RecordFormHeaderAct {
    std::string Act;
    std::string Label;
    std::optional<std::string> Glyph;
    std::optional<std::string> EnabledWhen;
    std::optional<RecordFormPredicate> Enabled;
    friend bool operator==(const RecordFormHeaderAct&, const RecordFormHeaderAct&) = default;
};

struct RecordFormRowRule {
    std::string When;
    std::string Reads;
    bool ReadOnly = false;
    friend bool operator==(const RecordFormRowRule&, const RecordFormRowRule&) = default;
};

struct RecordFormTarget {
    std::optional<std::string> Text;
    std::optional<std::string> Collection;
    bool Embedded = false;
    std::optional<std::string> In;
    friend bool operator==(const RecordFormTarget&, const RecordFormTarget&) = default;
};

struct RecordFormPickerFilter {
    bool NotLinked = false;
    std::optional<std::string> Field;
    bool Set = false;

    // "not already linked …", or "<field> is set" / "<field> is not set"; anything else is null.
    static std::optional<RecordFormPickerFilter> Parse(std::optional<std::string_view> text);
    // Whether a candidate row passes; fieldOf reads a row's field (null when it has none).
    bool Passes(const std::function<std::optional<std::string>(std::string_view)>& fieldOf,
                const std::optional<std::string>& rowKey, const std::set<std::string, std::less<>>& linked) const;
    friend bool operator==(const RecordFormPickerFilter&, const RecordFormPickerFilter&) = default;
};

struct RecordFormPicker {
    std::string Control;
    RecordFormOptions Options;
    std::optional<std::string> FilterText;
    std::optional<RecordFormPickerFilter> Filter;
    std::optional<std::string> Key;
    std::optional<std::string> Label;
    std::optional<int32_t> Width;
    friend bool operator==(const RecordFormPicker&, const RecordFormPicker&) = default;
};

struct RecordFormChildDialog {
    std::string Title;
    // A contract of one tab that the child dialog is built from.
    std::shared_ptr<const RecordFormContract> Form;
};

struct RecordFormCollection {
    std::string Authoring = "inline";
    std::vector<RecordFormCollectionColumn> Columns;
    std::vector<RecordFormRowAction> Actions;
    std::vector<RecordFormRowRule> Rules;
    std::optional<std::string> EmptyState;
    std::optional<std::string> RefusalWhen;
    std::optional<std::string> RefusalRule;
    std::optional<std::string> WritesCollection;
    bool Embedded = false;
    std::optional<RecordFormChildDialog> Dialog;
    std::optional<RecordFormPicker> Picker;
    bool ReadOnly = false;
    std::vector<RecordFormHeaderAct> HeaderActs;
    std::optional<RecordFormSection> Header;
    std::optional<RecordFormTarget> Target;
    std::optional<std::string> Rule;
    std::optional<std::string> RuleWhen;
    std::vector<std::string> HostOwned;

    bool Inline() const { return Authoring == "inline"; }
};

struct RecordFormTab {
    std::string Label;
    std::string Kind = "fields";
    std::vector<RecordFormSection> Sections;
    std::optional<std::string> EmptyState;
    std::optional<std::string> SaveWrites;
    std::optional<RecordFormParties> Parties;
    std::optional<RecordFormCollection> Collection;
};

// ---- the contract ----------------------------------------------------------------------------------

class RecordFormContract {
public:
    using Sentences = std::vector<std::string>;

    // What the audit does with each member of one kind of object: the view contract's key sets.
    using KeySet = MainViewContract::KeySet;

    std::string Entity;
    std::string Label;
    std::string Subline;
    std::optional<std::string> SaveRule;
    std::optional<std::string> Footer;
    std::optional<RecordFormHeaderStatus> HeaderStatus;
    std::vector<RecordFormTab> Tabs;
    std::vector<std::string> Problems;
    std::vector<std::string> NotDrawn;
    std::vector<std::string> HostOwned;

    // Tab by tab, the fields of each section, then the header fields of a collection tab.
    std::vector<const RecordFormField*> Fields() const;

    // Contract control name → the toolkit control that draws it.
    static const std::vector<std::pair<std::string, std::string>>& LibraryControls();
    static bool IsLibraryControl(std::string_view control);
    static const std::vector<std::string>& TabKinds();
    static const std::vector<std::string>& AuthoringModes();
    static const std::vector<std::string>& CellControls();
    static const std::vector<std::string>& PickerControls();

    // Fails with ArgumentNullException "json" for no text, the JSON reader's error for text that is not
    // strict JSON, and the DOM's wrong-kind error where an object is required.
    static std::shared_ptr<const RecordFormContract> Parse(const std::optional<std::string>& json);
    static std::shared_ptr<const RecordFormContract> Parse(std::string_view json) {
        return Parse(std::optional<std::string>(std::string(json)));
    }
    static std::shared_ptr<const RecordFormContract> Parse(const char* json) { return Parse(std::string_view(json)); }
    static std::shared_ptr<const RecordFormContract> Parse(const std::string& json) {
        return Parse(std::string_view(json));
    }

    // "note", "hint", a name that begins with "ruling" or ends with "Ruling", or "v" and a digit
    // ("v2Note"). A missing key is an argument error naming "key".
    static bool IsDocumentationKey(std::optional<std::string_view> key);

    // ---- readers shared by the parts of the contract ----
    static std::optional<std::string> Text(const vt::json::Value& element, std::string_view name);
    static bool Bool(const vt::json::Value& element, std::string_view name);
    static RecordFormSection ReadSection(const vt::json::Value& element, const std::string& path, Sentences& problems);
    static RecordFormField ReadField(const vt::json::Value& element, const std::string& path, int32_t span,
                                     Sentences& problems);
    static RecordFormOptions ReadOptions(const vt::json::Value& element);
    static RecordFormAdd ReadAdd(const vt::json::Value& element);
    static std::vector<RecordFormEndpointKind> ReadKinds(const vt::json::Value& element, const std::string& path,
                                                         Sentences& problems);
    static RecordFormSection ResolveVisibility(const RecordFormSection& section, const RecordFormTab& tab);
    static void CheckRows(const RecordFormSection& section, const std::string& path, Sentences& problems);

    static RecordFormHeaderStatus ReadHeaderStatus(const vt::json::Value& element, Sentences& problems);
    static RecordFormParties ReadParties(const vt::json::Value& element, const std::string& path,
                                         Sentences& problems);
    static bool PersonMay(std::string_view move, const RecordFormTransition& transition);

    static KeySet Keys(std::vector<std::string> read, std::vector<std::string> host, std::vector<std::string> note,
                       std::vector<std::pair<std::string, std::string>> gaps);
    static void AuditForm(const vt::json::Value& root, Sentences& notDrawn, Sentences& hostOwned);
    // hostOwned may be null: Host keys are then not recorded.
    static void Audit(const vt::json::Value& element, const std::string& path, const KeySet& keys,
                      Sentences& notDrawn, Sentences* hostOwned);
    static void CheckPlacement(const vt::json::Value& element, const std::string& path, const std::string& act,
                               bool drawnOnRow, Sentences& notDrawn);
    static std::optional<RecordFormPredicate> RowPredicate(const std::optional<std::string>& text,
                                                           const std::string& path, Sentences& hostOwned);
    static std::optional<RecordFormPredicate> HostPredicate(const std::optional<std::string>& text,
                                                            const std::string& path, Sentences& hostOwned);

    static RecordFormCollection ReadCollection(const vt::json::Value& element, const std::string& path,
                                               Sentences& problems, Sentences& notDrawn);
    static RecordFormChildDialog ReadDialog(const vt::json::Value& element, const std::string& path,
                                            Sentences& problems, Sentences& notDrawn);
    static RecordFormPicker ReadPicker(const vt::json::Value& element, const std::string& path, Sentences& problems,
                                       Sentences& notDrawn, Sentences& hostOwned);
};

} // namespace Vantrel::Markup

// How the property inspector names the contract parts a tab shows.
VT_TYPE_NAME(Vantrel::Markup::RecordFormCollection)
VT_TYPE_NAME(Vantrel::Markup::RecordFormParties)
VT_TYPE_NAME(Vantrel::Markup::RecordFormHeaderAct)
VT_TYPE_NAME(Vantrel::Markup::RecordFormPartyRole)
VT_TYPE_NAME(Vantrel::Markup::RecordFormCardField)
VT_TYPE_NAME(Vantrel::Markup::RecordFormCollectionColumn)
VT_TYPE_NAME(Vantrel::Markup::RecordFormPicker)
VT_TYPE_NAME(Vantrel::Markup::RecordFormRowAction)
VT_TYPE_NAME(Vantrel::Markup::RecordFormRowRule)
