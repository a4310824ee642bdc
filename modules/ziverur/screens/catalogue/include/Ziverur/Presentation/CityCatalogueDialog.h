#pragma once

// "Add a city": searches the census places (every incorporated city, town and village and every
// census-designated place), at most 200 at a time, filtered on the spot by kind and county; the places
// ticked are added to the service area as City rules at once, in chunks. A place an Exclude rule keeps
// out is marked so, and ticking it reads as removing its exclude: adding it takes the exclude away
// rather than adding a rule the exclude would still win over.

#include "Ziverur/Application/IServiceAreaCities.h"
#include "Ziverur/Application/IServiceAreaCommands.h"
#include "Ziverur/Application/IServiceAreaQueries.h"
#include "Ziverur/Application/MapReach.h"
#include "Ziverur/Application/ServiceAreaListing.h"
#include "Ziverur/Presentation/CatalogueDialog.h"
#include "Ziverur/Presentation/CityCatalogueRow.h"

#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Controls/SegmentedControl.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Ziverur::Presentation {

class CityCatalogueDialog final
    : public KeyedCatalogue<CatalogueDialog, CityCatalogueRow, &CityCatalogueRow::City,
                            &CityCatalogueRow::Inside, &Application::ServiceAreaCity::PlaceGeoid> {
public:
    static constexpr const char* Title = "Add a city";
    static constexpr const char* AllCounties = "All counties";
    static constexpr int32_t SearchLimit = 200;
    // The most cities one Add call sends.
    static constexpr int32_t ChunkSize = 500;
    static constexpr const char* NoServiceArea =
        "No service area: this install composes no customer database, so rules cannot be stored.";
    static constexpr const char* NoCityData =
        "No city data: this install composes no reference database, so a rule cannot be resolved to cities.";

    // The queries port is required ("service"); without a reach, rules can be stored when a commands
    // port is given and resolved when a cities port is.
    CityCatalogueDialog(std::shared_ptr<Application::IServiceAreaQueries> queries,
                        std::shared_ptr<Application::IServiceAreaCommands> commands,
                        std::shared_ptr<Application::IServiceAreaCities> cities,
                        std::optional<Application::ServiceAreaReach> reach = std::nullopt);

    vt::Event<> Committed;

    vt::Task<> SearchAsync(std::string text, vt::CancellationToken token = {}) override;
    vt::Task<> CommitAsync(vt::CancellationToken token = {}) override;

    // The picks an Exclude rule keeps out: Add takes their excludes away.
    int32_t ExcludedPicks() const;
    const std::shared_ptr<SegmentedControl>& Kinds() const { return m_kinds; }
    const std::shared_ptr<ComboBox>& Counties() const { return m_counties; }
    const std::optional<std::string>& CommitRefusal() const { return m_refusal; }
    static std::string Cell(const ViewItem& item, const std::string& key);
    // The kind segment's test of a city: "UN/LOCODE", "Incorporated", "Unincorporated", else all.
    static bool InSegment(const Application::ServiceAreaCity& city, const std::string& segment);

protected:
    std::vector<ViewItem> ShownItems() const override;
    std::string EmptyText() const override;
    std::string LeadText() const override;
    std::string CountsText(int64_t shown, int64_t picked, int64_t hidden) const override;
    std::string AddText() const override;
    bool CanAdd() const override;

private:
    static std::vector<CatalogueBody::Filter> MakeFilters();
    bool Shown(const CityCatalogueRow& row) const;

    std::shared_ptr<Application::IServiceAreaQueries> m_queries;
    std::shared_ptr<Application::IServiceAreaCommands> m_commands;
    std::shared_ptr<Application::IServiceAreaCities> m_cities;
    Application::ServiceAreaReach m_reach;
    std::shared_ptr<SegmentedControl> m_kinds;
    std::shared_ptr<ComboBox> m_counties;
    // The service area as the first search read it: later searches of the same dialog reuse it, and a
    // commit that stored anything reads it again.
    std::optional<Application::ServiceAreaListing> m_listing;
    std::vector<ViewItem> m_rows;
    std::string m_text;
    std::optional<std::string> m_refusal;
};

} // namespace Vantrel::Ziverur::Presentation
