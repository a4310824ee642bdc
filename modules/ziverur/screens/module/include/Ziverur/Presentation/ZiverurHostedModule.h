#pragma once

// The ziverur module as the desktop host sees it: Compose builds the rail shell and, over one port
// bundle, the page of each registered destination (ZiverurDestinations: the rail's rows and their
// pages' factories), and wires the pages' events (open an editor in place of its list and come back,
// reload the boards on selection, track every task a page starts). LoadAsync starts the module's first
// reloads together and fails only after all finished; a row whose page has no reload may be given a
// first load of its own by the host, so that the module still reads the install for it.

#include "Markup/Entity/RecordListPage.h"
#include "Application/Screens/IHostSettingsSection.h"
#include "Application/Screens/IHostedModule.h"
#include "Application/PendingWork.h"
#include "Ziverur/Presentation/ZiverurUseCases.h"
#include "Ziverur/Presentation/EditorShape.h"
#include "Ziverur/Presentation/MapContract.h"
#include "Ziverur/Presentation/MapPage.h"
#include "Ziverur/Presentation/PartiesBinding.h"
#include "Ziverur/Presentation/ZiverurShell.h"

#include "Toolkit/Core/FrameDispatcher.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace Vantrel::Ziverur::Presentation {

class OrdersPage;
class BookingsPage;
class ContainersPage;
class EquipmentPage;
class AppointmentsPage;
class DispatchPage;
class DriversPage;
class QuotesPage;
class RatesPage;
class LanesPage;
class ShippingLinesPage;
class TariffsPage;
class TerminalsPage;
class CitiesPage;
class YardPage;
class YardsPage;
class ServiceAreaPage;
class ZonesPage;
class BladeMiniMaps;
class ZiverurLinks;

// The composed module.
struct ZiverurApp {
    std::shared_ptr<ZiverurShell> Shell;
    std::shared_ptr<UiElement> Home;
    // Rail row label → page (ordinal, case-sensitive).
    std::map<std::string, std::shared_ptr<UiElement>> Pages;
    std::shared_ptr<BookingsPage> Bookings;
    std::shared_ptr<OrdersPage> Orders;
    std::shared_ptr<ContainersPage> Containers;
    std::shared_ptr<EquipmentPage> Equipment;
    std::shared_ptr<AppointmentsPage> Appointments;
    std::shared_ptr<DispatchPage> Dispatch;
    std::shared_ptr<DriversPage> Drivers;
    std::shared_ptr<QuotesPage> Quotes;
    std::shared_ptr<RatesPage> Rates;
    std::shared_ptr<LanesPage> Lanes;
    std::shared_ptr<ShippingLinesPage> ShippingLines;
    std::shared_ptr<TerminalsPage> Terminals;
    std::shared_ptr<CitiesPage> Cities;
    // The tariffs list (no rail row; opened from the rates list).
    std::shared_ptr<TariffsPage> Tariffs;
    // The yard board.
    std::shared_ptr<YardPage> Yard;
    // The yards list (no rail row; opened from the yard board).
    std::shared_ptr<YardsPage> Yards;
    std::shared_ptr<ZonesPage> Zones;
    // The mini maps of the ports', terminals' and cities' blades, in that order.
    std::vector<std::shared_ptr<BladeMiniMaps>> MiniMaps;
    std::shared_ptr<Vantrel::Application::PendingWork> Work;
    // How the pages reach one another (the event-wiring table's answers).
    std::shared_ptr<ZiverurLinks> Links;
    // What the composition's event handlers share; kept alive by the app.
    std::shared_ptr<void> Wiring;
    // The map's wording, read and checked when the module starts: a file it cannot use as written
    // leaves the map its own labels and its problems here.
    std::shared_ptr<const ParsedMapContract> MapContract;
    // The map page, shown inside the service area page (the rail's map row).
    std::shared_ptr<MapPage> Map;
    std::shared_ptr<ServiceAreaPage> ServiceArea;
};

class ZiverurHostedModule final : public Vantrel::Application::IHostedModule,
                                  public Vantrel::Application::IHostSettingsSection {
public:
    // The "Settings" row's page: the module draws no settings of its own.
    static constexpr const char* SettingsTitle = "Settings";
    static constexpr const char* SettingsText =
        "This module's own settings, contributed to the host's settings surface rather than drawn here. The "
        "ledger Billing posts to is the first of them; a host that mounts its surface puts it behind this "
        "row.";
    // The row's sentence once the host has a Settings surface, and its button.
    static constexpr const char* SettingsElsewhereText =
        "Ziverur's settings are on the app's Settings page, under Ziverur \u00b7 Billing (the ledger billing "
        "posts to) and Ziverur \u00b7 Parties (where organisations and contacts are kept).";
    static constexpr const char* OpenSettingsText = "Open Settings";

    std::string SettingsSection() const override { return "Ziverur \u00b7 Billing"; }
    void ShowHostSettings(std::function<void()> open) override;

    // Reads the shell document beside the executable and keeps its load note. Absent use cases are the
    // empty bundle, absent parties the refusing party editors, absent map tiles a map without aerials.
    // The pages read the program's contract source, which the bundle carries (without one the module is
    // refused: ArgumentNullException naming "useCases.Contracts"), and are built with the host's control
    // registry, which the bundle's contracts or the bundle itself carry; without one the module is
    // refused (ArgumentNullException naming "registry").
    // The record editors are the host's own addition (none: the module's record editors).
    explicit ZiverurHostedModule(std::shared_ptr<Presentation::ZiverurUseCases> useCases = nullptr,
                                 std::shared_ptr<FrameDispatcher> dispatcher = nullptr,
                                 std::shared_ptr<IPartyEditors> parties = nullptr,
                                 ZiverurMapTiles mapTiles = {},
                                 std::shared_ptr<IRecordEditors> editors = nullptr);
    // Composes over the description (none: the code rail); no load note.
    explicit ZiverurHostedModule(const ShellDescription* description,
                                 std::shared_ptr<Presentation::ZiverurUseCases> useCases = nullptr,
                                 std::shared_ptr<FrameDispatcher> dispatcher = nullptr,
                                 std::shared_ptr<IPartyEditors> parties = nullptr,
                                 ZiverurMapTiles mapTiles = {},
                                 std::shared_ptr<IRecordEditors> editors = nullptr);

    std::string Key() const override { return "ziverur"; }
    std::string Label() const override { return "Ziverur"; }
    IconGlyph Glyph() const override;
    std::shared_ptr<UiElement> Shell() const override { return m_app.Shell; }
    vt::Task<> LoadAsync(vt::CancellationToken cancellation = {}) override;
    // The map contract's problems.
    std::vector<std::string> StartProblems() const override;

    const ZiverurApp& App() const { return m_app; }
    const std::optional<std::string>& LoadNote() const { return m_loadNote; }

    static ZiverurApp Compose(const ShellDescription* description,
                              const Presentation::ZiverurUseCases& useCases,
                              std::shared_ptr<FrameDispatcher> dispatcher,
                              std::shared_ptr<IPartyEditors> parties = nullptr, ZiverurMapTiles mapTiles = {},
                              std::shared_ptr<IRecordEditors> editors = nullptr);

private:
    ZiverurApp m_app;
    std::optional<std::string> m_loadNote;
};

} // namespace Vantrel::Ziverur::Presentation
