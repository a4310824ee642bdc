#pragma once

// A fixture for the generated port clients: one recording relay, and the checks that a call reached the
// install under the port's interface name, the operation's name and the contract id the install knows
// it by, with its arguments keyed as the install reads them.

#include "TestSupport/RecordingTransport.h"

#include "vt/json_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace ziverur_tests {

class PortCallTest : public ::testing::Test {
protected:
    RecordingRelay relay;

    RecordedCall Sent() { return relay.Transport->Last(); }

    vt::json::Value SentArgs() { return vt::json::Parse(Sent().ArgsJson); }

    void ExpectCall(const char* port, const char* operation, std::string_view contract, const std::string& args) {
        auto call = Sent();
        EXPECT_EQ(call.Module, "ziverur") << operation;
        EXPECT_EQ(call.Port, port) << operation;
        EXPECT_EQ(call.Operation, operation);
        EXPECT_EQ(call.Contract, contract) << operation;
        EXPECT_EQ(call.ArgsJson, args) << operation;
    }

    // A refused fault whose install-side type is `type`.
    static Vantrel::Application::Relay::RelayFault Refused(const std::string& type,
                                                           std::string message = "Not available right now.") {
        return {.Code = "refused", .Message = std::move(message), .Type = type};
    }

    static Vantrel::Application::Relay::RelayFault AccountingRefusal() {
        return Refused("Vantrel.Ziverur.Application.AccountingNotComposedException",
                       "Accounting is not composed.");
    }
};

} // namespace ziverur_tests
