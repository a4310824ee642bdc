/*
 * Converts chat settings to an editable JSON document and back, driven by one table of sections
 * and keys. Each row pairs a JSON key with a getter, a setter and a value type derived from the
 * member's C++ type, and ToJson and Parse both walk that table. Parse lays the document over the
 * current settings, collects problems and returns unknown members apart as a carried object, which
 * ToJson merges back so that they survive a round trip. A document that is malformed or holds
 * duplicate names ends parsing at once, whereas a bad value is reported and the rest is still
 * read.
 */
#include "Chat/Runtime/Storage/SettingsDocument.h"

#include "vt/exception.h"
#include "vt/json_reader.h"
#include "vt/json_writer.h"

#include <charconv>
#include <cmath>
#include <set>
#include <type_traits>

namespace Vantrel::Chat::Storage {

using Field = SettingsDocument::Field;
using FieldValue = SettingsDocument::FieldValue;
using Section = SettingsDocument::Section;
using ValueType = SettingsDocument::ValueType;
using Texts = vt::ReadOnlyList<std::string>;

namespace {

// The tag comes from the member's type at compile time, so a table row cannot claim a type that
// its member does not have.
template <class M> constexpr ValueType TypeOf() {
    if constexpr (std::is_same_v<M, std::string>)
        return ValueType::Text;
    else if constexpr (std::is_same_v<M, bool>)
        return ValueType::Flag;
    else if constexpr (std::is_same_v<M, std::optional<bool>>)
        return ValueType::OptionalFlag;
    else if constexpr (std::is_same_v<M, float>)
        return ValueType::Float;
    else if constexpr (std::is_same_v<M, std::optional<float>>)
        return ValueType::OptionalFloat;
    else if constexpr (std::is_same_v<M, int32_t>)
        return ValueType::Integer;
    else {
        // The condition depends on M, so it fires only when a row uses an unsupported type: a
        // double member, for instance, stops the build here. Such a type needs a tag, a FieldValue
        // alternative and a case in the JSON conversions.
        static_assert(std::is_same_v<M, Texts>,
                      "a settings member of a type the document has no JSON form for");
        return ValueType::TextList;
    }
}

// One accessor pair per member, all of this one form.
template <class M> Field F(std::string property, M ChatSettingsData::*member) {
    Field field;
    field.Property = std::move(property);
    field.Type = TypeOf<M>();
    // The lambdas capture the member pointer by value, so the long-lived table refers to no
    // particular settings object. An empty optional and a null list both come out as monostate,
    // which is written as JSON null.
    field.Get = [member](const ChatSettingsData& settings) -> FieldValue {
        const M& value = settings.*member;
        if constexpr (std::is_same_v<M, std::optional<bool>> || std::is_same_v<M, std::optional<float>>) {
            if (!value) return std::monostate{};
            return *value;
        } else if constexpr (std::is_same_v<M, Texts>) {
            if (value.IsNull()) return std::monostate{};
            return value;
        } else {
            return value;
        }
    };
    // Works on a copy and returns it, leaving the input untouched. The value must be monostate or
    // hold the member's own type, or std::get throws; Parse ensures this by converting with the
    // same field's Type first.
    field.Set = [member](const ChatSettingsData& settings, const FieldValue& value) {
        ChatSettingsData copy = settings;
        M& target = copy.*member;
        if (std::holds_alternative<std::monostate>(value)) {
            // Resets to the default of the member's type, not to the default ChatSettingsData
            // gives it: a text becomes empty and an optional loses its value. A plain number would
            // become 0, which Parse prevents by asking MayBeAbsent first.
            target = M{};
        } else if constexpr (std::is_same_v<M, std::optional<bool>>) {
            target = std::get<bool>(value);
        } else if constexpr (std::is_same_v<M, std::optional<float>>) {
            target = std::get<float>(value);
        } else {
            target = std::get<M>(value);
        }
        return copy;
    };
    return field;
}

// The JSON key is written by hand while the member's name is stringised into Property, so the two
// may differ: "sendKey" belongs to ComposerSendKey.
#define SETTINGS_FIELD(key, Member) std::pair<std::string, Field>(key, F(#Member, &ChatSettingsData::Member))

// Rows are written out in this order. Changing a key affects existing documents: the old name is
// then reported as unknown and carried along, and its value no longer reaches the member.
std::vector<Section> BuildSections() {
    return {
        {"appearance",
         {SETTINGS_FIELD("theme", Theme), SETTINGS_FIELD("fontScale", FontScale),
          SETTINGS_FIELD("lineHeight", LineHeight), SETTINGS_FIELD("paragraphSpacing", ParagraphSpacing),
          SETTINGS_FIELD("listItemSpacing", ListItemSpacing),
          SETTINGS_FIELD("messageSpacing", MessageSpacing), SETTINGS_FIELD("readingWidth", ReadingWidth),
          SETTINGS_FIELD("expandActivityWhileRunning", ExpandActivityWhileRunning),
          SETTINGS_FIELD("reduceMotion", ReduceMotion), SETTINGS_FIELD("railExpanded", RailExpanded)}},
        {"composer",
         {SETTINGS_FIELD("sendKey", ComposerSendKey), SETTINGS_FIELD("maxLines", ComposerMaxLines),
          SETTINGS_FIELD("placeholder", ComposerPlaceholder),
          SETTINGS_FIELD("restoreDraftOnReopen", RestoreDraftOnReopen),
          SETTINGS_FIELD("parkDraftOnStagedRestore", ParkDraftOnStagedRestore),
          SETTINGS_FIELD("showStage", ShowStageButton), SETTINGS_FIELD("showAttach", ShowAttachButton),
          SETTINGS_FIELD("showLinkFolders", ShowLinkFoldersButton),
          SETTINGS_FIELD("showModelChip", ShowModelChip), SETTINGS_FIELD("showDictate", ShowDictateButton),
          SETTINGS_FIELD("sendDictationImmediately", SendDictationImmediately),
          SETTINGS_FIELD("openDrawerOnSlash", OpenDrawerOnSlash),
          SETTINGS_FIELD("visibleSlashCommands", VisibleSlashCommands)}},
        {"agents",
         {SETTINGS_FIELD("defaultMode", DefaultInteractionMode),
          SETTINGS_FIELD("autoApproveReadOnly", AutoApproveReadOnly),
          SETTINGS_FIELD("rememberApprovals", RememberApprovals),
          SETTINGS_FIELD("maxToolCalls", MaxToolCalls),
          SETTINGS_FIELD("toolTimeoutSeconds", ToolTimeoutSeconds),
          SETTINGS_FIELD("grants", EnabledToolGrants)}},
        {"data",
         {SETTINGS_FIELD("grounding", GroundingEnabled), SETTINGS_FIELD("syncToZozir", SyncToZozir),
          SETTINGS_FIELD("keepSessionDays", KeepSessionDays),
          SETTINGS_FIELD("attachmentCacheMb", AttachmentCacheMb),
          SETTINGS_FIELD("historyBudgetChars", HistoryBudgetChars),
          SETTINGS_FIELD("defaultModel", DefaultModel), SETTINGS_FIELD("systemPrompt", SystemPrompt)}},
        {"advanced",
         {SETTINGS_FIELD("logRawTraffic", LogRawTraffic),
          SETTINGS_FIELD("keepStreamTimings", KeepStreamTimings), SETTINGS_FIELD("logLevel", LogLevel),
          SETTINGS_FIELD("keepLogsDays", KeepLogsDays),
          SETTINGS_FIELD("requestTimeoutSeconds", RequestTimeoutSeconds),
          SETTINGS_FIELD("serverProbeSeconds", ServerProbeSeconds),
          SETTINGS_FIELD("trustPinnedZozirCertificate", TrustPinnedZozirCertificate),
          SETTINGS_FIELD("experimentSplitView", ExperimentSplitView),
          SETTINGS_FIELD("experimentInlineFormRendering", ExperimentInlineFormRendering),
          SETTINGS_FIELD("experimentVoiceInput", ExperimentVoiceInput)}},
    };
}

#undef SETTINGS_FIELD

// Types for which null is an accepted value. Text has no absent state of its own, so null there
// means an empty string; plain flags and numbers have nothing to stand for null and are refused.
bool MayBeAbsent(ValueType type) {
    return type == ValueType::Text || type == ValueType::TextList || type == ValueType::OptionalFlag ||
           type == ValueType::OptionalFloat;
}

// Completes the message "is not a valid ..." in Parse. The optional forms share the wording of the
// plain ones because null never gets as far as that message.
std::string_view KindName(ValueType type) {
    switch (type) {
    case ValueType::Flag:
    case ValueType::OptionalFlag:
        return "true or false";
    case ValueType::Integer:
        return "whole number";
    case ValueType::Float:
    case ValueType::OptionalFloat:
        return "number";
    case ValueType::Text:
        return "string";
    case ValueType::TextList:
        return "list";
    }
    return "value";
}

// The shortest text that reads back to the same 32-bit float: 1.1, 1.55, 720.
std::string FloatText(float value) {
    // 32 characters are more than the shortest form of a float needs.
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, error == std::errc() ? end : buffer);
    // Only the exponent letter changes: 1e+20 is written as 1E+20, and JSON accepts both.
    for (auto& c : text)
        if (c == 'e') c = 'E';
    return text;
}

// Floats go through FloatText and are not widened to double, because 1.1 as a float would then
// show up in the document as 1.100000023841858.
vt::json::Value ToJsonValue(const FieldValue& value) {
    return std::visit(
        [](const auto& v) -> vt::json::Value {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>)
                return vt::json::Value::Null();
            else if constexpr (std::is_same_v<V, std::string>)
                return vt::json::Value::String(v);
            else if constexpr (std::is_same_v<V, bool>)
                return vt::json::Value::Bool(v);
            else if constexpr (std::is_same_v<V, float>)
                return vt::json::Value::Number(std::string_view(FloatText(v)));
            else if constexpr (std::is_same_v<V, int32_t>)
                return vt::json::Value::Number(static_cast<int64_t>(v));
            else {
                // A null list never gets here, since Get has turned it into monostate. An empty
                // list is therefore written as [] and an absent one as null, and the two stay
                // distinct.
                auto array = vt::json::Value::Array();
                for (const auto& item : v)
                    array.Push(vt::json::Value::String(item));
                return array;
            }
        },
        value);
}

