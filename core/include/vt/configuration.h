#pragma once

// Configuration: key/value settings gathered from layered sources (JSON files, environment variables,
// the command line, memory), later sources winning. Keys are paths joined with ':' ("Relay:Timeout",
// "Installs:0:Name") and compared without regard to case; the first spelling seen is kept.
//
// Binding settings onto described records lives in vt/configuration_bind.h (included below).

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vt {

class IConfigurationSection;

class IConfiguration {
public:
    virtual ~IConfiguration() = default;

    // The value at the key (a path relative to this node), or nothing.
    virtual std::optional<std::string> operator[](std::string_view key) const = 0;
    // Sets or (with nullopt) removes a value in memory; sources are not written back.
    virtual void Set(std::string_view key, std::optional<std::string> value) = 0;
    // The node at the key; a node exists even when nothing is stored under it.
    virtual std::shared_ptr<IConfigurationSection> GetSection(std::string_view key) const = 0;
    // The immediate children, ordered as .NET orders them: numeric keys by number and before the
    // others, the others without regard to case.
    virtual std::vector<std::shared_ptr<IConfigurationSection>> GetChildren() const = 0;
};

class IConfigurationSection : public virtual IConfiguration {
public:
    // The last segment of the path ("Timeout").
    virtual const std::string& Key() const = 0;
    // The full path ("Relay:Timeout").
    virtual const std::string& Path() const = 0;
    virtual std::optional<std::string> Value() const = 0;
    // True when the section has a value or children.
    virtual bool Exists() const = 0;
};

class IConfigurationRoot : public virtual IConfiguration {};

// One layer of settings; Load is called once when the configuration is built.
class IConfigurationSource {
public:
    virtual ~IConfigurationSource() = default;
    // The settings of this layer, in the order they were read.
    virtual std::vector<std::pair<std::string, std::string>> Load() = 0;
};

class ConfigurationBuilder {
public:
    ConfigurationBuilder& Add(std::shared_ptr<IConfigurationSource> source);

    // A JSON object flattened with ':': arrays by index, strings as their text, numbers and booleans
    // as their JSON text, nulls and empty containers left out. Comments and trailing commas are allowed.
    // A missing file throws FileNotFoundException unless optional; a malformed one throws
    // InvalidDataException naming the file, line and position.
    ConfigurationBuilder& AddJsonFile(std::string path, bool optional = false);
    // The same rules for text held in memory.
    ConfigurationBuilder& AddJsonText(std::string json);

    // The process's environment variables whose names start with the prefix (without regard to case),
    // the prefix stripped and "__" read as ':'.
    ConfigurationBuilder& AddEnvironmentVariables(std::string prefix = {});
    // The same over a given set of variables, for tests and for hosts that filter the environment.
    ConfigurationBuilder& AddEnvironmentVariables(std::string prefix,
                                                  std::vector<std::pair<std::string, std::string>> variables);

    // "--key=value", "--key value", "/key=value", "/key value", "key=value"; "-k" and other short
    // switches only through switchMappings ("-k" → "Key"), whose keys must start with '-'.
    ConfigurationBuilder& AddCommandLine(std::vector<std::string> args,
                                         std::map<std::string, std::string> switchMappings = {});

    ConfigurationBuilder&
    AddInMemoryCollection(std::vector<std::pair<std::string, std::optional<std::string>>> values);

    // Loads every source in order.
    std::shared_ptr<IConfigurationRoot> Build() const;

private:
    std::vector<std::shared_ptr<IConfigurationSource>> m_sources;
};

namespace detail {
// The .NET order of child keys: numbers by value first, the rest ordinally without regard to case.
int CompareConfigurationKeys(std::string_view a, std::string_view b);
} // namespace detail

// Flattens a JSON document the way AddJsonText does; `source` names it in errors.
std::vector<std::pair<std::string, std::string>> FlattenJsonConfiguration(std::string_view json,
                                                                          std::string_view source);

} // namespace vt

#include "vt/configuration_bind.h"
