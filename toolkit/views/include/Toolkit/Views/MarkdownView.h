#pragma once

// Shows markdown: one element per top-level block in a vertical stack. Headings and paragraphs are
// rich text blocks; code blocks, quotes, list items and tables are the framed elements nested here;
// thematic breaks are separators.
//
// Only the blocks near the window are children of the view (attached to the scene): the others are
// built, measured once per width, and kept aside with their heights, so that every frame's update,
// layout and drawing cost what is visible, whatever the length of the document.
//
// It is built for answers that stream in. Each assignment of Markdown goes through a MarkdownStream,
// which parses again only from the last block that can still change; blocks whose source did not
// change keep their elements; the block that is still growing is updated in place where its kind
// allows (a paragraph or heading gets new runs, a table new rows and cells, a code block lexes only
// its new tail and keeps its wrap state), and only the rest is rebuilt.
//
// Links raise LinkActivated; when a launcher is set, a clicked link is also opened through it, which
// hands only http, https and mailto addresses to the desktop.

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/RichTextBlock.h"
#include "Toolkit/Core/Grid.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/StackPanel.h"
#include "Toolkit/Views/CodeView.h"
#include "Toolkit/Views/Markdown/MarkdownParser.h"

#include "vt/event.h"

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace Vantrel {

class LinkLauncher;

class MarkdownView : public Panel {
public:
    // A framed code block: a header band with the language label and the Wrap and Copy buttons over a
    // code view.
    class CodeSurface : public Panel {
    public:
        static constexpr float HeaderHeight = 28;

        CodeSurface(std::string language, std::string literal, bool wrap);

        vt::Event<bool> WrapToggled;

        const std::string& Literal() const { return m_literal; }
        const std::string& Language() const { return m_language; }
        const std::string& Label() const { return m_label; }
        const std::shared_ptr<CodeView>& Code() const { return m_code; }
        const std::shared_ptr<Button>& WrapButton() const { return m_wrapButton; }
        const std::shared_ptr<Button>& CopyButton() const { return m_copyButton; }
        float CopiedTimer() const { return m_copiedTimer; }

        // The code grew at its end (the same language, the old literal a prefix of the new): lexes
        // only the lines from the old last line on. False, changing nothing, for any other change.
        bool TryExtend(const std::string& language, const std::string& literal);
        // The line the last extension lexed from; -1 after a full lex.
        int32_t LastLexedFromForTest() const { return m_lexedFrom; }

        void ToggleWrap();
        void Copy();

        void Update(float dt) override;
        void Layout() override;
        void Draw(Gfx::Canvas& canvas) override;
        void OnDraw(Gfx::Canvas& canvas) override;
        Gfx::Color ResolveBackground(const ColorTokens& colors) const override;

    private:
        std::string m_language;
        std::string m_literal;
        std::string m_label;
        std::shared_ptr<CodeLines> m_lines;
        std::shared_ptr<CodeView> m_code;
        std::shared_ptr<Button> m_wrapButton;
        std::shared_ptr<Button> m_copyButton;
        float m_copiedTimer = 0;
        int32_t m_lexedFrom = -1;
    };

    // An accent bar beside the quoted blocks.
    class QuoteBlock : public Panel {
    public:
        explicit QuoteBlock(std::shared_ptr<UiElement> inner);
        void Layout() override;
        void OnDraw(Gfx::Canvas& canvas) override;
        Gfx::Color ResolveBackground(const ColorTokens& colors) const override;
    };

    // A marker column beside an item's blocks.
    class ListRow : public Panel {
    public:
        // The marker column is markerWidth wide: 16 for bullets, 24 for numbers.
        ListRow(std::shared_ptr<UiElement> marker, std::shared_ptr<UiElement> body, float markerWidth);
        void Layout() override;
        Gfx::Color ResolveBackground(const ColorTokens& colors) const override;

    private:
        float m_markerWidth;
    };

    // A container that pans its content sideways, with a thin scrollbar along its bottom.
    class PanSurface : public Panel {
    public:
        virtual float ContentWidth() = 0;
        float Overflow();
        float Offset() const { return m_offset; }
        bool PanBy(float delta);

        void Draw(Gfx::Canvas& canvas) override;
        void OnPointerDown(const PointerEvent& e) override;
        void OnPointerMove(const PointerEvent& e) override;
        void OnPointerUp(const PointerEvent& e) override;
        using Panel::OnScroll;
        bool OnScroll(float dy, float dx, KeyModifiers modifiers) override;

    protected:
        float ClampedOffset();

    private:
        float m_offset = 0;
        bool m_dragging = false;
        float m_dragStartX = 0;
        float m_dragStartOffset = 0;
    };

    // The pan surface of a table's grid; draws the rule under the header row.
    class TableSurface : public PanSurface {
    public:
        explicit TableSurface(std::shared_ptr<Vantrel::Grid> grid);
        const std::shared_ptr<Vantrel::Grid>& Grid() const { return m_grid; }
        float ContentWidth() override;
        void Layout() override;
        void OnDraw(Gfx::Canvas& canvas) override;
        Gfx::Color ResolveBackground(const ColorTokens& colors) const override;

    private:
        std::shared_ptr<Vantrel::Grid> m_grid;
    };

    MarkdownView();

    // Raised with the address of a clicked link.
    vt::Event<std::string> LinkActivated;
    // Raised with the new state when the wrap button of a code block is used.
    vt::Event<bool> CodeWrapChanged;

    const std::string& Markdown() const { return m_markdown; }
    void SetMarkdown(std::string value);
    float FontSize() const { return m_fontSize; }
    void SetFontSize(float value) { m_fontSize = value; }
    float LineHeight() const { return m_lineHeight; }
    void SetLineHeight(float value) { SetDensity(m_lineHeight, value); }
    float ParagraphSpacing() const { return m_paragraphSpacing; }
    void SetParagraphSpacing(float value) { SetDensity(m_paragraphSpacing, value); }
    float ListItemSpacing() const { return m_listItemSpacing; }
    void SetListItemSpacing(float value) { SetDensity(m_listItemSpacing, value); }
    float HeadingSpacingAbove() const { return m_headingSpacingAbove; }
    void SetHeadingSpacingAbove(float value) { SetDensity(m_headingSpacingAbove, value); }
    float HeadingSpacingBelow() const { return m_headingSpacingBelow; }
    void SetHeadingSpacingBelow(float value) { SetDensity(m_headingSpacingBelow, value); }
    float CodeBlockSpacing() const { return m_codeBlockSpacing; }
    void SetCodeBlockSpacing(float value) { SetDensity(m_codeBlockSpacing, value); }
    bool CodeWrapDefault() const { return m_codeWrapDefault; }
    void SetCodeWrapDefault(bool value) { m_codeWrapDefault = value; }
    bool Selectable() const { return m_selectable; }
    void SetSelectable(bool value);
    // Opens clicked links when set (see LinkLauncher); none by default.
    const std::shared_ptr<LinkLauncher>& Launcher() const { return m_launcher; }
    void SetLauncher(std::shared_ptr<LinkLauncher> value);

    std::string SelectedText() const;
    vt::ReadOnlyList<Gfx::Rect> BlockBoundsForTest() const;
    int32_t BlockCountForTest() const { return static_cast<int32_t>(m_elements.size()); }
    const std::vector<std::shared_ptr<UiElement>>& BlockElementsForTest() const { return m_elements; }
    const std::shared_ptr<Panel>& ContentForTest() const { return m_content; }

    // The heading text size of a level.
    float HeadingSize(int32_t level) const;

    void Layout() override;
    Gfx::Color ResolveBackground(const ColorTokens& colors) const override;

private:
    void Rebuild();
    void Measure(size_t index);
    void ComputeTops();
    void SetDensity(float& field, float value);
    float GapBefore(const UiElement* previous, const UiElement& element) const;
    std::shared_ptr<UiElement> BuildBlock(const Markdown::MdBlock& block);
    std::shared_ptr<UiElement> BuildBlockCore(const Markdown::MdBlock& block);
    std::shared_ptr<RichTextBlock> Rich(const Markdown::MdInlines& runs, float size, bool bold);
    std::shared_ptr<UiElement> BuildCode(const Markdown::MdCodeBlock& block);
    std::shared_ptr<UiElement> BuildQuote(const Markdown::MdBlockquote& block);
    std::shared_ptr<UiElement> BuildList(const Markdown::MdList& list);
    std::shared_ptr<UiElement> BuildTable(const Markdown::MdTable& table);
    static void AlignCell(UiElement& cell, Markdown::MdAlign alignment);
    void SizeCell(RichTextBlock& cell) const;
    bool TryUpdateInPlace(UiElement& element, const Markdown::MdBlock& old, const Markdown::MdBlock& next);
    bool TryUpdateTable(TableSurface& element, const Markdown::MdTable& table);
    void UpdateOrAddCell(Vantrel::Grid& grid, int32_t row, int32_t column, const Markdown::MdInlines& runs, bool bold,
                         Markdown::MdAlign alignment);
    static bool CellRunsEqual(const vt::ReadOnlyList<RichTextRun>& a, const vt::ReadOnlyList<RichTextRun>& b);

    std::string m_markdown;
    float m_fontSize = 13;
    float m_lineHeight = 1.4f;
    float m_paragraphSpacing = 10;
    float m_listItemSpacing = 4;
    float m_headingSpacingAbove = 20;
    float m_headingSpacingBelow = 7;
    float m_codeBlockSpacing = 12;
    bool m_codeWrapDefault = false;
    bool m_selectable = false;
    std::shared_ptr<LinkLauncher> m_launcher;

    Markdown::MarkdownStream m_stream;
    // Holds the attached blocks, placed by the view itself.
    std::shared_ptr<Panel> m_content;
    std::vector<std::shared_ptr<UiElement>> m_elements;
    // Per block: its height at the measured width (-1 until measured) and its top below the view's.
    std::vector<float> m_heights;
    std::vector<float> m_tops;
    float m_total = 0;
    bool m_topsDue = true;
    float m_measuredWidth = -1;
    float m_measuredScale = -1;
    size_t m_attachedFirst = 0;
    size_t m_attachedEnd = 0;
    std::vector<Markdown::MdBlockPtr> m_blocks;
    std::unordered_set<const UiElement*> m_headings;
    std::unordered_set<const UiElement*> m_codeBlocks;
    std::vector<std::weak_ptr<RichTextBlock>> m_richBlocks;
};

} // namespace Vantrel
