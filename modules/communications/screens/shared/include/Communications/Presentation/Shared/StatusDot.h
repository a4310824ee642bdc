#pragma once

// A delivery state as a coloured dot and its name: the status cells of the message log and the state
// cells of the channels list. It takes no pointer input, so a click reaches the row under it.

#include "Communications/Application/Messages/Message.h"

#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiElement.h"
#include "Toolkit/Views/ItemTemplate.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Vantrel::Communications::Presentation::Shared {

class StatusDot final : public UiElement {
public:
    StatusDot() { SetIsHitTestVisible(false); }

    // 0 delivered or sending, 1 queued or off, 2 bounced, 3 (and any other value) failed or paused.
    static Gfx::Color ColorFor(int32_t tone, const ThemeData& theme);
    static int32_t ToneFor(Application::Messages::MessageState state);
    // A list cell that shows the item's tone and label as a dot.
    using Describe = std::function<std::pair<int32_t, std::string>(const ViewItem&)>;
    static std::shared_ptr<const ItemTemplate> Cell(Describe describe);

    int32_t Tone() const { return m_tone; }
    void SetTone(int32_t value) { m_tone = value; }
    const std::string& Text() const { return m_label; }
    void SetText(std::string value) { m_label = std::move(value); }
    float FontSize() const { return m_fontSize; }
    void SetFontSize(float value) { m_fontSize = value; }

    void OnDraw(Gfx::Canvas& canvas) override;

private:
    int32_t m_tone = 0;
    std::string m_label;
    float m_fontSize = 12.5f;
};

} // namespace Vantrel::Communications::Presentation::Shared
