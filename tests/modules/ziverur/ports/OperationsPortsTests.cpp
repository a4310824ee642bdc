/*
 * Checks the booking, order, container, equipment, appointment and status clients through a
 * transport that records the last call and plays back planted replies and faults. Small argument
 * lists are compared as whole JSON; for large records the tests pick out the properties that
 * matter from the sent arguments. The cases centre on wire forms, such as statuses as numbers,
 * dates and times as texts, and missing values as explicit nulls. They also fix how a refusal
 * arrives: as a sentence, as a record with no body, or as an exception. Checks must follow their
 * call directly, because the next call replaces what was recorded.
 */
#include "PortCallTest.h"

#include "Ziverur/Application/AppointmentBoardRelayClient.h"
#include "Ziverur/Application/AppointmentCommandsRelayClient.h"
#include "Ziverur/Application/BookingQueriesRelayClient.h"
#include "Ziverur/Application/BookingTransitionsRelayClient.h"
#include "Ziverur/Application/ChargedRecordQueriesRelayClient.h"
#include "Ziverur/Application/ContainerCommandsRelayClient.h"
#include "Ziverur/Application/ContainerQueriesRelayClient.h"
#include "Ziverur/Application/EquipmentCommandsRelayClient.h"
#include "Ziverur/Application/EquipmentQueriesRelayClient.h"
#include "Ziverur/Application/OperationsStatusRelayClient.h"
#include "Ziverur/Application/OrderCommandsRelayClient.h"
#include "Ziverur/Application/OrderQueriesRelayClient.h"
#include "Ziverur/Application/OrderTransitionsRelayClient.h"
#include "Ziverur/Application/ZiverurExceptions.h"

#include "vt/date_only.h"
#include "vt/exception.h"
#include "vt/json_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace ziverur_tests;
using namespace Vantrel::Ziverur::Application;
using Vantrel::Application::Relay::RelayFault;

// The office and field ports (bookings, orders, containers, equipment, appointments, the status line's
// read): how each sends its arguments and what it makes of the install's answers.
class OperationsPorts : public PortCallTest {};

// The charge codes and the people of a party, which the order, booking and quote editors read alike
// through one port.
TEST_F(OperationsPorts, ChargeCodeChoicesSendNoUsedCodesAsAnEmptyArray) {
    BookingQueriesRelayClient bookings(relay.Client);
    OrderQueriesRelayClient orders(relay.Client);
    ChargedRecordQueriesRelayClient charged(relay.Client);

    relay.Transport->Value("IChargedRecordQueries", "ChargeCodeChoicesAsync", "[]");
    // With no codes in use the key still goes out, holding an empty array. Null or a missing key
    // would fail the comparison.
    charged.ChargeCodeChoicesAsync(vt::ReadOnlyList<std::string>::Empty()).GetResult();
    ExpectCall("IChargedRecordQueries", "ChargeCodeChoicesAsync",
               ChargedRecordQueriesRelayClient::Contract::ChargeCodeChoicesAsync, R"({"used":[]})");
    // The reply planted above is used again. Two codes must arrive as an array in the order they
    // were given, not joined into one text.
    charged.ChargeCodeChoicesAsync(vt::ReadOnlyList<std::string>{"DRAY", "FSC"}).GetResult();
    ExpectCall("IChargedRecordQueries", "ChargeCodeChoicesAsync",
               ChargedRecordQueriesRelayClient::Contract::ChargeCodeChoicesAsync, R"({"used":["DRAY","FSC"]})");
    relay.Transport->Value("IChargedRecordQueries", "PartyContactsAsync", "[]");
    charged.PartyContactsAsync("ORG-1").GetResult();
    ExpectCall("IChargedRecordQueries", "PartyContactsAsync",
               ChargedRecordQueriesRelayClient::Contract::PartyContactsAsync, R"({"organizationId":"ORG-1"})");
    // Takes the place of the empty array planted for this operation, so a call that succeeded a
    // moment ago now has to throw the module's exception.
    relay.Transport->Fault("IChargedRecordQueries", "ChargeCodeChoicesAsync", AccountingRefusal());
    EXPECT_THROW(charged.ChargeCodeChoicesAsync(vt::ReadOnlyList<std::string>::Empty()).GetResult(),
                 AccountingNotComposedException);

    // The query ports map the accounting refusal to the module's own exception.
    relay.Transport->Fault("IBookingQueries", "ListAsync", AccountingRefusal());
    EXPECT_THROW(bookings.ListAsync().GetResult(), AccountingNotComposedException);
    relay.Transport->Fault("IOrderQueries", "ListAsync", AccountingRefusal());
    EXPECT_THROW(orders.ListAsync().GetResult(), AccountingNotComposedException);
}

