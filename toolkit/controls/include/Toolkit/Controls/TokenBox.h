#pragma once

// A list of short strings (codes, tags, addresses) shown as removable chips that wrap over rows,
// followed by an inline entry for the next one. Enter, a comma or a semicolon commits the entry;
// Backspace in an empty entry removes the last token; a chip's cross removes its token. Tokens are
// unique without regard to letter case. The box grows downwards with its rows and is never lower
// than 40.

#include "Toolkit/Core/UiElement.h"

#include "vt/event.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel {

class TextBox;
class WrapPanel;

class TokenBox : public UiElement {
public:
    static constexpr float MinHeight = 40;

    TokenBox();
    ~TokenBox() override;

    // The tokens in order. Code that edits the list directly calls SyncChips afterwards.
    std::vector<std::string>& Tokens() { return m_tokens; }
    const std::vector<std::string>& Tokens() const { return m_tokens; }
    // Whether the inline entry is shown; chips stay removable either way.
    bool AllowsEntry() const { return m_allowsEntry; }
    void SetAllowsEntry(bool value) { m_allowsEntry = value; }

    vt::Event<> TokensChanged;

    // Trims the text; a blank result or a case-insensitive duplicate is ignored.
    void AddToken(std::string_view text);
    // Replaces every token, trimming each and dropping blanks and later duplicates; always raises
    // TokensChanged. A null list is refused (ArgumentNullException naming "tokens").
    void SetTokens(const std::vector<std::string>* tokens);
    void SetTokens(const std::vector<std::string>& tokens) { SetTokens(&tokens); }
    // Removes every token equal to the text, ignoring case (the text is not trimmed).
    void RemoveToken(std::string_view text);
    void RemoveLast();
    // Rebuilds the chips (and the entry after them) from Tokens.
    void SyncChips();

    // The inner pieces, for hosts and tests that need to reach them.
    const std::shared_ptr<WrapPanel>& FlowPanel() const { return m_flow; }
    std::shared_ptr<TextBox> Entry() const;

    void Layout() override;
    void OnDraw(Gfx::Canvas& canvas) override;

private:
    class InlineEntry;

    std::vector<std::string> m_tokens;
    bool m_allowsEntry = true;
    std::shared_ptr<WrapPanel> m_flow;
    std::shared_ptr<InlineEntry> m_entry;
};

} // namespace Vantrel
