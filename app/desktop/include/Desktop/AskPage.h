#pragma once

// The home page of a profile without forms: it invites the user to describe the form they want.

#include "Toolkit/Core/StackPanel.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Vantrel {
class Button;
class Label;
class TextBlock;
class TextBox;
} // namespace Vantrel

namespace Vantrel::Desktop {

class HomeShell;

class AskPage final : public StackPanel {
public:
    using AskedFunction = std::function<void(const std::string& description)>;

    explicit AskPage(HomeShell* shell);

    // The trimmed description, or none when it is empty; a set asked callback receives it. The note under
    // the button says what became of it: that a description is needed, or, with no callback (no chat
    // in this program), how a form is added instead; a callback that takes the question clears it.
    std::optional<std::string> Ask();

    // What the page tells the person when Ask finds nothing to hand the description to.
    static std::string NoChatNote(const std::string& formsFolder);
    static constexpr const char* NeedsDescription =
        "Describe the form first: what it captures, and who fills it in.";

    const AskedFunction& Asked() const { return m_asked; }
    void SetAsked(AskedFunction value) { m_asked = std::move(value); }
    const std::shared_ptr<TextBox>& Input() const { return m_input; }
    const std::shared_ptr<Button>& AskButton() const { return m_button; }
    const std::shared_ptr<TextBlock>& Note() const { return m_note; }
    HomeShell* Shell() const { return m_shell; }

private:
    void ShowNote(std::string text);

    HomeShell* m_shell;
    std::shared_ptr<Label> m_heading;
    std::shared_ptr<TextBlock> m_description;
    std::shared_ptr<TextBox> m_input;
    std::shared_ptr<Button> m_button;
    std::shared_ptr<TextBlock> m_note;
    AskedFunction m_asked;
};

} // namespace Vantrel::Desktop