// NotFinite is kept apart from WrongKind so that a number too large for a float gets its own
// message.
enum class Conversion { Ok, WrongKind, NotFinite };

// Writes to out only when it returns Ok. Null counts as WrongKind for every type, so the caller
// has to deal with null beforehand.
Conversion FromJson(const vt::json::Value& json, ValueType type, FieldValue& out) {
    using Kind = vt::json::JsonValueKind;
    switch (type) {
    case ValueType::Flag:
    case ValueType::OptionalFlag:
        if (json.ValueKind() != Kind::True && json.ValueKind() != Kind::False) return Conversion::WrongKind;
        out = json.ValueKind() == Kind::True;
        return Conversion::Ok;
    case ValueType::Integer: {
        if (json.ValueKind() != Kind::Number) return Conversion::WrongKind;
        // The number must fit 32 bits: 3000000000 is above 2147483647 and is reported as not a
        // valid whole number.
        const auto number = json.TryGetInt32();
        if (!number) return Conversion::WrongKind;
        out = *number;
        return Conversion::Ok;
    }
    case ValueType::Float:
    case ValueType::OptionalFloat: {
        if (json.ValueKind() != Kind::Number) return Conversion::WrongKind;
        const auto number = json.TryGetDouble();
        if (!number) return Conversion::WrongKind;
        const auto single = static_cast<float>(*number);
        // Both widths are tested because narrowing can overflow: 1e39 is finite as a double but
        // beyond a float's limit of about 3.4e38, so it turns into infinity.
        if (!std::isfinite(*number) || !std::isfinite(single)) return Conversion::NotFinite;
        out = single;
        return Conversion::Ok;
    }
    case ValueType::Text:
        if (json.ValueKind() != Kind::String) return Conversion::WrongKind;
        out = json.GetString();
        return Conversion::Ok;
    case ValueType::TextList: {
        if (json.ValueKind() != Kind::Array) return Conversion::WrongKind;
        std::vector<std::string> items;
        for (const auto& item : json.EnumerateArray()) {
            // One item that is not a string refuses the whole list; the items gathered so far are
            // discarded and the setting keeps its former value.
            if (item.ValueKind() != Kind::String) return Conversion::WrongKind;
            items.push_back(item.GetString());
        }
        out = Texts(std::move(items));
        return Conversion::Ok;
    }
    }
    return Conversion::WrongKind;
}

