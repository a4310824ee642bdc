#pragma once

// A provider account: one chat-model endpoint the user can talk to. The record carries no key: whether
// one is needed is a flag, the key lives in the key store and is never part of anything stored or
// synchronised. The built-in Zozir account (the user's own machine) is made, never stored.

#include "vt/json_bind.h"
#include "vt/record.h"

#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::Chat::Storage {

struct ProviderCapabilities {
    bool AgentMode = false;
    bool Tools = false;
    bool InlineImages = false;
    bool ImageAttach = false;
};
VT_RECORD(ProviderCapabilities, "Vantrel.Chat.Storage.ProviderCapabilities",
          (AgentMode, Tools, InlineImages, ImageAttach), ())

struct ProviderAccount {
    static constexpr std::string_view DefaultKind = "openai-compatible";
    static constexpr std::string_view ZozirId = "zozir";

    std::string Id;
    std::string DisplayName;
    std::string BaseUrl;
    ProviderCapabilities Capabilities;
    bool RequiresApiKey = false;
    // A stored account without a kind (or with null) is "openai-compatible".
    std::string Kind = std::string(DefaultKind);
    // The provider preset the account was made or last saved with ("openai", "ollama", ...); absent on
    // an account stored before it was kept, whose provider its kind and address tell.
    std::optional<std::string> Provider;

    static ProviderAccount Zozir(std::string baseUrl);
};
// The printed form shows the base address without any user name or password written into it.
VT_RECORD_OWN_TEXT(ProviderAccount, "Vantrel.Chat.Storage.ProviderAccount",
                   (Id, DisplayName, BaseUrl, Capabilities, RequiresApiKey, Kind, Provider), ())

// The address with any "user:password@" part of its authority replaced by "***@", for every printed
// form and message that shows an address.
std::string RedactUserInfo(std::string_view url);

} // namespace Vantrel::Chat::Storage

// A null or missing "kind" reads as the default kind, as the account's constructor gives it.
template <> struct vt::json::Converter<Vantrel::Chat::Storage::ProviderAccount> {
    static void Write(vt::json::Writer& writer, const Vantrel::Chat::Storage::ProviderAccount& account,
                      const vt::json::SerializerOptions& options);
    static Vantrel::Chat::Storage::ProviderAccount Read(const vt::json::Value& json,
                                                        const vt::json::SerializerOptions& options);
};
