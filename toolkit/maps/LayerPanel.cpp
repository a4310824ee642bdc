/*
 * Builds a side panel that switches a map's tile source, turns its layers on and off, and lists
 * each layer's count and legend. The rows keep no record of what is on: Update copies the model (a
 * layer's Visible, the map's tile source, an option's isOn) into the switch or selector, and a
 * user's change is written back the other way. Layout sizes a row from the same hints and legend
 * lines that OnDraw later paints. Under a fixed header, a scroll view holds one expander per
 * section. Sections come from AddSection and AddBasemapSection, and AddOption needs an expander
 * one of them returned.
 */
#include "Toolkit/Maps/LayerPanel.h"

#include "Toolkit/Maps/MapTone.h"
#include "Toolkit/Maps/MapView.h"

#include "Toolkit/Controls/Expander.h"
#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Controls/ScrollView.h"
#include "Toolkit/Controls/SegmentedControl.h"
#include "Toolkit/Core/StackPanel.h"
#include "Toolkit/Core/TextElide.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Controls/ToggleSwitch.h"

#include "Gfx/Canvas.h"
#include "Gfx/Path.h"

#include "vt/enum.h"
#include "vt/exception.h"
#include "vt/culture.h"
#include "vt/format.h"

#include <algorithm>

namespace Vantrel::Maps {

namespace {

constexpr float RowWidth = 316;
constexpr float TextInset = 38;
// A text line is 18 high and the next starts 5 below it, so LineStep is 18 + 5 = 23. Layout and
// OnDraw both count in these steps, so the constants have to change together.
constexpr float LineHeight = 18;
constexpr float LineStep = 23;
constexpr float DividerRoom = 7;
constexpr float SwitchWidth = 30;
constexpr float SwitchHeight = 18;
constexpr float ButtonSize = 24;
// One hint takes a gap of 5 plus LineHeight, 5 + 18 = 23, the same distance BasemapRow::OnDraw
// moves down per hint.
constexpr float HintStep = 23;

// Half-open test: a point on the left or top edge is inside, one on the right or bottom edge is
// not, so two rectangles that share an edge never both claim a point.
bool Inside(const Gfx::Rect& r, Gfx::Point p) {
    return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom;
}

// The baseline that centres one line of the font on y.
float CentredOn(const Gfx::Font& font, float y) {
    // Ascent is negative (above the baseline) and Descent positive. With -12 and 4 the baseline
    // lands 4 below y, and the line spans y - 8 to y + 8.
    const auto m = font.Metrics();
    return y - (m.Ascent + m.Descent) / 2;
}

// Shortens the text to maxWidth before drawing and centres it vertically on centre. Nothing is
// drawn when Fit returns no value.
void DrawFitted(Gfx::Canvas& canvas, const std::string& text, float x, float centre, float maxWidth,
                const Gfx::Font& font, Gfx::Color color) {
    if (const auto fitted = TextElide::Fit(text, font, maxWidth))
        GlyphFallback::Draw(canvas, *fitted, x, CentredOn(font, centre), Gfx::TextAlign::Left, font,
                            Gfx::Paint(color, true));
}

void TopDivider(Gfx::Canvas& canvas, const Gfx::Rect& b, Gfx::Color color) {
    // A stroke 1 wide centred on Top + 0.5 covers exactly the strip from Top to Top + 1. Centred
    // on Top it would straddle two pixel rows.
    canvas.DrawLine(b.Left, b.Top + 0.5f, b.Right, b.Top + 0.5f, Gfx::Paint::MakeStroke(color, 1, false));
}

// The state is set here, before a row subscribes to Toggled, so building a row cannot write a
// value back through the row's own handler.
std::shared_ptr<ToggleSwitch> RowSwitch(bool isOn) {
    auto toggle = std::make_shared<ToggleSwitch>();
    toggle->SetTrackWidth(SwitchWidth);
    toggle->SetTrackHeight(16);
    toggle->SetBounds(Gfx::Rect::FromXYWH(0, 0, SwitchWidth, SwitchHeight));
    toggle->SetIsOn(isOn);
    return toggle;
}

// LegendShown returns a reference, so the empty case needs a vector that outlives the call. A
// local one would dangle.
const std::vector<MapLegendRow>& NoLegend() {
    static const std::vector<MapLegendRow> none;
    return none;
}

} // namespace

// ---- nested rows -----------------------------------------------------------------------------------

// A row of the panel's scrolling body: rows scrolled out of the view are not drawn at all.
class RowElement : public UiElement {
public:
    void Draw(Gfx::Canvas& canvas) override {
        // Bounds must enclose everything a row paints: a row whose content outgrew its bounds
        // would vanish while part of it was still in view.
        if (canvas.QuickReject(Bounds())) return;
        UiElement::Draw(canvas);
    }
};

// The title bar with the collapse button. The button is no child element: painting, cursor and
// click all take its rectangle from ButtonBounds, so what is seen and what reacts cannot drift
// apart. The panel is held by reference and owns this header.
class LayerPanel::PanelHeader final : public UiElement {
public:
    explicit PanelHeader(LayerPanel& panel) : m_panel(panel) {}

