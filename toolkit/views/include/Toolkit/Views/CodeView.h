#pragma once

// Read-only syntax-coloured code, one row per line in the theme's monospaced font, optionally
// soft-wrapped at the element's width. It does not scroll: it asks its container for the full height
// of its rows, and draws only the rows inside the clip, so a long file inside a scroll view costs
// what the visible rows cost. Lines come from CodeLexers::Tokenize; wrapping is redone only when the
// lines, the wrap switch, the width (by half a pixel or more) or the font scale change.

#include "Toolkit/Views/CodeLexers.h"
#include "Toolkit/Core/UiElement.h"

#include "Gfx/Color.h"

#include <memory>
#include <optional>

namespace Vantrel {

class CodeView : public UiElement {
public:
    static constexpr float InsetLeft = 12;
    static constexpr float InsetTop = 10;

    CodeView();

    const CodeLines& Lines() const { return *m_lines; }
    void SetLines(CodeLines lines);
    // Shares lines that another owner keeps (a markdown block that did not change).
    void SetLines(std::shared_ptr<const CodeLines> lines);
    bool Wrap() const { return m_wrap; }
    void SetWrap(bool value);
    // Logical pixels, multiplied by the theme's font scale.
    float FontSize() const { return m_fontSize; }
    void SetFontSize(float value) { m_fontSize = value; }
    float LineHeight() const { return m_lineHeight; }
    void SetLineHeight(float value) { m_lineHeight = value; }

    // The rows as drawn at the current width: the wrapped rows, or Lines itself when not wrapping.
    const CodeLines& DisplayRowsForTest();

    // The colour of a kind in the light or the dark theme.
    static Gfx::Color ColorOf(CodeKind kind, bool light);

    void Layout() override;
    void OnDraw(Gfx::Canvas& canvas) override;

private:
    void EnsureWrapped(float width);
    const CodeLines& Rows() const { return m_wrapped ? *m_wrapped : *m_lines; }

    std::shared_ptr<const CodeLines> m_lines;
    bool m_wrap = false;
    float m_fontSize = 12.5f;
    float m_lineHeight = 19;
    std::optional<CodeLines> m_wrapped;
    // The width and font scale the wrapped rows were made for; -1 when they must be made again.
    float m_cacheWidth = -1;
    float m_cacheScale = -1;
};

} // namespace Vantrel
