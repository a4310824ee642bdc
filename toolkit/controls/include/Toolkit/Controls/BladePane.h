#pragma once

// The right-hand pane of list screens: the focused record's content, or, while no record is focused,
// an empty state that names the entity, how many there are and what selecting does. Opening a record
// slides its content in and fades it up; closing fades the empty state back in.

#include "Toolkit/Core/IMarkupChildren.h"
#include "Toolkit/Core/Panel.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel {

class BladePane : public Panel, public IMarkupChildren {
public:
    // How far the content travels while it slides in.
    static constexpr float SlideDistance = 24;

    // How many the list holds, second line of the empty state; negative for none.
    int32_t Count() const { return m_count; }
    void SetCount(int32_t value) { m_count = value; }
    // The record's content; shown only while HasRecord. The old content leaves the children and the
    // new one joins them; the same content again changes nothing.
    const std::shared_ptr<UiElement>& Content() const { return m_content; }
    void SetContent(std::shared_ptr<UiElement> value);
    // First line of the empty state.
    const std::string& EntityName() const { return m_entityName; }
    void SetEntityName(std::string value) { m_entityName = std::move(value); }
    // Third line of the empty state.
    const std::string& EmptyText() const { return m_emptyText; }
    void SetEmptyText(std::string value) { m_emptyText = std::move(value); }
    // Inset around the content.
    float Padding() const { return m_padding; }
    void SetPadding(float value) { m_padding = value; }
    // Whether a record is focused; the content joins or leaves the children at the next layout.
    bool HasRecord() const { return m_hasRecord; }
    void SetHasRecord(bool value) { m_hasRecord = value; }

    // Content is set and is one of the children.
    bool IsContentMounted() const;
    // 0 with no record shown, 1 with the record fully in; follows HasRecord over the pane duration.
    float Reveal() const { return m_reveal; }

    // The first child becomes Content; a second fails with InvalidOperationException.
    void AddMarkupChild(std::shared_ptr<UiElement> child) override;
    std::vector<std::shared_ptr<UiElement>> MarkupChildren() const override;

    void Update(float dt) override;
    void Layout() override;
    void Draw(Gfx::Canvas& canvas) override;
    void OnDraw(Gfx::Canvas& canvas) override;

private:
    void DrawEmptyState(Gfx::Canvas& canvas);

    int32_t m_count = -1;
    std::shared_ptr<UiElement> m_content;
    std::string m_entityName;
    std::string m_emptyText = "Select a row to read it.";
    float m_padding = 16;
    bool m_hasRecord = false;
    float m_reveal = 0;
};

} // namespace Vantrel
