#include "Desktop/ProfileHostSettings.h"

#include "Desktop/HostSettingKeys.h"
#include "Desktop/ProfileFile.h"

#include "vt/exception.h"
#include "vt/io.h"
#include "vt/json_reader.h"
#include "vt/json_writer.h"
#include "vt/text.h"

namespace Vantrel::Desktop {

namespace {

// A settings file is a handful of keys; anything this large is not one of ours.
constexpr size_t MaxFileBytes = 1024 * 1024;

// A reason that already ends a sentence loses its full stop inside the brackets.
std::string TrimmedReason(std::string reason) {
    while (!reason.empty() && (reason.back() == '.' || reason.back() == ' '))
        reason.pop_back();
    return reason;
}

struct Loaded {
    vt::OrderedMap<std::string, std::string> Values;
    // Why the file could not be read; none when it was read or does not exist.
    std::optional<std::string> Failure;
};

// The file as a map, or an empty map with the reason when it cannot be read, is malformed or is not an
// object of strings.
Loaded ReadFile(const std::string& path) {
    Loaded loaded;
    try {
        auto text = ProfileFile::ReadText(path, MaxFileBytes);
        if (!text || vt::text::IsNullOrWhiteSpace(*text)) return loaded;
        const vt::json::Value document =
            vt::json::Parse(*text, vt::json::ReaderOptions{.MaxBytes = MaxFileBytes});
        if (document.IsNull()) return loaded;
        if (document.ValueKind() != vt::json::JsonValueKind::Object) {
            loaded.Failure = "it does not hold a JSON object";
            return loaded;
        }
        for (const auto& member : document.EnumerateObject()) {
            if (member.Value.IsNull()) continue; // a null value is the same as no value
            if (member.Value.ValueKind() != vt::json::JsonValueKind::String) {
                loaded.Values = {};
                loaded.Failure = "the value of '" + member.Name + "' is not text";
                return loaded;
            }
            loaded.Values.Set(member.Name, member.Value.GetString()); // a repeated key: the last one wins
        }
    } catch (const vt::IOException& e) {
        // "The file '…' could not be read: <reason>." gives its reason; the sentence names the file.
        const std::string& message = e.Message();
        const auto cut = message.find("could not be read: ");
        loaded.Failure = cut == std::string::npos ? message : message.substr(cut + 19);
    } catch (const vt::Exception& e) {
        loaded.Failure = e.Message();
    }
    return loaded;
}

} // namespace

std::shared_ptr<ProfileHostSettings> ProfileHostSettings::For(const ZiverurAppOptions& options) {
    return std::make_shared<ProfileHostSettings>(vt::Path::Combine(options.DataDir, FileName));
}

ProfileHostSettings::ProfileHostSettings(std::string filePath) : m_filePath(std::move(filePath)) {
    auto loaded = ReadFile(m_filePath);
    m_values = std::move(loaded.Values);
}

std::optional<std::string> ProfileHostSettings::Get(std::string_view key) const {
    std::scoped_lock lock(m_mutex);
    const std::string* value = m_values.TryGetValue(std::string(key));
    return value ? std::optional<std::string>(*value) : std::nullopt;
}

void ProfileHostSettings::Set(std::string_view key, std::string_view value) {
    if (vt::text::IsNullOrWhiteSpace(key))
        throw vt::ArgumentException("A host setting needs a key; an empty or blank key names nothing.",
                                    "key");

    // Held through the write and the move, so that two writers never interleave their files; the file
    // lock does the same for another instance of the program on this profile.
    std::scoped_lock lock(m_mutex);
    const std::string folder = vt::Path::GetDirectoryName(m_filePath);
    if (!folder.empty()) vt::Directory::CreateDirectory(folder);
    ProfileFile::Lock fileLock(m_filePath);
    // What another instance wrote since is kept; a file that cannot be read is never overwritten, as it
    // may hold every setting of the profile behind one slip.
    auto current = ReadFile(m_filePath);
    if (current.Failure)
        throw vt::IOException("The settings file '" + m_filePath + "' could not be read (" +
                              TrimmedReason(*current.Failure) +
                              "), so it was not changed. Correct or remove it, then try again.");
    auto previous = std::move(m_values);
    m_values = std::move(current.Values);
    try {
        Apply(key, value);
    } catch (...) {
        m_values = std::move(previous);
        throw;
    }
    Write();
}

void ProfileHostSettings::Apply(std::string_view key, std::string_view value) {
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
    ProfileFile::WriteReplacing(m_filePath, writer.Output());
}

} // namespace Vantrel::Desktop
