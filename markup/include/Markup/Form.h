#pragma once

// The root element of every loaded form document: one content element stretched to its bounds, the
// animation island played over it, and the reveal overlay it plays once its layout has settled when
// RevealOnLoad is set.

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "Toolkit/Core/IMarkupChildren.h"
#include "Markup/AnimationView.h"
#include "Toolkit/Core/Panel.h"
#include "Reveal/Reveal.h"

namespace Vantrel::Markup {

class Form : public Panel, public IMarkupChildren {
public:
    static constexpr std::string_view SecondChildMessage =
        "A Form holds one content element; a second child has nowhere to go.";

    Form();

    // Whether the element is one of the plain layout containers a form is built from, as opposed to
    // a control (which may have parts of its own as children). The test is on the exact type, so a
    // control derived from one of these is a control.
    static bool IsLayoutContainer(const UiElement& element);

    const std::shared_ptr<UiElement>& Content() const { return m_content; }
    void SetContent(std::shared_ptr<UiElement> value);
    const std::shared_ptr<Reveal::FormReveal>& RevealElement() const { return m_reveal; }
    // The animation played over the form; created with it and never replaced.
    const std::shared_ptr<AnimationView>& Island() const { return m_island; }
    // Whether the island has a document or a source to read one from.
    bool HasAnimation() const { return m_island->Document() != nullptr || !m_island->Source().empty(); }
    Reveal::WipeStyle ContentWipeStyle() const { return m_wipeStyle; }
    void SetContentWipeStyle(Reveal::WipeStyle value) { m_wipeStyle = value; }
    Reveal::WipeDirection ContentWipeDirection() const { return m_wipeDirection; }
    void SetContentWipeDirection(Reveal::WipeDirection value) { m_wipeDirection = value; }
    int32_t ContentWipeSeed() const { return m_wipeSeed; }
    bool RevealOnLoad() const { return m_revealOnLoad; }
    void SetRevealOnLoad(bool value) { m_revealOnLoad = value; }
    bool IsSettling() const { return m_revealOnLoad && !m_revealBegun; }

    void AddMarkupChild(std::shared_ptr<UiElement> child) override;
    std::vector<std::shared_ptr<UiElement>> MarkupChildren() const override;

    void Layout() override;
    void Draw(Gfx::Canvas& canvas) override;

    static int32_t Signature(const UiElement& root);
    static std::vector<Reveal::Segment> Dividers(const UiElement& root);
    static std::vector<Gfx::Rect> Blocks(const UiElement& root);
    static void DrawRules(UiElement& element, Gfx::Canvas& canvas);
    void DrawContentWiped(Gfx::Canvas& canvas, float progress);

private:
    std::shared_ptr<UiElement> m_content;
    std::shared_ptr<AnimationView> m_island;
    std::shared_ptr<Reveal::FormReveal> m_reveal;
    Reveal::WipePainter m_painter;
    std::unique_ptr<Gfx::Surface> m_offscreen;
    Reveal::WipeStyle m_wipeStyle = Reveal::WipeStyle::Fade;
    Reveal::WipeDirection m_wipeDirection = Reveal::WipeDirection::LeftToRight;
    int32_t m_wipeSeed;
    bool m_revealOnLoad = false;
    int32_t m_previousSignature = 0;
    bool m_revealBegun = false;
};

} // namespace Vantrel::Markup
