/*
 * Drives the quote, rating, tariff, lane, party, shipping line and dispatch clients against a
 * recording transport in place of a running install. A test plants a JSON reply or a fault for one
 * interface and operation, calls the client, then compares the recorded call with the expected
 * name, contract id and argument JSON. The transport is shared by the clients of a test, so the
 * reply has to be planted before the call, and the recorded call checked before another replaces
 * it. Answers are checked where their reading matters: nulls, refusal sentences, decimals and
 * dates.
 */
#include "PortCallTest.h"

#include "Ziverur/Application/ChargeRatingRelayClient.h"
#include "Ziverur/Application/DispatchBoardRelayClient.h"
#include "Ziverur/Application/DispatchCommandsRelayClient.h"
#include "Ziverur/Application/LaneCommandsRelayClient.h"
#include "Ziverur/Application/PartyViewsRelayClient.h"
#include "Ziverur/Application/QuoteCommandsRelayClient.h"
#include "Ziverur/Application/QuoteQueriesRelayClient.h"
#include "Ziverur/Application/QuoteTransitionsRelayClient.h"
#include "Ziverur/Application/ShippingLineQueriesRelayClient.h"
#include "Ziverur/Application/TariffCommandsRelayClient.h"
#include "Ziverur/Application/TariffQueriesRelayClient.h"
#include "Ziverur/Application/ZiverurExceptions.h"

#include "vt/date_only.h"
#include "vt/decimal.h"
#include "vt/exception.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace ziverur_tests;
using namespace Vantrel::Ziverur::Application;
using Vantrel::Application::Relay::RelayException;
using Vantrel::Application::Relay::RelayFault;

// The commercial ports (quotes, rating, tariffs, lanes, parties, shipping lines) and the dispatch
// board's: arguments as the install reads them, answers as the screens get them.
class CommercialPorts : public PortCallTest {};

// The same fault is planted for both kinds of port. The three query clients must turn it into
// AccountingNotComposedException, which a screen can catch by type, while the quote command client
// must let the RelayException through with its fault intact.
TEST_F(CommercialPorts, TheAccountingRefusalIsTheQueryPortsOwnButARelayFailureForCommands) {
    QuoteQueriesRelayClient queries(relay.Client);
    QuoteCommandsRelayClient commands(relay.Client);
    TariffQueriesRelayClient tariffs(relay.Client);
    PartyViewsRelayClient parties(relay.Client);

    relay.Transport->Fault("IQuoteQueries", "ListAsync", AccountingRefusal());
    EXPECT_THROW(queries.ListAsync().GetResult(), AccountingNotComposedException);
    ExpectCall("IQuoteQueries", "ListAsync", QuoteQueriesRelayClient::Contract::ListAsync, "{}");
    relay.Transport->Fault("ITariffQueries", "ListAsync", AccountingRefusal());
    EXPECT_THROW(tariffs.ListAsync().GetResult(), AccountingNotComposedException);
    relay.Transport->Fault("IPartyViews", "ContactsAsync", AccountingRefusal());
    EXPECT_THROW(parties.ContactsAsync().GetResult(), AccountingNotComposedException);

    relay.Transport->Fault("IQuoteCommands", "DeleteAsync", AccountingRefusal());
    // EXPECT_THROW would show the type but not let the test read the fault, hence the explicit
    // try. Handlers are tried in order, so the mapped exception is named ahead of RelayException
    // and a wrong mapping gets its own message.
    try {
        commands.DeleteAsync("Q-4").GetResult();
        // Reached when GetResult returns normally. Without this line a delete that swallowed the
        // fault would enter no handler and the test would pass.
        ADD_FAILURE() << "the refused delete completed";
    } catch (const AccountingNotComposedException&) {
        ADD_FAILURE() << "a command port mapped the accounting refusal";
    } catch (const RelayException& e) {
        EXPECT_EQ(e.Fault().Message, "Accounting is not composed.");
    }
}

TEST_F(CommercialPorts, DeletesAnswerNullWhenTheRecordIsGone) {
    QuoteCommandsRelayClient quotes(relay.Client);
    TariffCommandsRelayClient tariffs(relay.Client);
    LaneCommandsRelayClient lanes(relay.Client);

    // The reply is the JSON literal null, which the client reads as an empty optional: the delete
    // went through and there is no sentence to show.
    relay.Transport->Value("IQuoteCommands", "DeleteAsync", "null");
    EXPECT_EQ(quotes.DeleteAsync("Q-4").GetResult(), std::nullopt);
    ExpectCall("IQuoteCommands", "DeleteAsync", QuoteCommandsRelayClient::Contract::DeleteAsync,
               R"({"reference":"Q-4"})");

    // The quotes inside the raw literal belong to the reply, since the client parses JSON text.
    // The same kind of delete now answers with a sentence, which comes back as a value and not as
    // an exception.
    relay.Transport->Value("ITariffCommands", "DeleteAsync", R"("The tariff still has 4 rates.")");
    EXPECT_EQ(tariffs.DeleteAsync("TF-1").GetResult(), "The tariff still has 4 rates.");
    ExpectCall("ITariffCommands", "DeleteAsync", TariffCommandsRelayClient::Contract::DeleteAsync,
               R"({"id":"TF-1"})");

    relay.Transport->Value("ITariffCommands", "MoveAsync",
                           R"({"tariff":null,"refusal":"Only a draft can be activated."})");
    // A refusal inside the returned record is an ordinary answer, so GetResult must not throw
    // here. The argument check then pins TariffStatus::Active to 1 on the wire; renumbering the
    // enum would break the agreement with the install.
    tariffs.MoveAsync("TF-1", TariffStatus::Active).GetResult();
    ExpectCall("ITariffCommands", "MoveAsync", TariffCommandsRelayClient::Contract::MoveAsync,
               R"({"id":"TF-1","to":1})");

    relay.Transport->Value("ILaneCommands", "DeleteAsync", "null");
    lanes.DeleteAsync("NJ-1").GetResult();
    ExpectCall("ILaneCommands", "DeleteAsync", LaneCommandsRelayClient::Contract::DeleteAsync,
               R"({"code":"NJ-1"})");
}

