#include "TestSupport/RelayFakes.h"

#include "Application/GeoBounds.h"
#include "Application/GeometryFeature.h"
#include "Application/GeometryTilesRelayClient.h"
#include "Application/MapTilesRelayClient.h"

#include "vt/json_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace relay_tests;
using namespace Vantrel::Application;
using Relay::RelayCall;
using Relay::RelayReply;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

TEST(GeoBounds, ComparesMemberWiseWithNaNEqualToNaN) {
    GeoBounds a{.West = 4.1, .South = 51.9, .East = 4.6, .North = 52.1};
    EXPECT_EQ(a, (GeoBounds{4.1, 51.9, 4.6, 52.1}));
    EXPECT_EQ(GetHashCode(a), GetHashCode(GeoBounds{4.1, 51.9, 4.6, 52.1}));
    EXPECT_NE(a, (GeoBounds{4.1, 51.9, 4.6, 52.2}));
    GeoBounds n{1, 2, 3, NaN};
    EXPECT_EQ(n, n);
    EXPECT_EQ(n, (GeoBounds{1, 2, 3, NaN}));
    EXPECT_EQ(GetHashCode(n), GetHashCode(GeoBounds{1, 2, 3, NaN}));
    EXPECT_EQ(ToString(GeoBounds{-0.5, 51.25, 1e-7, 90}),
              "GeoBounds { West = -0.5, South = 51.25, East = 1E-07, North = 90 }");
}

TEST(GeometryFeature, ComparesTextsExactly) {
    GeometryFeature a{.Id = "t1",
                      .Name = "Terminal 1",
                      .Bounds = {1, 2, 3, 4},
                      .GeometryJson = R"({"type":"Point"})",
                      .PropertiesJson = R"({"a":1,"b":2})"};
    auto b = vt::With(a, [](auto& c) { c.PropertiesJson = R"({"b":2,"a":1})"; });
    EXPECT_NE(a, b);
    EXPECT_EQ(a, vt::With(a, [](auto&) {}));
    EXPECT_EQ(
        ToString(a),
        R"(GeometryFeature { Id = t1, Name = Terminal 1, Bounds = GeoBounds { West = 1, South = 2, East = 3, North = 4 }, GeometryJson = {"type":"Point"}, PropertiesJson = {"a":1,"b":2}, More = False })");
}

TEST(TileRelayClients, RefuseAMissingRelay) {
    for (int which = 0; which < 2; ++which) {
        try {
            if (which == 0) {
                MapTilesRelayClient client(nullptr);
            } else {
                GeometryTilesRelayClient client(nullptr);
            }
            FAIL() << which;
        } catch (const vt::ArgumentNullException& error) {
            EXPECT_EQ(error.ParamName(), "relay");
        }
    }
}

TEST(TileRelayClients, FollowTheGeneratedClientContract) {
    auto transport = std::make_shared<FakeTransport>([](const RelayCall& call) {
        if (call.Method == "GetFeaturesAsync")
            return RelayReply{
                .Value = vt::json::Parse(
                    R"([{"id":"t1","name":"T1","bounds":{"west":1,"south":2,"east":3,"north":4},"geometryJson":"{}","propertiesJson":"{}"}])")};
        if (call.Method == "GetTileAsync")
            return RelayReply{.Value = vt::json::Parse(
                                  R"({"zoom":3,"x":1,"y":2,"contentType":"image/png","data":"iVBO"})")};
        return RelayReply{};
    });
    auto relay = std::make_shared<Relay::RelayClient>(transport, "test");
    GeometryTilesRelayClient geometry(relay);
    MapTilesRelayClient tiles(relay);

    auto features = geometry.GetFeaturesAsync({1, 2, 3, 4.5}, 12, {}).GetResult();
    ASSERT_EQ(features.size(), 1u);
    EXPECT_EQ(features[0].Bounds, (GeoBounds{1, 2, 3, 4}));
    EXPECT_FALSE(geometry.GetFeatureAsync("missing", {}).GetResult().has_value());
    auto tile = tiles.GetTileAsync(3, 1, 2, {}).GetResult();
    EXPECT_EQ(tile->ContentType, "image/png");
    EXPECT_FALSE(tiles.GetCoverageAsync({}).GetResult().has_value());

    auto calls = transport->Calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(
        vt::json::Serialize(calls[0], Relay::RelayEnvelopeJson()),
        R"({"module":"ziverur","port":"IGeometryTiles","method":"GetFeaturesAsync","environment":"test","args":{"bounds":{"west":1,"south":2,"east":3,"north":4.5},"zoom":12},"contract":")" +
            std::string(GeometryTilesRelayClient::Contract::GetFeaturesAsync) + R"("})");
    EXPECT_EQ(vt::json::Serialize(calls[1].Args), R"({"id":"missing"})");
    EXPECT_EQ(vt::json::Serialize(calls[2].Args), R"({"zoom":3,"x":1,"y":2})");
    EXPECT_EQ(calls[3].Port, "IMapTiles");
    EXPECT_EQ(vt::json::Serialize(calls[3].Args), "{}");
    for (const auto& call : calls) {
        ASSERT_TRUE(call.Contract.has_value());
        EXPECT_EQ(call.Contract->size(), 16u);
    }
}

} // namespace
