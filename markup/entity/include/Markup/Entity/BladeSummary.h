#pragma once

// A muted line or two of text that sizes the row of its grid to the lines it needs (16 px each): the
// first line holds whole words, the second is cut with an ellipsis. The blade's meta line and the
// list header's subhead are summaries.

#include "Toolkit/Core/Grid.h"
#include "Toolkit/Core/UiElement.h"

#include "Gfx/Font.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Markup {

class BladeSummary : public UiElement {
public:
    static constexpr float LineHeight = 16;

    // The pane is the grid whose row the summary sizes; a missing pane is refused.
    explicit BladeSummary(std::shared_ptr<Grid> pane);

    const std::string& Text() const { return m_text; }
    void SetText(std::string value) { m_text = std::move(value); }
    float FontSize() const { return m_fontSize; }
    void SetFontSize(float value) { m_fontSize = value; }
    const std::vector<std::string>& Lines() const { return m_lines; }

    // At most two lines: whole words that fit, then the rest cut to the width.
    static std::vector<std::string> Wrap(std::string_view text, const Gfx::Font& font, float width);

    void Layout() override;
    void OnDraw(Gfx::Canvas& canvas) override;

private:
    std::weak_ptr<Grid> m_pane;
    std::string m_text;
    float m_fontSize = 12;
    std::vector<std::string> m_lines;
};

} // namespace Vantrel::Markup
