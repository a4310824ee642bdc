/*
 * Turns shell markup in JSON into a ShellDocument and then into the ShellDescription read off it.
 * Deserialize parses the text, walks it with one small reader per type, and passes each value's
 * path down so that a wrong kind is reported where it stands. EnsureIds runs last, once the lists
 * have their final content. ShellDescribe::From works from a finished document and does not alter
 * it: it picks the title, turns sections into rail entries and leaves out what has no place there.
 * The readers share no state; what they read travels in return values and in the lambdas' captured
 * locals.
 */
#include "Markup/ShellDocument.h"
#include "MarkupJson.h"

#include "vt/exception.h"
#include "vt/guid.h"
#include "vt/json_reader.h"
#include "vt/text.h"

namespace Vantrel::Markup {

namespace {

using vt::json::JsonValueKind;
using vt::json::Value;

// Marked noreturn, so callers go straight on as if the kind were right. The function it calls must
// therefore throw on every path; returning from here would be undefined behaviour.
[[noreturn]] void WrongKind(std::string_view target, const std::string& path) {
    MarkupJson::ThrowWrongKind(target, path);
}

// Members are matched without regard to case; a later member wins over an earlier one.
template <class F> void EachMember(const Value& value, const std::string& path, F&& onMember) {
    // The callback gets the name in lower case, so the literals it is compared with must be lower
    // case too. The path keeps the spelling of the document: a member "Rail" arrives as "rail"
    // with the path "$.Rail".
    for (const auto& member : value.EnumerateObject())
        onMember(vt::text::ToLowerInvariant(member.Name), member.Value, path + "." + member.Name);
}

// Three outcomes: false for null, true for an object, and an exception for any other kind. Callers
// use false to return their default, which makes an explicit null read like an absent member.
bool IsObjectOrNull(const Value& value, std::string_view target, const std::string& path) {
    if (value.IsNull()) return false;
    if (value.ValueKind() != JsonValueKind::Object) WrongKind(target, path);
    return true;
}

// Null and the empty string stay distinct here. Numbers and booleans are not converted to text;
// they are refused.
std::optional<std::string> OptionalText(const Value& value, const std::string& path) {
    if (value.IsNull()) return std::nullopt;
    if (value.ValueKind() != JsonValueKind::String) WrongKind("System.String", path);
    return value.GetString();
}

// For fields that cannot be null: null becomes the empty string, while a wrong kind still throws.
std::string Text(const Value& value, const std::string& path) {
    return OptionalText(value, path).value_or(std::string());
}

// Reads a list through readOne and extends the path with the item's position, so a fault in the
// third item is reported at "[2]". A null list is an empty one, but any other kind than an array
// throws, so a single value is not taken as a list of one.
template <class T, class F> std::vector<T> List(const Value& value, const std::string& path, F&& readOne) {
    std::vector<T> items;
    if (value.IsNull()) return items;
    if (value.ValueKind() != JsonValueKind::Array) WrongKind("System.Collections.Generic.List", path);
    int index = 0;
    for (const auto& item : value.EnumerateArray())
        items.push_back(readOne(item, path + "[" + std::to_string(index++) + "]"));
    return items;
}

std::vector<std::string> Texts(const Value& value, const std::string& path) {
    // A null inside the array becomes an empty string rather than being dropped, so positions and
    // the number of items stay as written.
    return List<std::string>(value, path, [](const Value& item, const std::string& at) { return Text(item, at); });
}

ShellAction ReadAction(const Value& value, const std::string& path) {
    ShellAction action;
    // Null gives an action with its default fields, so a null entry in a list of actions still
    // takes up a place.
    if (!IsObjectOrNull(value, "Vantrel.Markup.ShellAction", path)) return action;
    // Members whose names match none of the branches are skipped without an error, here and in the
    // other readers, so a document may carry more than is read.
    EachMember(value, path, [&](const std::string& name, const Value& v, const std::string& at) {
        if (name == "label") action.Label = Text(v, at);
        else if (name == "glyph") action.Glyph = Text(v, at);
        else if (name == "action") action.Action = Text(v, at);
    });
    return action;
}

std::optional<ShellTarget> ReadTarget(const Value& value, const std::string& path) {
    // A null target is no target, whereas an empty object gives a target whose fields are all
    // unset. Entry and ShellDescribe::From both test for the presence of the target before they
    // look inside.
    if (!IsObjectOrNull(value, "Vantrel.Markup.ShellTarget", path)) return std::nullopt;
    ShellTarget target;
    EachMember(value, path, [&](const std::string& name, const Value& v, const std::string& at) {
        if (name == "entity") target.Entity = OptionalText(v, at);
        else if (name == "intent") target.Intent = OptionalText(v, at);
        else if (name == "form") target.Form = OptionalText(v, at);
        else if (name == "section") target.Section = OptionalText(v, at);
        else if (name == "url") target.Url = OptionalText(v, at);
    });
    return target;
}

ShellSection ReadSection(const Value& value, const std::string& path) {
    ShellSection section;
    // A null section also comes back with its defaults. If it has no id, EnsureIds gives it one
    // later, as it does for a section that was written without one.
    if (!IsObjectOrNull(value, "Vantrel.Markup.ShellSection", path)) return section;
    EachMember(value, path, [&](const std::string& name, const Value& v, const std::string& at) {
        if (name == "id") section.Id = Text(v, at);
        else if (name == "glyph") section.Glyph = Text(v, at);
        else if (name == "text") section.Text = Text(v, at);
        else if (name == "target") section.Target = ReadTarget(v, at);
        else if (name == "nav") section.Nav = OptionalText(v, at);
        else if (name == "include") section.Include = OptionalText(v, at);
        else if (name == "group") section.Group = OptionalText(v, at);
    });
    return section;
}

std::vector<ShellSection> Sections(const Value& value, const std::string& path) {
    // ReadSection has the signature List expects, so it is passed as it stands; null items become
    // default sections.
    return List<ShellSection>(value, path, ReadSection);
}

std::vector<ShellAction> Actions(const Value& value, const std::string& path) {
    return List<ShellAction>(value, path, ReadAction);
}

ShellHeader ReadHeader(const Value& value, const std::string& path) {
    ShellHeader header;
    if (!IsObjectOrNull(value, "Vantrel.Markup.ShellHeader", path)) return header;
    EachMember(value, path, [&](const std::string& name, const Value& v, const std::string& at) {
        if (name == "title") header.Title = Text(v, at);
        else if (name == "badges") header.Badges = Texts(v, at);
        else if (name == "actions") header.Actions = Actions(v, at);
    });
    return header;
}

ShellRail ReadRail(const Value& value, const std::string& path) {
    ShellRail rail;
    if (!IsObjectOrNull(value, "Vantrel.Markup.ShellRail", path)) return rail;
    // A repeated member replaces the whole list read before it: the lists are assigned, not
    // appended to.
    EachMember(value, path, [&](const std::string& name, const Value& v, const std::string& at) {
        if (name == "lead") rail.Lead = Actions(v, at);
        else if (name == "sections") rail.Sections = Sections(v, at);
        else if (name == "bottom") rail.Bottom = Sections(v, at);
        else if (name == "contexts") {
            // Contexts are set one by one below, so they are emptied first. Without this a second
            // "contexts" member would be merged into the first instead of replacing it, and a null
            // one would leave the earlier entries.
            rail.Contexts = {};
            // This leaves only the lambda: the walk goes on with the rail's next member.
            if (!IsObjectOrNull(v, "System.Collections.Generic.Dictionary", at)) return;
            // The entries are enumerated directly and not through EachMember, because their names
            // are keys of the map and must keep their case.
            for (const auto& entry : v.EnumerateObject())
                rail.Contexts.Set(entry.Name, Sections(entry.Value, at + "." + entry.Name));
        }
    });
    return rail;
}

} // namespace

ShellDocument ShellJson::Deserialize(std::string_view text) {
    Value root = vt::json::Parse(text);
    // Null is accepted further down as "not given", but a document that is null as a whole is an
    // error.
    if (root.IsNull()) throw vt::JsonException("The document is not a shell.");
    if (root.ValueKind() != JsonValueKind::Object) WrongKind("Vantrel.Markup.ShellDocument", "$");
    ShellDocument document;
    EachMember(root, "$", [&](const std::string& name, const Value& v, const std::string& at) {
        if (name == "version") {
            // Unlike the text members, the version may not be null: null is not a number and is
            // refused with the other kinds.
            if (v.ValueKind() != JsonValueKind::Number) WrongKind("System.Int32", at);
            auto number = v.TryGetInt32();
            // A number can still fail to be a 32-bit integer. 3000000000 passes the kind test,
            // exceeds 2147483647 and ends in the same error as a wrong kind.
            if (!number) WrongKind("System.Int32", at);
            document.Version = *number;
        } else if (name == "app") {
            document.App = Text(v, at);
        } else if (name == "header") {
            document.Header = ReadHeader(v, at);
        } else if (name == "rail") {
            document.Rail = ReadRail(v, at);
        } else if (name == "body") {
            // Reset before reading, so that a second "body" starts from nothing and a null one
            // clears what an earlier one set. The footer is handled the same way.
            document.Body = {};
            if (IsObjectOrNull(v, "Vantrel.Markup.ShellBody", at))
                EachMember(v, at, [&](const std::string& inner, const Value& d, const std::string& dAt) {
                    if (inner == "default") document.Body.Default = ReadTarget(d, dAt);
                });
        } else if (name == "footer") {
            document.Footer = {};
            if (IsObjectOrNull(v, "Vantrel.Markup.ShellFooter", at))
                EachMember(v, at, [&](const std::string& inner, const Value& d, const std::string& dAt) {
                    if (inner == "items") document.Footer.Items = Texts(d, dAt);
                });
        }
    });
    // Done after the whole walk, because a later "rail" member may still replace sections read
    // earlier; ids given sooner would be lost with them.
    EnsureIds(document);
    return document;
}

// Gives a fresh id to each rail section that has none and leaves the others alone, so running it
// again on the same document changes nothing. Ids that occur twice in the document are not looked
// for.
void ShellJson::EnsureIds(ShellDocument& document) {
    auto fill = [](std::vector<ShellSection>& sections) {
        for (auto& section : sections)
            if (section.Id.empty()) section.Id = vt::Guid::NewGuid().ToString("N");
    };
    fill(document.Rail.Sections);
    fill(document.Rail.Bottom);
    // The list to fill is looked up by the key being visited, so the result can be dereferenced
    // without a test. Only the sections are altered, not the keys, while the loop runs over the
    // map.
    for (auto& entry : document.Rail.Contexts)
        fill(*document.Rail.Contexts.TryGetValue(entry.first));
}

namespace {

ShellRailEntry Entry(const ShellSection& section) {
    ShellRailEntry entry;
    // The key is the section the target names and, failing that, the visible text. A section
    // "Orders" with target section "orders" gets the key "orders"; with a target that holds just a
    // url, or an empty section name, it gets "Orders".
    entry.Key = section.Target && section.Target->Section && !section.Target->Section->empty()
                    ? *section.Target->Section
                    : section.Text;
    entry.Glyph = section.Glyph;
    entry.Text = section.Text;
    entry.Nav = section.Nav;
    // An unset group and an empty one become the same value here, while Nav keeps the difference.
    entry.Group = section.Group.value_or(std::string());
    return entry;
}

// Leaves out sections that carry a non-empty Include; an empty one counts as not set. The order of
// the remaining sections is kept.
vt::ReadOnlyList<ShellRailEntry> Included(const std::vector<ShellSection>& sections) {
    std::vector<ShellRailEntry> entries;
    for (const auto& section : sections)
        if (!section.Include || section.Include->empty()) entries.push_back(Entry(section));
    return vt::ReadOnlyList<ShellRailEntry>(std::move(entries));
}

// An action without a name could not be told apart when pressed, so it is left out even when it
// has a label or a glyph.
vt::ReadOnlyList<ShellHeaderAction> HeaderActions(const std::vector<ShellAction>& actions) {
    std::vector<ShellHeaderAction> result;
    for (const auto& action : actions)
        if (!action.Action.empty())
            result.push_back(ShellHeaderAction{.Name = action.Action, .Label = action.Label, .Glyph = action.Glyph});
    return vt::ReadOnlyList<ShellHeaderAction>(std::move(result));
}

} // namespace

ShellDescription ShellDescribe::From(const ShellDocument* document) {
    if (!document) throw vt::ArgumentNullException("document");
    ShellDescription description;
    // The header's title wins; the app name stands in when the title is empty. If both are empty,
    // so is the title of the description.
    description.Title = !document->Header.Title.empty() ? document->Header.Title : document->App;
    description.Sections = Included(document->Rail.Sections);
    description.Bottom = Included(document->Rail.Bottom);
    description.Footer = vt::ReadOnlyList<std::string>(document->Footer.Items);
    ShellContextMap::Map contexts;
    // Sections of a context go in unfiltered: Include is not looked at here, unlike in the two
    // lists above.
    for (const auto& [key, sections] : document->Rail.Contexts) {
        std::vector<ShellRailEntry> entries;
        for (const auto& section : sections)
            entries.push_back(Entry(section));
        contexts.Add(key, vt::ReadOnlyList<ShellRailEntry>(std::move(entries)));
    }
    description.Contexts = ShellContextMap(std::move(contexts));
    description.Badges = vt::ReadOnlyList<std::string>(document->Header.Badges);
    description.Actions = HeaderActions(document->Header.Actions);
    description.Lead = HeaderActions(document->Rail.Lead);
    // Default stays as it was initialised when the body has no default target. A target that names
    // no section hands over its unset value.
    if (document->Body.Default) description.Default = document->Body.Default->Section;
    return description;
}

} // namespace Vantrel::Markup
