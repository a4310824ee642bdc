/*
 * Shows one dataset as a breadcrumb, a title, an optional drift warning and two tabs for schema
 * and record. Show copies the detail into the controls and flattens the schema tree into one text
 * line per field, then Layout stacks them from top to bottom. The page places the schema lines
 * itself, so they depend on the panel bounds that the tab control hands out during that same
 * Layout.
 */
#include "DataFactory/Presentation/Datasets/DatasetDetailPage.h"

#include <algorithm>

namespace Vantrel::DataFactory::Presentation::Datasets {

using namespace Application;

namespace {
constexpr float Inset = 16;
constexpr float LineHeight = 30;
} // namespace

DatasetDetailPage::RecordPane::RecordPane()
    : m_json(std::make_shared<JsonView>()), m_copy(std::make_shared<Button>("Copy record")) {
    m_json->SetShowFolding(true);
    m_copy->SetVariant(ButtonVariant::Secondary);
    m_copy->SetFontSize(13);
    Children().Add(m_json);
    Children().Add(m_copy);
}

void DatasetDetailPage::RecordPane::Layout() {
    const auto b = Bounds();
    // The view ends 10 above the button, which takes the last 38 units. The lower limits stop the
    // rectangle from turning inside out in a small pane: at height 40 the bottom would be Top - 8
    // and is held at Top + 10.
    m_json->Place(Gfx::Rect::FromLTRB(b.Left + 10, b.Top + 10, std::max(b.Left + 10, b.Right - 10),
                                      std::max(b.Top + 10, b.Bottom - 48)));
    m_copy->Place(Gfx::Rect::FromXYWH(b.Left + 10, b.Bottom - 38, 130, 28));
    Panel::Layout();
}

const std::string& DatasetDetailPage::SampleRecord() {
    static const std::string sample = "{\n"
                                      "  \"id\": \"a41f\",\n"
                                      "  \"captured_at\": \"2026-08-26T02:15:00Z\",\n"
                                      "  \"payload\": { \"amount\": 1284.50, \"currency\": \"EUR\" }\n"
                                      "}";
    return sample;
}

DatasetDetailPage::DatasetDetailPage()
    : m_crumbs(std::make_shared<Breadcrumb>()), m_title(std::make_shared<TextBlock>()),
      m_drift(std::make_shared<InfoBar>()), m_tabs(std::make_shared<TabControl>()),
      m_schema(std::make_shared<Panel>()), m_record(std::make_shared<RecordPane>()) {
    m_crumbs->SetFontSize(13.5f);
    m_title->SetFontSize(17);
    m_drift->SetSeverity(InfoBarSeverity::Warning);
    m_drift->SetTitle("Schema drift");
    m_drift->SetWrapMessage(true);
    m_drift->SetIsClosable(false);
    m_drift->SetIsOpen(false);
    m_tabs->Tabs() = {std::make_shared<TabItem>("Schema", m_schema),
                      std::make_shared<TabItem>("Record", m_record)};
    for (const std::shared_ptr<UiElement>& child :
         std::initializer_list<std::shared_ptr<UiElement>>{m_crumbs, m_title, m_drift, m_tabs})
        Children().Add(child);
    Keep(m_crumbs->ItemClicked.Subscribe([this](int32_t) { BackRequested.Raise(); }));
    // Switching tabs can change the schema panel's bounds, and its lines move only when this page
    // lays out.
    Keep(m_tabs->SelectionChanged.Subscribe([this](int32_t) { Layout(); }));
}

void DatasetDetailPage::Show(const DatasetDetail& detail) {
    m_detail = detail;
    m_crumbs->SetItems({"Datasets", detail.Source});
    m_title->SetText(detail.Id);
    m_drift->SetIsOpen(detail.DriftNote.has_value());
    m_drift->SetMessage(detail.DriftNote.value_or(""));
    // Take the old lines off the panel before clearing m_lines, which supplies the pointers needed
    // to remove them.
    for (const auto& line : m_lines)
        m_schema->Children().Remove(line.Text.get());
    m_lines.clear();
    AddLines(detail.Schema);
    m_record->Json()->SetText(SampleRecord());
    Layout();
}

// Walks depth first, adding a parent before its children, so the order of m_lines is the order on
// screen and Layout can simply count downwards.
void DatasetDetailPage::AddLines(const vt::ReadOnlyList<SchemaField>& fields) {
    for (const auto& field : fields) {
        auto text = std::make_shared<TextBlock>();
        text->SetFontSize(12.5f);
        text->SetText((field.HasChildren() ? "\u25be " : "   ") + field.Name + "   " + field.Type + "   " +
                      (field.Nullable ? "nullable" : "required"));
        m_schema->Children().Add(text);
        m_lines.push_back({text, field.Depth, field.HasChildren()});
        AddLines(field.Children);
    }
}

void DatasetDetailPage::Layout() {
    const auto b = Bounds();
    const float w = std::max(0.0f, b.Width() - 2 * Inset);
    m_crumbs->Place(Gfx::Rect::FromXYWH(b.Left + Inset, b.Top + 16, w, 20));
    m_title->Place(Gfx::Rect::FromXYWH(b.Left + Inset, b.Top + 46, w, 24));
    float y = b.Top + 80;
    if (m_drift->IsOpen()) {
        // The message wraps, so the height depends on the width. A bar 40 high moves the tabs from
        // 80 to 130 below the top.
        const float height = m_drift->MeasuredHeight(w);
        m_drift->Place(Gfx::Rect::FromXYWH(b.Left + Inset, y, w, height));
        y += height + 10;
    } else {
        m_drift->Place({});
    }
    m_tabs->Place(Gfx::Rect::FromLTRB(b.Left, y, b.Right, std::max(y, b.Bottom)));
    // Must run before the schema panel's bounds are read, or the lines would be placed by the
    // bounds of the previous layout.
    m_tabs->Layout();
    const auto panel = m_schema->Bounds();
    float top = panel.Top + Inset;
    for (const auto& line : m_lines) {
        // Each level shifts a line by 16 and narrows it as much: at depth 2 in a panel 400 wide,
        // the text gets 400 - 32 - 32 = 336.
        const float indent = Inset * static_cast<float>(line.Depth);
        line.Text->Place(Gfx::Rect::FromXYWH(panel.Left + Inset + indent, top,
                                             std::max(0.0f, panel.Width() - 2 * Inset - indent), LineHeight));
        top += LineHeight;
    }
    Panel::Layout();
}

} // namespace Vantrel::DataFactory::Presentation::Datasets
