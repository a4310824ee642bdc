#pragma once

// A text box that offers, while the user types, up to a fixed number of items containing the typed
// text in a popup under the box. Up and Down move through them (wrapping), Enter or a click accepts
// one; Escape closes the popup and leaves the typed text as it is.

#include "Toolkit/Core/ColorTokens.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Controls/TextBox.h"

#include "vt/event.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel {

class AutoCompleteBox : public TextBox {
public:
    class SuggestionPopup;
    class SuggestionRow;

    AutoCompleteBox();

    // The full suggestion source; owners fill it directly.
    std::vector<std::string>& Items() { return m_items; }
    const std::vector<std::string>& Items() const { return m_items; }
    int32_t MaxSuggestions() const { return m_maxSuggestions; }
    void SetMaxSuggestions(int32_t value) { m_maxSuggestions = value; }
    // The current filtered suggestions, in item order.
    const std::vector<std::string>& Suggestions() const { return m_suggestions; }
    // The highlighted suggestion, -1 for none; keyboard and pointer share it.
    int32_t HighlightIndex() const { return m_highlight; }
    void SetHighlightIndex(int32_t value) { m_highlight = value; }
    // The open suggestion popup, null while closed.
    const std::shared_ptr<SuggestionPopup>& Popup() const { return m_popup; }
    // True only while an accepted suggestion is being written into the text.
    bool IsAccepting() const { return m_accepting; }

    vt::Event<std::string> SuggestionAccepted;

    // Refilters on every text change (ignored while accepting); only a focused box offers anything.
    void OnTextEdited();
    void OpenPopup();
    void ClosePopup();
    // Writes s into the text with the caret at its end, closes the popup and raises SuggestionAccepted.
    void Accept(const std::string& s);

    bool OnKeyDown(const KeyEvent& e) override;
    void OnFocusLost() override;

private:
    std::vector<std::string> m_items;
    int32_t m_maxSuggestions = 8;
    std::vector<std::string> m_suggestions;
    int32_t m_highlight = -1;
    std::shared_ptr<SuggestionPopup> m_popup;
    bool m_accepting = false;
};

// The elevated list of suggestions under an auto-complete box, one row per suggestion.
class AutoCompleteBox::SuggestionPopup : public Panel {
public:
    static constexpr float RowHeight = 28;
    static constexpr float Inset = 4;
    static constexpr float Gap = 4;

    explicit SuggestionPopup(const std::shared_ptr<AutoCompleteBox>& owner) : m_owner(owner) {}

    std::shared_ptr<AutoCompleteBox> Owner() const { return m_owner.lock(); }

    void Layout() override;
    void OnDraw(Gfx::Canvas& canvas) override;
    Gfx::Color ResolveBackground(const ColorTokens& colors) const override;

private:
    std::weak_ptr<AutoCompleteBox> m_owner;
};

class AutoCompleteBox::SuggestionRow : public UiElement {
public:
    SuggestionRow(std::weak_ptr<AutoCompleteBox> owner, int32_t index)
        : m_owner(std::move(owner)), m_index(index) {}

    int32_t Index() const { return m_index; }

    void OnDraw(Gfx::Canvas& canvas) override;
    void OnPointerEnter() override;
    void OnClick() override;

private:
    std::weak_ptr<AutoCompleteBox> m_owner;
    int32_t m_index;
};

} // namespace Vantrel
