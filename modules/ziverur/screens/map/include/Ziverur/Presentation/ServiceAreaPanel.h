#pragma once

// The service area's rules beside the map: the company's ports, the rules with the cities each brings
// in, and a rule builder (kind, search or pickers, a live preview and "Add rule"). Previews are
// numbered: only the latest one's answer is shown, "Add rule" stays off while one is pending, and it
// adds exactly the rule that preview judged. Removing a rule asks first, with the cities it brings in.

#include "Ziverur/Application/IPlaceCommands.h"
#include "Ziverur/Application/IPlaceQueries.h"
#include "Ziverur/Application/IServiceAreaCities.h"
#include "Ziverur/Application/IServiceAreaCommands.h"
#include "Ziverur/Application/IServiceAreaQueries.h"
#include "Ziverur/Application/MapReach.h"
#include "Ziverur/Application/Place.h"
#include "Ziverur/Application/ServiceAreaListing.h"
#include "Ziverur/Presentation/ServiceAreaRuleRow.h"

#include "Toolkit/Core/FrameDispatcher.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Views/ViewItem.h"

#include "vt/cancellation.h"
#include "vt/event.h"
#include "vt/task.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {
class Button;
class ComboBox;
class DataGrid;
class Dialog;
class NumericUpDown;
class SearchBox;
class TextBlock;
} // namespace Vantrel

namespace Vantrel::Ziverur::Presentation {

class ServiceAreaPanel final : public Panel {
public:
    using RuleRow = ServiceAreaRuleRow;
    static constexpr const char* NoDatabase =
        "No service area: this install composes no customer database, so rules cannot be stored.";
    static constexpr float MinimumHeight = 796;
    static constexpr int32_t SearchLimit = 20;

    // Every port may be null.
    ServiceAreaPanel(std::shared_ptr<Application::IServiceAreaQueries> queries,
                     std::shared_ptr<Application::IPlaceQueries> places,
                     std::shared_ptr<Application::IServiceAreaCommands> commands,
                     std::shared_ptr<Application::IServiceAreaCities> cities,
                     std::shared_ptr<Application::IPlaceCommands> placeCommands);

    const std::shared_ptr<FrameDispatcher>& Frame() const { return m_frame; }
    void SetFrame(std::shared_ptr<FrameDispatcher> value) { m_frame = std::move(value); }
    const Application::ServiceAreaReach& Reach() const { return m_reach; }
    void SetReach(Application::ServiceAreaReach value) { m_reach = value; }

    void Show(const Application::ServiceAreaListing& listing, const std::vector<Application::Place>& ports,
              const std::vector<Application::ServiceAreaAnchor>& anchors);
    void ShowSelected(std::optional<Application::ServiceAreaCity> city);
    // The rule the controls describe; none while its key is empty (nothing chosen yet).
    std::optional<Application::ServiceAreaRule> Draft() const;
    void OnKindChanged();

    vt::Task<> SearchAsync(std::string text, vt::CancellationToken cancellation = {});
    vt::Task<> LoadStatesAsync(vt::CancellationToken cancellation = {});
    vt::Task<> StateChangedAsync(vt::CancellationToken cancellation = {});
    vt::Task<> PreviewAsync(vt::CancellationToken cancellation = {});
    // Adds the rule the latest preview judged; nothing when no preview allowed one.
    vt::Task<> CommitAsync(vt::CancellationToken cancellation = {});
    vt::Task<> RemoveAsync(RuleRow row, vt::CancellationToken cancellation = {});
    vt::Task<> ActOnSelectedAsync(vt::CancellationToken cancellation = {});
    // "Remove": asks with the rule and its city count, then removes exactly that rule.
    void ConfirmRemove();
    void OpenCatalogue();

    // Matching against the current listing.
    bool IsExcluded(const Application::ServiceAreaCity& city) const;
    const Application::ServiceAreaMember* MemberOf(const Application::ServiceAreaCity& city) const;
    static std::vector<RuleRow> RowsOf(const Application::ServiceAreaListing& listing);
    static std::string ResultText(const ViewItem& item);
    // "Remove the market rule and its 11 cities?"; an exclusion names its city.
    static std::string RemoveQuestion(const RuleRow& row);

