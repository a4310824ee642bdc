/*
 * Edits a list of named rows, each a check box beside either an amount box or a "not priced"
 * label. The controls hold the state: Value reads it back from them, and ShowRows and SetValue
 * both work on the same m_lines. Rows come first, since SetValue fills only lines that already
 * exist. Changed tells listeners of edits, while m_busy mutes the control handlers during a bulk
 * write.
 */
#include "Markup/Entity/ScaleTable.h"

#include "EntityCards.h"

#include "Toolkit/Core/Label.h"

#include "vt/exception.h"
#include "vt/text.h"

#include <limits>
#include <map>
#include <set>

namespace Vantrel::Markup {

namespace {
constexpr float Largest = std::numeric_limits<float>::max();
constexpr float LineHeight = 36;
constexpr float AmountWidth = 96;
constexpr float BoxHeight = 28;
} // namespace

ScaleTable::ScaleTable(const std::optional<std::vector<std::string>>& rows) {
    if (!rows) throw vt::ArgumentNullException("rows");
    FlatCard(*this, 1, 6);
    m_grid = std::make_shared<Grid>();
    m_grid->SetAutoSize(true);
    m_grid->SetRowSpacing(0);
    m_grid->SetColumnSpacing(10);
    m_grid->SetPaddingHorizontal(10);
    m_grid->SetPadding(0);
    m_grid->SetColumns({GridLength{1, GridUnitType::Star, 0, Largest}, GridLength{AmountWidth, GridUnitType::Pixel, 0, Largest}});
    Children().Add(m_grid);
    ShowRows(rows);
}

ScaleTable::Row ScaleTable::NewRow(const std::string& name) {
    Row line{name, std::make_shared<CheckBox>(), std::make_shared<TextBox>(), std::make_shared<Label>()};
    line.Tick->SetText(name);
    line.Tick->SetFontSize(12.5f);
    line.Tick->SetHorizontalAlignment(Alignment::Stretch);
    line.Tick->SetVerticalAlignment(Alignment::Center);
    line.Tick->SetBounds(Gfx::Rect::FromLTRB(0, 0, 0, BoxHeight));
    line.Amount->SetPlaceholder("—");
    line.Amount->SetVerticalAlignment(Alignment::Center);
    line.Amount->SetBounds(Gfx::Rect::FromLTRB(0, 0, AmountWidth, BoxHeight));
    line.NotPriced->SetText("not priced");
    line.NotPriced->SetFontSize(11.5f);
    line.NotPriced->SetIsEnabled(false);
    line.NotPriced->SetAutoSize(true);
    line.NotPriced->SetHorizontalAlignment(Alignment::End);
    line.NotPriced->SetVerticalAlignment(Alignment::Center);
    // The line's parts outlive a line dropped by ShowRows only through these handlers' weak references.
    std::weak_ptr<CheckBox> tick = line.Tick;
    std::weak_ptr<TextBox> amount = line.Amount;
    std::weak_ptr<Label> notPriced = line.NotPriced;
    // A strong pointer to the check box inside its own handler would be a cycle that keeps it
    // alive.
    line.Tick->CheckedChanged.Add([this, tick, amount, notPriced](bool) {
        auto t = tick.lock();
        auto a = amount.lock();
        auto n = notPriced.lock();
        // Show reads only the controls, so the name can stay empty. It runs even while m_busy is
        // set, because visibility must follow the tick in either case.
        if (t && a && n) Show(Row{{}, t, a, n});
        if (!m_busy) Changed.Raise();
    });
    // Text in an unticked line is not part of Value, so editing it raises nothing.
    line.Amount->TextChanged.Add([this, tick](const std::string&) {
        auto t = tick.lock();
        if (t && t->IsChecked() && !m_busy) Changed.Raise();
    });
    Show(line);
    return line;
}

void ScaleTable::Show(const Row& line) {
    const bool ticked = line.Tick->IsChecked();
    line.Amount->SetIsVisible(ticked);
    line.NotPriced->SetIsVisible(!ticked);
}

std::vector<std::string> ScaleTable::Rows() const {
    std::vector<std::string> names;
    for (const auto& line : m_lines)
        names.push_back(line.Name);
    return names;
}

// Entries follow the order of the lines. A ticked line with a blank amount still yields an entry,
// with empty text.
std::vector<ScaleEntry> ScaleTable::Value() const {
    std::vector<ScaleEntry> value;
    for (const auto& line : m_lines)
        if (line.Tick->IsChecked()) value.push_back({line.Name, vt::text::Trim(line.Amount->Text())});
    return value;
}

// Lines are reused by name, so a kept row retains its tick and amount while a dropped one loses
// both. From ticked A and B, the rows B, C, B keep B, create C and skip the second B; Value has
// lost A, so Changed is raised. Reordering ticked rows raises it too, as the comparison is by
// position.
void ScaleTable::ShowRows(const std::optional<std::vector<std::string>>& rows) {
    if (!rows) throw vt::ArgumentNullException("rows");
    // Taken before m_lines is emptied, as Value reads those lines.
    const auto before = Value();
    m_grid->Children().Clear();
    m_grid->Rows().clear();
    std::map<std::string, Row> existing;
    for (auto& line : m_lines)
        existing.emplace(line.Name, std::move(line));
    m_lines.clear();
    std::set<std::string> seen;
    for (const auto& name : *rows) {
        // Skipping repeats also prevents a second lookup from finding a line already moved out of
        // existing.
        if (!seen.insert(name).second) continue;
        auto found = existing.find(name);
        Row line = found != existing.end() ? std::move(found->second) : NewRow(name);
        // Read before the push, so the size is the index of the track about to be added.
        const auto row = static_cast<int32_t>(m_grid->Rows().size());
        m_grid->Rows().push_back(GridLength{LineHeight, GridUnitType::Pixel, 0, Largest});
        m_grid->Add(line.Tick, row, 0);
        m_grid->Add(line.Amount, row, 1);
        // Shares the amount's cell; Show keeps just one of the two visible.
        m_grid->Add(line.NotPriced, row, 1);
        m_lines.push_back(std::move(line));
    }
    if (Value() != before) Changed.Raise();
}

// Replaces the whole state: lines without an entry are unticked and blanked, entries naming no
// line are ignored, and the last of several entries for one row wins.
void ScaleTable::SetValue(const std::optional<std::vector<ScaleEntry>>& entries) {
    if (!entries) throw vt::ArgumentNullException("entries");
    std::map<std::string, std::string> amounts;
    for (const auto& entry : *entries)
        amounts[entry.Row] = entry.Amount;
    // Without this, each control written below could raise Changed while only some lines hold
    // their new values; listeners instead get one event after the loop, even if nothing differs.
    m_busy = true;
    for (const auto& line : m_lines) {
        auto found = amounts.find(line.Name);
        const bool ticked = found != amounts.end();
        if (line.Tick->IsChecked() != ticked) line.Tick->SetIsChecked(ticked);
        line.Amount->SetText(ticked ? found->second : std::string());
        Show(line);
    }
    m_busy = false;
    Changed.Raise();
}

void ScaleTable::Layout() {
    Card::Layout();
    const auto& b = Bounds();
    // The height follows the line count: three lines give 3 * 36 + 2 = 110.
    SelfSize(Gfx::Rect::FromLTRB(b.Left, b.Top, b.Right, b.Top + LineHeight * static_cast<float>(m_lines.size()) + 2));
}

} // namespace Vantrel::Markup
