#pragma once

// A module's JSON context and the type information port clients take from it. The context lists
// every type the module lets travel on the relay; a port client fetches its types once, when it is
// first used, so a type the context does not list fails that first use with a sentence naming both.
//
//   using ZiverurRelayJsonContext = RelayJsonContext<BookingRow, std::vector<BookingRow>, std::string>;
//   const ZiverurRelayJsonContext& ZiverurRelayJson();
//   static const auto rows = RelayJsonTypes::Require<std::vector<BookingRow>>(ZiverurRelayJson());

#include "vt/json.h"
#include "vt/json_bind.h"
#include "vt/json_options.h"
#include "vt/json_writer.h"
#include "vt/type_name.h"

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

namespace Vantrel::Application::Relay {

// How one type is written and read under its module's options.
template <class T> class JsonTypeInfo {
public:
    explicit JsonTypeInfo(const vt::json::SerializerOptions& options) : m_options(&options) {}

    const vt::json::SerializerOptions& Options() const noexcept { return *m_options; }
    void Write(vt::json::Writer& writer, const T& value) const { vt::json::Write(writer, value, *m_options); }
    // Errors are the JSON reader's (vt::JsonException with the path of the failing value).
    T Read(const vt::json::Value& json) const { return vt::json::Read<T>(json, *m_options); }

private:
    // The options live as long as the program (module-level accessors).
    const vt::json::SerializerOptions* m_options;
};

template <class... Declared> class RelayJsonContext {
public:
    // The name is the context's own, as its accessor is called ("ZiverurRelayJson"). The options must
    // outlive the context (a module-level accessor's static).
    RelayJsonContext(std::string_view name, const vt::json::SerializerOptions& options)
        : m_name(name), m_options(&options) {}

    template <class T> static constexpr bool Declares = (std::is_same_v<T, Declared> || ...);

    std::string_view Name() const noexcept { return m_name; }
    const vt::json::SerializerOptions& Options() const noexcept { return *m_options; }

    // The type information of a declared type; none for any other.
    template <class T> std::optional<JsonTypeInfo<T>> GetTypeInfo() const {
        if constexpr (Declares<T>)
            return JsonTypeInfo<T>(*m_options);
        else
            return std::nullopt;
    }

private:
    std::string_view m_name;
    const vt::json::SerializerOptions* m_options;
};

class RelayJsonTypes final {
public:
    RelayJsonTypes() = delete;

    // The context's type information for T. A type the context does not declare fails with an
    // invalid-operation error naming the context and the type.
    template <class T, class... Declared>
    static JsonTypeInfo<T> Require(const RelayJsonContext<Declared...>& context) {
        if (auto info = context.template GetTypeInfo<T>()) return *info;
        ThrowUndeclared(context.Name(), ShortName<T>());
    }

    // "<context> has no metadata for <type>; declare it with [JsonSerializable]."
    [[noreturn]] static void ThrowUndeclared(std::string_view context, std::string_view type);

private:
    // The type's name without its namespace: the last segment of its full name before any type
    // arguments ("BookingRow", "List`1").
    template <class T> static std::string ShortName() {
        if constexpr (vt::HasTypeName<T>)
            return LastSegment(vt::TypeName<T>());
        else
            return LastSegment(typeid(T).name());
    }
    static std::string LastSegment(std::string_view fullName);
};

} // namespace Vantrel::Application::Relay
