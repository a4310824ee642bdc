// Configuration: the sources (JSON, environment, command line, memory), the merged key space with
// sections over it, and the scalar conversions the binder uses.

#include "vt/configuration.h"

#include "vt/decimal.h"
#include "vt/exception.h"
#include "vt/io.h"
#include "vt/json_reader.h"
#include "vt/number_parse.h"
#include "vt/ordered_map.h"
#include "vt/text.h"
#include "vt/timespan.h"

#include <algorithm>
#include <mutex>

// The process environment on POSIX systems: a null-terminated array of "NAME=value" strings.
extern char** environ;

namespace vt {

namespace {

constexpr char KeyDelimiter = ':';
// Configuration files are small; anything past this is not one.
constexpr size_t MaxJsonBytes = 16 * 1024 * 1024;

using KeyMap =
    OrderedMap<std::string, std::string, text::OrdinalIgnoreCaseHash, text::OrdinalIgnoreCaseEqual>;

// An empty parent means the root, so the key is returned without a leading delimiter: "" and "Db"
// give "Db", "Db" and "Host" give "Db:Host".
std::string CombinePath(std::string_view parent, std::string_view key) {
    if (parent.empty()) return std::string(key);
    std::string path(parent);
    path += KeyDelimiter;
    path += key;
    return path;
}

// "a:b:c" gives "c"; a path without a delimiter is its own last segment.
std::string LastSegment(std::string_view path) {
    const size_t cut = path.rfind(KeyDelimiter);
    return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

// ---- JSON ----

class JsonFlattener {
public:
    // Only a view of the source name is kept, so the text behind it must outlive the flattener.
    JsonFlattener(std::string_view source) : m_source(source) {}

    // Turns the tree into flat pairs in visiting order: {"a":{"b":1,"c":["x"]}} gives "a:b" = "1"
    // and "a:c:0" = "x". The items are moved out at the end and m_seen is not cleared, so an
    // instance serves one document.
    std::vector<std::pair<std::string, std::string>> Flatten(const json::Value& root) {
        if (root.ValueKind() != json::JsonValueKind::Object) {
            Fail("Top-level JSON element must be an object. Instead, '" +
                 std::string(json::KindName(root.ValueKind())) + "' was found.");
        }
        Visit(root, {});
        return std::move(m_items);
    }

    // Also called by FlattenJson for parse errors, so both kinds of failure name the source in the
    // same way; inner then carries the parser's exception.
    [[noreturn]] void Fail(const std::string& reason, std::exception_ptr inner = {}) const {
        throw InvalidDataException(
            "Failed to load configuration from " + std::string(m_source) + ". " + reason, inner);
    }

private:
    // Depth is bounded by the reader's nesting limit.
    void Visit(const json::Value& value, const std::string& path) {
        // Only scalars produce items. An empty object or array adds nothing, so its key does not
        // show up in the result at all.
        switch (value.ValueKind()) {
        case json::JsonValueKind::Object:
            for (const auto& member : value.EnumerateObject())
                Visit(member.Value, CombinePath(path, member.Name));
            break;
        case json::JsonValueKind::Array: {
            // Elements get their position as a segment. A later source that sets "list:0"
            // therefore replaces that one element and leaves "list:1" from an earlier source in
            // place.
            int32_t index = 0;
            for (const auto& item : value.EnumerateArray())
                Visit(item, CombinePath(path, std::to_string(index++)));
            break;
        }
        case json::JsonValueKind::String:
            Add(path, value.GetString());
            break;
        case json::JsonValueKind::Number:
            Add(path, value.GetNumberText());
            break;
        case json::JsonValueKind::True:
            Add(path, "true");
            break;
        case json::JsonValueKind::False:
            Add(path, "false");
            break;
        // A null in a later source thus does not clear a value that an earlier source set.
        default: // null: absent
            break;
        }
    }

    // Keys are compared without regard to case and after flattening, so "Port" and "port" clash,
    // and so do a member named "a:b" and a member "b" inside "a". This holds within one document;
    // between sources a repeated key is an override.
    void Add(const std::string& key, std::string value) {
        if (!m_seen.TryAdd(key, {})) Fail("A duplicate key '" + key + "' was found.");
        m_items.emplace_back(key, std::move(value));
    }

    std::string_view m_source;
    KeyMap m_seen;
    std::vector<std::pair<std::string, std::string>> m_items;
};

std::vector<std::pair<std::string, std::string>> FlattenJson(std::string_view json, std::string_view source) {
    JsonFlattener flattener(source);
    json::Value root;
    try {
        root = json::Parse(json, json::ReaderOptions{.MaxBytes = MaxJsonBytes,
                                                     .AllowComments = true,
                                                     .AllowTrailingCommas = true});
    } catch (const JsonException& error) {
        // People count lines and columns from one.
        flattener.Fail("The JSON is malformed at line " + std::to_string(error.LineNumber().value_or(0) + 1) +
                           ", position " + std::to_string(error.BytePositionInLine().value_or(0) + 1) + ".",
                       std::current_exception());
    }
    // Fail does not return, so root holds a parsed document whenever this line is reached.
    return flattener.Flatten(root);
}

class JsonFileSource final : public IConfigurationSource {
public:
    JsonFileSource(std::string path, bool optional) : m_path(std::move(path)), m_optional(optional) {}
    std::vector<std::pair<std::string, std::string>> Load() override {
        // Resolved at each Load, not in the constructor; the error below shows both the path as
        // given and the resolved one.
        const std::string fullPath = Path::GetFullPath(m_path);
        if (!File::Exists(fullPath)) {
            // Optional covers only a missing file. One that exists but cannot be parsed still
            // throws.
            if (m_optional) return {};
            throw FileNotFoundException(
                "The configuration file '" + m_path +
                "' was not found and is not optional. The expected physical path was '" + fullPath + "'.");
        }
        return FlattenJson(File::ReadAllText(fullPath), "file '" + fullPath + "'");
    }

private:
    std::string m_path;
    bool m_optional;
};

class JsonTextSource final : public IConfigurationSource {
public:
    explicit JsonTextSource(std::string json) : m_json(std::move(json)) {}
    std::vector<std::pair<std::string, std::string>> Load() override {
        return FlattenJson(m_json, "JSON text");
    }

private:
    std::string m_json;
};

// ---- Environment ----

class EnvironmentSource final : public IConfigurationSource {
public:
    // No list (nullopt) means the process environment is read at Load; an empty list means there
    // are no variables at all.
    EnvironmentSource(std::string prefix,
                      std::optional<std::vector<std::pair<std::string, std::string>>> variables)
        : m_prefix(std::move(prefix)), m_variables(std::move(variables)) {}

    std::vector<std::pair<std::string, std::string>> Load() override {
        std::vector<std::pair<std::string, std::string>> items;
        auto take = [&](std::string_view name, std::string_view value) {
            if (!text::StartsWithIgnoreCase(name, m_prefix)) return;
            // The prefix is matched ignoring case and cut off before "__" is replaced, so
            // underscores in the prefix are compared literally. With prefix "APP_", "app_Db__Host"
            // becomes "Db:Host".
            std::string key = text::Replace(name.substr(m_prefix.size()), "__", ":");
            // A variable named exactly like the prefix has no key left.
            if (key.empty()) return;
            items.emplace_back(std::move(key), std::string(value));
        };
        if (m_variables) {
            for (const auto& [name, value] : *m_variables)
                take(name, value);
        } else {
            // environ itself can be null, for example after clearenv, so it is tested as well as
            // each entry.
            for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
                std::string_view text(*entry);
                const size_t equals = text.find('=');
                // Only the first '=' splits the entry, so a value may contain more of them.
                // Entries with no '=' or with an empty name are skipped.
                if (equals == std::string_view::npos || equals == 0) continue;
                take(text.substr(0, equals), text.substr(equals + 1));
            }
        }
        return items;
    }

private:
    std::string m_prefix;
    std::optional<std::vector<std::pair<std::string, std::string>>> m_variables;
};

// ---- Command line ----

class CommandLineSource final : public IConfigurationSource {
public:
    CommandLineSource(std::vector<std::string> args, std::map<std::string, std::string> switchMappings)
        : m_args(std::move(args)) {
        // Mappings are checked here, so a bad one fails when the source is added and not later in
        // Build. The std::map tells "-p" from "-P", but m_mappings ignores case, so such a pair is
        // caught as a duplicate.
        for (auto& [switchName, key] : switchMappings) {
            if (!switchName.starts_with('-')) {
                throw ArgumentException("The switch mappings contain an invalid switch '" + switchName + "'.",
                                        "switchMappings");
            }
            if (!m_mappings.TryAdd(switchName, key)) {
                throw ArgumentException("Keys in switch mappings are case-insensitive. A duplicated key '" +
                                            switchName + "' was found.",
                                        "switchMappings");
            }
        }
    }

