#pragma once

// The status line under an editor: caret position, indentation, encoding and language on the left,
// a problem count with a pass dot or a fail cross on the right. Segments that do not fit are dropped
// from the right; the problem text always shows. The container draws the background.

#include "Toolkit/Core/UiElement.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel {

class EditorStatusStrip : public UiElement {
public:
    int32_t Line() const { return m_line; }
    void SetLine(int32_t value) { m_line = value; }
    int32_t Column() const { return m_column; }
    void SetColumn(int32_t value) { m_column = value; }
    int32_t IndentSpaces() const { return m_indentSpaces; }
    void SetIndentSpaces(int32_t value) { m_indentSpaces = value; }
    const std::string& Encoding() const { return m_encoding; }
    void SetEncoding(std::string value) { m_encoding = std::move(value); }
    const std::string& Language() const { return m_language; }
    void SetLanguage(std::string value) { m_language = std::move(value); }
    int32_t ProblemCount() const { return m_problemCount; }
    void SetProblemCount(int32_t value) { m_problemCount = value; }
    float FontSize() const { return m_fontSize; }
    void SetFontSize(float value) { m_fontSize = value; }

    std::string ProblemText() const;
    std::vector<std::string> Segments() const;

    void OnDraw(Gfx::Canvas& canvas) override;

private:
    int32_t m_line = 1;
    int32_t m_column = 1;
    int32_t m_indentSpaces = 2;
    std::string m_encoding = "UTF-8";
    std::string m_language = "JSON";
    int32_t m_problemCount = 0;
    float m_fontSize = 11.5f;
};

} // namespace Vantrel
