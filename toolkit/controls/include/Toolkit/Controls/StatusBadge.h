#pragma once

// The pill that names the workflow state of a record: a tinted fill, a dot and an upper-case caption
// in the state's tone. With transitions it also shows a chevron and drops a menu of the states the
// record may move to; choosing one asks the host to move it (TransitionRequested). The badge never
// changes Current itself: the host performs the transition and then sets the new state.

#include "Toolkit/Core/ColorTokens.h"
#include "Toolkit/Controls/StatusTone.h"
#include "Toolkit/Core/UiElement.h"

#include "Gfx/Font.h"

#include "vt/event.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Vantrel {

class ThemeData;

class StatusBadge : public UiElement {
public:
    static constexpr float Height = 28;
    // Tracking added between consecutive characters of the caption.
    static constexpr float Tracking = 0.8f;
    static constexpr std::string_view NoStateCaption = "\u2014";

    // The text colour (first) and the main colour (second) of a tone; any value outside the family
    // reads as Neutral.
    static std::pair<Gfx::Color, Gfx::Color> ToneColors(const ThemeData& theme, StatusTone tone);
    // The caption's width: its text elements one by one, plus the tracking between them.
    static float TextWidth(const Gfx::Font& font, std::string_view text);

    const std::shared_ptr<StatusOption>& Current() const { return m_current; }
    void SetCurrent(std::shared_ptr<StatusOption> value) { m_current = std::move(value); }
    // The states the record may move to, in menu order; empty makes the badge read-only.
    std::vector<std::shared_ptr<StatusOption>>& Transitions() { return m_transitions; }
    const std::vector<std::shared_ptr<StatusOption>>& Transitions() const { return m_transitions; }
    float FontSize() const { return m_fontSize; }
    void SetFontSize(float value) { m_fontSize = value; }

    vt::Event<std::shared_ptr<StatusOption>> TransitionRequested;

    // Current's label upper-cased, or a dash without a state.
    std::string Caption() const;
    float ContentWidth(const Gfx::Font& font) const;
    float MeasuredWidth() const;
    bool IsMenuOpen() const { return m_menuOpen; }
    float HoverProgress() const { return m_hover; }

    void Update(float dt) override;
    void Layout() override;
    void OnDraw(Gfx::Canvas& canvas) override;
    void OnPointerDown(const PointerEvent& e) override;

private:
    std::shared_ptr<StatusOption> m_current;
    std::vector<std::shared_ptr<StatusOption>> m_transitions;
    float m_fontSize = 12;
    float m_hover = 0;
    bool m_menuOpen = false;
};

} // namespace Vantrel