    // Reads "--key value", "--key=value", the same with '/', "key=value", and short switches that
    // have a mapping. Without mappings, {"--Db:Host", "h1", "/Port=80", "-x", "9"} gives "Db:Host"
    // = "h1" and "Port" = "80"; "-x" is skipped, then "9" as a bare word.
    std::vector<std::pair<std::string, std::string>> Load() override {
        std::vector<std::pair<std::string, std::string>> items;
        for (size_t i = 0; i < m_args.size(); ++i) {
            std::string arg = m_args[i];
            // Doubles as the kind of argument: 0 for no switch, 1 for a short one, 2 for a long
            // one.
            size_t keyStart = 0;
            if (arg.starts_with("--")) {
                keyStart = 2;
            } else if (arg.starts_with('-')) {
                keyStart = 1;
            } else if (arg.starts_with('/')) {
                arg = "--" + arg.substr(1); // "/key" is read as "--key"
                keyStart = 2;
            }
            const size_t equals = arg.find('=');
            std::string key;
            std::string value;
            if (equals == std::string::npos) {
                if (keyStart == 0) continue; // a bare word is not a setting
                // Looked up with its dashes, since mapping names start with '-'. Because '/' was
                // rewritten above, "/key" also finds a mapping for "--key".
                if (const std::string* mapped = m_mappings.TryGetValue(arg)) {
                    key = *mapped;
                } else if (keyStart == 1) {
                    // Its value is not consumed: the next pass examines that argument on its own,
                    // and would take it as a setting if it looked like "a=b".
                    continue; // a short switch nobody mapped
                } else {
                    key = arg.substr(keyStart);
                }
                if (i + 1 >= m_args.size()) continue; // a switch without its value
                // The next argument is the value whatever it looks like: "--a --b" sets "a" to
                // "--b". Advancing i keeps it from being read again as a switch.
                value = m_args[++i];
            } else {
                const std::string keySegment = arg.substr(0, equals);
                // A plain "key=value" cannot match here, as every mapping name starts with '-'; it
                // falls through to the last branch with keyStart 0.
                if (const std::string* mapped = m_mappings.TryGetValue(keySegment)) {
                    key = *mapped;
                } else if (keyStart == 1) {
                    continue;
                } else {
                    key = arg.substr(keyStart, equals - keyStart);
                }
                // "--q=a=b" gives "a=b", and "--q=" gives an empty value, which is still a
                // setting.
                value = arg.substr(equals + 1);
            }
            // "--=x" leaves an empty key and is dropped.
            if (!key.empty()) items.emplace_back(std::move(key), std::move(value));
        }
        return items;
    }

private:
    std::vector<std::string> m_args;
    KeyMap m_mappings;
};

// ---- Memory ----

class MemorySource final : public IConfigurationSource {
public:
    explicit MemorySource(std::vector<std::pair<std::string, std::optional<std::string>>> values)
        : m_values(std::move(values)) {}
    std::vector<std::pair<std::string, std::string>> Load() override {
        std::vector<std::pair<std::string, std::string>> items;
        // A pair without a value is left out; it does not remove the key that an earlier source
        // supplied.
        for (const auto& [key, value] : m_values)
            if (value) items.emplace_back(key, *value);
        return items;
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_values;
};

// ---- The merged key space ----

struct ConfigurationData {
    // Guards Values once the data is shared between nodes; mutable so that const lookups can lock
    // it.
    mutable std::mutex Mutex;
    KeyMap Values;