std::string Quoted(std::string_view name) {
    return "\"" + std::string(name) + "\"";
}

// Matches the exact name, case included. The pointer leads into the static table and stays valid
// for the rest of the program.
const Section* SectionNamed(std::string_view name) {
    for (const auto& section : SettingsDocument::Sections())
        if (section.Name == name) return &section;
    return nullptr;
}

// The first name an object holds twice, or nothing.
std::optional<std::string> Duplicate(const vt::json::Value& object) {
    // The views point into the object's own member names, so the object must not change while this
    // runs.
    std::set<std::string_view> seen;
    for (const auto& member : object.EnumerateObject())
        if (!seen.insert(member.Name).second) return member.Name;
    return std::nullopt;
}

// Replaces the member of that name in place, or appends it.
void Put(vt::json::Value& object, const std::string& name, const vt::json::Value& value) {
    if (auto* existing = object.TryGetProperty(name))
        *existing = value;
    else
        object.Add(name, value);
}

} // namespace

// Settings are absent after a failure that ended parsing, and present but not savable when a value
// was in error. Problems that are not errors, such as an unknown key, do not block saving.
bool SettingsParse::CanSave() const {
    if (!Settings) return false;
    for (const auto& problem : Problems)
        if (problem.IsError) return false;
    return true;
}

