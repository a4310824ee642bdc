#include "Vantrel/Desktop/ProfileHostSettings.h"

#include "Vantrel/Desktop/HostSettingKeys.h"

#include "vt/exception.h"
#include "vt/io.h"
#include "vt/json_reader.h"
#include "vt/json_writer.h"
#include "vt/text.h"

namespace Vantrel::Desktop {

namespace {

// A settings file is a handful of keys; anything this large is not one of ours.
constexpr size_t MaxFileBytes = 1024 * 1024;

// The file as a map, or an empty map when it is missing, unreadable, malformed or not an object of
// strings: the next write then replaces it with what is in memory.
vt::OrderedMap<std::string, std::string> ReadFile(const std::string& path) {
    vt::OrderedMap<std::string, std::string> values;
    try {
        if (!vt::File::Exists(path)) return values;
        const vt::json::Value document =
            vt::json::Parse(vt::File::ReadAllText(path), vt::json::ReaderOptions{.MaxBytes = MaxFileBytes});
        if (document.ValueKind() != vt::json::JsonValueKind::Object) return values;
        for (const auto& member : document.EnumerateObject()) {
            if (member.Value.IsNull()) continue; // a null value is the same as no value
            if (member.Value.ValueKind() != vt::json::JsonValueKind::String) return {};
            values.Set(member.Name, member.Value.GetString()); // a repeated key: the last one wins
        }
    } catch (const vt::Exception&) {
        return {};
    }
    return values;
}

} // namespace

std::shared_ptr<ProfileHostSettings> ProfileHostSettings::For(const ZiverurAppOptions& options) {
    return std::make_shared<ProfileHostSettings>(vt::Path::Combine(options.DataDir, FileName));
}

ProfileHostSettings::ProfileHostSettings(std::string filePath)
    : m_filePath(std::move(filePath)), m_values(ReadFile(m_filePath)) {}

std::optional<std::string> ProfileHostSettings::Get(std::string_view key) const {
    std::scoped_lock lock(m_mutex);
    const std::string* value = m_values.TryGetValue(std::string(key));
    return value ? std::optional<std::string>(*value) : std::nullopt;
}

void ProfileHostSettings::Set(std::string_view key, std::string_view value) {
    if (vt::text::IsNullOrWhiteSpace(key))
        throw vt::ArgumentException("A host setting needs a key; an empty or blank key names nothing.",
                                    "key");

    // Held through the write and the move, so that two writers never interleave their files.
    std::scoped_lock lock(m_mutex);
    if (key == HostSettingKeys::Environment) GuardEnvironment(value);
    if (key == HostSettingKeys::PlatformUrl && !vt::text::IsNullOrWhiteSpace(value) &&
        !HostSettingKeys::PlatformAddress(value)) {
        throw vt::ArgumentException(
            "'" + std::string(value) +
                "' is not a platform address: use an absolute https URL (http only to "
                "this machine).",
            "value");
    }
    if (vt::text::IsNullOrWhiteSpace(value))
        m_values.Remove(std::string(key));
    else
        m_values.Set(std::string(key), vt::text::Trim(value));
    Write();
}

// The environment names the databases a profile works on, so once chosen it stays; another
// environment gets another profile.
void ProfileHostSettings::GuardEnvironment(std::string_view value) const {
    const bool blank = vt::text::IsNullOrWhiteSpace(value);
    const std::string trimmed = blank ? std::string() : vt::text::Trim(value);
    if (const std::string* stored = m_values.TryGetValue(std::string(HostSettingKeys::Environment))) {
        if (!blank && trimmed == *stored) return;
        throw vt::InvalidOperationException("this profile's environment is '" + *stored +
                                            "' and cannot change — open a different profile (--data-dir) for "
                                            "another environment");
    }
    if (blank) return;
    if (!HostSettingKeys::IsValidEnvironment(trimmed)) {
        throw vt::ArgumentException(
            "'" + std::string(value) +
                "' is not an environment name: use lower-case letters and digits only.",
            "value");
    }
}

void ProfileHostSettings::Write() const {
    vt::json::Writer writer(vt::json::WriterOptions{.Indented = true});
    writer.WriteStartObject();
    for (const auto& [key, value] : m_values)
        writer.WriteString(key, value);
    writer.WriteEndObject();
    const std::string folder = vt::Path::GetDirectoryName(m_filePath);
    if (!folder.empty()) vt::Directory::CreateDirectory(folder);
    vt::File::WriteAllTextReplacing(m_filePath, writer.Output(), ".tmp");
}

} // namespace Vantrel::Desktop