    // Depends on the collapsed state as well as the bounds. Expanded, the button ends 12 short of
    // the right edge, so a header from 0 to 300 puts it at 264 to 288. Collapsed, it is centred
    // across the strip, 8 below the top.
    Gfx::Rect ButtonBounds() const {
        const auto& b = Bounds();
        if (m_panel.IsCollapsed())
            return Gfx::Rect::FromXYWH(b.CenterX() - ButtonSize / 2, b.Top + 8, ButtonSize, ButtonSize);
        return Gfx::Rect::FromXYWH(b.Right - 12 - ButtonSize, b.CenterY() - ButtonSize / 2, ButtonSize, ButtonSize);
    }

    void OnPointerMove(const PointerEvent& e) override {
        // Kept for OnDraw, which gets no event: IsHovered tells only that the pointer is over the
        // header, not whether it is over the button.
        m_pointer = Gfx::Point{e.X, e.Y};
        if (Inside(ButtonBounds(), *m_pointer)) {
            SetCursor(CursorType::Hand);
            SetTooltip(std::string(m_panel.IsCollapsed() ? "Show layers" : "Collapse"));
        } else {
            SetCursor(CursorType::Arrow);
            SetTooltip(std::nullopt);
        }
    }
    void OnPointerLeave() override { m_pointer.reset(); }
    void OnPointerUp(const PointerEvent& e) override {
        if (e.Button == 0 && Inside(ButtonBounds(), {e.X, e.Y})) m_panel.SetIsCollapsed(!m_panel.IsCollapsed());
    }

    void OnDraw(Gfx::Canvas& canvas) override {
        const auto& theme = Theme();
        const auto& colors = theme.Colors;
        const auto& b = Bounds();
        const bool collapsed = m_panel.IsCollapsed();
        if (!collapsed) {
            canvas.DrawLine(b.Left, b.Bottom - 0.5f, b.Right, b.Bottom - 0.5f,
                            Gfx::Paint::MakeStroke(colors.Border, 1, false));
            const auto font = theme.Typography.SemiBoldFont(13);
            GlyphFallback::Draw(canvas, m_panel.Title(), b.Left + 12, CentredOn(font, b.CenterY()),
                                Gfx::TextAlign::Left, font, Gfx::Paint(colors.Text, true));
        }
        const auto button = ButtonBounds();
        const bool hovered = IsHovered() && m_pointer && Inside(button, *m_pointer);
        const float radius = theme.CornerRadius.Small;
        canvas.DrawRoundRect(button, radius, radius, Gfx::Paint(hovered ? colors.SurfaceHover : colors.Surface, true));
        canvas.DrawRoundRect(button.Inflate(-0.5f, -0.5f), radius, radius, Gfx::Paint::MakeStroke(colors.Border, 1));
        // The sign mirrors the chevron. At 1 its tip is at cx + 2 and points right, at -1 it is at
        // cx - 2 and points left.
        const float d = collapsed ? -1.0f : 1.0f;
        const float cx = button.CenterX(), cy = button.CenterY();
        auto chevron = Gfx::Paint::MakeStroke(colors.TextMuted, 1.5f);
        chevron.StrokeCap = Gfx::StrokeCap::Round;
        chevron.StrokeJoin = Gfx::StrokeJoin::Round;
        Gfx::Path path;
        path.MoveTo(cx - 2 * d, cy - 4).LineTo(cx + 2 * d, cy).LineTo(cx - 2 * d, cy + 4);
        canvas.DrawPath(path, chevron);
    }

private:
    LayerPanel& m_panel;
    std::optional<Gfx::Point> m_pointer;
};

// A labelled switch tied to two callbacks. The value lives behind isOn and set, and the switch
// only mirrors it.
class LayerPanel::OptionRow final : public RowElement {
public:
    // The switch's first state comes from calling m_isOn, so m_isOn has to stay declared ahead of
    // m_switch. The parameter isOn has already been moved from by then and must not be called.
    OptionRow(std::string label, std::function<bool()> isOn, std::function<void(bool)> set)
        : m_label(std::move(label)), m_isOn(std::move(isOn)), m_set(std::move(set)), m_switch(RowSwitch(m_isOn())) {
        SetBounds(Gfx::Rect::FromXYWH(0, 0, RowWidth, 25));
        m_switch->Toggled.Add([this](bool on) { m_set(on); });
        Children().Add(m_switch);
    }
    const std::shared_ptr<ToggleSwitch>& Switch() const { return m_switch; }

