#pragma once

// The lane editor: one lane, or a new one, in a record form over "lanes.form.json": its code, name and
// distance, its origin terminal (whose port becomes the lane's port) and its destination, a coded
// facility (CY) or one of the install's rate zones (SD). A route whose port is not its origin terminal's,
// or that ends at a zone while there is none, is refused with Save shut; a distance that is not a whole number of miles is refused before
// anything is sent; the install's refusals show in the footer. A stored destination the install no longer
// has (a zone or terminal since deleted) is shown as itself, marked gone, and kept on save until the user
// picks another. Save stays shut until the code, name, origin and kind of destination are given.

#include "Markup/Entity/RecordEditorOf.h"
#include "Ziverur/Application/ILaneCommands.h"
#include "Ziverur/Application/ILaneQueries.h"
#include "Ziverur/Application/IZoneQueries.h"
#include "Ziverur/Application/Lane.h"
#include "Ziverur/Application/Zone.h"
#include "Ziverur/Presentation/EditorShape.h"

#include "vt/cancellation.h"
#include "vt/task.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Ziverur::Presentation {

class ZiverurRecordEditors;

class LaneEditorPage
    : public Markup::RecordEditorOf<LaneEditorPage, Markup::RecordEditorPage, Application::Lane,
                                    Application::ILaneQueries, Application::ILaneCommands,
                                    Application::IZoneQueries> {
public:
    // Registers this editor with the module's record editors under its record noun.
    static void Register(ZiverurRecordEditors& editors);

    static constexpr const char* FormFile = "lanes.form.json";
    static constexpr const char* NewTitle = "New lane";
    static constexpr const char* MilesRefusal =
        "The distance is a whole number of miles, or blank when unknown.";
    static constexpr const char* ZoneRefusal = "Pick the zone the lane ends in.";
    // After "Zone <id>" or "Terminal <id>": a destination the lane stored that the install no longer has.
    static constexpr const char* GoneNote =
        ", where this lane ends, is gone. Saving keeps it; pick another to change it.";

    // Use Create, with what the constructor takes. The active rates are those of the lane's list row:
    // the header says how it is priced. The zones a lane may end at are read through `zones`; without
    // it none is offered.
    LaneEditorPage(std::shared_ptr<Application::ILaneQueries> service, std::optional<Application::Lane> lane,
                   std::shared_ptr<Application::ILaneCommands> commands,
                   const Markup::CarriedContracts& contracts, int32_t activeRates = 0,
                   std::shared_ptr<Application::IZoneQueries> zones = nullptr);

    vt::Task<> SaveAsync(vt::CancellationToken token = {}) override;

    const std::string& PortLocode() const { return m_port; }
    // The lane the form holds; a distance that is not a whole number reads as -1.
    Application::Lane Read() const;
    // The header's state: "New", "Unpriced" or the count of active rates.
    std::string State() const;

private:
    vt::Task<> LoadRecordAsync(vt::CancellationToken token) override;
    void Wired() override;
    void Fill();
    std::optional<Application::Terminal> OriginTerminal() const;
    std::optional<Application::LaneDestinationKind> Kind() const;
    void OriginChanged();
    void KindChanged();
    void FollowOrigin();
    void ShowDestinations();
    void ShowServiceType(const std::string& text);
    void GateRoute();
    // The sentence for a stored destination the install no longer has, while the form still holds it.
    std::optional<std::string> GoneDestination() const;

    int32_t m_activeRates;
    std::vector<Application::Terminal> m_terminals;
    std::vector<Application::Zone> m_zones;
    std::map<std::string, std::string> m_portNames;
    std::string m_port;
    bool m_loading = false;
    // Whether the footer says the stored destination is gone.
    bool m_goneShown = false;
};

// The lane editor as the module shell holds it.
using LaneRecordEditor = PageRecordEditor<LaneEditorPage>;

} // namespace Vantrel::Ziverur::Presentation
