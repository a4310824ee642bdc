#pragma once

// A module's JSON context and the type information port clients take from it. The context lists
// every type the module lets travel on the relay; asking it for a type it does not list is a compile
// error, so a missing declaration can never reach a user.
//
//   using ZiverurRelayJsonContext = RelayJsonContext<BookingRow, std::vector<BookingRow>, std::string>;
//   const ZiverurRelayJsonContext& ZiverurRelayJson();
//   static const auto rows = RelayJsonTypes::Require<std::vector<BookingRow>>(ZiverurRelayJson());

#include "vt/json.h"
#include "vt/json_bind.h"
#include "vt/json_options.h"
#include "vt/json_writer.h"

#include <type_traits>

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
    // The options must outlive the context (a module-level accessor's static).
    explicit RelayJsonContext(const vt::json::SerializerOptions& options) : m_options(&options) {}

    template <class T> static constexpr bool Declares = (std::is_same_v<T, Declared> || ...);

    const vt::json::SerializerOptions& Options() const noexcept { return *m_options; }

    template <class T> JsonTypeInfo<T> GetTypeInfo() const {
        static_assert(Declares<T>, "this JSON context does not declare the type: add it to its type list");
        return JsonTypeInfo<T>(*m_options);
    }

private:
    const vt::json::SerializerOptions* m_options;
};

class RelayJsonTypes final {
public:
    RelayJsonTypes() = delete;

    // The context's type information for T; a context that does not declare T does not compile.
    template <class T, class... Declared>
    static JsonTypeInfo<T> Require(const RelayJsonContext<Declared...>& context) {
        return context.template GetTypeInfo<T>();
    }
};

} // namespace Vantrel::Application::Relay