    void Update(float dt) override {
        // Reading isOn on each update picks up changes made elsewhere. It also turns the switch
        // back if set declined the user's change.
        m_switch->SetIsOn(m_isOn());
        UiElement::Update(dt);
    }
    void Layout() override {
        const auto& b = Bounds();
        // A parked row keeps the bounds it was given, and the switch is then placed inside those.
        if (!IsParked()) SelfSize(Gfx::Rect::FromXYWH(b.Left, b.Top, b.Width(), 25));
        // The 7 leaves room below the divider. 7 + 18 = 25 gives the row's height, and the
        // switch's middle, 7 + 9 = 16, is the height the label is centred on.
        m_switch->Place(Gfx::Rect::FromXYWH(b.Left, b.Top + 7, SwitchWidth, SwitchHeight));
        UiElement::Layout();
    }
    void OnDraw(Gfx::Canvas& canvas) override {
        const auto& theme = Theme();
        const auto& b = Bounds();
        TopDivider(canvas, b, theme.Colors.Border);
        DrawFitted(canvas, m_label, b.Left + TextInset, b.Top + 16, std::max(0.0f, b.Width() - TextInset),
                   theme.Typography.Font(12), theme.Colors.Text);
    }

private:
    std::string m_label;
    std::function<bool()> m_isOn;
    std::function<void(bool)> m_set;
    std::shared_ptr<ToggleSwitch> m_switch;
};

// The Off, Streets and Aerials selector, with a line of text below it for each source the panel
// lacks.
class LayerPanel::BasemapRow final : public RowElement {
public:
    explicit BasemapRow(LayerPanel& panel) : m_panel(panel), m_selector(std::make_shared<SegmentedControl>()) {
        m_selector->SetSelectedIndex(0);
        for (const auto& name : BasemapNames())
            m_selector->Items().push_back(name);
        // The segment index doubles as the MapBasemap value, so the names must stand in the enum's
        // order. Availability is read only here, which is why AddBasemapSection stores both
        // sources before it builds the row.
        for (int32_t i = 0; i < int32_t(BasemapNames().size()); ++i)
            if (!m_panel.IsBasemapAvailable(MapBasemap(i)))
                m_selector->DisabledSegments().insert(BasemapNames()[size_t(i)]);
        m_selector->SetSelectedIndex(int32_t(m_panel.Basemap()));
        // An index that matches the map's present basemap is dropped, so a selection that merely
        // follows the map cannot set the same source again.
        m_selector->SelectionChanged.Add([this](int32_t index) {
            if (MapBasemap(index) != m_panel.Basemap()) m_panel.SetBasemap(MapBasemap(index));
        });
        m_selector->SetBounds(Gfx::Rect::FromXYWH(0, 0, m_selector->PreferredWidth(), 28));
        // The panel's m_basemapRow is still null while this constructor runs, so BasemapHints is
        // empty and Height gives 28. Layout sets the full height later.
        SetBounds(Gfx::Rect::FromXYWH(0, 0, RowWidth, Height()));
        Children().Add(m_selector);
    }
    const std::shared_ptr<SegmentedControl>& Selector() const { return m_selector; }
    // With both sources missing this is 28 + 23 * 2 = 74.
    float Height() const { return 28 + HintStep * float(m_panel.BasemapHints().size()); }