    // Returns a copy made under the lock, because a pointer into the map could be invalidated by a
    // Set on another thread.
    std::optional<std::string> Get(std::string_view path) const {
        std::scoped_lock lock(Mutex);
        if (const std::string* value = Values.TryGetValue(path)) return *value;
        return std::nullopt;
    }

    // No value removes this path only; keys below it stay, so the section can still exist through
    // its children.
    void Set(std::string_view path, std::optional<std::string> value) {
        std::scoped_lock lock(Mutex);
        if (value)
            Values.Set(std::string(path), std::move(*value));
        else
            Values.Remove(path);
    }

    // The distinct child segments under the path (first spelling kept), in .NET's order.
    std::vector<std::string> ChildKeys(std::string_view path) const {
        KeyMap seen;
        std::vector<std::string> keys;
        std::scoped_lock lock(Mutex);
        for (const auto& [key, value] : Values) {
            std::string_view rest = key;
            if (!path.empty()) {
                // The size test comes first because it makes key[path.size()] a valid read. The
                // delimiter test keeps "Dbx:y" from counting as a child of "Db", and "Db" itself
                // is too short to match.
                if (key.size() <= path.size() || key[path.size()] != KeyDelimiter ||
                    !text::StartsWithIgnoreCase(key, path))
                    continue;
                rest = rest.substr(path.size() + 1);
            }
            // For path "a", the key "a:b:c" leaves "b:c" and yields "b". When no delimiter is
            // left, find returns npos and the whole rest is the segment.
            const std::string segment(rest.substr(0, rest.find(KeyDelimiter)));
            if (seen.TryAdd(segment, {})) keys.push_back(segment);
        }
        // Stable, because different segments can compare equal: "1" and "01" are both the number 1
        // and keep the order in which the map listed them.
        std::stable_sort(keys.begin(), keys.end(), [](const std::string& a, const std::string& b) {
            return detail::CompareConfigurationKeys(a, b) < 0;
        });
        return keys;
    }

