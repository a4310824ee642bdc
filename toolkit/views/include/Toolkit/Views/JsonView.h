#pragma once

// A read-only viewer of JSON text on a rounded card: its own colouring, an optional line-number
// gutter, and optional folding of objects and arrays (a triangle in the gutter collapses a region to
// one row ending in " ⋯ 12 lines ⋯ }"). The text is tokenised and its fold regions found once per
// assignment; a frame draws only the rows inside the scroll view's clip.
//
// Offsets and columns are counted in UTF-16 code units, as everywhere else in the system, so a token
// after non-ASCII text still lands in its column.

#include "Toolkit/Core/Panel.h"
#include "Toolkit/Controls/ScrollView.h"
#include "Toolkit/Core/UiElement.h"

#include "Gfx/Color.h"
#include "Gfx/Typeface.h"

#include "vt/enum.h"
#include "vt/record.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel {

struct FoldRegion {
    int32_t StartLine = 0;
    int32_t EndLine = 0;
    char Open = '{';
    int32_t HiddenLines() const { return EndLine > StartLine ? EndLine - StartLine : 0; }
    char Close() const { return Open == '[' ? ']' : '}'; }
};
VT_RECORD(FoldRegion, "Vantrel.FoldRegion", (StartLine, EndLine, Open), (HiddenLines, Close))

// Finding the foldable regions of a JSON text and the lines that stay visible when some are folded.
class JsonFolding final {
public:
    JsonFolding() = delete;
    // Ordered by StartLine, then EndLine descending: the outermost region of a line first.
    static std::vector<FoldRegion> Regions(std::string_view text);
    static const FoldRegion* RegionStartingAt(const std::vector<FoldRegion>& regions, int32_t line);
    static std::vector<int32_t> VisibleLines(int32_t lineCount, const std::vector<FoldRegion>& regions,
                                             const std::set<int32_t>& collapsed);
};

// The kinds and tokens of the JSON view's own colouring (JsonView::TokenKind, JsonView::Token).
VT_DEFINE_ENUM(JsonTokenKind, int32_t, "Vantrel.JsonView+TokenKind",
               (Punctuation, Key, String, Number, Keyword))

struct JsonToken {
    int32_t Start = 0;
    int32_t Length = 0;
    JsonTokenKind Kind = JsonTokenKind::Punctuation;
};
VT_RECORD(JsonToken, "Vantrel.JsonView+Token", (Start, Length, Kind), ())

class JsonView : public Panel {
public:
    using TokenKind = JsonTokenKind;
    using Token = JsonToken;

    // What tokenising gives: line starts and tokens in UTF-16 units, and the byte offsets of both,
    // which drawing slices the UTF-8 text with.
    struct Tokenized {
        std::vector<int32_t> LineStarts{0};
        std::vector<Token> Tokens;
        std::vector<uint32_t> LineByteStarts{0};
        std::vector<uint32_t> TokenByteStarts;
        std::vector<uint32_t> TokenByteEnds;
    };

    class TextHost : public UiElement {
    public:
        explicit TextHost(JsonView& owner) : m_owner(owner) {}
        int32_t VisibleRowCount() const;
        // One entry per line: -1 for a hidden line, else the row it is drawn on.
        std::vector<int32_t> RowMap() const;
        int32_t LineOf(int32_t offset) const;
        void Layout() override;
        void OnDraw(Gfx::Canvas& canvas) override;
        void OnPointerDown(const PointerEvent& e) override;

    private:
        friend class JsonView;
        JsonView& m_owner;
        std::string m_text;
        Tokenized m_tokens;
    };

    JsonView();

    const std::string& Text() const { return m_text; }
    void SetText(std::string value);
    float FontSize() const { return m_fontSize; }
    void SetFontSize(float value) { m_fontSize = value; }
    bool ShowLineNumbers() const { return m_showLineNumbers; }
    void SetShowLineNumbers(bool value) { m_showLineNumbers = value; }
    bool ShowFolding() const { return m_showFolding; }
    void SetShowFolding(bool value);
    const std::vector<FoldRegion>& FoldRegions() const { return m_regions; }
    const std::set<int32_t>& CollapsedLines() const { return m_collapsed; }
    std::set<int32_t> HiddenLines() const;
    int32_t LineCount() const { return static_cast<int32_t>(m_host->m_tokens.LineStarts.size()); }
    float ContentHeightForTest() const { return m_host->Bounds().Height(); }
    bool Chromeless() const { return m_chromeless; }
    void SetChromeless(bool value) { m_chromeless = value; }
    const std::optional<Gfx::Color>& KeyColor() const { return m_keyColor; }
    void SetKeyColor(std::optional<Gfx::Color> value) { m_keyColor = value; }
    const std::optional<Gfx::Color>& StringColor() const { return m_stringColor; }
    void SetStringColor(std::optional<Gfx::Color> value) { m_stringColor = value; }
    const std::optional<Gfx::Color>& NumberColor() const { return m_numberColor; }
    void SetNumberColor(std::optional<Gfx::Color> value) { m_numberColor = value; }
    const std::optional<Gfx::Color>& KeywordColor() const { return m_keywordColor; }
    void SetKeywordColor(std::optional<Gfx::Color> value) { m_keywordColor = value; }

    const std::shared_ptr<ScrollView>& Scroller() const { return m_scroll; }
    const std::shared_ptr<TextHost>& Host() const { return m_host; }

    void ToggleFold(int32_t line);
    std::optional<Gfx::Color> Resolve(TokenKind kind, bool dark) const;
    static std::optional<Gfx::Color> TokenColor(TokenKind kind, bool dark);
    static Tokenized Tokenize(std::string_view text);
    // The first of Menlo, Consolas and Courier New that is installed, else an installed fixed-pitch face.
    static const std::shared_ptr<Gfx::Typeface>& SharedTypeface();

    Gfx::Color ResolveBackground(const ColorTokens& colors) const override;
    void Layout() override;

private:
    // The lines shown, in order, recomputed only when the text or the folds change.
    const std::vector<int32_t>& Visible() const;

    std::string m_text;
    float m_fontSize = 12.5f;
    bool m_showLineNumbers = true;
    bool m_showFolding = false;
    bool m_chromeless = false;
    std::optional<Gfx::Color> m_keyColor;
    std::optional<Gfx::Color> m_stringColor;
    std::optional<Gfx::Color> m_numberColor;
    std::optional<Gfx::Color> m_keywordColor;
    std::vector<FoldRegion> m_regions;
    std::set<int32_t> m_collapsed;
    std::shared_ptr<ScrollView> m_scroll;
    std::shared_ptr<TextHost> m_host;
    mutable std::vector<int32_t> m_visible;
    mutable bool m_visibleStale = true;
};

} // namespace Vantrel
