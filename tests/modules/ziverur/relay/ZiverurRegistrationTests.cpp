/*
 * Checks how the ziverur relay clients get into a service collection and what a provider then
 * resolves. The expected port list drives the tests: its names are qualified with the namespace
 * and compared, in order, with the descriptors the registration functions leave behind. One
 * function adds the ports alone, the other puts two tile clients in front of them. The remaining
 * tests cover registering twice and passing no relay.
 */
#include "TestSupport/RecordingTransport.h"

#include "Application/GeometryTilesRelayClient.h"
#include "Application/MapTilesRelayClient.h"
#include "Ziverur/Application/BookingQueriesRelayClient.h"
#include "Ziverur/Application/IBookingQueries.h"
#include "Ziverur/Application/IZoneReads.h"
#include "Ziverur/Application/ZiverurClientRegistration.h"
#include "Ziverur/Application/ZiverurRelayRegistration.h"
#include "Ziverur/Application/ZoneReadsRelayClient.h"

#include "vt/exception.h"
#include "vt/services.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace ziverur_tests;
using namespace Vantrel::Ziverur::Application;

// The ziverur ports in the order in which they are registered: ordinal order of their names.
const std::vector<std::string> PortOrder = {
    "IAppointmentBoard",
    "IAppointmentCommands",
    "IAppointmentReads",
    "IBillingCommands",
    "IBillingQueries",
    "IBookingCommands",
    "IBookingContainerReads",
    "IBookingQueries",
    "IBookingReads",
    "IBookingTransitions",
    "IChargeRating",
    "IChargeReads",
    "IChargedRecordQueries",
    "ICityCommands",
    "ICityLocations",
    "ICityQueries",
    "IContainerCommands",
    "IContainerQueries",
    "IContainerReads",
    "IContainerTransitions",
    "ICountryDirectory",
    "IDispatchBoard",
    "IDispatchCommands",
    "IDriverCommands",
    "IDriverQueries",
    "IDriverReads",
    "IEquipmentCommands",
    "IEquipmentQueries",
    "IEquipmentReads",
    "IHazmatRouteLayer",
    "ILaneCommands",
    "ILaneQueries",
    "ILaneReads",
    "ILineTerminalReads",
    "ILocodeDirectory",
    "ILowBridgeLayer",
    "IMapQueries",
    "IOperationsQueries",
    "IOperationsStatus",
    "IOrderCommands",
    "IOrderQueries",
    "IOrderReads",
    "IOrderTransitions",
    "IPartyViews",
    "IPlaceCommands",
    "IPlaceQueries",
    "IPlaceReads",
    "IPostalCodeDirectory",
    "IQuoteCommands",
    "IQuoteContainerReads",
    "IQuoteConversion",
    "IQuoteQueries",
    "IQuoteReads",
    "IQuoteTransitions",
    "IRailCrossingLayer",
    "IRateCommands",
    "IRateQueries",
    "IRateReads",
    "IServiceAreaCities",
    "IServiceAreaCommands",
    "IServiceAreaQueries",
    "IServiceAreaRuleReads",
    "IShippingLineCommands",
    "IShippingLineQueries",
    "IShippingLineReads",
    "ITariffCommands",
    "ITariffQueries",
    "ITariffReads",
    "ITerminalCatalogue",
    "ITerminalCommands",
    "ITerminalQueries",
    "ITerminalReads",
    "ITripQueries",
    "ITripReads",
    "ITruckNetworkLayer",
    "ITruckParkingLayer",
    "IWeighStationLayer",
    "IYardCommands",
    "IYardPositionReads",
    "IYardQueries",
    "IYardReads",
    "IZoneCommands",
    "IZoneQueries",
    "IZoneReads",
};

// Keeps registration order and repeats, so comparing the result with an expected list checks order
// and count as well as names.
std::vector<std::string> RegisteredNames(const vt::ServiceCollection& services) {
    std::vector<std::string> names;
    for (const auto& descriptor : services.Descriptors())
        names.push_back(descriptor.ServiceTypeName);
    return names;
}

// Descriptors hold full type names while the port list holds short ones: "IZoneReads" becomes
// "Vantrel.Ziverur.Application.IZoneReads".
std::vector<std::string> Qualified(const std::vector<std::string>& ports) {
    std::vector<std::string> names;
    for (const auto& port : ports)
        names.push_back("Vantrel.Ziverur.Application." + port);
    return names;
}

