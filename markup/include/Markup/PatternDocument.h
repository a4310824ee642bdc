#pragma once

// Layout patterns: the frame of a screen as one grid, with its tracks, gap, the fixed columns kept at
// each width class, and named regions (slots the screen fills, system components, code mounts).
// PatternJson reads them, PatternLibrary finds the embedded ones, PatternRules converts their tracks.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Toolkit/Core/GridLength.h"

namespace Vantrel::Markup {

enum class PatternKind : int32_t { Form = 0, View = 1, Dialog = 2 };
enum class PatternRegionKind : int32_t { Slot = 0, Component = 1, Code = 2 };
std::string_view NameOf(PatternRegionKind kind);

struct PatternResizableTrack {
    std::optional<int32_t> Column;
    std::optional<int32_t> Row;
    float Min = 0;
    float Max = 0;
    std::optional<std::string> Note;
    friend bool operator==(const PatternResizableTrack&, const PatternResizableTrack&) = default;
};

struct PatternGrid {
    std::vector<std::string> Rows;
    std::vector<std::string> Columns;
    float Gap = 0;
    std::vector<PatternResizableTrack> Resizable;
    // Breakpoint name → number of fixed columns kept; names compared exactly.
    std::map<std::string, int32_t> Breakpoints;
};

struct PatternRegion {
    std::string Name;
    PatternRegionKind Kind = PatternRegionKind::Slot;
    int32_t Row = 0;
    int32_t Column = 0;
    int32_t RowSpan = 1;
    int32_t ColumnSpan = 1;
    std::vector<std::string> Accepts;
    std::optional<int32_t> Min; // 0 declares the region optional
    int32_t Max = 0;
    std::optional<std::string> Layout;
    std::optional<std::string> Note;
    std::optional<float> Padding;
    std::optional<float> PaddingTop;
    std::optional<float> PaddingHorizontal;
    std::optional<float> PaddingBottom;
    std::optional<std::string> Component;
    std::optional<std::string> Mount;
    // Input name → host token or literal text, in document order; names compared exactly.
    std::vector<std::pair<std::string, std::string>> Inputs;
    bool Scroll = false;

    bool HasPadding() const;
    int32_t RowSpanOrOne() const { return RowSpan < 1 ? 1 : RowSpan; }
    int32_t ColumnSpanOrOne() const { return ColumnSpan < 1 ? 1 : ColumnSpan; }
};

struct PatternProblem {
    std::string Code;
    std::string Where;
    std::string Message;
    friend bool operator==(const PatternProblem&, const PatternProblem&) = default;
};

class PatternDocument {
public:
    int32_t Version = 2;
    std::string Id;
    std::string Label;
    PatternKind Kind = PatternKind::Form;
    std::optional<std::string> DerivedFrom;
    PatternGrid Grid;
    std::vector<PatternRegion> Regions;
    std::vector<std::string> Rules;

    // The first region of exactly that name; null for none.
    const PatternRegion* Region(std::string_view name) const;
};

class PatternNames final {
public:
    PatternNames() = delete;
    static std::string CanonicalV2(std::optional<std::string_view> name);
};

class PatternJson final {
public:
    PatternJson() = delete;
    static constexpr size_t MaxBytes = 1u << 20;
    static constexpr int32_t MaxDepth = 32;
    // vt::JsonException for malformed text, a null document or one without grid rows or columns.
    static PatternDocument Deserialize(std::string_view json);
};

class PatternLibrary final {
public:
    PatternLibrary() = delete;
    static constexpr std::string_view V2Prefix = "Vantrel.Markup.Patterns.V2.";
    static constexpr std::string_view V1Prefix = "Vantrel.Markup.Patterns.";
    static constexpr std::string_view Suffix = ".pattern.json";

    static const std::vector<std::string>& V2Ids();
    static const std::vector<std::string>& V1Ids();
    // Empty pattern: ArgumentException "pattern".
    static std::optional<std::string> PatternJsonFor(std::string_view pattern);
    // InvalidOperationException "Keystack ships no pattern ..." for an unknown id.
    static PatternDocument LoadPattern(std::string_view pattern);
};

class PatternRules final {
public:
    PatternRules() = delete;
    static std::vector<GridLength> Rows(const PatternDocument* document);
    static std::vector<GridLength> Columns(const PatternDocument* document);
    // The columns kept at a breakpoint: every star column, and fixed columns from the left while fewer
    // than the breakpoint's count have been kept. A breakpoint the pattern does not list keeps all.
    static std::vector<GridLength> ColumnsAt(const PatternDocument& document, std::string_view breakpoint);
    // An unreadable track is a problem "pattern-track" when a list is given, else one star.
    static std::vector<GridLength> Tracks(const std::vector<std::string>& texts, std::string_view path,
                                          std::vector<PatternProblem>* problems);
    static bool IsStar(const GridLength& length) { return length.Type == GridUnitType::Star; }
};

} // namespace Vantrel::Markup
