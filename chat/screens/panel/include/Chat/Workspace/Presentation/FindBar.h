#pragma once

// The bar that finds text in a transcript: a query box, the match count, previous, next and close.
// It only raises events; the pane keeps the matches.

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/TextBlock.h"

#include "vt/event.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Vantrel::Chat::Presentation {

class FindBar : public Panel {
public:
    FindBar();

    vt::Event<std::string> QueryChanged;
    vt::Event<> Next;
    vt::Event<> Previous;
    vt::Event<> Closed;

    bool IsOpen() const { return m_open; }
    // Opens the bar with an empty query and count, the query box focused.
    void Open();
    void Close();
    // "current of total" when there are matches, else "0".
    void SetCount(int32_t current, int32_t total);
    static std::string CountText(int32_t current, int32_t total);

    const std::shared_ptr<TextBox>& Query() const { return m_query; }
    const std::shared_ptr<TextBlock>& Count() const { return m_count; }
    const std::shared_ptr<Button>& PreviousButton() const { return m_previous; }
    const std::shared_ptr<Button>& NextButton() const { return m_next; }
    const std::shared_ptr<Button>& CloseButton() const { return m_close; }

    void Layout() override;
    Gfx::Color ResolveBackground(const ColorTokens& colors) const override;

private:
    bool m_open = false;
    std::shared_ptr<TextBox> m_query;
    std::shared_ptr<TextBlock> m_count;
    std::shared_ptr<Button> m_previous;
    std::shared_ptr<Button> m_next;
    std::shared_ptr<Button> m_close;
};

} // namespace Vantrel::Chat::Presentation
