#include "Communications/Presentation/Dashboard/CommunicationsOverviewPage.h"

#include "Communications/Presentation/Shared/ListColumns.h"
#include "Markup/Entity/GridRows.h"
#include "Toolkit/Views/ViewItem.h"

#include "vt/culture.h"
#include "vt/enum.h"
#include "vt/format.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::Communications::Presentation::Dashboard {

using Application::Dashboard::Overview;
using Application::Messages::Message;
using Shared::AttentionRow;
using Shared::CommunicationsMetrics;
using Shared::Tile;

namespace {

std::string Grouped(int64_t value) {
    return vt::ToString(value, "N0", vt::CultureInfo::CurrentCulture());
}

void Put(const std::shared_ptr<UiElement>& element, float x, float y, float w, float h) {
    element->SetIsVisible(true);
    element->Place(Gfx::Rect::FromXYWH(x, y, std::max(0.0f, w), std::max(0.0f, h)));
    element->Layout();
}

void Hide(const std::shared_ptr<UiElement>& element) {
    element->SetIsVisible(false);
    element->Place(Gfx::Rect());
}

} // namespace

OverviewPage::OverviewPage() : m_overview(Overview::Empty()) {
    m_title = std::make_shared<TextBlock>("Overview");
    m_title->SetFontSize(17);
    m_title->SetBold(true);
    m_subhead = std::make_shared<TextBlock>();
    m_subhead->SetFontSize(12.5f);
    m_period = std::make_shared<SegmentedControl>();
    m_period->Items() = {"Day", "Week", "Month"};
    m_period->SetSelectedIndex(0);
    m_compose = std::make_shared<Button>("Compose");
    m_paused = std::make_shared<InfoBar>();
    m_paused->SetSeverity(InfoBarSeverity::Warning);
    m_paused->SetIsClosable(false);
    m_paused->SetIsOpen(true);
    m_channels = std::make_shared<Button>("Channels");
    m_chart = std::make_shared<Charts::BarChart>();
    m_chart->SetSlotFill(0.72f);
    m_chart->SetBarRadius(2);
    m_chartLabel = std::make_shared<TextBlock>("Accepted, by channel");
    m_chartLabel->SetFontSize(11);
    m_latest = std::make_shared<DataGrid>();
    auto& columns = m_latest->Columns();
    columns.push_back(
        Shared::ListColumns::Text<Message>("time", "Time", GridLength::Pixel(84), [](const Message& m) {
            return vt::ToString(m.AcceptedAt.ToLocalTime(), "HH:mm:ss", vt::CultureInfo::CurrentCulture());
        }));
    columns.push_back(Shared::ListColumns::Text<Message>("module", "Module", GridLength::Pixel(110),
                                                         [](const Message& m) { return m.Module; }));
    columns.push_back(Shared::ListColumns::Text<Message>("recipient", "Recipient", GridLength::Pixel(230),
                                                         [](const Message& m) { return m.To.Address; }));
    columns.push_back(
        Shared::ListColumns::Text<Message>("status", "Status", GridLength::Pixel(110), [](const Message& m) {
            return std::string(vt::EnumName(m.State));
        }));
    m_openLog = std::make_shared<Button>("Open log");

    m_attention = std::make_shared<Card>();
    m_attention->SetPadding(10);
    m_attentionGrid = std::make_shared<Grid>();
    auto heading = std::make_shared<TextBlock>("Needs attention");
    heading->SetFontSize(12);
    heading->SetBold(true);
    m_attentionGrid->SetRows({GridLength::Pixel(16)});
    m_attentionGrid->Add(heading, 0, 0);
    m_attention->Children().Add(m_attentionGrid);
    m_modules = std::make_shared<Card>();
    m_facts = std::make_shared<FactsGrid>();
    m_facts->SetLabelWidth(96);
    m_modules->Children().Add(m_facts);

    for (const auto& element : std::vector<std::shared_ptr<UiElement>>{
             m_title, m_subhead, m_period, m_compose, m_paused, m_channels, m_chart, m_chartLabel, m_latest,
             m_openLog, m_attention, m_modules})
        Children().Add(element);

    m_period->SelectionChanged.Add([this](int32_t index) { PeriodChanged.Raise(index); });
    m_compose->Clicked.Add([this] { ComposeRequested.Raise(); });
    m_openLog->Clicked.Add([this] { NavigateRequested.Raise("Message log"); });
    m_channels->Clicked.Add([this] { NavigateRequested.Raise("Channels"); });
    m_latest->SelectionChanged.Add([this](const ViewItem& item) {
        if (m_clearingLatest) return;
        const auto* message = Markup::RecordOf<Message>(item);
        if (!message) return;
        const Message opened = *message;
        MessageOpened.Raise(opened);
        // The list is a way into the log, not a selection of its own.
        m_clearingLatest = true;
        m_latest->SetSelectedItem(nullptr);
        m_clearingLatest = false;
    });
}

