#pragma once

// A collapsible section: an always-visible header row that opens and closes an animated content area
// below it. The header is drawn either as a card-like row with a leading chevron or as a small
// upper-case section label with a trailing chevron.

#include "Toolkit/Core/IMarkupChildren.h"
#include "Toolkit/Controls/IconGlyph.h"
#include "Toolkit/Core/UiElement.h"

#include "Gfx/Color.h"

#include "vt/enum.h"
#include "vt/event.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Vantrel {

VT_DEFINE_ENUM(ExpanderHeaderStyle, int32_t, "Vantrel.ExpanderHeaderStyle", (Card, SectionLabel))

class Expander;

// The header row of an expander; a click on it opens or closes the section.
class ExpanderHeader : public UiElement {
public:
    explicit ExpanderHeader(Expander* owner) : m_owner(owner) {}

    void OnDraw(Gfx::Canvas& canvas) override;
    void OnClick() override;

private:
    friend class Expander;
    void DrawCardStyle(Gfx::Canvas& canvas, const Expander& owner);
    void DrawSectionLabel(Gfx::Canvas& canvas, const Expander& owner);

    // Cleared by the expander when it goes, since a scene may still hold the header for a moment.
    Expander* m_owner;
};

class Expander : public UiElement, public IMarkupChildren {
public:
    static constexpr float ContentGap = 6;

    Expander();
    ~Expander() override;

    const std::string& Header() const { return m_header; }
    void SetHeader(std::string value) { m_header = std::move(value); }
    bool IsExpanded() const { return m_isExpanded; }
    // Raises ExpandedChanged when the value changes.
    void SetIsExpanded(bool value);
    const std::shared_ptr<UiElement>& Content() const { return m_content; }
    void SetContent(std::shared_ptr<UiElement> value);
    float HeaderHeight() const { return m_headerHeight; }
    void SetHeaderHeight(float value) { m_headerHeight = value; }
    ExpanderHeaderStyle HeaderStyle() const { return m_headerStyle; }
    void SetHeaderStyle(ExpanderHeaderStyle value) { m_headerStyle = value; }
    IconGlyph Glyph() const { return m_glyph; }
    void SetGlyph(IconGlyph value) { m_glyph = value; }
    // The header draws its own rounded surface at rest (card style only).
    bool Frame() const { return m_frame; }
    void SetFrame(bool value) { m_frame = value; }

    vt::Event<bool> ExpandedChanged;

    // 0 closed to 1 open; below 0 until the first update has run.
    float Progress() const { return m_progress; }
    const std::shared_ptr<ExpanderHeader>& HeaderElement() const { return m_headerElement; }

    // Header geometry, from the header row's current bounds.
    float HeaderLabelLeft() const;
    // Empty without a glyph.
    Gfx::Rect HeaderGlyphBounds() const;
    // Section-label style only; empty for the card style.
    Gfx::Rect HeaderChevronBounds() const;
    // Upper-cased for the section label, as given for the card style.
    std::string HeaderText() const;

    void AddMarkupChild(std::shared_ptr<UiElement> child) override;
    std::vector<std::shared_ptr<UiElement>> MarkupChildren() const override;

    void Update(float dt) override;
    void Layout() override;
    void Draw(Gfx::Canvas& canvas) override;
    void OnDraw(Gfx::Canvas&) override {}
    std::shared_ptr<UiElement> FindElementAt(Gfx::Point point) override;
    std::shared_ptr<UiElement> FindFocusableAt(Gfx::Point point) override;

private:
    bool ContentShown() const;

    void SyncChildren(bool rebuild);

    std::string m_header;
    bool m_isExpanded = false;
    std::shared_ptr<UiElement> m_content;
    float m_headerHeight = 32;
    ExpanderHeaderStyle m_headerStyle = ExpanderHeaderStyle::Card;
    IconGlyph m_glyph = IconGlyph::None;
    bool m_frame = true;
    std::shared_ptr<ExpanderHeader> m_headerElement;
    float m_progress = -1;
};

} // namespace Vantrel