TEST_F(OperationsPorts, WholeRecordsGoUnderTheirOneKeyWithComputedMembers) {
    OrderQueriesRelayClient orders(relay.Client);
    ContainerQueriesRelayClient containers(relay.Client);

    // One party is enough to show the computed list. Its contact is left unset, which the expected
    // JSON below shows as an empty text and not as null.
    Booking booking{.Ref = "B-7",
                    .CustomerOrganizationId = "ORG-1",
                    .Parties =
                        vt::ReadOnlyList<RecordParty>{{.Role = "customer", .OrganizationId = "ORG-1"}}};
    relay.Transport->Value("IOrderQueries", "RaiseRefusalAsync", "null");
    EXPECT_EQ(orders.RaiseRefusalAsync(booking).GetResult(), std::nullopt);
    // A booking has more members than this test cares about, so the arguments are parsed and read
    // one by one. ExpectCall is not used here, which is why the contract id is compared separately
    // on the next line.
    auto args = SentArgs();
    EXPECT_EQ(relay.Transport->Last().Contract, OrderQueriesRelayClient::Contract::RaiseRefusalAsync);
    // Fatal, since the party list below is read from the same nested object. It also proves that
    // the record sits under "booking" and is not spread over the top level.
    ASSERT_EQ(args.GetProperty("booking").GetProperty("ref").GetString(), "B-7");
    // The computed party list travels with the record.
    EXPECT_EQ(args.GetProperty("booking").GetProperty("partyList").GetRawText(),
              R"([{"role":"customer","organizationId":"ORG-1","contactId":""}])");

    relay.Transport->Value("IContainerQueries", "ConsigneeOfAsync", R"("Acme Foods")");
    // The container is sent under the key "box", as the next line shows. Renaming that key to
    // match the type would change what the install has to read.
    EXPECT_EQ(containers.ConsigneeOfAsync(Container{.Num = "MSCU1234565"}).GetResult(), "Acme Foods");
    EXPECT_EQ(SentArgs().GetProperty("box").GetProperty("num").GetString(), "MSCU1234565");

    relay.Transport->Value("IContainerQueries", "UnitChoicesAsync", "[]");
    containers.UnitChoicesAsync(true).GetResult();
    ExpectCall("IContainerQueries", "UnitChoicesAsync",
               ContainerQueriesRelayClient::Contract::UnitChoicesAsync, R"({"gensets":true})");
    // Sends the other value on the same planted reply. A false must be written out as false, not
    // dropped as a default.
    containers.UnitChoicesAsync(false).GetResult();
    ExpectCall("IContainerQueries", "UnitChoicesAsync",
               ContainerQueriesRelayClient::Contract::UnitChoicesAsync, R"({"gensets":false})");
}

TEST_F(OperationsPorts, TransitionsSendTheTargetStatusAsItsNumber) {
    BookingTransitionsRelayClient bookings(relay.Client);
    OrderTransitionsRelayClient orders(relay.Client);
    EquipmentCommandsRelayClient equipment(relay.Client);

    relay.Transport->Value("IBookingTransitions", "TransitionAsync",
                           R"({"booking":null,"refusal":"Not yet."})");
    // BookingStatus::Cancelled goes out as 2 under "target". The reply has a null booking and a
    // reason, so the call returns normally while Stored() must be false.
    auto saved = bookings.TransitionAsync("B-7", BookingStatus::Cancelled).GetResult();
    ExpectCall("IBookingTransitions", "TransitionAsync",
               BookingTransitionsRelayClient::Contract::TransitionAsync, R"({"reference":"B-7","target":2})");
    EXPECT_FALSE(saved.Stored());
    EXPECT_EQ(saved.Refusal, "Not yet.");

    relay.Transport->Value("IOrderTransitions", "TransitionAsync", "null");
    // The order port names its target "to" where the booking port says "target", and
    // ContainerStatus::OutGated must be 3. Each key and number is part of the agreement with the
    // install.
    orders.TransitionAsync("O-3", ContainerStatus::OutGated).GetResult();
    ExpectCall("IOrderTransitions", "TransitionAsync", OrderTransitionsRelayClient::Contract::TransitionAsync,
               R"({"reference":"O-3","to":3})");

    relay.Transport->Value("IEquipmentCommands", "TransitionAsync", "null");
    // Equipment is addressed by "num" and not by "reference", with EquipmentStatus::InShop sent as
    // 2. A null reply must be readable here too, or GetResult would throw and fail the test.
    equipment.TransitionAsync("CH-1", EquipmentStatus::InShop).GetResult();
    ExpectCall("IEquipmentCommands", "TransitionAsync",
               EquipmentCommandsRelayClient::Contract::TransitionAsync, R"({"num":"CH-1","to":2})");

    // A delete that answers nothing completes; its refusal arrives as the relay's own exception.
    relay.Transport->Value("IEquipmentCommands", "DeleteAsync", "null");
    equipment.DeleteAsync("CH-1").GetResult();
    relay.Transport->Fault("IEquipmentCommands", "DeleteAsync", AccountingRefusal());
    EXPECT_THROW(equipment.DeleteAsync("CH-1").GetResult(), Vantrel::Application::Relay::RelayException);
}