std::vector<std::shared_ptr<Charts::ChartSeries>>
OverviewPage::ChartSeriesOf(const Overview& overview, const std::vector<Channel>& channelList) {
    std::vector<std::string> channels;
    for (const auto& bucket : overview.Accepted)
        for (const auto& count : bucket.ByChannel)
            if (std::ranges::find(channels, count.ChannelId) == channels.end())
                channels.push_back(count.ChannelId);
    std::vector<std::shared_ptr<Charts::ChartSeries>> series;
    if (channels.empty()) {
        std::vector<Charts::ChartPoint> points;
        for (const auto& bucket : overview.Accepted)
            points.push_back({0, 0.0, bucket.Label});
        series.push_back(std::make_shared<Charts::ChartSeries>("Accepted", std::move(points)));
        return series;
    }
    // A channel's place: its position in the roster, else after every roster channel by its id.
    const auto place = [&](const std::string& id) {
        const auto found = std::ranges::find(channelList, id, &Channel::Id);
        return found - channelList.begin();
    };
    std::ranges::sort(channels, [&](const std::string& a, const std::string& b) {
        const auto pa = place(a), pb = place(b);
        return pa != pb ? pa < pb : a < b;
    });
    for (size_t index = 0; index < channels.size(); ++index) {
        const auto& channel = channels[index];
        std::vector<Charts::ChartPoint> points;
        for (const auto& bucket : overview.Accepted) {
            int32_t count = 0;
            for (const auto& entry : bucket.ByChannel)
                if (entry.ChannelId == channel) count += entry.Count;
            points.push_back({0, static_cast<double>(count), bucket.Label});
        }
        const auto known = std::ranges::find(channelList, channel, &Channel::Id);
        const bool listed = known != channelList.end();
        const auto colour = static_cast<int32_t>(listed ? known - channelList.begin()
                                                        : static_cast<std::ptrdiff_t>(channelList.size() + index));
        series.push_back(std::make_shared<Charts::ChartSeries>(
            listed && !known->Name.empty() ? known->Name : channel, std::move(points),
            Charts::ChartPalette::Color(colour)));
    }
    return series;
}

void OverviewPage::ShowChannels(const std::vector<Channel>& channels) {
    m_channelList = channels;
    m_chart->Series() = ChartSeriesOf(m_overview, m_channelList);
}

std::string OverviewPage::Subhead(const Overview& overview) {
    std::string figure = "0";
    for (const auto& counter : overview.Counters)
        if (counter.Label == "Accepted") {
            figure = counter.Value;
            break;
        }
    if (overview.Attention.empty()) return figure + " accepted in this window";
    return figure + " accepted in this window \u00b7 " +
           vt::ToString(static_cast<int64_t>(overview.Attention.size()), "D",
                        vt::CultureInfo::CurrentCulture()) +
           " needing attention";
}

void OverviewPage::Show(const Overview& overview) {
    m_overview = overview;
    for (const auto& tile : m_tiles)
        Children().Remove(tile.get());
    m_tiles.clear();
    for (const auto& counter : overview.Counters) {
        auto tile = std::make_shared<Tile>(counter.Label, counter.Value,
                                           std::vector<double>(counter.Series.begin(), counter.Series.end()));
        m_tiles.push_back(tile);
        Children().Add(tile);
    }
    m_subhead->SetText(Subhead(overview));

    for (const auto& row : m_rows)
        m_attentionGrid->Children().Remove(row.get());
    m_rows.clear();
    m_rowSubscriptions.clear();
    std::vector<GridLength> rows = {GridLength::Pixel(16)};
    for (const auto& item : overview.Attention) {
        auto row = std::make_shared<AttentionRow>(item.Title, item.Detail, item.Target);
        rows.push_back(GridLength::Pixel(44));
        m_attentionGrid->Add(row, static_cast<int32_t>(rows.size()) - 1, 0);
        m_rowSubscriptions.push_back(
            row->Activated.Subscribe([this](const std::string& target) { NavigateRequested.Raise(target); }));
        m_rows.push_back(row);
    }
    m_attentionGrid->SetRows(rows);

    if (overview.RelayRefused) {
        m_paused->SetTitle("A channel is paused");
        m_paused->SetMessage(*overview.RelayRefused);
        m_paused->SetIsOpen(true);
    } else {
        m_paused->SetIsOpen(false);
        m_paused->SetMessage("");
    }

    m_chart->Series() = ChartSeriesOf(overview, m_channelList);

    m_latest->Items().clear();
    for (const auto& message : overview.Latest)
        m_latest->Items().push_back(MakeViewItem(message));
    m_latest->Refresh();

    std::vector<FactsGrid::Fact> facts;
    for (const auto& usage : overview.Modules)
        facts.emplace_back(usage.Module,
                           Grouped(usage.Accepted) + " \u00b7 " +
                               vt::ToString(usage.BounceRate, "0.0", vt::CultureInfo::CurrentCulture()) +
                               "% bounced");
    m_facts->Show(std::move(facts));
    RequestFrame();
}

