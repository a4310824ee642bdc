#pragma once

// The main view contract: the JSON document ("<entity>.view.json") that describes a list page — its
// nouns, columns with their width tracks and the list widths they drop at, the ticks with bulk and
// delete, the header and foot actions, the foot texts and the blade beside the list. Parse is lenient:
// every broken authoring rule becomes one sentence in Problems, every key that is understood but not
// drawn (or that nothing reads) one in NotDrawn, and keys the host page owns a line in HostOwned. Only
// text that is not JSON, or a value of the wrong kind where an object or a whole number is required,
// fails. A parsed contract never changes and may be shared between threads.

#include "Toolkit/Core/GridLength.h"

#include "vt/collections.h"
#include "vt/record.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vt::json {
class Value;
}

namespace Vantrel::Markup {

struct MainViewColumn {
    std::string Key;
    std::string Label;
    std::string Width;
    GridLength Track;
    float Floor = 0;
    bool Keep = false;
    std::optional<int32_t> From;
    bool Right = false;
    bool Mono = false;
    std::optional<std::string> Dot;
    // Kept columns show at every width; the others from their From width (0 when they give none).
    bool ShowsAt(float width) const { return Keep || width >= static_cast<float>(From.value_or(0)); }
};
VT_RECORD(MainViewColumn, "Vantrel.Markup.MainViewColumn",
          (Key, Label, Width, Track, Floor, Keep, From, Right, Mono, Dot), ())

struct MainViewTicks {
    bool HasTicks = false;
    bool DeleteEnabled = false;
    std::optional<std::string> DeleteConfirm;
    bool BulkDesigned = false;
    vt::ReadOnlyList<std::string> SetActions = vt::ReadOnlyList<std::string>::Empty();
    std::optional<std::string> DeleteWhen;
    bool DeleteOffered() const { return DeleteEnabled || DeleteWhen.has_value(); }
};
VT_RECORD(MainViewTicks, "Vantrel.Markup.MainViewTicks",
          (HasTicks, DeleteEnabled, DeleteConfirm, BulkDesigned, SetActions, DeleteWhen), (DeleteOffered))

struct MainViewHeaderAction {
    std::string Label;
    std::optional<std::string> Glyph;
    std::string Variant = "Secondary";
};
VT_RECORD(MainViewHeaderAction, "Vantrel.Markup.MainViewHeaderAction", (Label, Glyph, Variant), ())

struct MainViewFootCondition {
    // The kind a ticked row must have; nothing for any row.
    std::optional<std::string> Kind;
};
VT_RECORD(MainViewFootCondition, "Vantrel.Markup.MainViewFootCondition", (Kind), ())

struct MainViewFootAction {
    using CellFunction = std::function<std::optional<std::string>(const void* row, const std::string& key)>;

    std::string Label;
    std::optional<std::string> Glyph;
    std::string Variant = "Primary";
    std::optional<std::string> EnabledWhen;
    std::optional<MainViewFootCondition> Condition;
    // The label as a slug: "Mark Paid" → "mark-paid".
    std::string Name() const;