TEST_F(CommercialPorts, QuoteAndTariffArguments) {
    QuoteTransitionsRelayClient transitions(relay.Client);
    TariffQueriesRelayClient tariffs(relay.Client);

    relay.Transport->Value("IQuoteTransitions", "TransitionAsync", "null");
    // The status travels as a number under "target", so QuoteStatus::Sent must stay 1. The tariff
    // move above uses the key "to" for the same idea, so the keys can't be swapped between ports.
    transitions.TransitionAsync("Q-4", QuoteStatus::Sent).GetResult();
    ExpectCall("IQuoteTransitions", "TransitionAsync", QuoteTransitionsRelayClient::Contract::TransitionAsync,
               R"({"reference":"Q-4","target":1})");

    relay.Transport->Value("ITariffQueries", "PartyChoicesAsync", "[]");
    // TariffDirection::Cost goes out as 1, not as its name. The empty array is enough of a reply,
    // because this step is about the argument.
    tariffs.PartyChoicesAsync(TariffDirection::Cost).GetResult();
    ExpectCall("ITariffQueries", "PartyChoicesAsync", TariffQueriesRelayClient::Contract::PartyChoicesAsync,
               R"({"direction":1})");
}

TEST_F(CommercialPorts, RatingSendsItsLinesAndReadsTheRatedOnes) {
    ChargeRatingRelayClient rating(relay.Client);

    // Two rows come back although one line is sent, as the planted reply does not depend on the
    // request. Row 0 is rated and has null candidates; row 1 has a null rate, a refusal and an
    // empty candidate list, so both shapes are read in one pass.
    relay.Transport->Value(
        "IChargeRating", "RateLinesAsync",
        R"([{"key":"0","rate":412.50,"provenance":"rated","refusal":null,"candidates":null},)"
        R"({"key":"1","rate":null,"provenance":"","refusal":"No rate fits.","candidates":[]}])");
    // The quantity is parsed from the text "1.0" so that it carries one decimal place, and the
    // expected arguments below spell it 1.0 as well, as a bare number without quotes.
    auto rated = rating
                     .RateLinesAsync("NJ-1", "ORG-3",
                                     vt::ReadOnlyList<RatingInput>{{.Key = "0",
                                                                    .ChargeCodeId = "DRAY",
                                                                    .Qty = vt::Decimal::ParseInvariant("1.0"),
                                                                    .Size = "40HC"}})
                     .GetResult();
    ExpectCall("IChargeRating", "RateLinesAsync", ChargeRatingRelayClient::Contract::RateLinesAsync,
               R"({"laneCode":"NJ-1","customerOrganizationId":"ORG-3",)"
               R"("lines":[{"key":"0","chargeCodeId":"DRAY","qty":1.0,"size":"40HC"}]})");
    // A fatal check, because the lines below index both rows and would read past the end of a
    // shorter list.
    ASSERT_EQ(rated.size(), 2u);
    // The rate keeps the scale it was sent with.
    ASSERT_TRUE(rated[0].Rate.has_value());
    EXPECT_EQ(rated[0].Rate->ToString(), "412.50");
    EXPECT_EQ(rated[1].Rate, std::nullopt);
    EXPECT_EQ(rated[1].Refusal, "No rate fits.");
}

TEST_F(CommercialPorts, ShippingLineAndDispatchArguments) {
    ShippingLineQueriesRelayClient lines(relay.Client);
    DispatchCommandsRelayClient dispatch(relay.Client);
    DispatchBoardRelayClient board(relay.Client);

    relay.Transport->Value("IShippingLineQueries", "OrganizationChoicesAsync", "[]");
    // An absent organization still sends its key, with null as the value; leaving "editing" out
    // would be a different argument object.
    lines.OrganizationChoicesAsync(std::nullopt).GetResult();
    ExpectCall("IShippingLineQueries", "OrganizationChoicesAsync",
               ShippingLineQueriesRelayClient::Contract::OrganizationChoicesAsync, R"({"editing":null})");
    relay.Transport->Fault("IShippingLineQueries", "ListAsync", AccountingRefusal());
    EXPECT_THROW(lines.ListAsync().GetResult(), AccountingNotComposedException);

    relay.Transport->Value("IDispatchCommands", "TakeAsync", "null");
    // Both parameters are plain texts, so swapping them would compile. The distinct values show
    // that the first lands under "tripRef" and the second under "driverId".
    dispatch.TakeAsync("T-88-2", "DRV-4").GetResult();
    ExpectCall("IDispatchCommands", "TakeAsync", DispatchCommandsRelayClient::Contract::TakeAsync,
               R"({"tripRef":"T-88-2","driverId":"DRV-4"})");

    relay.Transport->Value("IDispatchBoard", "TodayAsync", R"("2026-12-17")");
    EXPECT_EQ(board.TodayAsync().GetResult(), vt::DateOnly(2026, 12, 17));
    ExpectCall("IDispatchBoard", "TodayAsync", DispatchBoardRelayClient::Contract::TodayAsync, "{}");
}

} // namespace
