/*
 * Drives the relay clients of the terminal, zone, city and service area ports against a recording
 * relay and checks both directions of a call. A step scripts a reply or a fault under a port and
 * operation name, calls the client and waits on GetResult. For a reply, ExpectCall then compares
 * the recorded call with the exact argument JSON; for a fault, FailureTypeOf turns the exception
 * into its type name. The script has to come before the call, and ExpectCall before the next one,
 * because it looks at the last recorded call alone.
 */
#include "PortCallTest.h"

#include "Ziverur/Application/CityQueriesRelayClient.h"
#include "Ziverur/Application/ServiceAreaCitiesRelayClient.h"
#include "Ziverur/Application/ServiceAreaCommandsRelayClient.h"
#include "Ziverur/Application/TerminalCommandsRelayClient.h"
#include "Ziverur/Application/TerminalQueriesRelayClient.h"
#include "Ziverur/Application/ZiverurExceptions.h"
#include "Ziverur/Application/ZoneCommandsRelayClient.h"
#include "Ziverur/Application/ZoneQueriesRelayClient.h"

#include "vt/date_only.h"
#include "vt/exception.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace ziverur_tests;
using namespace Vantrel::Ziverur::Application;
using Vantrel::Application::Relay::RelayFault;

// The reference ports (terminals, cities, service areas, zones): their arguments as the install reads
// them, and which refusals each port turns into the module's own exceptions.
class ReferencePorts : public PortCallTest {
protected:
    // Waits for the task and returns the full type name of whatever it throws, so a test compares
    // the exact type and a base class cannot pass for it. Only GetResult runs inside the try: the
    // task is built as an argument, so an exception thrown while starting the call would escape to
    // the test.
    template <typename Task> static std::string FailureTypeOf(Task&& task) {
        try {
            task.GetResult();
        } catch (...) {
            return vt::TypeFullNameOf(std::current_exception());
        }
        // This text equals none of the expected type names, so a call that unexpectedly succeeds
        // fails the comparison and says why.
        return "(no failure)";
    }
};

// Catalogue, Postal and Accounting are used twice over, as the install-side type in a scripted
// fault and as the name of the exception expected here, so both sides must carry the same full
// name. Locode is only sent, and RelayFailure is only expected.
constexpr const char* Locode = "Vantrel.Ziverur.Application.LocodeDirectoryUnavailableException";
constexpr const char* Catalogue = "Vantrel.Ziverur.Application.TerminalCatalogueUnavailableException";
constexpr const char* Postal = "Vantrel.Ziverur.Application.PostalCodeDirectoryUnavailableException";
constexpr const char* Accounting = "Vantrel.Ziverur.Application.AccountingNotComposedException";
constexpr const char* RelayFailure = "Vantrel.Application.Relay.RelayException";

TEST_F(ReferencePorts, TerminalPortsSendTheirArgumentsAndMapOnlyTheirOwnRefusals) {
    TerminalQueriesRelayClient queries(relay.Client);
    TerminalCommandsRelayClient commands(relay.Client);

    relay.Transport->Value("ITerminalQueries", "CatalogueAsync", R"({"rows":[],"total":0})");
    queries.CatalogueAsync("maher", CataloguePorts::All, 40, 20).GetResult();
    // The arguments are compared as one string, so key order counts too. CataloguePorts::All
    // travels as the number 1, and the different values 40 and 20 would show skip and take being
    // swapped.
    ExpectCall("ITerminalQueries", "CatalogueAsync", TerminalQueriesRelayClient::Contract::CatalogueAsync,
               R"({"text":"maher","ports":1,"skip":40,"take":20})");

    relay.Transport->Value("ITerminalQueries", "GatePhoneAsync", R"("+1 908 555 0100")");
    EXPECT_EQ(queries.GatePhoneAsync("P-4").GetResult(), "+1 908 555 0100");
    ExpectCall("ITerminalQueries", "GatePhoneAsync", TerminalQueriesRelayClient::Contract::GatePhoneAsync,
               R"({"gateContactId":"P-4"})");
    // Scripting the same operation again replaces its earlier answer. A JSON null reads as no
    // phone at all, not as an empty string.
    relay.Transport->Value("ITerminalQueries", "GatePhoneAsync", "null");
    EXPECT_EQ(queries.GatePhoneAsync("P-5").GetResult(), std::nullopt);

    // The catalogue and accounting refusals are the port's own; the place directory's is not.
    relay.Transport->Fault("ITerminalQueries", "CatalogueAsync", Refused(Catalogue));
    EXPECT_EQ(FailureTypeOf(queries.CatalogueAsync("", CataloguePorts::InYourList, 0, 20)), Catalogue);
    relay.Transport->Fault("ITerminalQueries", "ListAsync", Refused(Accounting));
    EXPECT_EQ(FailureTypeOf(queries.ListAsync()), Accounting);
    relay.Transport->Fault("ITerminalQueries", "PortChoicesAsync", Refused(Locode));
    EXPECT_EQ(FailureTypeOf(queries.PortChoicesAsync()), RelayFailure);

    // A delete answers nothing: a reply without a value completes, a refusal is a relay failure.
    relay.Transport->Value("ITerminalCommands", "DeleteAsync", "null");
    commands.DeleteAsync("T-9").GetResult();
    ExpectCall("ITerminalCommands", "DeleteAsync", TerminalCommandsRelayClient::Contract::DeleteAsync,
               R"({"id":"T-9"})");
    // The query client gave this same refusal its own exception above; the command client does
    // not, so the mapping belongs to each client and is not shared.
    relay.Transport->Fault("ITerminalCommands", "DeleteAsync", Refused(Catalogue));
    EXPECT_EQ(FailureTypeOf(commands.DeleteAsync("T-9")), RelayFailure);
}