    // "at least one [<kind>] line ticked"; the noun may also be "row", "record" or the singular.
    static std::optional<MainViewFootCondition> ParseCondition(std::string_view text,
                                                               const vt::ReadOnlyList<std::string>& kinds,
                                                               std::optional<std::string_view> singular);
    // Enabled without a condition; never with one that did not parse; otherwise when a ticked row
    // qualifies. Rows are opaque to the contract: the cell function reads them.
    template <class Row, class Cell>
    bool EnabledFor(const std::vector<Row>& ticked, Cell&& cell, const std::string& kindKey) const {
        if (!EnabledWhen) return true;
        if (!Condition) return false;
        for (const auto& row : ticked) {
            if (!Condition->Kind) return true;
            std::optional<std::string> kind = cell(row, kindKey);
            if (kind && *kind == *Condition->Kind) return true;
        }
        return false;
    }
};
VT_RECORD(MainViewFootAction, "Vantrel.Markup.MainViewFootAction",
          (Label, Glyph, Variant, EnabledWhen, Condition), (Name))

struct MainViewRefusal {
    std::string When;
    std::string Rule;
};
VT_RECORD(MainViewRefusal, "Vantrel.Markup.MainViewRefusal", (When, Rule), ())

struct MainViewAction {
    std::string Name;
    std::string Label;
    std::optional<std::string> Glyph;
    std::string Variant = "Subtle";
    bool First = false;
    bool Last = false;
    bool Enabled = true;
    std::optional<std::string> Rule;
    std::optional<std::string> Confirm;
    vt::ReadOnlyList<MainViewRefusal> Refusals = vt::ReadOnlyList<MainViewRefusal>::Empty();
};
VT_RECORD(MainViewAction, "Vantrel.Markup.MainViewAction",
          (Name, Label, Glyph, Variant, First, Last, Enabled, Rule, Confirm, Refusals), ())

struct MainViewIncomplete {
    std::string Lead;
    vt::ReadOnlyList<std::string> Fields;
    // "Lead: a, b" over the fields the record lacks, in order; nothing when it lacks none.
    std::optional<std::string> LineFor(const std::function<bool(const std::string&)>& lacks) const;
};
VT_RECORD(MainViewIncomplete, "Vantrel.Markup.MainViewIncomplete", (Lead, Fields), ())

struct MainViewPair {
    std::string Label;
    std::optional<std::string> Key;
    std::optional<std::string> Derive;
    std::optional<std::string> Literal;
    bool Mono = false;
    bool IsDerived = false;
};
VT_RECORD(MainViewPair, "Vantrel.Markup.MainViewPair", (Label, Key, Derive, Literal, Mono, IsDerived), ())

struct MainViewSection {
    std::string Label;
    std::string Kind;
    bool Open = true;
    vt::ReadOnlyList<MainViewPair> Fields = vt::ReadOnlyList<MainViewPair>::Empty();
    vt::ReadOnlyList<std::string> Columns = vt::ReadOnlyList<std::string>::Empty();
    std::optional<std::string> EmptyNote;
    std::optional<std::string> Note;
    std::optional<std::string> Glyph;
    std::optional<std::string> Component;
    bool ReadOnly = false;
};
VT_RECORD(MainViewSection, "Vantrel.Markup.MainViewSection",
          (Label, Kind, Open, Fields, Columns, EmptyNote, Note, Glyph, Component, ReadOnly), ())

struct MainViewBlade {
    std::string EmptyTitle;
    std::string EmptyBody;
    std::string Title;
    std::string Summary;
    vt::ReadOnlyList<MainViewAction> Actions = vt::ReadOnlyList<MainViewAction>::Empty();
    vt::ReadOnlyList<MainViewSection> Sections = vt::ReadOnlyList<MainViewSection>::Empty();
    std::optional<std::string> EmptyTitleFrom;
    std::optional<MainViewIncomplete> Incomplete;
};
VT_RECORD(MainViewBlade, "Vantrel.Markup.MainViewBlade",
          (EmptyTitle, EmptyBody, Title, Summary, Actions, Sections, EmptyTitleFrom, Incomplete), ())

class MainViewContract {
public:
    using ValueFunction = std::function<std::optional<std::string>(const std::string&)>;
    using Sentences = std::vector<std::string>;

    // What the audit does with each member of one kind of object.
    struct KeySet {
        std::set<std::string, std::less<>> Read;
        std::set<std::string, std::less<>> Host;
        std::set<std::string, std::less<>> Note;
        std::unordered_map<std::string, std::string> Gaps;
    };

    struct TrackResult {
        bool IsTrack = false;
        float Floor = 0;
        GridLength Length;
    };