void OverviewPage::ChartBlock(float x, float& y, float w, float remaining) {
    if (remaining < 80) {
        Hide(m_chart);
        Hide(m_chartLabel);
        return;
    }
    const float height = std::min(170.0f, 0.45f * remaining);
    Put(m_chart, x, y, w, height);
    y += height + 4;
    if (w >= 420) {
        Put(m_chartLabel, x, y, w, 14);
        y += 18;
    } else {
        Hide(m_chartLabel);
        y += 8;
    }
}

void OverviewPage::LatestBlock(float x, float& y, float w) {
    const float height = std::max(0.0f, std::min(180.0f, Bounds().Bottom - 16 - 34 - y));
    if (height < 30) {
        Hide(m_latest);
        Hide(m_openLog);
        return;
    }
    Put(m_latest, x, y, w, height);
    y += height + 6;
    Put(m_openLog, x, y, 110, 26);
    y += 32;
}

void OverviewPage::ModulesBlock(float& y, float w, float x, float deciding, float height) {
    if (deciding < 900 || height <= 0) {
        Hide(m_modules);
        return;
    }
    Put(m_modules, x, y, w, height);
    y += height + 12;
}

void OverviewPage::Layout() {
    const auto& b = Bounds();
    if (b.Width() <= 0 || b.Height() <= 0) {
        for (const auto& child : Children())
            child->Place(Gfx::Rect());
        return;
    }
    const float deciding = ArrangeWidth();
    const float content = b.Width() - 32;
    const float x = b.Left + 16;
    float y = b.Top + 16;

    Put(m_compose, b.Right - 16 - 96, y, 96, 28);
    Put(m_period, b.Right - 16 - 96 - 8 - 168, y, 168, 28);
    Put(m_title, x, y, std::max(80.0f, content - 288), 22);
    if (deciding >= 900) {
        Put(m_subhead, x, y + 24, std::max(80.0f, content - 288), 16);
        y += 48;
    } else {
        Hide(m_subhead);
        y += 34;
    }
    if (m_paused->IsOpen()) {
        Put(m_paused, x, y, content - 100, 44);
        Put(m_channels, b.Right - 16 - 92, y + 8, 92, 28);
        y += 52;
    } else {
        Hide(m_paused);
        Hide(m_channels);
    }

    const int32_t count = static_cast<int32_t>(m_tiles.size());
    const int32_t columns = std::min(std::max(1, count), CommunicationsMetrics::TileColumns(deciding));
    const float tileWidth =
        columns == 1 ? content
                     : std::min(210.0f, (content - 12.0f * static_cast<float>(columns - 1)) / columns);
    for (int32_t i = 0; i < count; ++i) {
        const auto& tile = m_tiles[static_cast<size_t>(i)];
        tile->SetShowSeries(deciding >= 1100);
        Put(tile, x + (tileWidth + 12) * static_cast<float>(i % columns),
            y + 104.0f * static_cast<float>(i / columns), tileWidth, 92);
    }
    y += 104.0f * static_cast<float>((count + columns - 1) / columns);

    const float remaining = std::max(0.0f, b.Bottom - 16 - y);
    const float modulesHeight = deciding >= 900 ? 110.0f : 0.0f;
    const float attentionHeight = 50.0f * static_cast<float>(m_rows.size()) + 36;
    if (deciding < 1100) {
        if (HasAttention()) {
            Put(m_attention, x, y, content, attentionHeight);
            y += attentionHeight + 12;
        } else {
            Hide(m_attention);
        }
        ChartBlock(x, y, content, remaining);
        ModulesBlock(y, content, x, deciding, modulesHeight);
        LatestBlock(x, y, content);
        return;
    }
    const float right = std::min(320.0f, 0.32f * content);
    const float left = content - right - 12;
    float rightY = y;
    const float rightX = x + left + 12;
    if (HasAttention()) {
        Put(m_attention, rightX, rightY, right, attentionHeight);
        rightY += attentionHeight + 12;
    } else {
        Hide(m_attention);
    }
    ModulesBlock(rightY, right, rightX, deciding, modulesHeight);
    ChartBlock(x, y, left, remaining);
    LatestBlock(x, y, left);
}

} // namespace Vantrel::Communications::Presentation::Dashboard
