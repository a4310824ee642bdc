#pragma once

// The pieces of the settings' accounts section: one card per model account, one tile per provider
// preset, and the records the host describes them with.

#include "Chat/Workspace/Presentation/HostEvent.h"

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/Card.h"
#include "Toolkit/Controls/Icon.h"
#include "Toolkit/Controls/IconGlyph.h"
#include "Toolkit/Core/Label.h"
#include "Toolkit/Core/TextBlock.h"

#include "vt/event.h"
#include "vt/record.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Vantrel::Chat::Presentation {

VT_DEFINE_ENUM(AccountEditorMode, int32_t, "Vantrel.Chat.Presentation.AccountEditorMode", (Edit, Create))

struct ChatAccountRow {
    std::string Id;
    std::string Name;
    std::string Detail;
    IconGlyph Glyph = IconGlyph::None;
    bool IsActive = false;
    bool CanRemove = false;
};
VT_RECORD(ChatAccountRow, "Vantrel.Chat.Presentation.ChatAccountRow", (Id, Name, Detail, Glyph, IsActive, CanRemove), ())

struct ChatProviderPreset {
    std::string Id;
    std::string Name;
    std::string Note;
    IconGlyph Glyph = IconGlyph::None;
};
VT_RECORD(ChatProviderPreset, "Vantrel.Chat.Presentation.ChatProviderPreset", (Id, Name, Note, Glyph), ())

// A chip of a text with a thin border of its colour and no fill.
class OutlineChip : public UiElement {
public:
    const std::string& Text() const { return m_text; }
    void SetText(std::string value) { m_text = std::move(value); }
    void SetColor(Gfx::Color value) { m_color = value; }
    float FontSize() const { return m_fontSize; }
    void SetFontSize(float value) { m_fontSize = value; }
    float MeasuredWidth() const;
    void OnDraw(Gfx::Canvas& canvas) override;

private:
    std::string m_text;
    Gfx::Color m_color;
    float m_fontSize = 11;
};

class AccountCard : public Card {
public:
    explicit AccountCard(ChatAccountRow row);
    const ChatAccountRow& Row() const { return m_row; }
    bool Selected() const { return m_selected; }
    void SetSelected(bool value);
    // "editing" for the selected card, "active" for the active account, else nothing.
    std::string ChipText() const;
    const std::shared_ptr<Button>& RemoveButton() const { return m_remove; }
    const std::shared_ptr<OutlineChip>& Chip() const { return m_chip; }
    const std::shared_ptr<Label>& DetailLabel() const { return m_detail; }

    vt::Event<> Pressed;
    vt::Event<> RemovePressed;

    void Layout() override;
    void OnPointerDown(const PointerEvent& e) override;
    void OnDescendantPointerDown(const PointerEvent& e) override;

private:
    void Press(const PointerEvent& e);

    ChatAccountRow m_row;
    bool m_selected = false;
    std::shared_ptr<Icon> m_icon;
    std::shared_ptr<Label> m_name;
    std::shared_ptr<Label> m_detail;
    std::shared_ptr<OutlineChip> m_chip;
    std::shared_ptr<Button> m_remove;
};

class ProviderTile : public Card {
public:
    explicit ProviderTile(ChatProviderPreset preset);
    const ChatProviderPreset& Preset() const { return m_preset; }
    bool Selected() const { return m_selected; }
    void SetSelected(bool value) { m_selected = value; }
    const std::shared_ptr<TextBlock>& Title() const { return m_title; }
    const std::shared_ptr<Label>& Note() const { return m_note; }
    // A name longer than 12 characters breaks after each "-".
    static std::string TitleText(const std::string& name);

    vt::Event<> Picked;

    void Layout() override;
    void OnPointerDown(const PointerEvent& e) override;
    void OnDescendantPointerDown(const PointerEvent& e) override;

private:
    ChatProviderPreset m_preset;
    bool m_selected = false;
    std::shared_ptr<Icon> m_icon;
    std::shared_ptr<TextBlock> m_title;
    std::shared_ptr<Label> m_note;
};

} // namespace Vantrel::Chat::Presentation
