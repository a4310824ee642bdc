#pragma once

// A small sample conversation (a question, a reply with a list and a link, a tool line) that shows the
// effect of the reading density and the font scale where they are chosen.

#include "Chat/Data/ChatDensity.h"

#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/TextBlock.h"
#include "Toolkit/Views/MarkdownView.h"

#include <memory>

namespace Vantrel::Chat::Presentation {

class ChatPreview : public Panel {
public:
    static constexpr std::string_view UserText = "How do I add a grid row?";
    static constexpr std::string_view ToolText = "\u00b7 read_file \u2014 src/Vantrel/Grid";
    static const std::string& SampleReply();

    ChatPreview();

    const ChatDensity& Density() const { return m_density; }
    void SetDensity(const ChatDensity& value);
    float FontScale() const { return m_fontScale; }
    void SetFontScale(float value);
    // From the top edge to the tool line's bottom edge, plus 14.
    float ContentHeightForTest() const;

    const std::shared_ptr<Panel>& BubbleForTest() const { return m_bubble; }
    const std::shared_ptr<TextBlock>& UserTextForTest() const { return m_user; }
    const std::shared_ptr<MarkdownView>& ReplyForTest() const { return m_reply; }
    const std::shared_ptr<TextBlock>& ToolLineForTest() const { return m_tool; }

    void Layout() override;
    void OnDraw(Gfx::Canvas& canvas) override;

private:
    void Relayout();

    ChatDensity m_density;
    float m_fontScale = 1;
    std::shared_ptr<Panel> m_bubble;
    std::shared_ptr<TextBlock> m_user;
    std::shared_ptr<MarkdownView> m_reply;
    std::shared_ptr<TextBlock> m_tool;
};

} // namespace Vantrel::Chat::Presentation
