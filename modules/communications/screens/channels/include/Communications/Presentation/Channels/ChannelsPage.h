#pragma once

// The install's sending channels with their state, filtered by state, one channel's facts in the
// blade and the action that turns it on or off. The switch itself is the module's: the page raises
// EnabledChanged and the module shows the new roster.

#include "Communications/Application/Channels/Channel.h"
#include "Markup/Entity/GridListPage.h"

#include "Toolkit/Controls/SegmentedControl.h"
#include "Toolkit/Core/TextBlock.h"

#include "vt/event.h"

#include <memory>
#include <string>
#include <vector>

namespace Vantrel::Communications::Presentation::Channels {

class ChannelsPage final : public Markup::GridListPage {
public:
    using Channel = Application::Channels::Channel;

    explicit ChannelsPage(std::shared_ptr<Markup::ControlRegistry> controls);

    void Show(const std::vector<Channel>& channels);
    void Refresh();
    void ShowSelection();
    // Runs a header command or blade action by name ("configure", "enable", "disable").
    void Act(const std::string& name);

    const Channel* Selected() const;
    std::vector<Channel> VisibleChannels() const;

    // "Sending" (0), "Paused" (3) or "Off" (1): the first that holds.
    static std::string StateText(const Channel& channel);
    static int32_t ToneOf(const Channel& channel);
    static std::string RateText(double perMinute);

    vt::Event<Channel, bool> EnabledChanged;
    vt::Event<Channel> ConfigureRequested;
    // What Configure tells the user: the channel's settings live at the install.
    static std::string ConfigureAtInstall(const std::string& channel);

    const std::shared_ptr<SegmentedControl>& Filter() const { return m_filter; }
    const std::shared_ptr<DataGrid>& List() const { return m_grid; }

private:
    bool Passes(const Channel& channel) const;

    std::shared_ptr<SegmentedControl> m_filter;
    std::vector<Channel> m_channels;
    bool m_refreshing = false;
};

} // namespace Vantrel::Communications::Presentation::Channels
