#include "Communications/Presentation/Channels/ChannelsPage.h"

#include "Communications/Presentation/Shared/BladeContent.h"
#include "Communications/Presentation/Shared/StatusDot.h"

#include "Communications/Presentation/Shared/ListColumns.h"
#include "Markup/Entity/GridRows.h"
#include "Markup/Entity/MainViewFrame.h"
#include "Toolkit/Views/ViewItem.h"

#include "vt/culture.h"
#include "vt/format.h"

namespace Vantrel::Communications::Presentation::Channels {

using Application::Channels::Channel;

namespace {

std::string Plain(int64_t value) {
    return vt::ToString(value, "D", vt::CultureInfo::CurrentCulture());
}

} // namespace

ChannelsPage::ChannelsPage(std::shared_ptr<Markup::ControlRegistry> controls)
    : GridListPage(std::move(controls), nullptr, false) {
    m_filter = std::make_shared<SegmentedControl>();
    m_filter->Items() = {"All", "Sending", "Paused", "Off"};
    m_filter->SetSelectedIndex(0);
    auto toolbar = std::make_shared<Grid>();
    // One row of controls as tall as the list pages' filter strips.
    toolbar->SetRows({GridLength::Pixel(28)});
    toolbar->SetColumns({GridLength::Star(), GridLength::Pixel(260)});
    toolbar->Add(m_filter, 0, 1);

    auto& columns = m_grid->Columns();
    columns.push_back(Shared::ListColumns::Text<Channel>("name", "Channel", GridLength::Pixel(200),
                                                         [](const Channel& c) { return c.Name; }));
    columns.push_back(Shared::ListColumns::Text<Channel>("transport", "Transport", GridLength::Pixel(120),
                                                         [](const Channel& c) { return c.Transport; }));
    auto state = Shared::ListColumns::Text<Channel>("state", "State", GridLength::Pixel(120), StateText);
    state->CellTemplate = Shared::StatusDot::Cell([](const ViewItem& item) {
        const auto* channel = Markup::RecordOf<Channel>(item);
        if (!channel) return std::pair<int32_t, std::string>(1, std::string());
        return std::pair<int32_t, std::string>(ToneOf(*channel), StateText(*channel));
    });
    columns.push_back(state);
    columns.push_back(
        Shared::ListColumns::Text<Channel>("rate", "Accepted", GridLength::Pixel(110),
                                           [](const Channel& c) { return RateText(c.AcceptedPerMinute); }));
    columns.push_back(
        Shared::ListColumns::Text<Channel>("why", "Why it stopped", GridLength::Star(),
                                           [](const Channel& c) { return c.PausedReason.value_or(""); }));

    m_foot->SetSelectedNoun("selected");

    BuildFrameWithEmptyText(toolbar, "No channel is configured yet.");
    m_frame->HidePrimary();

    m_filter->SelectionChanged.Add([this](int32_t) { Refresh(); });
    m_grid->SelectionChanged.Add([this](const ViewItem&) {
        if (!m_refreshing) ShowSelection();
    });
    m_frame->CommandInvoked.Add([this](const std::string& name) { Act(name); });
    m_frame->ActionInvoked.Add([this](const std::string& name) { Act(name); });
    Refresh();
}

void ChannelsPage::Show(const std::vector<Channel>& channels) {
    m_channels = channels;
    Refresh();
}

bool ChannelsPage::Passes(const Channel& channel) const {
    switch (m_filter->SelectedIndex()) {
    case 1:
        return channel.IsSending();
    case 2:
        return channel.PausedReason.has_value();
    case 3:
        return !channel.Enabled;
    default:
        return true;
    }
}

void ChannelsPage::Refresh() {
    std::vector<Channel> passing;
    for (const auto& channel : m_channels)
        if (Passes(channel)) passing.push_back(channel);
    m_refreshing = true;
    Markup::ReplaceRows<Channel>(*m_grid, passing);
    m_refreshing = false;

    const auto visible = static_cast<int64_t>(m_grid->Items().size());
    const auto held = static_cast<int64_t>(m_channels.size());
    m_frame->ShowHeader("Channels", visible == held ? Plain(held) + " configured"
                                                    : Plain(visible) + " of " + Plain(held) + " configured");
    m_frame->HidePrimary();
    int64_t sending = 0;
    for (const auto& channel : m_channels)
        sending += channel.IsSending() ? 1 : 0;
    m_foot->SetText(Plain(sending) + " sending");
    ShowEmptyText(visible, held > 0 ? "No channel is in this state." : "No channel is configured yet.");
    ShowSelection();
}

void ChannelsPage::ShowSelection() {
    const auto* channel = Selected();
    m_frame->ShowCommands({{"configure", "Configure", channel != nullptr}});
    if (!channel) {
        m_frame->ShowBlade("Nothing selected", std::string(),
                           std::string("Pick a channel to see how it is doing."));
        m_frame->ShowSections(std::vector<Markup::BladeSection>{});
        m_frame->ShowActions(std::vector<Markup::MainViewFrame::Command>{});
        return;
    }
    m_frame->ShowBlade(channel->Name, StateText(*channel), channel->Transport + " \u00b7 " + channel->Id);
    m_frame->ShowSections(Shared::BladeContent::Sections("Channel",
                                                         {{"Transport", channel->Transport},
                                                          {"Switch", channel->Enabled ? "On" : "Off"},
                                                          {"Sending", channel->IsSending() ? "Yes" : "No"},
                                                          {"Accepted", RateText(channel->AcceptedPerMinute)}},
                                                         std::string("Why it stopped"),
                                                         channel->PausedReason));
    m_frame->ShowActions(std::vector<Markup::MainViewFrame::Command>{
        channel->Enabled ? Markup::MainViewFrame::Command{"disable", "Turn off", true}
                         : Markup::MainViewFrame::Command{"enable", "Turn on", true}});
}

void ChannelsPage::Act(const std::string& name) {
    const auto* channel = Selected();
    if (!channel) return;
    const Channel copy = *channel;
    if (name == "configure") {
        ConfigureRequested.Raise(copy);
        // A channel's address, credentials and limits are kept at the install; without a word here the
        // command would seem to do nothing.
        m_frame->ShowNotice(std::nullopt, ConfigureAtInstall(copy.Name), InfoBarSeverity::Info);
    } else if (name == "enable")
        EnabledChanged.Raise(copy, true);
    else if (name == "disable")
        EnabledChanged.Raise(copy, false);
}

std::string ChannelsPage::ConfigureAtInstall(const std::string& channel) {
    return channel + " is configured at the install, where its address, sign-in and limits are kept. Here "
                     "it can be turned on and off.";
}

const Channel* ChannelsPage::Selected() const {
    return Markup::RecordOf<Channel>(m_grid->SelectedItem());
}

std::vector<Channel> ChannelsPage::VisibleChannels() const {
    std::vector<Channel> visible;
    for (const auto& item : m_grid->Items())
        if (const auto* channel = Markup::RecordOf<Channel>(item)) visible.push_back(*channel);
    return visible;
}

std::string ChannelsPage::StateText(const Channel& channel) {
    if (channel.IsSending()) return "Sending";
    if (channel.PausedReason) return "Paused";
    return "Off";
}

int32_t ChannelsPage::ToneOf(const Channel& channel) {
    if (channel.IsSending()) return 0;
    if (channel.PausedReason) return 3;
    return 1;
}

std::string ChannelsPage::RateText(double perMinute) {
    return vt::ToString(perMinute, "N1", vt::CultureInfo::CurrentCulture()) + "/min";
}

} // namespace Vantrel::Communications::Presentation::Channels
