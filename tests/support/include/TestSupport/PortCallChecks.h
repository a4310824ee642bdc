#pragma once

// The check that a generated port client's call reached the install under the module's key, the
// port's interface name, the operation's name and its contract id, with its arguments keyed as the
// install reads them. Shared by the module test programs.

#include "TestSupport/RecordingTransport.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace module_tests {

inline void ExpectCall(const ziverur_tests::RecordedCall& call, const char* module, const char* port,
                       const char* operation, std::string_view contract, const std::string& args) {
    EXPECT_EQ(call.Module, module) << operation;
    EXPECT_EQ(call.Port, port) << operation;
    EXPECT_EQ(call.Operation, operation);
    EXPECT_EQ(call.Contract, contract) << operation;
    EXPECT_EQ(call.ArgsJson, args) << operation;
}

} // namespace module_tests
