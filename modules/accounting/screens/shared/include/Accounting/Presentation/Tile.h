#pragma once

// The clickable figure card of the accounting dashboard and the sample ledgers page: a label, a value
// and a caption on a card that rises under the pointer. The caption shows only where the card is tall
// enough to hold it below the value.

#include "Toolkit/Controls/Card.h"
#include "Toolkit/Core/TextBlock.h"

#include "vt/event.h"

#include <memory>

namespace Vantrel::Accounting::Presentation {

class Tile final : public Card {
public:
    Tile();

    vt::Event<> Clicked;

    const std::shared_ptr<TextBlock>& Label() const { return m_label; }
    const std::shared_ptr<TextBlock>& Value() const { return m_value; }
    const std::shared_ptr<TextBlock>& Caption() const { return m_caption; }
    // A chosen tile wears the accent border, so a choice among several cards can be seen.
    bool IsSelected() const { return m_selected; }
    void SetSelected(bool value);

    // The tile places its three texts itself.
    ChildLayoutStyle ChildLayout() const override { return ChildLayoutStyle::Free; }
    // A caption longer than the card wraps on: only its lines that fit inside the card are drawn.
    bool ClipsChildren() const override { return true; }
    void Draw(Gfx::Canvas& canvas) override;
    void Layout() override;
    void OnClick() override;

private:
    std::shared_ptr<TextBlock> m_label;
    std::shared_ptr<TextBlock> m_value;
    std::shared_ptr<TextBlock> m_caption;
    bool m_selected = false;
    Gfx::Rect m_textClip;
};

} // namespace Vantrel::Accounting::Presentation
