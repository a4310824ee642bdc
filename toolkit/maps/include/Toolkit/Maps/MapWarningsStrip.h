#pragma once
// The band under a map that lists a warning source's warnings: a head line (title, summary, provenance
// and a count pill in the worst severity's colour), one 30-px row per warning (glyph, message,
// chevron) and an optional note. A click on a row focuses the map on the warning's feature and tells
// the owner. With no warnings the strip has no height and lets clicks through.

#include "Toolkit/Maps/MapWarning.h"

#include "Toolkit/Core/UiElement.h"

#include "Gfx/Color.h"

#include "vt/event.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Maps {

class MapView;

class MapWarningsStrip : public UiElement {
public:
    static constexpr float HeadHeight = 38;
    static constexpr float RowHeight = 30;
    static constexpr float NoteHeight = 32;

    MapWarningsStrip();

    const std::shared_ptr<MapView>& Map() const { return m_map; }
    void SetMap(std::shared_ptr<MapView> value) { m_map = std::move(value); }
    const std::shared_ptr<IMapWarnings>& Source() const { return m_source; }
    void SetSource(std::shared_ptr<IMapWarnings> value) { m_source = std::move(value); }

    // The source's warnings; empty without a source.
    const std::vector<MapWarning>& Warnings() const;
    bool IsShown() const { return !Warnings().empty(); }

    const std::optional<std::string>& Title() const { return m_title; }
    void SetTitle(std::optional<std::string> value) { m_title = std::move(value); }
    const std::optional<std::string>& Summary() const { return m_summary; }
    void SetSummary(std::optional<std::string> value) { m_summary = std::move(value); }
    const std::optional<std::string>& Provenance() const { return m_provenance; }
    void SetProvenance(std::optional<std::string> value) { m_provenance = std::move(value); }
    const std::optional<std::string>& Note() const { return m_note; }
    void SetNote(std::optional<std::string> value) { m_note = std::move(value); }
    const std::string& One() const { return m_one; }
    void SetOne(std::string value) { m_one = std::move(value); }
    const std::string& Many() const { return m_many; }
    void SetMany(std::string value) { m_many = std::move(value); }

    // "3 warnings".
    std::string CountText() const;
    // Info without warnings.
    MapWarningSeverity WorstSeverity() const;
    float StripHeight() const;
    Gfx::Rect HeadBounds() const;
    Gfx::Rect RowBounds(int32_t index) const;
    // The row under the point, or −1.
    int32_t RowAt(Gfx::Point point) const;
    // Focuses the map on the warning's feature (when there is a map), then raises WarningActivated.
    void Activate(const MapWarning& warning);

    vt::Event<const MapWarning&> WarningActivated;

    void Layout() override;
    void OnDraw(Gfx::Canvas& canvas) override;
    void OnPointerLeave() override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnPointerMove(const PointerEvent& e) override;

    // A warning's glyph in an 8 × 8 square; shared with anything that lists warnings.
    static void DrawGlyph(Gfx::Canvas& canvas, MapLegendGlyph glyph, Gfx::Color color, const Gfx::Rect& square);

private:
    void DrawHead(Gfx::Canvas& canvas) const;
    void DrawRow(Gfx::Canvas& canvas, const MapWarning& warning, int32_t index) const;

    std::shared_ptr<MapView> m_map;
    std::shared_ptr<IMapWarnings> m_source;
    std::optional<std::string> m_title;
    std::optional<std::string> m_summary;
    std::optional<std::string> m_provenance;
    std::optional<std::string> m_note;
    std::string m_one = "warning";
    std::string m_many = "warnings";
    std::optional<Gfx::Point> m_pointer;
};

} // namespace Vantrel::Maps
