/*
 * Turns the JSON text of a form into a FormDocument and writes one back out. Deserialize parses
 * the text, goes through the members of the root and gives each part to a reader, which calls
 * smaller readers for what is nested in it. A path such as "$.logic.actions[1].kind" grows along
 * the way, so a refusal can say where it happened. The readers ignore member names they do not
 * know, so such members are gone after a round trip. Once the whole document has been read,
 * Migrate moves the outputs that name a raiser over to the events.
 */
#include "Markup/FormDocument.h"
#include "MarkupJson.h"

#include "vt/exception.h"
#include "vt/json_reader.h"
#include "vt/text.h"

namespace Vantrel::Markup {

// Used for the fixed member names of the format and for matching event names in Migrate, so
// "BindsTo" and "bindsto" both count. Keys of text maps and region names do not go through here
// and keep their case.
bool MarkupKeyEquals(std::string_view a, std::string_view b) {
    return vt::text::EqualsIgnoreCase(a, b);
}

namespace {

using vt::json::JsonValueKind;
using vt::json::Value;

std::string KindName(std::string_view target) {
    return std::string(target);
}

// Being noreturn, this lets a caller test the kind and go straight on to use the value. The value
// itself does not appear in the message, only the wanted type and the path do.
[[noreturn]] void WrongKind(const Value& value, std::string_view target, std::string_view path) {
    (void)value;
    throw vt::JsonException("The JSON value could not be converted to " + KindName(target) + ".",
                            std::string(path), std::nullopt, std::nullopt);
}

// Member("$.logic", "events") gives "$.logic.events". The name goes in as the document spells it,
// without quoting, because the result is meant for error messages.
std::string Member(std::string_view path, std::string_view name) {
    return std::string(path) + "." + std::string(name);
}

// Strict about the kind: a number 5 is refused, not turned into "5", and null is refused too.
// Members that may be null go through OptionalText or PlainText instead.
std::string Text(const Value& value, std::string_view path) {
    if (value.ValueKind() != JsonValueKind::String) WrongKind(value, "System.String", path);
    return value.GetString();
}

// A text member that JSON null leaves unset.
std::optional<std::string> OptionalText(const Value& value, std::string_view path) {
    if (value.IsNull()) return std::nullopt;
    return Text(value, path);
}

// A required text member: null reads as empty text.
std::string PlainText(const Value& value, std::string_view path) {
    if (value.IsNull()) return {};
    return Text(value, path);
}

// Null is not an object and throws here, so a caller that accepts null has to test for it first.
void RequireObject(const Value& value, std::string_view target, std::string_view path) {
    if (value.ValueKind() != JsonValueKind::Object) WrongKind(value, target, path);
}

// The callback is a function of its own, so a return inside it ends the work on that member only
// and the walk goes on with the next. ReadLayout and ReadLogic rely on this.
template <class F> void EachMember(const Value& value, F&& onMember) {
    for (const auto& member : value.EnumerateObject())
        onMember(member.Name, member.Value);
}

// Reads every item or none: the first bad item throws and the list built so far is dropped. Null
// is not an array, so callers deal with it before they come here.
template <class T, class F>
std::vector<T> ReadList(const Value& value, std::string_view path, std::string_view target, F&& readOne) {
    if (value.ValueKind() != JsonValueKind::Array) WrongKind(value, target, path);
    std::vector<T> items;
    int index = 0;
    // The index starts at zero and goes into the path of its item, so the third entry of
    // "$.inputs" is reported as "$.inputs[2]".
    for (const auto& item : value.EnumerateArray())
        items.push_back(readOne(item, std::string(path) + "[" + std::to_string(index++) + "]"));
    return items;
}

// A null map reads as an empty one and a null entry as empty text. The std::map sorts its keys, so
// the order in the document is not kept and a later Serialize writes the entries in key order.
std::map<std::string, std::string> ReadTextMap(const Value& value, std::string_view path) {
    std::map<std::string, std::string> map;
    if (value.IsNull()) return map;
    RequireObject(value, "System.Collections.Generic.Dictionary`2[System.String,System.String]", path);
    // Assigning through the index means that a key met twice keeps its last value.
    EachMember(value, [&](const std::string& name, const Value& item) {
        map[name] = PlainText(item, Member(path, name));
    });
    return map;
}

// Begins with a default input and overwrites what the members supply. No member is required at
// this point: an input without a name gets through with whatever ComponentInput starts with.
ComponentInput ReadInput(const Value& value, const std::string& path) {
    RequireObject(value, "Vantrel.Markup.ComponentInput", path);
    ComponentInput input;
    // "default" is the one member stored as raw JSON, so a number, an object or an explicit null
    // are all accepted. The others must be text or null.
    EachMember(value, [&](const std::string& name, const Value& item) {
        const auto at = Member(path, name);
        if (MarkupKeyEquals(name, "name"))
            input.Name = PlainText(item, at);
        else if (MarkupKeyEquals(name, "bindsTo"))
            input.BindsTo = PlainText(item, at);
        else if (MarkupKeyEquals(name, "type"))
            input.Type = OptionalText(item, at);
        else if (MarkupKeyEquals(name, "default"))
            input.Default = item;
        else if (MarkupKeyEquals(name, "description"))
            input.Description = OptionalText(item, at);
    });
    return input;
}

// An output with a non-empty raisedBy is read like the rest but does not stay an output, as
// Migrate makes an event of it at the end of Deserialize.
ComponentOutput ReadOutput(const Value& value, const std::string& path) {
    RequireObject(value, "Vantrel.Markup.ComponentOutput", path);
    ComponentOutput output;
    EachMember(value, [&](const std::string& name, const Value& item) {
        const auto at = Member(path, name);
        if (MarkupKeyEquals(name, "name"))
            output.Name = PlainText(item, at);
        else if (MarkupKeyEquals(name, "readsFrom"))
            output.ReadsFrom = PlainText(item, at);
        else if (MarkupKeyEquals(name, "type"))
            output.Type = OptionalText(item, at);
        else if (MarkupKeyEquals(name, "description"))
            output.Description = OptionalText(item, at);
        else if (MarkupKeyEquals(name, "raisedBy"))
            output.RaisedBy = OptionalText(item, at);
    });
    return output;
}

// Here a null raisedBy becomes empty text, while in ReadOutput it stays unset.
ComponentEvent ReadEvent(const Value& value, const std::string& path) {
    RequireObject(value, "Vantrel.Markup.ComponentEvent", path);
    ComponentEvent event;
    EachMember(value, [&](const std::string& name, const Value& item) {
        const auto at = Member(path, name);
        if (MarkupKeyEquals(name, "name"))
            event.Name = PlainText(item, at);
        else if (MarkupKeyEquals(name, "raisedBy"))
            event.RaisedBy = PlainText(item, at);
        else if (MarkupKeyEquals(name, "description"))
            event.Description = OptionalText(item, at);
    });
    return event;
}

// Pattern and slot read null as empty text; only regionInputs needs more than one step.
FormLayout ReadLayout(const Value& value, const std::string& path) {
    RequireObject(value, "Vantrel.Markup.FormLayout", path);
    FormLayout layout;
    EachMember(value, [&](const std::string& name, const Value& item) {
        const auto at = Member(path, name);
        if (MarkupKeyEquals(name, "pattern")) {
            layout.Pattern = PlainText(item, at);
        } else if (MarkupKeyEquals(name, "slot")) {
            layout.Slot = PlainText(item, at);
        } else if (MarkupKeyEquals(name, "regionInputs")) {
            // Cleared before the null test, so null leaves an empty map, and a second
            // "regionInputs" member replaces the first instead of adding to it.
            layout.RegionInputs.clear();
            if (item.IsNull()) return;
            RequireObject(item, "System.Collections.Generic.Dictionary`2", at);
            // Two levels of maps: region name first, then input name to text. A region whose value
            // is null still gets an entry, holding an empty map. A bad text is reported with both
            // names, as in "$.layout.regionInputs.header.title".
            EachMember(item, [&](const std::string& region, const Value& inputs) {
                layout.RegionInputs[region] = ReadTextMap(inputs, Member(at, region));
            });
        }
    });
    return layout;
}

// Handler and action are both optional and independent: a document may give one, both or neither,
// and this reader lets each case through.
FormEvent ReadFormEvent(const Value& value, const std::string& path) {
    RequireObject(value, "Vantrel.Markup.FormEvent", path);
    FormEvent event;
    EachMember(value, [&](const std::string& name, const Value& item) {
        const auto at = Member(path, name);
        if (MarkupKeyEquals(name, "control"))
            event.Control = PlainText(item, at);
        else if (MarkupKeyEquals(name, "event"))
            event.Event = PlainText(item, at);
        else if (MarkupKeyEquals(name, "handler"))
            event.Handler = OptionalText(item, at);
        else if (MarkupKeyEquals(name, "action"))
            event.Action = OptionalText(item, at);
    });
    return event;
}

// Only name and kind turn null into empty text; the connector and endpoint members stay unset, so
// that Serialize can write them as null again. The three maps become empty on null.
FormAction ReadAction(const Value& value, const std::string& path) {
    RequireObject(value, "Vantrel.Markup.FormAction", path);
    FormAction action;
    EachMember(value, [&](const std::string& name, const Value& item) {
        const auto at = Member(path, name);
        if (MarkupKeyEquals(name, "name"))
            action.Name = PlainText(item, at);
        else if (MarkupKeyEquals(name, "kind"))
            action.Kind = PlainText(item, at);
        else if (MarkupKeyEquals(name, "connector"))
            action.Connector = OptionalText(item, at);
        else if (MarkupKeyEquals(name, "connectorId"))
            action.ConnectorId = OptionalText(item, at);
        else if (MarkupKeyEquals(name, "endpointId"))
            action.EndpointId = OptionalText(item, at);
        else if (MarkupKeyEquals(name, "endpoint"))
            action.Endpoint = OptionalText(item, at);
        else if (MarkupKeyEquals(name, "inputs"))
            action.Inputs = ReadTextMap(item, at);
        else if (MarkupKeyEquals(name, "outputs"))
            action.Outputs = ReadTextMap(item, at);
        else if (MarkupKeyEquals(name, "args"))
            action.Args = ReadTextMap(item, at);
    });
    return action;
}

// Connectors, events and actions are plain lists, not optional ones, so there is no unset state to
// restore.
FormLogic ReadLogic(const Value& value, const std::string& path) {
    RequireObject(value, "Vantrel.Markup.FormLogic", path);
    FormLogic logic;
    EachMember(value, [&](const std::string& name, const Value& item) {
        const auto at = Member(path, name);
        // Has to come before the ReadList calls, which would throw on null. The list simply stays
        // as it was.
        if (item.IsNull()) return;
        if (MarkupKeyEquals(name, "connectors"))
            logic.Connectors =
                ReadList<std::string>(item, at, "System.Collections.Generic.List`1",
                                      [](const Value& v, const std::string& p) { return PlainText(v, p); });
        else if (MarkupKeyEquals(name, "events"))
            logic.Events = ReadList<FormEvent>(item, at, "System.Collections.Generic.List`1", ReadFormEvent);
        else if (MarkupKeyEquals(name, "actions"))
            logic.Actions = ReadList<FormAction>(item, at, "System.Collections.Generic.List`1", ReadAction);
    });
    return logic;
}

// For refusals with their own wording. It throws the same exception type as WrongKind, so a caller
// needs one handler for both.
[[noreturn]] void Refuse(std::string message, std::string_view path) {
    throw vt::JsonException(std::move(message), std::string(path), std::nullopt, std::nullopt);
}

} // namespace

// Calls itself for each child, so the call depth follows the nesting of the value. The depth limit
// is handed to the parser in Deserialize and is not checked again here.
MarkupNode MarkupNodeConverter::Read(const Value& value, std::string_view path) {
    if (value.ValueKind() != JsonValueKind::Object) Refuse("A form node must be an object.", path);
    MarkupNode node;
    for (const auto& member : value.EnumerateObject()) {
        // Lower-casing once makes the comparisons below ignore case. The path keeps the spelling
        // of the document, so that an error points at text the reader can find.
        const std::string key = vt::text::ToLowerInvariant(member.Name);
        const Value& item = member.Value;
        const auto at = Member(path, member.Name);
        if (key == "type") {
            // A null type becomes empty text here and is caught by the check after the loop.
            node.Type = PlainText(item, at);
        } else if (key == "name") {
            node.Name = OptionalText(item, at);
        } else if (key == "properties") {
            // Null is refused for "properties" and "bind", unlike "children", where it is skipped.
            if (item.ValueKind() != JsonValueKind::Object) Refuse("'properties' must be an object.", at);
            for (const auto& property : item.EnumerateObject())
                node.Properties.Set(property.Name, property.Value);
        } else if (key == "bind") {
            if (item.ValueKind() != JsonValueKind::Object)
                Refuse("'bind' must be an object of property \u2192 attribute.", at);
            // The properties keep their raw JSON values, but a binding must be text, with null
            // read as empty text.
            for (const auto& binding : item.EnumerateObject())
                node.Bind.Set(binding.Name, PlainText(binding.Value, Member(at, binding.Name)));
        } else if (key == "children") {
            // Leaves this member only; the remaining members of the node are still read.
            if (item.IsNull()) continue;
            if (item.ValueKind() != JsonValueKind::Array) Refuse("'children' must be an array of nodes.", at);
            // Filled apart and moved in when complete, so a repeated "children" member replaces
            // the earlier list and does not extend it.
            std::vector<MarkupNode> children;
            int index = 0;
            for (const auto& child : item.EnumerateArray())
                children.push_back(Read(child, at + "[" + std::to_string(index++) + "]"));
            node.Children = std::move(children);
        }
    }
    // Can only be decided after the loop, since "type" may come last among the members. This one
    // check covers a type that is absent, null or empty, provided a new node starts with an empty
    // one.
    if (node.Type.empty()) Refuse("A form node is missing its 'type'.", path);
    return node;
}

// Writes just the parts that hold something, so a node with a type alone becomes an object with
// the single member "type". An empty name is left out too, and so reads back as unset.
void MarkupNodeConverter::Write(vt::json::Writer& writer, const MarkupNode& node) {
    writer.WriteStartObject();
    writer.WriteString("type", node.Type);
    if (node.Name && !node.Name->empty()) writer.WriteString("name", *node.Name);
    if (!node.Properties.Empty()) {
        writer.WriteStartObject("properties");
        for (const auto& [key, value] : node.Properties) {
            writer.WritePropertyName(key);
            writer.WriteValue(value);
        }
        writer.WriteEndObject();
    }
    if (!node.Bind.Empty()) {
        writer.WriteStartObject("bind");
        for (const auto& [key, value] : node.Bind)
            writer.WriteString(key, value);
        writer.WriteEndObject();
    }
    // Children are written by the same method, so nested nodes follow the same rules at every
    // level.
    if (!node.Children.empty()) {
        writer.WriteStartArray("children");
        for (const auto& child : node.Children)
            Write(writer, child);
        writer.WriteEndArray();
    }
    writer.WriteEndObject();
}

// Turns each output that has a raisedBy into an event. With outputs "saved" (raisedBy
// "saveButton") and "total", the events gain "saved" raised by "saveButton" and only "total" stays
// an output. Name, raiser and description are carried over; ReadsFrom and Type are not. Running it
// again changes nothing, because no remaining output names a raiser.
void ComponentContractRules::Migrate(FormDocument* document) {
    if (!document) throw vt::ArgumentNullException("document");
    // An empty list is left as it is, not reset, so it is still written as an empty array.
    if (!document->Outputs || document->Outputs->empty()) return;
    std::vector<ComponentOutput> raised;
    std::vector<ComponentOutput> kept;
    // An empty raisedBy counts as none. Both halves keep the order of the document.
    for (auto& output : *document->Outputs)
        (output.RaisedBy && !output.RaisedBy->empty() ? raised : kept).push_back(output);
    // Returning before Events is created keeps a document without events from gaining an empty
    // list.
    if (raised.empty()) return;
    if (!document->Events) document->Events.emplace();
    for (auto& output : raised) {
        bool known = false;
        // Compares with the list as it grows, so an event the document declares wins over an
        // output of the same name, and two raised outputs "Saved" and "saved" give one event.
        for (const auto& event : *document->Events)
            known = known || MarkupKeyEquals(event.Name, output.Name);
        if (!known) document->Events->push_back({output.Name, *output.RaisedBy, output.Description});
    }
    document->Outputs = std::move(kept);
    // When every output was moved, the list is unset, and Serialize then leaves out "outputs"
    // altogether.
    if (document->Outputs->empty()) document->Outputs.reset();
}

// Members may come in any order, and those not present keep the defaults of FormDocument. Any
// refusal is thrown from here, so a caller gets a whole document or none.
FormDocument FormJson::Deserialize(std::string_view text) {
    const Value root = MarkupJson::ParseDocument(text, MaxDepth, MaxBytes, "The document is not a form.");
    RequireObject(root, "Vantrel.Markup.FormDocument", "$");
    FormDocument document;
    for (const auto& member : root.EnumerateObject()) {
        const auto& name = member.Name;
        const Value& item = member.Value;
        const auto at = Member("$", name);
        if (MarkupKeyEquals(name, "version")) {
            // The kind is tested first, then the value, so both "1" as text and a number that is
            // no 32-bit integer are refused with the same message.
            if (item.ValueKind() != JsonValueKind::Number || !item.TryGetInt32())
                WrongKind(item, "System.Int32", at);
            document.Version = *item.TryGetInt32();
        } else if (MarkupKeyEquals(name, "entity")) {
            document.Entity = OptionalText(item, at);
        } else if (MarkupKeyEquals(name, "root")) {
            // Null for a part means unset, which is not the same as empty: a null "inputs" is
            // later left out, while an empty array is written again as one.
            if (item.IsNull())
                document.Root.reset();
            else
                document.Root = MarkupNodeConverter::Read(item, at);
        } else if (MarkupKeyEquals(name, "inputs")) {
            if (item.IsNull())
                document.Inputs.reset();
            else
                document.Inputs =
                    ReadList<ComponentInput>(item, at, "System.Collections.Generic.List`1", ReadInput);
        } else if (MarkupKeyEquals(name, "outputs")) {
            if (item.IsNull())
                document.Outputs.reset();
            else
                document.Outputs =
                    ReadList<ComponentOutput>(item, at, "System.Collections.Generic.List`1", ReadOutput);
        } else if (MarkupKeyEquals(name, "events")) {
            if (item.IsNull())
                document.Events.reset();
            else
                document.Events =
                    ReadList<ComponentEvent>(item, at, "System.Collections.Generic.List`1", ReadEvent);
        } else if (MarkupKeyEquals(name, "layout")) {
            if (item.IsNull())
                document.Layout.reset();
            else
                document.Layout = ReadLayout(item, at);
        } else if (MarkupKeyEquals(name, "logic")) {
            if (item.IsNull())
                document.Logic.reset();
            else
                document.Logic = ReadLogic(item, at);
        }
    }
    // Must wait for the end of the loop, because "events" may follow "outputs" and Migrate
    // compares the two.
    ComponentContractRules::Migrate(&document);
    return document;
}

namespace {

// Unset text is written as null, which OptionalText reads back as unset. Empty text is written as
// empty text, so the two stay apart.
void WriteOptionalText(vt::json::Writer& writer, std::string_view name,
                       const std::optional<std::string>& text) {
    if (text)
        writer.WriteString(name, *text);
    else
        writer.WriteNull(name);
}

// An empty map is still written, as an empty object.
void WriteTextMap(vt::json::Writer& writer, std::string_view name,
                  const std::map<std::string, std::string>& map) {
    writer.WriteStartObject(name);
    for (const auto& [key, value] : map)
        writer.WriteString(key, value);
    writer.WriteEndObject();
}

} // namespace

// The members go out in a fixed order whatever order they were read in, so the same document gives
// the same text each time. Each start call needs its matching end call before the next sibling is
// written.
std::string FormJson::Serialize(const FormDocument& document) {
    vt::json::WriterOptions options;
    options.Indented = true;
    options.Encoder = vt::json::JsonEncoder::Relaxed;
    vt::json::Writer writer(options);
    writer.WriteStartObject();
    writer.WriteNumber("version", static_cast<int64_t>(document.Version));
    WriteOptionalText(writer, "entity", document.Entity);
    if (document.Root) {
        writer.WritePropertyName("root");
        MarkupNodeConverter::Write(writer, *document.Root);
    } else {
        writer.WriteNull("root");
    }
    // An unset list is left out, unlike an unset root or entity, which is written as null.
    if (document.Inputs) {
        writer.WriteStartArray("inputs");
        for (const auto& input : *document.Inputs) {
            writer.WriteStartObject();
            writer.WriteString("name", input.Name);
            writer.WriteString("bindsTo", input.BindsTo);
            WriteOptionalText(writer, "type", input.Type);
            // Undefined marks an input that was given no default. An explicit null is a default of
            // its own and is written.
            if (input.Default.ValueKind() != JsonValueKind::Undefined) {
                writer.WritePropertyName("default");
                writer.WriteValue(input.Default);
            }
            WriteOptionalText(writer, "description", input.Description);
            writer.WriteEndObject();
        }
        writer.WriteEndArray();
    }
    if (document.Outputs) {
        writer.WriteStartArray("outputs");
        for (const auto& output : *document.Outputs) {
            writer.WriteStartObject();
            writer.WriteString("name", output.Name);
            writer.WriteString("readsFrom", output.ReadsFrom);
            WriteOptionalText(writer, "type", output.Type);
            WriteOptionalText(writer, "description", output.Description);
            WriteOptionalText(writer, "raisedBy", output.RaisedBy);
            writer.WriteEndObject();
        }
        writer.WriteEndArray();
    }
    if (document.Events) {
        writer.WriteStartArray("events");
        for (const auto& event : *document.Events) {
            writer.WriteStartObject();
            writer.WriteString("name", event.Name);
            writer.WriteString("raisedBy", event.RaisedBy);
            WriteOptionalText(writer, "description", event.Description);
            writer.WriteEndObject();
        }
        writer.WriteEndArray();
    }
    if (document.Layout) {
        writer.WriteStartObject("layout");
        writer.WriteString("pattern", document.Layout->Pattern);
        writer.WriteStartObject("regionInputs");
        for (const auto& [region, inputs] : document.Layout->RegionInputs)
            WriteTextMap(writer, region, inputs);
        writer.WriteEndObject();
        writer.WriteString("slot", document.Layout->Slot);
        writer.WriteEndObject();
    }
    // Within "logic" the three lists are written even when empty, since they have no unset state.
    if (document.Logic) {
        writer.WriteStartObject("logic");
        writer.WriteStartArray("connectors");
        for (const auto& connector : document.Logic->Connectors)
            writer.WriteString(connector);
        writer.WriteEndArray();
        writer.WriteStartArray("events");
        for (const auto& event : document.Logic->Events) {
            writer.WriteStartObject();
            writer.WriteString("control", event.Control);
            writer.WriteString("event", event.Event);
            WriteOptionalText(writer, "handler", event.Handler);
            WriteOptionalText(writer, "action", event.Action);
            writer.WriteEndObject();
        }
        writer.WriteEndArray();
        writer.WriteStartArray("actions");
        for (const auto& action : document.Logic->Actions) {
            writer.WriteStartObject();
            writer.WriteString("name", action.Name);
            writer.WriteString("kind", action.Kind);
            WriteOptionalText(writer, "connector", action.Connector);
            WriteOptionalText(writer, "connectorId", action.ConnectorId);
            WriteOptionalText(writer, "endpointId", action.EndpointId);
            WriteOptionalText(writer, "endpoint", action.Endpoint);
            WriteTextMap(writer, "inputs", action.Inputs);
            WriteTextMap(writer, "outputs", action.Outputs);
            WriteTextMap(writer, "args", action.Args);
            writer.WriteEndObject();
        }
        writer.WriteEndArray();
        writer.WriteEndObject();
    }
    writer.WriteEndObject();
    return writer.TakeOutput();
}

} // namespace Vantrel::Markup