    // Applies the same prefix test as ChildKeys but stops at the first match and builds no list.
    bool HasChildren(std::string_view path) const {
        std::scoped_lock lock(Mutex);
        for (const auto& [key, value] : Values)
            if (key.size() > path.size() && key[path.size()] == KeyDelimiter &&
                text::StartsWithIgnoreCase(key, path))
                return true;
        return false;
    }
};

// What root and sections share: lookups relative to a path.
class ConfigurationNode : public virtual IConfiguration {
public:
    // All nodes of one configuration share the same data object. A Set through a section is
    // therefore seen by the root and every other section, and a section stays usable after the
    // root is released.
    ConfigurationNode(std::shared_ptr<ConfigurationData> data, std::string path)
        : m_data(std::move(data)), m_path(std::move(path)) {}

    std::optional<std::string> operator[](std::string_view key) const override {
        return m_data->Get(CombinePath(m_path, key));
    }
    void Set(std::string_view key, std::optional<std::string> value) override {
        m_data->Set(CombinePath(m_path, key), std::move(value));
    }
    std::shared_ptr<IConfigurationSection> GetSection(std::string_view key) const override;
    std::vector<std::shared_ptr<IConfigurationSection>> GetChildren() const override;

protected:
    std::shared_ptr<ConfigurationData> m_data;
    std::string m_path;
};

// A live view and not a snapshot: it stores only a path, and Value and Exists look the data up on
// each call.
class ConfigurationSection final : public ConfigurationNode, public IConfigurationSection {
public:
    // m_key is taken from the base's m_path because the path parameter has already been moved
    // from. This relies on the base being constructed before the members.
    ConfigurationSection(std::shared_ptr<ConfigurationData> data, std::string path)
        : ConfigurationNode(std::move(data), std::move(path)), m_key(LastSegment(m_path)) {}

