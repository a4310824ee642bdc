#include "Application/Relay/RelayArgs.h"

#include "vt/exception.h"
#include "vt/json_reader.h"

namespace Vantrel::Application::Relay {

RelayArgs::RelayArgs() {
    m_writer.WriteStartObject();
}

vt::json::Value RelayArgs::Build() {
    if (m_built)
        throw vt::InvalidOperationException(
            "These arguments were built already; use a new RelayArgs for each call.");
    m_built = true;
    m_writer.WriteEndObject();
    // The writer checked the shape and the UTF-8 as it went, so this parse cannot fail on our own output;
    // the parsed tree owns its data and outlives the builder.
    auto text = m_writer.TakeOutput();
    return vt::json::Parse(text);
}

const vt::json::Value& RelayArgs::Empty() {
    static const vt::json::Value empty = vt::json::Value::Object();
    return empty;
}

} // namespace Vantrel::Application::Relay