const std::vector<Section>& SettingsDocument::Sections() {
    // Built on the first call and never changed afterwards; C++ makes this initialisation happen
    // once even when threads race to it.
    static const std::vector<Section> sections = BuildSections();
    return sections;
}

const std::vector<std::string>& SettingsDocument::Unmapped() {
    // Settings members that have no row in the table. They are plain strings, so renaming a member
    // does not break the build here and the list must be updated by hand. Parse leaves these
    // members at their current values.
    static const std::vector<std::string> members{"Accounts", "ActiveAccountId", "UpdatedUtc",
                                                  "LastOpenedAt"};
    return members;
}

std::string SettingsDocument::ToJson(const ChatSettingsData& settings, const vt::json::Value* carried) {
    // A missing carried value, or one that is not an object, is treated as nothing to merge.
    const bool withCarried = carried && carried->ValueKind() == vt::json::JsonValueKind::Object;
    auto root = vt::json::Value::Object();
    root.Add("$schema", vt::json::Value::String(std::string(Schema)));
    // This is only the starting value: a carried "scope" of "team" replaces "user" in the same
    // position further down.
    root.Add("scope", vt::json::Value::String("user"));
    for (const auto& section : Sections()) {
        auto object = vt::json::Value::Object();
        for (const auto& [key, field] : section.Keys)
            object.Add(key, ToJsonValue(field.Get(settings)));
        // Carried keys follow the known ones. Put would let a carried key override a known one of
        // the same name, but Parse carries only keys that the table lacks.
        if (withCarried)
            if (const auto* kept = carried->TryGetProperty(section.Name);
                kept && kept->ValueKind() == vt::json::JsonValueKind::Object)
                for (const auto& member : kept->EnumerateObject())
                    Put(object, member.Name, member.Value);
        root.Add(section.Name, std::move(object));
    }
    // Names of known sections are skipped because their contents were merged above. Putting them
    // here would replace the whole section with just its unknown keys and lose every setting in
    // it.
    if (withCarried)
        for (const auto& member : carried->EnumerateObject())
            if (!SectionNamed(member.Name)) Put(root, member.Name, member.Value);
    vt::json::Writer writer(vt::json::WriterOptions{.Indented = true});
    writer.WriteValue(root);
    return writer.Output();
}