    void Update(float dt) override {
        // The selection is read back from the map, so a tile source set outside the panel shows up
        // here too.
        m_selector->SetSelectedIndex(int32_t(m_panel.Basemap()));
        UiElement::Update(dt);
    }
    void Layout() override {
        const auto& b = Bounds();
        if (!IsParked()) SelfSize(Gfx::Rect::FromXYWH(b.Left, b.Top, b.Width(), Height()));
        // The selector keeps its preferred width and shrinks only when the row is narrower.
        m_selector->Place(
            Gfx::Rect::FromXYWH(b.Left, b.Top, std::min(b.Width(), m_selector->PreferredWidth()), 28));
        UiElement::Layout();
    }
    void OnDraw(Gfx::Canvas& canvas) override {
        const auto& theme = Theme();
        const auto& b = Bounds();
        const auto font = theme.Typography.Font(11);
        float y = b.Top + 28;
        for (const auto& hint : m_panel.BasemapHints()) {
            // 5 of gap, then the text centred in its 18 high line, which is why 9 is added. The
            // first hint is centred at 28 + 5 + 9 = 42 below the top.
            y += 5;
            DrawFitted(canvas, hint, b.Left, y + 9, b.Width(), font, theme.Colors.TextMuted);
            y += LineHeight;
        }
    }

private:
    LayerPanel& m_panel;
    std::shared_ptr<SegmentedControl> m_selector;
};

// One layer's switch, label and source name, then its count line, then one line per legend entry.
// Toggling writes straight into the shared MapLayer, so other holders of that layer see the
// change.
class LayerPanel::LayerRow final : public RowElement {
public:
    // The switch's first state is read through m_layer, so the layer must not be null (AddSection
    // checks this) and m_layer must stay declared before m_switch.
    LayerRow(LayerPanel& panel, std::shared_ptr<MapLayer> layer, bool first)
        : m_panel(panel), m_layer(std::move(layer)), m_first(first), m_switch(RowSwitch(m_layer->Visible)) {
        SetBounds(Gfx::Rect::FromXYWH(0, 0, RowWidth, 41));
        m_switch->Toggled.Add([this](bool on) { m_layer->Visible = on; });
        Children().Add(m_switch);
    }
    const std::shared_ptr<MapLayer>& Layer() const { return m_layer; }

    // Where the content starts. The first row of a section has no divider above it and so skips
    // the 7 of room that goes with one.
    float Top() const { return Bounds().Top + (m_first ? 0 : DividerRoom); }
    // Must match the steps OnDraw takes. A later row with two legend lines is 7 + 18 + 5 + 18 + 2
    // * 23 = 94 high; hiding its layer empties LegendShown and shrinks it to 48.
    float Height() const {
        return (m_first ? 0 : DividerRoom) + LineHeight + 5 + LineHeight +
               LineStep * float(m_panel.LegendShown(*m_layer).size());
    }

