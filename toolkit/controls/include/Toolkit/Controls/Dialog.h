#pragma once

// A modal dialog card: a title bar with an optional glyph and close button, a body, and a row of
// buttons (confirm-side buttons at the right, the last reading as the primary action; others at the
// left). It centres itself on the scene's root and takes its height from the body. Shown with
// UiScene::ShowDialog; the scene draws it over a scrim and closes it on Escape.

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/IconGlyph.h"
#include "Toolkit/Core/UiElement.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

class Dialog : public UiElement {
public:
    static constexpr float DefaultTitleHeight = 44;
    static constexpr float DefaultFooterHeight = 56;
    static constexpr float DefaultPadding = 16;
    static constexpr float CloseButtonSize = 24;
    // The least room a dialog leaves between itself and the window's edges.
    static constexpr float WindowMargin = 16;
    static constexpr float FooterButtonMinWidth = 90;
    static constexpr float FooterButtonHeight = 34;
    static constexpr float FooterButtonSpacing = 10;

    Dialog();

    const std::string& Title() const { return m_title; }
    void SetTitle(std::string value) { m_title = std::move(value); }
    // None hides it.
    IconGlyph TitleGlyph() const { return m_titleGlyph; }
    void SetTitleGlyph(IconGlyph value) { m_titleGlyph = value; }
    // Escape and any cancel button keep closing the dialog without it.
    bool ShowClose() const { return m_showClose; }
    void SetShowClose(bool value) { m_showClose = value; }
    // The height follows the content.
    float Width() const { return m_width; }
    void SetWidth(float value) { m_width = value; }
    const std::optional<float>& TitleHeight() const { return m_titleHeight; }
    void SetTitleHeight(std::optional<float> value) { m_titleHeight = value; }
    const std::optional<float>& FooterHeight() const { return m_footerHeight; }
    void SetFooterHeight(std::optional<float> value) { m_footerHeight = value; }
    const std::optional<float>& Padding() const { return m_padding; }
    void SetPadding(std::optional<float> value) { m_padding = value; }
    const std::shared_ptr<UiElement>& Content() const { return m_content; }
    void SetContent(std::shared_ptr<UiElement> value) { m_content = std::move(value); }
    // Right-aligned in the bottom row; the last one is the primary action.
    std::vector<std::shared_ptr<Button>>& Buttons() { return m_buttons; }
    const std::vector<std::shared_ptr<Button>>& Buttons() const { return m_buttons; }
    // Left-aligned in the same row, for an action that must not sit beside the confirm button.
    std::vector<std::shared_ptr<Button>>& LeftButtons() { return m_leftButtons; }
    const std::vector<std::shared_ptr<Button>>& LeftButtons() const { return m_leftButtons; }

    // The title bar's close button (a child while ShowClose is on).
    const std::shared_ptr<UiElement>& TitleCloseButton() const { return m_titleCloseButton; }

    // Rebuilds the children from the members: close button, content, left buttons, buttons.
    void SyncChildren();
    // Closes this dialog in its scene; nothing when it is in none.
    void Close();

    void Layout() override;
    // Where the keyboard goes when the dialog opens: the first field of the body, else the default
    // (first enabled Primary) button, else the last button; never the title bar's close button.
    std::shared_ptr<UiElement> InitialFocus() const;
    // Puts the keyboard there on the first frame the dialog is open with its children in the scene,
    // unless focus is already inside it.
    void Update(float dt) override;
    // Enter that nothing focused took presses the first enabled Primary footer button.
    bool OnKeyDown(const KeyEvent& e) override;
    void OnDraw(Gfx::Canvas& canvas) override;

private:
    int32_t ExpectedChildCount() const;
    float BodyHeight() const;

    std::string m_title;
    IconGlyph m_titleGlyph = IconGlyph::None;
    bool m_focusOnOpen = false;
    bool m_showClose = true;
    float m_width = 420;
    std::optional<float> m_titleHeight;
    std::optional<float> m_footerHeight;
    std::optional<float> m_padding;
    std::shared_ptr<UiElement> m_content;
    std::vector<std::shared_ptr<Button>> m_buttons;
    std::vector<std::shared_ptr<Button>> m_leftButtons;
    std::shared_ptr<UiElement> m_titleCloseButton;
};

} // namespace Vantrel