    std::string Entity;
    std::string Plural;
    std::string Singular;
    std::optional<std::string> NewLabel;
    std::string SearchHint;
    bool CanCreate = false;
    bool ReadOnly = false;
    std::optional<std::string> ReadOnlyNote;
    std::optional<std::string> Subhead;
    vt::ReadOnlyList<std::string> Kinds;
    std::string KindsFilter = "kind";
    vt::ReadOnlyList<MainViewHeaderAction> HeaderActions = vt::ReadOnlyList<MainViewHeaderAction>::Empty();
    std::string FootLeft;
    std::string FootRight;
    std::optional<std::string> ShownLine;
    vt::ReadOnlyMap<std::string, std::string> Derived = vt::ReadOnlyMap<std::string, std::string>::Empty();
    vt::ReadOnlyList<MainViewColumn> Columns = vt::ReadOnlyList<MainViewColumn>::Empty();
    MainViewTicks Ticks;
    MainViewBlade Blade;
    std::optional<MainViewFootAction> FootAction;
    vt::ReadOnlyList<std::string> Problems = vt::ReadOnlyList<std::string>::Empty();
    vt::ReadOnlyList<std::string> NotDrawn = vt::ReadOnlyList<std::string>::Empty();
    vt::ReadOnlyList<std::string> HostOwned = vt::ReadOnlyList<std::string>::Empty();

    // Reads a contract text. Fails (ArgumentNullException "json", JsonException, the DOM's wrong-kind
    // error, FormatException for a "from" that is not a whole 32-bit number) only as described above.
    static std::shared_ptr<const MainViewContract> Parse(const std::optional<std::string>& json);
    static std::shared_ptr<const MainViewContract> Parse(std::string_view json) {
        return Parse(std::optional<std::string>(std::string(json)));
    }
    static std::shared_ptr<const MainViewContract> Parse(const char* json) { return Parse(std::string_view(json)); }

    // Fills {one|many} pairs by the last count seen, then the {token}s whose value is a text; parts
    // between middle dots that come out empty or repeat the one before are left out.
    static std::string Fill(std::string_view templateText, const ValueFunction& value);
    // A "120px" or "minmax(120px,1fr)" width (spaces ignored): its floor and grid length.
    static TrackResult Track(std::optional<std::string_view> width);
    static std::string DefaultEmptyBody(std::optional<std::string_view> singular);
    // The token names of a text in order (repeats included).
    static std::vector<std::string> Tokens(std::optional<std::string_view> text);
    static std::string ResolvePairs(std::string_view templateText, const ValueFunction& value);
    static std::optional<int64_t> AsCount(std::optional<std::string_view> text);
    static std::string WithoutCitation(std::string_view text);
    // The slug rule shared by the list view's set actions, header commands and the foot action.
    static std::string Slug(std::string_view text);

    std::string EmptyTitle() const;
    std::string EmptyBody() const;
    std::string EmptyTitleFor(std::string_view count) const;

    // The blade reader and the audit, exposed for the record form contract and for tests.
    static MainViewBlade ReadBlade(const vt::json::Value& blade, Sentences& problems, Sentences& notDrawn);
    static MainViewSection ReadSection(const vt::json::Value& section, const std::string& path,
                                       Sentences& problems, Sentences& notDrawn);
    static std::optional<MainViewIncomplete> ReadIncomplete(const vt::json::Value& incomplete,
                                                            Sentences& problems);
    static std::optional<std::string> SectionGlyph(const std::optional<std::string>& glyph,
                                                   const std::string& path, const std::string& label,
                                                   Sentences& notDrawn);
    static KeySet Keys(std::vector<std::string> read, std::vector<std::string> host,
                       std::vector<std::string> note,
                       std::vector<std::pair<std::string, std::string>> gaps);
    static void AuditView(const vt::json::Value& root, Sentences& notDrawn, Sentences& hostOwned);
    static void Audit(const vt::json::Value& element, const std::string& path, const KeySet& keys,
                      Sentences& notDrawn, Sentences& hostOwned);
    static std::vector<std::pair<const vt::json::Value*, std::string>>
    Items(const vt::json::Value& parent, std::string_view name, std::optional<std::string> prefix = std::nullopt);
    static std::string Brief(const vt::json::Value& value);
};

} // namespace Vantrel::Markup

VT_TYPE_NAME(Vantrel::Markup::MainViewContract)