    void Update(float dt) override {
        m_switch->SetIsOn(m_layer->Visible);
        UiElement::Update(dt);
    }
    void Layout() override {
        const auto& b = Bounds();
        if (!IsParked()) SelfSize(Gfx::Rect::FromXYWH(b.Left, b.Top, b.Width(), Height()));
        m_switch->Place(Gfx::Rect::FromXYWH(Bounds().Left, Top(), SwitchWidth, SwitchHeight));
        UiElement::Layout();
    }
    void OnDraw(Gfx::Canvas& canvas) override {
        const auto& theme = Theme();
        const auto& colors = theme.Colors;
        const auto& b = Bounds();
        const float x = b.Left + TextInset;
        float y = Top();
        if (!m_first) TopDivider(canvas, b, colors.Border);

        const auto small = theme.Typography.Font(11);
        const auto regular = theme.Typography.Font(12);
        // The source name is drawn first because its measured width decides how much room the
        // label has left. It may take up to 45% of the row: 135 of 300.
        float sourceWidth = 0;
        if (m_layer->SourceName && !m_layer->SourceName->empty()) {
            if (const auto source = TextElide::Fit(*m_layer->SourceName, small, 0.45f * b.Width())) {
                sourceWidth = GlyphFallback::Measure(*source, small);
                GlyphFallback::Draw(canvas, *source, b.Right, CentredOn(small, y + 9), Gfx::TextAlign::Right, small,
                                    Gfx::Paint(colors.TextMuted, true));
            }
        }
        // A layer with no Label shows its Id. The label stops 8 short of the source name, so a
        // name 60 wide ends it 68 before the right edge. The clamp keeps a very narrow row from
        // asking for a negative width.
        DrawFitted(canvas, m_layer->Label.value_or(m_layer->Id()), x, y + 9,
                   std::max(0.0f, b.Right - sourceWidth - 8 - x), regular, colors.Text);
        y += LineStep;
        DrawFitted(canvas, m_panel.CountLine(*m_layer), x, y + 9, std::max(0.0f, b.Right - x), small,
                   colors.TextMuted);
        for (const auto& row : m_panel.LegendShown(*m_layer)) {
            y += LineStep;
            float textLeft = x;
            if (row.Glyph != MapLegendGlyph::None) {
                // The glyph's box is 14 by 10 and centred on y + 9, level with the text. The text
                // then starts at 22, which is 14 plus a gap of 8.
                DrawLegendGlyph(canvas, theme, row, Gfx::Rect::FromLTRB(x, y + 4, x + 14, y + 14));
                textLeft = x + 22;
            }
            DrawFitted(canvas, row.Text, textLeft, y + 9, std::max(0.0f, b.Right - textLeft), small,
                       colors.TextMuted);
        }
    }

private:
    LayerPanel& m_panel;
    std::shared_ptr<MapLayer> m_layer;
    bool m_first;
    std::shared_ptr<ToggleSwitch> m_switch;
};

// ---- the panel -----------------------------------------------------------------------------------

const std::array<std::string, 3>& LayerPanel::BasemapNames() {
    static const std::array<std::string, 3> names{"Off", "Streets", "Aerials"};
    return names;
}

// The header receives *this before the panel is fully built. That works because PanelHeader's
// constructor only stores the reference; it must not call into the panel.
LayerPanel::LayerPanel()
    : m_header(std::make_shared<PanelHeader>(*this)), m_scroll(std::make_shared<ScrollView>()),
      m_body(std::make_shared<StackPanel>()) {
    m_body->SetSpacing(10);
    m_body->SetPadding(12);
    m_body->SetStretchCross(true);
    m_body->SetAutoSize(true);
    m_scroll->SetContent(m_body);
    Children().Add(m_header);
    Children().Add(m_scroll);
    SetBounds(Gfx::Rect::FromXYWH(0, 0, ExpandedWidth, 400));
}

LayerPanel::~LayerPanel() = default;

// The field is written before the event is raised, so handlers that ask IsCollapsed get the new
// value. Setting the present value raises nothing. The header and scroll view are rearranged only
// by the next Layout.
void LayerPanel::SetIsCollapsed(bool value) {
    if (value == m_isCollapsed) return;
    m_isCollapsed = value;
    CollapsedChanged.Raise(value);
}

Gfx::Rect LayerPanel::CollapseButtonBounds() const {
    return m_header->ButtonBounds();
}

// Null until AddBasemapSection has been called.
std::shared_ptr<SegmentedControl> LayerPanel::BasemapSelector() const {
    return m_basemapRow ? m_basemapRow->Selector() : nullptr;
}

std::vector<std::shared_ptr<Expander>> LayerPanel::Sections() const {
    std::vector<std::shared_ptr<Expander>> out;
    out.reserve(m_sections.size());
    for (const auto& section : m_sections)
        out.push_back(section.Box);
    return out;
}

// Lists layers section by section, in the order they were added. Basemap and option rows are not
// kept in a section's Rows, so they add nothing here; a layer added twice appears twice.
std::vector<std::shared_ptr<MapLayer>> LayerPanel::Layers() const {
    std::vector<std::shared_ptr<MapLayer>> out;
    for (const auto& section : m_sections)
        for (const auto& row : section.Rows)
            out.push_back(row->Layer());
    return out;
}

// Off needs no source, so it is available even with no basemap section.
bool LayerPanel::IsBasemapAvailable(MapBasemap basemap) const {
    switch (basemap) {
    case MapBasemap::Streets:
        return m_streets != nullptr;
    case MapBasemap::Aerials:
        return m_aerials != nullptr;
    default:
        return true;
    }
}

// Gives nothing before the basemap section exists, since a panel without a selector has no missing
// choice to explain.
std::vector<std::string> LayerPanel::BasemapHints() const {
    std::vector<std::string> hints;
    if (!m_basemapRow) return hints;
    if (!m_streets) hints.emplace_back("No street tiles yet");
    if (!m_aerials) hints.emplace_back("No aerial tiles yet");
    return hints;
}

// Worked out from the map's source and stored nowhere. A source that is neither of the panel's two
// reads as Off.
MapBasemap LayerPanel::Basemap() const {
    if (!m_map) return MapBasemap::Off;
    const auto& source = m_map->TileSource();
    // The null test has to come first: with no aerial source given, a null source would equal
    // m_aerials and be reported as Aerials.
    if (!source || source == NullTileSource::Instance()) return MapBasemap::Off;
    if (source == m_aerials) return MapBasemap::Aerials;
    if (source == m_streets) return MapBasemap::Streets;
    return MapBasemap::Off;
}

// Both checks come before the first change, so a call that throws leaves the map's tiles as they
// were.
void LayerPanel::SetBasemap(MapBasemap value) {
    if (!m_map) throw vt::InvalidOperationException("The panel has no map to switch.");
    if (!IsBasemapAvailable(value))
        throw vt::InvalidOperationException("No " + vt::EnumName(value) + " source was given to the panel.");
    auto& tiles = m_map->Tiles();
    switch (value) {
    case MapBasemap::Streets:
        tiles.Style = RasterTileStyle::Streets();
        tiles.SetSource(m_streets);
        break;
    case MapBasemap::Aerials:
        tiles.Style = RasterTileStyle::Aerials();
        tiles.SetSource(m_aerials);
        break;
    default:
        // Choosing Off again does nothing, because Reset runs only when the source really changes
        // to the null one.
        if (tiles.Source() != NullTileSource::Instance()) {
            tiles.SetSource(NullTileSource::Instance());
            tiles.Reset();
        }
        break;
    }
}

// The first case that applies decides the text: a hidden layer says Off even with no map, a
// missing map gives an empty line, then comes the zoom note, then the count. LayerRow::OnDraw
// calls this, and the count walks the layer's features, so its cost recurs with each draw of the
// row.
std::string LayerPanel::CountLine(const MapLayer& layer) const {
    if (!layer.Visible) return "Off";
    if (!m_map) return "";
    // Below its zoom a layer is neither fetched nor drawn: a count of none would read as an empty area.
    if (m_map->Zoom() < layer.MinZoom)
        return "Shown from zoom " + vt::ToString(layer.MinZoom, "0", vt::CultureInfo::CurrentCulture());
    // The map may hold more of a layer than it shows (a source that answers whole sets): the line counts
    // what meets the viewport, so it follows the zoom and the pan.
    const auto view = m_map->ViewportBounds();
    size_t n = 0;
    for (const auto& feature : m_map->FeaturesOf(layer))
        if (feature && feature->Bounds().Intersects(view)) ++n;
    // Only a count of 1 takes the singular; 0 takes Many.
    auto line = vt::ToString(int64_t(n)) + " " + (n == 1 ? layer.One : layer.Many) + " in view";
    // A source that gives no more than a cap at a time shows only part of a crowded view.
    if (layer.Source() && layer.Source()->LastAnswerCut()) line += CutNote;
    return line;
}

// Returns a reference into the layer or to the shared empty vector, so use it before the layer or
// its Legend can change.
const std::vector<MapLegendRow>& LayerPanel::LegendShown(const MapLayer& layer) const {
    return layer.Visible ? layer.Legend : NoLegend();
}

std::shared_ptr<StackPanel> LayerPanel::SectionList() {
    auto list = std::make_shared<StackPanel>();
    list->SetPadding(10);
    list->SetPaddingHorizontal(10);
    // Comes after SetPadding, which would otherwise put the top back to 10.
    list->SetPaddingTop(4);
    list->SetStretchCross(true);
    list->SetAutoSize(true);
    list->SetBounds(Gfx::Rect::FromXYWH(0, 0, RowWidth, 60));
    return list;
}

// Enters the section in two places: m_sections, where AddOption and Layers look, and the body's
// children, which show it. An expander in only one of them would be invisible or refused by
// AddOption.
std::shared_ptr<Expander> LayerPanel::AppendSection(std::string title, std::shared_ptr<StackPanel> list,
                                                    std::vector<std::shared_ptr<LayerRow>> rows) {
    auto expander = std::make_shared<Expander>();
    expander->SetHeader(std::move(title));
    expander->SetIsExpanded(true);
    expander->SetContent(std::move(list));
    expander->SetBounds(Gfx::Rect::FromXYWH(0, 0, RowWidth, 100));
    m_sections.push_back({expander, std::move(rows)});
    m_body->Children().Add(expander);
    return expander;
}

std::shared_ptr<Expander> LayerPanel::AddSection(std::string title, std::vector<std::shared_ptr<MapLayer>> layers) {
    // The whole vector is checked before anything is built, so a null layer leaves the panel
    // unchanged.
    for (const auto& layer : layers)
        vt::ArgumentException::ThrowIfNull(layer, "layers");
    auto list = SectionList();
    std::vector<std::shared_ptr<LayerRow>> rows;
    for (size_t i = 0; i < layers.size(); ++i) {
        // Only index 0 counts as first and goes without a divider. An empty vector still produces
        // a section, to which options can be added.
        auto row = std::make_shared<LayerRow>(*this, layers[i], i == 0);
        list->Children().Add(row);
        rows.push_back(std::move(row));
    }
    return AppendSection(std::move(title), std::move(list), std::move(rows));
}

// Either source may be null: its segment is then disabled and a hint explains why.
std::shared_ptr<Expander> LayerPanel::AddBasemapSection(std::shared_ptr<ITileSource> streets,
                                                        std::shared_ptr<ITileSource> aerials, std::string title) {
    // Tested before the sources are stored, so a refused second call does not replace the ones in
    // use.
    if (m_basemapRow) throw vt::InvalidOperationException("The panel already has a basemap section.");
    m_streets = std::move(streets);
    m_aerials = std::move(aerials);
    m_basemapRow = std::make_shared<BasemapRow>(*this);
    auto list = SectionList();
    list->Children().Add(m_basemapRow);
    // No layer rows are handed over, which keeps the basemap row out of Layers.
    return AppendSection(std::move(title), std::move(list), {});
}

std::shared_ptr<ToggleSwitch> LayerPanel::AddOption(const std::shared_ptr<Expander>& section, std::string label,
                                                    std::function<bool()> isOn, std::function<void(bool)> set) {
    if (!section) throw vt::ArgumentNullException("section");
    if (!isOn) throw vt::ArgumentNullException("isOn");
    if (!set) throw vt::ArgumentNullException("set");
    // Sections are matched by pointer, so the caller must pass the very expander that AddSection
    // or AddBasemapSection returned.
    const auto found = std::find_if(m_sections.begin(), m_sections.end(),
                                    [&](const Section& s) { return s.Box == section; });
    if (found == m_sections.end()) throw vt::ArgumentException("The section is not one of this panel's.", "section");
    // Building the row already calls isOn once, so the callback must be usable at this point and
    // not only after the row is shown.
    auto row = std::make_shared<OptionRow>(std::move(label), std::move(isOn), std::move(set));
    section->Content()->Children().Add(row);
    return row->Switch();
}

void LayerPanel::Layout() {
    // A threshold of 0 or less turns automatic collapsing off. This block runs first because the
    // sizes below depend on the collapsed state.
    if (m_collapseBelowWidth > 0 && m_map && Bounds().Width() > 0) {
        const float mapWidth = m_map->Bounds().Width();
        const bool narrow = mapWidth <= 0 || m_collapseBelowWidth > mapWidth;
        // Acts only when the map crosses the threshold, so a user's own choice lasts until then.
        // With a threshold of 700, a map 600 wide collapses the panel; reopened by hand, it stays
        // open at 650, and reaching 700 counts as wide. m_autoDecided makes the first pass decide
        // whatever m_autoNarrow started as.
        if (!m_autoDecided || m_autoNarrow != narrow) {
            m_autoDecided = true;
            m_autoNarrow = narrow;
            SetIsCollapsed(narrow);
        }
    }
    const auto& b = Bounds();
    if (!IsParked()) SelfSize(Gfx::Rect::FromXYWH(b.Left, b.Top, PanelWidth(), b.Height()));
    // Read after SelfSize, because the children are placed by the panel's new width.
    const auto& r = Bounds();
    m_header->Place(Gfx::Rect::FromXYWH(r.Left, r.Top, r.Width(), m_isCollapsed ? CollapsedHeaderHeight : HeaderHeight));
    m_scroll->SetIsVisible(!m_isCollapsed);
    // The inset of 1 keeps the body off the border line that OnDraw paints down the left edge. The
    // clamp gives a panel shorter than its header an empty body instead of a negative height.
    if (!m_isCollapsed)
        m_scroll->Place(Gfx::Rect::FromXYWH(r.Left + 1, r.Top + HeaderHeight, r.Width() - 2,
                                            std::max(0.0f, r.Height() - HeaderHeight)));
    UiElement::Layout();
}

void LayerPanel::OnDraw(Gfx::Canvas& canvas) {
    const auto& colors = Theme().Colors;
    const auto& b = Bounds();
    canvas.DrawRect(b, Gfx::Paint(colors.Surface, false));
    canvas.DrawLine(b.Left + 0.5f, b.Top, b.Left + 0.5f, b.Bottom, Gfx::Paint::MakeStroke(colors.Border, 1, false));
}

// Works for the 14 by 10 box LayerRow passes. Swatch, lines and hatch stretch with the box, while
// dots, diamond and square have fixed sizes around its centre, at most 10 high.
void LayerPanel::DrawLegendGlyph(Gfx::Canvas& canvas, const ThemeData& theme, const MapLegendRow& row,
                                 const Gfx::Rect& rect) {
    const auto color = MapTones::Resolve(row.Tone, theme, 1);
    const Gfx::Paint fill(color, true);
    auto stroke = Gfx::Paint::MakeStroke(color, 1.5f);
    stroke.StrokeCap = Gfx::StrokeCap::Round;
    const float cx = rect.CenterX(), cy = rect.CenterY(), h = rect.Height();
    switch (row.Glyph) {
    case MapLegendGlyph::Swatch:
        canvas.DrawRoundRect(rect, 3, 3, fill);
        break;
    case MapLegendGlyph::Line:
        stroke.StrokeWidth = 3;
        canvas.DrawLine(rect.Left + 1, cy, rect.Right - 1, cy, stroke);
        break;
    case MapLegendGlyph::DottedLine:
        stroke.StrokeWidth = 2;
        // Dashes 2 long start every 5. In a box from 0 to 14 they run 1 to 3, 6 to 8 and 11 to 13;
        // the round caps add 1 at each end, which leaves a gap of 1.
        for (float x = rect.Left + 1; x <= rect.Right - 1; x += 5)
            canvas.DrawLine(x, cy, std::min(x + 2, rect.Right - 1), cy, stroke);
        break;
    case MapLegendGlyph::Dot:
        canvas.DrawCircle(cx, cy, 4, fill);
        break;
    case MapLegendGlyph::HollowDot:
        canvas.DrawCircle(cx, cy, 4, stroke);
        break;
    case MapLegendGlyph::DashedDot:
        // Round caps would lengthen each dash by 0.75 at both ends and almost close the gaps.
        stroke.StrokeCap = Gfx::StrokeCap::Butt;
        stroke.Dash = MapView::DashOf({2, 2});
        canvas.DrawCircle(cx, cy, 4, stroke);
        break;
    case MapLegendGlyph::Diamond: {
        Gfx::Path path;
        path.MoveTo(cx, cy - 5).LineTo(cx + 5, cy).LineTo(cx, cy + 5).LineTo(cx - 5, cy).Close();
        canvas.DrawPath(path, fill);
        break;
    }
    case MapLegendGlyph::Square:
        canvas.DrawRoundRect(Gfx::Rect::FromLTRB(cx - 4.5f, cy - 4.5f, cx + 4.5f, cy + 4.5f), 2, 2, fill);
        break;
    case MapLegendGlyph::Hatch: {
        canvas.DrawRoundRect(rect, 3, 3, fill);
        // Save and Restore confine the clip to this glyph; without them whatever is drawn next
        // would be cut to this box.
        canvas.Save();
        canvas.ClipRoundRect(Gfx::RoundRect(rect, 3, 3), true);
        const auto hatch = Gfx::Paint::MakeStroke(MapTones::Resolve(MapTone::Text, theme, 0.75f), 1.6f);
        // Each line leans right by the box's height, so the first starts that far left of the box
        // to fill the upper left corner. For a 14 by 10 box at 0 the starts are -10, -4, 2, 8 and
        // 14.
        for (float x = rect.Left - h; x <= rect.Right; x += 6)
            canvas.DrawLine(x, rect.Bottom, x + h, rect.Top, hatch);
        canvas.Restore();
        break;
    }
    default:
        break;
    }
}

} // namespace Vantrel::Maps
