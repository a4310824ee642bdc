#pragma once

// A condensed overview of a text document: each line one thin bar, indented and as long as the line,
// so the document's shape shows at a glance. It can skip the lines a JSON view has folded away
// (HiddenLines); the lines after them move up. Bars are measured once per text; no input.

#include "Toolkit/Core/UiElement.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel {

class Minimap : public UiElement {
public:
    const std::string& Text() const { return m_text; }
    void SetText(std::string value);
    float LineHeight() const { return m_lineHeight; }
    void SetLineHeight(float value) { m_lineHeight = value; }
    float CharWidth() const { return m_charWidth; }
    void SetCharWidth(float value) { m_charWidth = value; }
    // The lines left out, shared with whoever folds them (a JSON view's hidden lines); null for none.
    const std::shared_ptr<std::set<int32_t>>& HiddenLines() const { return m_hiddenLines; }
    void SetHiddenLines(std::shared_ptr<std::set<int32_t>> value) { m_hiddenLines = std::move(value); }
    // Every line of the text not hidden, ascending.
    std::vector<int32_t> DrawnLines() const;
    int32_t DrawnLineCount() const { return static_cast<int32_t>(DrawnLines().size()); }
    // (indent, length) of each line, in characters (UTF-16 units).
    const std::vector<std::pair<int32_t, int32_t>>& Bars() const { return m_bars; }

    // Rebuilds the bars from Text.
    void Measure();
    void OnDraw(Gfx::Canvas& canvas) override;

private:
    std::string m_text;
    float m_lineHeight = 3;
    float m_charWidth = 1.1f;
    std::shared_ptr<std::set<int32_t>> m_hiddenLines;
    std::vector<std::pair<int32_t, int32_t>> m_bars;
};

} // namespace Vantrel
