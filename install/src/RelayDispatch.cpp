#include "Install/RelayDispatch.h"

#include "Application/Relay/RelayEnvelopeJson.h"
#include "Application/Relay/RelayReply.h"

#include "vt/exception.h"

#include <algorithm>

namespace Vantrel::Install {

using Vantrel::Application::Relay::RelayEnvelopeJson;
using Vantrel::Application::Relay::RelayException;
using Vantrel::Application::Relay::RelayFault;
using Vantrel::Application::Relay::RelayReply;

namespace {

std::string Key(std::string_view port, std::string_view method) {
    return std::string(port) + "." + std::string(method);
}

// A reader's type name as the kind of value it wanted.
std::string KindOf(std::string_view type) {
    constexpr std::string_view nullable = "System.Nullable`1[";
    if (type.starts_with(nullable) && type.ends_with(']'))
        return KindOf(type.substr(nullable.size(), type.size() - nullable.size() - 1));
    struct Word {
        std::string_view Type;
        std::string_view Kind;
    };
    static constexpr Word words[] = {
        {"System.String", "text"},          {"System.Char", "one character"},
        {"System.Boolean", "true or false"}, {"System.Int16", "a whole number"},
        {"System.Int32", "a whole number"},  {"System.Int64", "a whole number"},
        {"System.UInt16", "a whole number"}, {"System.UInt32", "a whole number"},
        {"System.UInt64", "a whole number"}, {"System.Byte", "a whole number"},
        {"System.SByte", "a whole number"},  {"System.Decimal", "a number"},
        {"System.Double", "a number"},       {"System.Single", "a number"},
        {"System.DateTime", "a date and time"}, {"System.DateTimeOffset", "a date and time"},
        {"System.DateOnly", "a date"},       {"System.TimeOnly", "a time of day"},
        {"System.TimeSpan", "a length of time"}, {"System.Guid", "an id"}};
    for (const auto& word : words)
        if (type == word.Type) return std::string(word.Kind);
    if (type.starts_with("System.Collections.Generic.List`1") || type.ends_with("[]")) return "a list";
    if (type.starts_with("System.Collections.Generic.Dictionary`2")) return "an object";
    // The system's own records and choices, by their short name.
    const auto last = type.find_last_of(".+");
    return "a valid " + std::string(last == std::string_view::npos ? type : type.substr(last + 1));
}

} // namespace

std::string RelayDispatch::Unreadable(std::string_view name, const std::exception& error) {
    const auto* json = dynamic_cast<const vt::JsonException*>(&error);
    if (!json) return error.what();
    constexpr std::string_view converted = "The JSON value could not be converted to ";
    const std::string_view message = json->Message();
    if (!message.starts_with(converted)) return error.what();
    auto type = message.substr(converted.size());
    type = type.substr(0, type.find(". Path:"));
    if (type.ends_with('.')) type.remove_suffix(1);
    // "$" is the argument itself; "$.messages[0].role" a member inside it.
    std::string_view path = json->Path();
    std::string where(name);
    if (path.starts_with("$.")) where = std::string(path.substr(2));
    else if (path.starts_with("$") && path.size() > 1) where += std::string(path.substr(1));
    return where + " must be " + KindOf(type) + ".";
}

bool RelayCaller::Holds(std::string_view role) const {
    return std::ranges::find(Roles, role) != Roles.end();
}

bool RelayCaller::Passes(InstallRole role) const {
    if (!Enforced || role == InstallRole::None || Holds("Admin")) return true;
    return role == InstallRole::User && Holds("User");
}

const RelayCaller& RelayCaller::Install() {
    static const RelayCaller install{.Subject = {}, .Username = {}, .Roles = {"User", "Admin"}, .Enforced = true};
    return install;
}

RelayFault RelayDispatch::NotPermitted(InstallRole role) {
    return RelayFault{.Code = "not_permitted",
                      .Message = role == InstallRole::Admin
                                     ? "Only an administrator of this install may do this; ask your IT admin to "
                                       "add you to CarrowenAdmin."
                                     : "Your account may not use this install; ask your IT admin to add you to "
                                       "CarrowenUser.",
                      .Type = std::nullopt,
                      .Required = role};
}

RelayException Refused(std::string sentence, std::optional<std::string_view> type) {
    return RelayException(
        RelayFault{.Code = "refused",
                   .Message = std::move(sentence),
                   .Type = type ? std::optional<std::string>(std::string(*type)) : std::nullopt});
}

RelayException BadRequest(std::string sentence) {
    return RelayException(RelayFault{.Code = "bad_request", .Message = std::move(sentence)});
}

void RelayDispatch::Add(std::string_view port, std::string_view method, std::string_view contract,
                        InstallRole required, Entry entry) {
    auto [at, added] = m_operations.emplace(Key(port, method),
                                            Operation{std::string(contract), required, std::move(entry)});
    if (!added) throw vt::InvalidOperationException("Two handlers serve " + at->first + ".");
}

void RelayDispatch::Screen(std::string_view port, std::string_view method, Check check) {
    auto found = m_operations.find(Key(port, method));
    if (found == m_operations.end()) throw vt::InvalidOperationException("No handler serves " + Key(port, method) + ".");
    found->second.Screening = std::move(check);
}

bool RelayDispatch::Serves(std::string_view port, std::string_view method) const {
    return m_operations.contains(Key(port, method));
}

std::vector<std::array<std::string, 3>> RelayDispatch::Operations() const {
    std::vector<std::array<std::string, 3>> operations;
    for (const auto& [name, operation] : m_operations) {
        const auto dot = name.find('.');
        operations.push_back({name.substr(0, dot), name.substr(dot + 1), operation.Contract});
    }
    return operations;
}

std::shared_ptr<const std::string> RelayDispatch::Reply(std::string_view port, std::string_view method,
                                                        std::string_view contract,
                                                        const vt::json::Value& args,
                                                        const RelayCaller& caller) const {
    return Serve(port, method, contract, args, caller).Whole();
}

std::optional<InstallRole> RelayDispatch::Required(std::string_view port, std::string_view method) const {
    auto found = m_operations.find(Key(port, method));
    if (found == m_operations.end()) return std::nullopt;
    return found->second.Required;
}

Envelope RelayDispatch::Serve(std::string_view port, std::string_view method, std::string_view contract,
                              const vt::json::Value& args, const RelayCaller& caller) const {
    const auto name = Key(port, method);
    auto found = m_operations.find(name);
    if (found == m_operations.end())
        return Failed(RelayFault{.Code = "unknown_method", .Message = "This install has no " + name + "."});
    // The caller first: one without the role learns nothing of the operation, not even its form.
    if (!caller.Passes(found->second.Required)) return Envelope(Failed(NotPermitted(found->second.Required)), 403);
    if (contract != found->second.Contract)
        return Failed(RelayFault{.Code = "contract_mismatch",
                                 .Message = "This install answers " + name +
                                            " in another form; update the program or the install."});
    try {
        if (found->second.Screening) found->second.Screening(args);
        return found->second.Answer(caller, args);
    } catch (const RelayException& refused) {
        return Failed(refused.Fault());
    }
}

std::shared_ptr<const std::string> RelayDispatch::Failed(RelayFault fault) {
    return std::make_shared<const std::string>(
        vt::json::Serialize(RelayReply::Failed(std::move(fault)), RelayEnvelopeJson()));
}

std::shared_ptr<const std::string> RelayDispatch::Done() {
    static const auto done = Enveloped("null");
    return done;
}

std::shared_ptr<const std::string> RelayDispatch::Enveloped(std::string_view valueJson) {
    std::string text;
    text.reserve(valueJson.size() + 10);
    text.append("{\"value\":").append(valueJson).append("}");
    return std::make_shared<const std::string>(std::move(text));
}

} // namespace Vantrel::Install
