#pragma once

// "Add from the UN/LOCODE catalogue": pages through the install's UN/LOCODE list 50 entries at a time,
// narrowed by kind, country and a search, with the home country's places first; the entries ticked on
// any page are added to the company's places at once, in chunks, and what the install did not add
// stays ticked.

#include "Ziverur/Application/CataloguePicks.h"
#include "Ziverur/Application/IPlaceCommands.h"
#include "Ziverur/Application/IPlaceQueries.h"
#include "Ziverur/Application/IsoCountry.h"
#include "Ziverur/Application/Place.h"
#include "Ziverur/Presentation/CatalogueDialog.h"

#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Controls/SegmentedControl.h"

#include "vt/collections.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Ziverur::Presentation {

class PlaceCatalogueDialog final : public PagedCatalogueDialog {
public:
    static constexpr const char* Title = "Add from the UN/LOCODE catalogue";
    static constexpr const char* AllCountries = "All countries";
    static constexpr const char* EmptyMatch = "Nothing in the catalogue matches those filters.";

    // Use Create. The commands port is tested first.
    PlaceCatalogueDialog(std::shared_ptr<Application::IPlaceQueries> queries,
                         std::shared_ptr<Application::IPlaceCommands> commands);
    static std::shared_ptr<PlaceCatalogueDialog>
    Create(std::shared_ptr<Application::IPlaceQueries> queries,
           std::shared_ptr<Application::IPlaceCommands> commands);

    // The places the install added.
    vt::Event<vt::ReadOnlyList<Application::Place>> Committed;

    // Reads the home country, the countries and the size of the list, then shows page 1.
    vt::Task<> LoadAsync(vt::CancellationToken token = {});
    vt::Task<> ShowPageAsync(int32_t page, vt::CancellationToken token = {}) override;
    vt::Task<> CommitAsync(vt::CancellationToken token = {}) override;

    int32_t PickCount() const override { return m_picks->Count(); }
    const Application::CataloguePicks& Picks() const { return *m_picks; }
    int64_t Total() const { return PageTotal(); }
    const std::shared_ptr<SegmentedControl>& Kinds() const { return m_kinds; }
    const std::shared_ptr<ComboBox>& Countries() const { return m_countries; }
    // The chosen country's code; none for "All countries".
    std::optional<std::string> SelectedCountry() const;
    // A country's name as the grid shows it: without a trailing " (the)"; the code when unknown.
    std::string CountryName(const std::string& code) const;
    std::string Cell(const ViewItem& item, const std::string& key) const;

protected:
    bool InList(const ViewItem& item) const override;
    bool Picked(const ViewItem& item) const override;
    void SetPicked(const ViewItem& item, bool ticked) override;
    void ClearPicks() override { m_picks->Clear(); }
    std::string EmptyText() const override { return EmptyMatch; }
    std::string LeadText() const override;
    std::string AddText() const override;

private:
    static std::vector<CatalogueBody::Filter> MakeFilters();

    std::shared_ptr<Application::IPlaceQueries> m_queries;
    std::shared_ptr<Application::IPlaceCommands> m_commands;
    std::shared_ptr<SegmentedControl> m_kinds;
    std::shared_ptr<ComboBox> m_countries;
    std::shared_ptr<Application::CataloguePicks> m_picks = std::make_shared<Application::CataloguePicks>();
    std::vector<Application::IsoCountry> m_countryList;
    std::optional<std::string> m_homeCountry;
    int64_t m_listTotal = 0;
};

} // namespace Vantrel::Ziverur::Presentation