TEST(ZiverurRelayRegistration, RegistersOneReadyClientPerPortInOrdinalOrder) {
    RecordingRelay relay;
    vt::ServiceCollection services;

    auto& returned = ZiverurRelayRegistration::AddRelayedZiverurPorts(services, relay.Client);

    // The same collection comes back, not a copy, so calls can be chained.
    EXPECT_EQ(&returned, &services);
    EXPECT_EQ(RegisteredNames(services), Qualified(PortOrder));
    // Guards the list above when a port is added. The comparison is by character code, so
    // "IChargeReads" precedes "IChargedRecordQueries" ('R' is 82, 'd' is 100); sorting without
    // regard to case would swap them.
    EXPECT_TRUE(std::is_sorted(PortOrder.begin(), PortOrder.end()));
    for (const auto& descriptor : services.Descriptors()) {
        EXPECT_EQ(descriptor.Lifetime, vt::ServiceLifetime::Singleton) << descriptor.ServiceTypeName;
        // The client already exists at registration, so the provider has nothing to construct when
        // the port is resolved.
        EXPECT_TRUE(descriptor.Instance != nullptr) << descriptor.ServiceTypeName;
        EXPECT_FALSE(descriptor.IsKeyedService()) << descriptor.ServiceTypeName;
    }
    // The two iterators come from separate calls, so PortNames must refer to the same storage each
    // time; returning a fresh container by value would break this line.
    std::vector<std::string> listed(ZiverurRelayRegistration::PortNames().begin(),
                                    ZiverurRelayRegistration::PortNames().end());
    EXPECT_EQ(listed, PortOrder);

    auto provider = services.BuildServiceProvider();
    auto bookings = provider->GetRequiredService<IBookingQueries>();
    // The port is requested by its interface; the cast shows that the generated client is behind
    // it.
    EXPECT_NE(std::dynamic_pointer_cast<BookingQueriesRelayClient>(bookings), nullptr);
    EXPECT_EQ(provider->GetRequiredService<IBookingQueries>(), bookings);
    EXPECT_NE(std::dynamic_pointer_cast<ZoneReadsRelayClient>(provider->GetRequiredService<IZoneReads>()),
              nullptr);
}

// Registration does not look for ports that are already present, so calling it twice doubles every
// entry instead of replacing or skipping it.
TEST(ZiverurRelayRegistration, SecondCallAddsASecondSet) {
    RecordingRelay relay;
    vt::ServiceCollection services;
    ZiverurRelayRegistration::AddRelayedZiverurPorts(services, relay.Client);
    ZiverurRelayRegistration::AddRelayedZiverurPorts(services, relay.Client);
    EXPECT_EQ(services.Count(), 2 * PortOrder.size());
    auto provider = services.BuildServiceProvider();
    auto both = provider->GetServices<IBookingQueries>();
    ASSERT_EQ(both.size(), 2u);
    // Each call makes its own client objects, even though both sets were given the same relay.
    EXPECT_NE(both[0], both[1]);
}

TEST(ZiverurClientRegistration, RegistersTheTileClientsThenThePorts) {
    RecordingRelay relay;
    vt::ServiceCollection services;

    auto& returned = ZiverurClientRegistration::AddZiverurClient(services, relay.Client);

    EXPECT_EQ(&returned, &services);
    auto names = RegisteredNames(services);
    // Asserted because the indexes 0 and 1 and the `begin() + 2` below need at least two entries.
    ASSERT_EQ(names.size(), PortOrder.size() + 2);
    EXPECT_EQ(names[0], "Vantrel.Application.IGeometryTiles");
    EXPECT_EQ(names[1], "Vantrel.Application.IMapTiles");
    EXPECT_EQ(std::vector<std::string>(names.begin() + 2, names.end()), Qualified(PortOrder));
    const auto& descriptors = services.Descriptors();
    // The static cast takes the stored instance back to its registered interface and is not
    // checked at run time, so the index must match the order pinned above. The dynamic cast then
    // tests the concrete class.
    EXPECT_NE(std::dynamic_pointer_cast<Vantrel::Application::GeometryTilesRelayClient>(
                  std::static_pointer_cast<Vantrel::Application::IGeometryTiles>(descriptors[0].Instance)),
              nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<Vantrel::Application::MapTilesRelayClient>(
                  std::static_pointer_cast<Vantrel::Application::IMapTiles>(descriptors[1].Instance)),
              nullptr);
}

TEST(ZiverurClientRegistration, MissingRelayIsRefusedBeforeAnythingIsAdded) {
    // Both functions go through the same checks. The braced list compiles only while their
    // signatures are identical, so changing one means changing the other or splitting this loop.
    for (auto add :
         {&ZiverurClientRegistration::AddZiverurClient, &ZiverurRelayRegistration::AddRelayedZiverurPorts}) {
        // A new collection for each pass, so the count at the end belongs to one function alone.
        vt::ServiceCollection services;
        try {
            add(services, nullptr);
            ADD_FAILURE() << "no exception";
        } catch (const vt::ArgumentNullException& e) {
            EXPECT_EQ(e.ParamName(), "relay");
        }
        // The refusal must come before the first add; otherwise a caller that catches the
        // exception would be left with a partly filled collection.
        EXPECT_EQ(services.Count(), 0u);
    }
}

TEST(ZiverurPortClient, MissingRelayIsRefused) {
    try {
        // The client's own constructor refuses the null relay, so the rule also holds for a client
        // made without the registration functions. The failure line is reached only if
        // construction succeeds.
        BookingQueriesRelayClient client(nullptr);
        ADD_FAILURE() << "no exception";
    } catch (const vt::ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "relay");
    }
}

} // namespace