std::pair<SettingsParse, vt::json::Value> SettingsDocument::Parse(std::string_view text,
                                                                  const ChatSettingsData& current) {
    auto carried = vt::json::Value::Object();
    std::vector<SettingsProblem> problems;
    // Ends parsing with a single error, no settings and an empty carried object. Problems gathered
    // so far are not returned, which loses nothing because every use comes before the first one is
    // added.
    auto fail = [&](int32_t line, std::string message) {
        return std::pair(SettingsParse{.Settings = std::nullopt,
                                       .Problems = vt::ReadOnlyList<SettingsProblem>({SettingsProblem{
                                           .Line = line, .Message = std::move(message), .IsError = true}})},
                         vt::json::Value::Object());
    };

    vt::json::Value root;
    try {
        // Comments and trailing commas are accepted, so a document edited by hand may contain
        // them.
        root = vt::json::Parse(
            text, vt::json::ReaderOptions{
                      .MaxDepth = 64, .MaxBytes = 0, .AllowComments = true, .AllowTrailingCommas = true});
    } catch (const vt::JsonException& e) {
        return fail(e.LineNumber() ? static_cast<int32_t>(*e.LineNumber() + 1) : 1, e.what());
    }
    if (root.ValueKind() != vt::json::JsonValueKind::Object)
        return fail(1, "The settings document must be a JSON object.");
    // Names must be unique before any lookup, or the value used would depend on which copy
    // TryGetProperty finds. The document and the objects directly inside it are checked, which
    // covers the two levels that the table reads.
    if (auto name = Duplicate(root))
        return fail(0,
                    "The document has a duplicate key. The member \"" + *name + "\" appears more than once.");
    for (const auto& member : root.EnumerateObject())
        if (member.Value.ValueKind() == vt::json::JsonValueKind::Object)
            if (auto name = Duplicate(member.Value))
                return fail(0, "The document has a duplicate key. The member \"" + *name +
                                   "\" appears more than once in \"" + member.Name + "\".");

    // Starting from the current settings means that a section or key left out of the document
    // keeps its value; deleting a line does not reset it.
    ChatSettingsData settings = current;
    for (const auto& section : Sections()) {
        const auto* object = root.TryGetProperty(section.Name);
        if (!object) continue;
        // A section of the wrong kind is an error but does not end the loop, so one pass can
        // report problems from several sections. Its value is not carried either.
        if (object->ValueKind() != vt::json::JsonValueKind::Object) {
            problems.push_back(
                {.Line = 0, .Message = Quoted(section.Name) + " should be an object.", .IsError = true});
            continue;
        }
        for (const auto& [key, field] : section.Keys) {
            const auto* value = object->TryGetProperty(key);
            if (!value) continue;
            const std::string dotted = Quoted(section.Name + "." + key);
            // Handled ahead of FromJson, which would call null a wrong kind even for the types
            // that allow it.
            if (value->IsNull()) {
                if (MayBeAbsent(field.Type))
                    settings = field.Set(settings, std::monostate{});
                else
                    problems.push_back({.Line = 0, .Message = dotted + " cannot be null.", .IsError = true});
                continue;
            }
            // Starts fresh for each key. When the conversion fails it is not used: the setting
            // keeps its previous value and the error added here makes CanSave false.
            FieldValue converted;
            switch (FromJson(*value, field.Type, converted)) {
            case Conversion::Ok:
                settings = field.Set(settings, converted);
                break;
            case Conversion::WrongKind:
                problems.push_back(
                    {.Line = 0,
                     .Message = dotted + " is not a valid " + std::string(KindName(field.Type)) + ".",
                     .IsError = true});
                break;
            case Conversion::NotFinite:
                problems.push_back(
                    {.Line = 0, .Message = dotted + " is not a finite number.", .IsError = true});
                break;
            }
        }
        auto unknown = vt::json::Value::Object();
        bool anyUnknown = false;
        // Finds the keys that the table lacks. They are reported without being errors, so a
        // document holding settings unknown to this table can still be saved.
        for (const auto& member : object->EnumerateObject()) {
            bool known = false;
            for (const auto& [key, field] : section.Keys)
                known = known || key == member.Name;
            if (known) continue;
            problems.push_back({.Line = 0,
                                .Message = Quoted(section.Name + "." + member.Name) +
                                           " is not a setting this build knows. It is kept, not discarded.",
                                .IsError = false});
            unknown.Add(member.Name, member.Value);
            anyUnknown = true;
        }
        // Filed under the section's own name, where ToJson looks for it. A section without unknown
        // keys leaves no entry.
        if (anyUnknown) carried.Add(section.Name, std::move(unknown));
    }
    for (const auto& member : root.EnumerateObject()) {
        // "$schema" is not carried because ToJson writes its own. Known sections were dealt with
        // in the loop above.
        if (member.Name == "$schema" || SectionNamed(member.Name)) continue;
        carried.Add(member.Name, member.Value);
        // "scope" is carried whatever it holds, but only null and "user" pass without a notice. A
        // carried null is written back as null, not as "user".
        if (member.Name == "scope") {
            if (member.Value.IsNull()) continue;
            if (member.Value.ValueKind() == vt::json::JsonValueKind::String) {
                if (member.Value.GetString() == "user") continue;
                problems.push_back({.Line = 0,
                                    .Message = "\"scope\" is kept as " + Quoted(member.Value.GetString()) +
                                               ", but this build does not act on it.",
                                    .IsError = false});
            } else {
                problems.push_back({.Line = 0,
                                    .Message = "\"scope\" is kept as " + member.Value.GetRawText() +
                                               ", but this build does not act on it.",
                                    .IsError = false});
            }
            continue;
        }
        // The whole value is carried, whatever its kind, and ToJson puts it back at the top level.
        problems.push_back({.Line = 0,
                            .Message = Quoted(member.Name) +
                                       " is not a section this build knows. It is kept, not discarded.",
                            .IsError = false});
    }
    // Settings are present here even when errors were found, holding the values that did convert.
    // A caller must therefore ask CanSave and not merely test whether Settings is set.
    return {SettingsParse{.Settings = std::move(settings),
                          .Problems = vt::ReadOnlyList<SettingsProblem>(std::move(problems))},
            std::move(carried)};
}

} // namespace Vantrel::Chat::Storage