TEST_F(OperationsPorts, DeletesReadANullSentenceAsDoneAndAnyOtherAsTheRefusal) {
    ContainerCommandsRelayClient containers(relay.Client);
    OrderCommandsRelayClient orders(relay.Client);

    // Null gives an empty optional, meaning that the container was deleted. The order delete below
    // answers with a sentence, which must come back unchanged as the reason it was refused.
    relay.Transport->Value("IContainerCommands", "DeleteAsync", "null");
    EXPECT_EQ(containers.DeleteAsync("MSCU1234565").GetResult(), std::nullopt);
    ExpectCall("IContainerCommands", "DeleteAsync", ContainerCommandsRelayClient::Contract::DeleteAsync,
               R"({"num":"MSCU1234565"})");

    relay.Transport->Value("IOrderCommands", "DeleteAsync", R"("The order has billed charges.")");
    EXPECT_EQ(orders.DeleteAsync("O-3").GetResult(), "The order has billed charges.");
    ExpectCall("IOrderCommands", "DeleteAsync", OrderCommandsRelayClient::Contract::DeleteAsync,
               R"({"reference":"O-3"})");
}

TEST_F(OperationsPorts, AppointmentRequestsSendDayAndWindowInTheirWireForms) {
    AppointmentCommandsRelayClient commands(relay.Client);
    AppointmentBoardRelayClient board(relay.Client);

    relay.Transport->Value("IAppointmentCommands", "RequestAsync", "null");
    // The day is sent as year-month-day and the time with padded hours and seconds, so 8:30
    // becomes "08:30:00". Container and terminal are both texts, and their distinct values guard
    // against a swap.
    commands.RequestAsync("MSCU1234565", "T-4", vt::DateOnly(2026, 3, 9), vt::TimeOnly(8, 30)).GetResult();
    ExpectCall(
        "IAppointmentCommands", "RequestAsync", AppointmentCommandsRelayClient::Contract::RequestAsync,
        R"({"containerNum":"MSCU1234565","terminalId":"T-4","date":"2026-03-09","window":"08:30:00"})");

    relay.Transport->Value("IAppointmentCommands", "MoveAsync", "null");
    // A move sends the new time but no day, in the same form with seconds: 13:00 goes out as
    // "13:00:00".
    commands.MoveAsync("A-12", vt::TimeOnly(13, 0)).GetResult();
    ExpectCall("IAppointmentCommands", "MoveAsync", AppointmentCommandsRelayClient::Contract::MoveAsync,
               R"({"appointmentRef":"A-12","window":"13:00:00"})");

    relay.Transport->Value("IAppointmentCommands", "CancelAsync", R"("The terminal has locked the slot.")");
    EXPECT_EQ(commands.CancelAsync("A-12").GetResult(), "The terminal has locked the slot.");

    // A date that the reply leaves out reads as the calendar's first day.
    relay.Transport->Value("IAppointmentBoard", "TodayAsync", "null");
    EXPECT_EQ(board.TodayAsync().GetResult(), vt::DateOnly(1, 1, 1));
    ExpectCall("IAppointmentBoard", "TodayAsync", AppointmentBoardRelayClient::Contract::TodayAsync, "{}");
    // Replaces the null reply for the same operation. The second call must give the new day, so
    // the client can't hold on to the date it read first.
    relay.Transport->Value("IAppointmentBoard", "TodayAsync", R"("2026-03-09")");
    EXPECT_EQ(board.TodayAsync().GetResult(), vt::DateOnly(2026, 3, 9));
}

TEST_F(OperationsPorts, TheStatusReadSendsBothYardIdsEachPossiblyNull) {
    OperationsStatusRelayClient status(relay.Client);

    // The count without a driver is null, which has to stay apart from zero: it reads as an empty
    // optional, while onDuty reads as the number 3.
    relay.Transport->Value("IOperationsStatus", "ReadAsync",
                           R"({"yard":"North Yard","onDuty":3,"withoutDriver":null})");
    // Both arguments are absent, yet both keys are expected with null, so the install receives the
    // same argument object whether or not a yard is known.
    auto read = status.ReadAsync(std::nullopt, std::nullopt).GetResult();
    ExpectCall("IOperationsStatus", "ReadAsync", OperationsStatusRelayClient::Contract::ReadAsync,
               R"({"yardId":null,"lastOpenedYardId":null})");
    EXPECT_EQ(read.Yard, "North Yard");
    EXPECT_EQ(read.OnDuty, 3);
    EXPECT_EQ(read.WithoutDriver, std::nullopt);

    // The yard asked for comes first and the one last opened second. Since both are texts, the
    // different ids are what would reveal a swap.
    status.ReadAsync("Y-2", "Y-1").GetResult();
    ExpectCall("IOperationsStatus", "ReadAsync", OperationsStatusRelayClient::Contract::ReadAsync,
               R"({"yardId":"Y-2","lastOpenedYardId":"Y-1"})");
}

} // namespace
