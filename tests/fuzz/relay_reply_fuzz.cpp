// Answers a relay call with arbitrary bytes and reads the answer the way the program does: the HTTP
// transport turns status, version header and body into a reply, and the relay client turns that
// into a result or a relay failure. Whatever the install sends, the transport answers with a reply
// whose fault (if any) has a code and a printable sentence of bounded length, and the client fails
// only with the relay's own exceptions, the module's refusal, or the JSON reader's own error for a
// value that does not fit its type (which names where it stopped).
//
// Input: byte 0 picks the HTTP status, byte 1 the length of the version header (255: no header), then
// the header's bytes, then the body.

#include "FuzzSupport.h"

#include "Application/MapTilesRelayClient.h"
#include "Application/Relay/HttpRelayTransport.h"
#include "Application/Relay/RelayClient.h"
#include "Application/Relay/RelayException.h"

#include "vt/datetime.h"
#include "vt/decimal.h"
#include "vt/encoding.h"
#include "vt/exception.h"
#include "vt/http.h"
#include "vt/json_bind.h"
#include "vt/record.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace Relay = Vantrel::Application::Relay;

struct Row {
    std::string Code;
    int32_t Count = 0;
    vt::Decimal Amount;
    std::optional<vt::DateTimeOffset> ChangedAt;
    std::vector<std::string> Tags;
};
VT_RECORD(Row, "Vantrel.Fuzz.Row", (Code, Count, Amount, ChangedAt, Tags), ())

VT_EXCEPTION(FuzzRefusedException, vt::InvalidOperationException, "Vantrel.Fuzz.FuzzRefusedException")

const vt::json::SerializerOptions& Options() {
    static const vt::json::SerializerOptions options = vt::json::Profiles::Strict();
    return options;
}

using FuzzJsonContext = Relay::RelayJsonContext<Row, std::vector<Row>, std::optional<Row>, std::string,
                                                int32_t, bool, vt::DateTimeOffset>;
const FuzzJsonContext& FuzzJson() {
    static const FuzzJsonContext context("FuzzJson", Options());
    return context;
}

// Hands the transport's reply to the client.
class ReplyTransport final : public Relay::IRelayTransport {
public:
    explicit ReplyTransport(Relay::RelayReply reply) : m_reply(std::move(reply)) {}
    vt::Task<Relay::RelayReply> SendAsync(Relay::RelayCall, vt::CancellationToken) override {
        return vt::Task<Relay::RelayReply>::FromResult(m_reply);
    }

private:
    Relay::RelayReply m_reply;
};

bool Printable(std::string_view text) {
    if (!vt::encoding::IsValidUtf8(text)) return false;
    for (size_t pos = 0; pos < text.size();) {
        char32_t c = vt::encoding::DecodeUtf8(text, pos);
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return false;
    }
    return true;
}

template <class F> void ExpectRelayOutcome(F&& call) {
    try {
        call();
    } catch (const Relay::RelayException& failure) {
        fuzz::Check(!failure.Fault().Code.empty() && !failure.Fault().Message.empty(),
                    "a relay failure says nothing");
    } catch (const FuzzRefusedException&) {
    } catch (const vt::JsonException& unfit) {
        fuzz::Check(!unfit.Message().empty(), "a value that does not fit says nothing");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static constexpr int Statuses[] = {200, 204, 400, 401, 402, 403, 404, 409, 500, 502, 503, 504};
    if (size < 2) return 0;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const int status = Statuses[static_cast<uint8_t>(input[0]) % std::size(Statuses)];
    const size_t versionLength = static_cast<uint8_t>(input[1]);
    input.remove_prefix(2);
    std::optional<std::string> version;
    if (versionLength != 255) {
        version = std::string(input.substr(0, versionLength));
        input.remove_prefix(std::min(versionLength, input.size()));
    }

    std::vector<std::pair<std::string, std::string>> headers;
    if (version) headers.emplace_back("Vantrel-Relay-Version", *version);
    auto http = std::make_shared<vt::http::HttpClient>(
        std::make_shared<fuzz::AnsweringHandler>(status, std::move(headers), std::string(input)));
    http->SetBaseAddress(vt::Uri("https://install.example/data/"));
    Relay::HttpRelayTransport transport(http, "relay/");
    Relay::RelayCall call{
        .Module = "ziverur",
        .Port = "IMapTiles",
        .Method = "GetCoverageAsync",
        .Environment = "fuzz",
        .Args = vt::json::Value::Object(),
        .Contract = std::string(Vantrel::Application::MapTilesRelayClient::Contract::GetCoverageAsync)};
    const Relay::RelayReply reply = transport.SendAsync(call, {}).GetResult();
    if (reply.Fault) {
        const auto& fault = *reply.Fault;
        fuzz::Check(!fault.Code.empty() && !fault.Message.empty(), "a fault without code or sentence");
        fuzz::Check(Printable(fault.Code) && Printable(fault.Message) &&
                        (!fault.Type || Printable(*fault.Type)),
                    "a control character reached a fault");
        fuzz::Check(fault.Code.size() <= 4 * 200 && fault.Message.size() <= 4 * 1000, "an overlong fault");
    } else {
        fuzz::Check(status >= 200 && status <= 299, "a reply without fault for a failed status");
    }

    Relay::RelayClient client(std::make_shared<ReplyTransport>(reply), "fuzz");
    const auto mapper = Relay::MapRefusals<FuzzRefusedException>();
    auto invoke = [&](auto type) {
        ExpectRelayOutcome([&] {
            (void)client
                .InvokeAsync(
                    "ziverur", "IMapTiles", "GetCoverageAsync",
                    std::string(Vantrel::Application::MapTilesRelayClient::Contract::GetCoverageAsync),
                    vt::json::Value::Object(), type, mapper)
                .GetResult();
        });
    };
    invoke(Relay::RelayJsonTypes::Require<std::vector<Row>>(FuzzJson()));
    invoke(Relay::RelayJsonTypes::Require<std::optional<Row>>(FuzzJson()));
    invoke(Relay::RelayJsonTypes::Require<std::string>(FuzzJson()));
    invoke(Relay::RelayJsonTypes::Require<int32_t>(FuzzJson()));
    invoke(Relay::RelayJsonTypes::Require<bool>(FuzzJson()));
    invoke(Relay::RelayJsonTypes::Require<vt::DateTimeOffset>(FuzzJson()));
    ExpectRelayOutcome([&] {
        client
            .InvokeAsync("ziverur", "IOrderQueries", "ArchiveAsync", std::nullopt, vt::json::Value::Object(),
                         mapper)
            .GetResult();
    });
    return 0;
}