    const std::string& Key() const override { return m_key; }
    const std::string& Path() const override { return m_path; }
    std::optional<std::string> Value() const override { return m_data->Get(m_path); }
    // A section counts as present with a value of its own or with any key below it, so "Db" exists
    // when only "Db:Host" is set.
    bool Exists() const override { return Value().has_value() || m_data->HasChildren(m_path); }

private:
    std::string m_key;
};

// Never returns null: an unknown key gives a section too, and Exists tells the difference.
std::shared_ptr<IConfigurationSection> ConfigurationNode::GetSection(std::string_view key) const {
    return std::make_shared<ConfigurationSection>(m_data, CombinePath(m_path, key));
}

// ChildKeys releases the lock before the sections are built, so a child removed meanwhile by
// another thread may still be listed.
std::vector<std::shared_ptr<IConfigurationSection>> ConfigurationNode::GetChildren() const {
    std::vector<std::shared_ptr<IConfigurationSection>> children;
    for (const auto& key : m_data->ChildKeys(m_path))
        children.push_back(std::make_shared<ConfigurationSection>(m_data, CombinePath(m_path, key)));
    return children;
}

// The empty path makes CombinePath hand keys through unchanged, so lookups on the root use full
// paths.
class ConfigurationRoot final : public ConfigurationNode, public IConfigurationRoot {
public:
    explicit ConfigurationRoot(std::shared_ptr<ConfigurationData> data)
        : ConfigurationNode(std::move(data), {}) {}
};

// Parses as 64 bits, then checks the range: "70000" fits int32_t but throws for int16_t. T's
// limits must themselves fit in int64_t, which rules out uint64_t.
template <class T> T ParseInvariantInteger(std::string_view text) {
    const int64_t value = Int64::Parse(text, NumberStyles::Integer, CultureInfo::InvariantCulture());
    if (value < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
        value > static_cast<int64_t>(std::numeric_limits<T>::max())) {
        throw OverflowException("Value was either too large or too small for " + std::string(TypeName<T>()) +
                                ".");
    }
    return static_cast<T>(value);
}

} // namespace

// ---- Builder ----

ConfigurationBuilder& ConfigurationBuilder::Add(std::shared_ptr<IConfigurationSource> source) {
    // Sources are only collected here; Build loads them. The order of the calls matters, as a
    // later source overrides an earlier one.
    ArgumentException::ThrowIfNull(source, "source");
    m_sources.push_back(std::move(source));
    return *this;
}

ConfigurationBuilder& ConfigurationBuilder::AddJsonFile(std::string path, bool optional) {
    // Only an empty path is rejected at this point; a missing file shows up in Build.
    if (path.empty()) throw ArgumentException("File path must be a non-empty string.", "path");
    return Add(std::make_shared<JsonFileSource>(std::move(path), optional));
}

ConfigurationBuilder& ConfigurationBuilder::AddJsonText(std::string json) {
    return Add(std::make_shared<JsonTextSource>(std::move(json)));
}

ConfigurationBuilder& ConfigurationBuilder::AddEnvironmentVariables(std::string prefix) {
    return Add(std::make_shared<EnvironmentSource>(std::move(prefix), std::nullopt));
}

ConfigurationBuilder&
ConfigurationBuilder::AddEnvironmentVariables(std::string prefix,
                                              std::vector<std::pair<std::string, std::string>> variables) {
    return Add(std::make_shared<EnvironmentSource>(std::move(prefix), std::move(variables)));
}

ConfigurationBuilder&
ConfigurationBuilder::AddCommandLine(std::vector<std::string> args,
                                     std::map<std::string, std::string> switchMappings) {
    return Add(std::make_shared<CommandLineSource>(std::move(args), std::move(switchMappings)));
}

ConfigurationBuilder& ConfigurationBuilder::AddInMemoryCollection(
    std::vector<std::pair<std::string, std::optional<std::string>>> values) {
    return Add(std::make_shared<MemorySource>(std::move(values)));
}

// Loads the sources in the order they were added; for a repeated key the last one wins, so "Port"
// = "80" from a file and "port" = "90" from a later command line give "90". Each call loads again
// and returns an independent root, and an exception from any source ends the whole build.
std::shared_ptr<IConfigurationRoot> ConfigurationBuilder::Build() const {
    auto data = std::make_shared<ConfigurationData>();
    // Values is written without its mutex because no other thread can reach data until the root is
    // returned.
    for (const auto& source : m_sources)
        for (auto& [key, value] : source->Load())
            data->Values.Set(std::move(key), std::move(value));
    return std::make_shared<ConfigurationRoot>(std::move(data));
}

std::vector<std::pair<std::string, std::string>> FlattenJsonConfiguration(std::string_view json,
                                                                          std::string_view source) {
    return FlattenJson(json, source);
}

namespace detail {

// Returns a negative, zero or positive result. Segments that parse as integers compare by value
// and come before text, so the order is "2", "10", "a", where a plain text comparison would put
// "10" first.
int CompareConfigurationKeys(std::string_view a, std::string_view b) {
    // Segment by segment, as keys with several segments compare in .NET.
    while (true) {
        const size_t aCut = a.find(KeyDelimiter);
        const size_t bCut = b.find(KeyDelimiter);
        const std::string_view aSegment = a.substr(0, aCut);
        const std::string_view bSegment = b.substr(0, bCut);
        const auto aNumber =
            Int32::TryParse(aSegment, NumberStyles::Integer, CultureInfo::InvariantCulture());
        const auto bNumber =
            Int32::TryParse(bSegment, NumberStyles::Integer, CultureInfo::InvariantCulture());
        int result;
        if (aNumber && bNumber)
            result = *aNumber < *bNumber ? -1 : (*aNumber > *bNumber ? 1 : 0);
        else if (aNumber || bNumber)
            result = aNumber ? -1 : 1;
        else
            result = text::CompareOrdinalIgnoreCase(aSegment, bSegment);
        if (result != 0) return result;
        // All segments so far were equal, so a key that ends here sorts before a longer one: "a"
        // comes before "a:b". If both end, both cuts are npos and the keys are equal.
        if (aCut == std::string_view::npos || bCut == std::string_view::npos)
            return aCut == bCut ? 0 : (aCut == std::string_view::npos ? -1 : 1);
        a = a.substr(aCut + 1);
        b = b.substr(bCut + 1);
    }
}

// The overloads are chosen by the type of out. Each assigns only after its conversion has
// succeeded, so out keeps its old value when parsing throws.
void ConvertConfigurationValue(std::string_view text, std::string& out) {
    out = std::string(text);
}
void ConvertConfigurationValue(std::string_view text, bool& out) {
    out = Boolean::Parse(text);
}
void ConvertConfigurationValue(std::string_view text, int16_t& out) {
    out = ParseInvariantInteger<int16_t>(text);
}
void ConvertConfigurationValue(std::string_view text, int32_t& out) {
    out = Int32::Parse(text, NumberStyles::Integer, CultureInfo::InvariantCulture());
}
void ConvertConfigurationValue(std::string_view text, int64_t& out) {
    out = Int64::Parse(text, NumberStyles::Integer, CultureInfo::InvariantCulture());
}
void ConvertConfigurationValue(std::string_view text, uint16_t& out) {
    out = ParseInvariantInteger<uint16_t>(text);
}
void ConvertConfigurationValue(std::string_view text, uint32_t& out) {
    out = ParseInvariantInteger<uint32_t>(text);
}
// Has a parser of its own because values above the int64_t maximum cannot pass through
// ParseInvariantInteger.
void ConvertConfigurationValue(std::string_view text, uint64_t& out) {
    out = UInt64::Parse(text, NumberStyles::Integer, CultureInfo::InvariantCulture());
}
// The number types all parse with the invariant culture, so the same file does not read
// differently under another regional setting.
void ConvertConfigurationValue(std::string_view text, double& out) {
    out = Double::Parse(text, Double::DefaultStyles, CultureInfo::InvariantCulture());
}
void ConvertConfigurationValue(std::string_view text, float& out) {
    out = static_cast<float>(Double::Parse(text, Double::DefaultStyles, CultureInfo::InvariantCulture()));
}
void ConvertConfigurationValue(std::string_view text, Decimal& out) {
    out = Decimal::Parse(text, NumberStyles::Number, CultureInfo::InvariantCulture());
}
void ConvertConfigurationValue(std::string_view text, TimeSpan& out) {
    out = TimeSpan::Parse(text, CultureInfo::InvariantCulture());
}

// Adds the path and the target type, which the converters above do not know; the original parse
// error travels along as the inner exception.
void ThrowConfigurationConversion(std::string_view path, std::string_view typeName,
                                  std::exception_ptr inner) {
    throw InvalidOperationException("Failed to convert configuration value at '" + std::string(path) +
                                        "' to type '" + std::string(typeName) + "'.",
                                    std::move(inner));
}

} // namespace detail

} // namespace vt