    const Application::ServiceAreaListing& Listing() const { return m_listing; }
    const std::optional<Application::ServiceAreaCity>& SelectedCity() const { return m_selectedCity; }
    const std::string& ActionWord() const { return m_actionWord; }
    const std::optional<Application::ServiceAreaRule>& Previewed() const { return m_previewed; }
    const std::shared_ptr<ComboBox>& KindBox() const { return m_kind; }
    const std::shared_ptr<SearchBox>& Search() const { return m_search; }
    const std::shared_ptr<ComboBox>& StateBox() const { return m_state; }
    const std::shared_ptr<ComboBox>& CountyBox() const { return m_county; }
    const std::shared_ptr<ComboBox>& AnchorBox() const { return m_anchor; }
    const std::shared_ptr<NumericUpDown>& RadiusBox() const { return m_radius; }
    const std::shared_ptr<DataGrid>& PortsGrid() const { return m_portsGrid; }
    const std::shared_ptr<DataGrid>& RulesGrid() const { return m_rulesGrid; }
    const std::shared_ptr<DataGrid>& Results() const { return m_results; }
    const std::shared_ptr<TextBlock>& Footer() const { return m_footer; }
    const std::shared_ptr<TextBlock>& PreviewText() const { return m_preview; }
    const std::shared_ptr<TextBlock>& Note() const { return m_note; }
    const std::shared_ptr<Button>& AddRule() const { return m_add; }
    const std::shared_ptr<Button>& Remove() const { return m_remove; }
    const std::shared_ptr<Button>& Catalogue() const { return m_catalogue; }
    const std::shared_ptr<Dialog>& RemoveDialog() const { return m_removeDialog; }

    vt::Event<vt::Task<>> Working;
    vt::Event<> Changed;

    void Layout() override;

private:
    void Raise(vt::Task<> task);
    void Refused(const std::optional<std::string>& refusal);
    void FillAnchors();
    static vt::Task<> Search(std::shared_ptr<ServiceAreaPanel> self, std::string text, std::string kind,
                             vt::CancellationToken cancellation);
    static vt::Task<> LoadStates(std::shared_ptr<ServiceAreaPanel> self, vt::CancellationToken cancellation);
    static vt::Task<> StateChanged(std::shared_ptr<ServiceAreaPanel> self, std::string state,
                                   vt::CancellationToken cancellation);
    static vt::Task<> Preview(std::shared_ptr<ServiceAreaPanel> self,
                              std::optional<Application::ServiceAreaRule> draft, uint64_t ticket,
                              vt::CancellationToken cancellation);
    static vt::Task<> Command(std::shared_ptr<ServiceAreaPanel> self,
                              vt::Task<std::optional<std::string>> command);

    std::shared_ptr<Application::IServiceAreaQueries> m_queries;
    std::shared_ptr<Application::IPlaceQueries> m_places;
    std::shared_ptr<Application::IServiceAreaCommands> m_commands;
    std::shared_ptr<Application::IServiceAreaCities> m_cities;
    std::shared_ptr<Application::IPlaceCommands> m_placeCommands;
    std::shared_ptr<FrameDispatcher> m_frame;

    std::shared_ptr<TextBlock> m_title;
    std::shared_ptr<TextBlock> m_footer;
    std::shared_ptr<TextBlock> m_portsHeading;
    std::shared_ptr<DataGrid> m_portsGrid;
    std::shared_ptr<Button> m_catalogue;
    std::shared_ptr<TextBlock> m_rulesHeading;
    std::shared_ptr<DataGrid> m_rulesGrid;
    std::shared_ptr<Button> m_remove;
    std::shared_ptr<ComboBox> m_kind;
    std::shared_ptr<SearchBox> m_search;
    std::shared_ptr<ComboBox> m_state;
    std::shared_ptr<ComboBox> m_county;
    std::shared_ptr<ComboBox> m_anchor;
    std::shared_ptr<NumericUpDown> m_radius;
    std::shared_ptr<DataGrid> m_results;
    std::shared_ptr<TextBlock> m_preview;
    std::shared_ptr<Button> m_add;
    std::shared_ptr<TextBlock> m_note;

    std::vector<std::string> m_states;
    std::vector<Application::ServiceAreaCounty> m_counties;
    Application::ServiceAreaListing m_listing = Application::ServiceAreaListing::Empty(std::nullopt);
    std::vector<Application::ServiceAreaAnchor> m_anchors;
    std::optional<Application::ServiceAreaCity> m_selectedCity;
    std::string m_actionWord;
    Application::ServiceAreaReach m_reach;
    bool m_showing = false;
    // The number of the latest preview, and the rule it allowed (none while pending or refused).
    uint64_t m_previews = 0;
    std::optional<Application::ServiceAreaRule> m_previewed;
    std::shared_ptr<Dialog> m_catalogueDialog;
    std::shared_ptr<Dialog> m_removeDialog;
};

} // namespace Vantrel::Ziverur::Presentation