TEST_F(ReferencePorts, ANewZoneIsSentAsANullZoneIdAndZonePortsMapNoRefusal) {
    ZoneQueriesRelayClient zones(relay.Client);
    ZoneCommandsRelayClient commands(relay.Client);
    CityQueriesRelayClient cities(relay.Client);

    relay.Transport->Value("IZoneQueries", "OtherHoldersAsync", "[]");
    zones
        .OtherHoldersAsync(std::nullopt, vt::ReadOnlyList<std::string>{"07302", "07310"},
                           vt::DateOnly(2026, 1, 5))
        .GetResult();
    // An absent zone id must still appear as an explicit null, since leaving the key out would
    // change the string. The codes keep their order, and the date is padded to 2026-01-05.
    ExpectCall("IZoneQueries", "OtherHoldersAsync", ZoneQueriesRelayClient::Contract::OtherHoldersAsync,
               R"({"zoneId":null,"codes":["07302","07310"],"effFrom":"2026-01-05"})");

    relay.Transport->Value("ICityQueries", "PickRowsAsync", "[]");
    cities.PickRowsAsync(std::nullopt, vt::DateOnly(2026, 1, 5)).GetResult();
    ExpectCall("ICityQueries", "PickRowsAsync", CityQueriesRelayClient::Contract::PickRowsAsync,
               R"({"zoneId":null,"date":"2026-01-05"})");
    // No new reply is scripted here: the empty list set for the first PickRowsAsync call serves
    // again.
    cities.PickRowsAsync("Z-3", vt::DateOnly(2026, 1, 5)).GetResult();
    ExpectCall("ICityQueries", "PickRowsAsync", CityQueriesRelayClient::Contract::PickRowsAsync,
               R"({"zoneId":"Z-3","date":"2026-01-05"})");

    // No value in the reply reads as the first day of the calendar.
    relay.Transport->Value("IZoneQueries", "TodayAsync", "null");
    EXPECT_EQ(zones.TodayAsync().GetResult(), vt::DateOnly(1, 1, 1));

    // The same null that TodayAsync reads as a default date reads here as no value, because this
    // result is optional.
    relay.Transport->Value("IZoneCommands", "DeleteAsync", "null");
    EXPECT_EQ(commands.DeleteAsync("Z-3").GetResult(), std::nullopt);
    ExpectCall("IZoneCommands", "DeleteAsync", ZoneCommandsRelayClient::Contract::DeleteAsync,
               R"({"id":"Z-3"})");

    for (const char* type : {Postal, Accounting, Locode}) {
        relay.Transport->Fault("IZoneQueries", "ListAsync", Refused(type));
        EXPECT_EQ(FailureTypeOf(zones.ListAsync()), RelayFailure) << type;
    }
    // The postal refusal that the zone port left as a relay failure is one the city port does map.
    relay.Transport->Fault("ICityQueries", "ListAsync", Refused(Postal));
    EXPECT_EQ(FailureTypeOf(cities.ListAsync()), Postal);
}

TEST_F(ReferencePorts, ServiceAreaCitiesTakeTheirBoxAsFourValuesSouthFirst) {
    ServiceAreaCitiesRelayClient search(relay.Client);
    ServiceAreaCommandsRelayClient commands(relay.Client);

    relay.Transport->Value("IServiceAreaCities", "InBoxAsync", "[]");
    search.InBoxAsync(40.5, -74.25, 41, -73.5, 200).GetResult();
    // Doubles are written in their shortest form, so 41 goes out without a decimal point.
    ExpectCall("IServiceAreaCities", "InBoxAsync", ServiceAreaCitiesRelayClient::Contract::InBoxAsync,
               R"({"south":40.5,"west":-74.25,"north":41,"east":-73.5,"limit":200})");

    relay.Transport->Value("IServiceAreaCities", "StatesAsync", R"(["NJ","NY"])");
    auto states = search.StatesAsync().GetResult();
    // An assertion, not an expectation, so that a short list ends the test before states[1] is
    // read.
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[1], "NY");
    // An operation without arguments still sends an empty object.
    ExpectCall("IServiceAreaCities", "StatesAsync", ServiceAreaCitiesRelayClient::Contract::StatesAsync,
               "{}");

    relay.Transport->Fault("IServiceAreaCities", "SearchAsync", Refused(Postal));
    EXPECT_EQ(FailureTypeOf(search.SearchAsync("new", 20)), Postal);

    // The refusal text is the ordinary result of RemoveAsync, so it arrives as a value and nothing
    // is thrown.
    relay.Transport->Value("IServiceAreaCommands", "RemoveAsync", R"("The rule is in use by 2 rates.")");
    EXPECT_EQ(commands.RemoveAsync("R-1").GetResult(), "The rule is in use by 2 rates.");
    ExpectCall("IServiceAreaCommands", "RemoveAsync", ServiceAreaCommandsRelayClient::Contract::RemoveAsync,
               R"({"ruleId":"R-1"})");
}

} // namespace
