#pragma once

// The profile's "host-settings.json": a flat JSON object of strings, read when the object is made and
// again, under the profile's file lock, before every change, which rewrites it whole through a
// temporary file.

#include "Desktop/IHostSettingsStore.h"
#include "Desktop/ZiverurAppOptions.h"

#include "vt/ordered_map.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::Desktop {

class ProfileHostSettings final : public IHostSettingsStore {
public:
    static constexpr std::string_view FileName = "host-settings.json";

    // The profile's settings. A missing, unreadable or malformed file reads as an empty map.
    static std::shared_ptr<ProfileHostSettings> For(const ZiverurAppOptions& options);

    explicit ProfileHostSettings(std::string filePath);

    std::optional<std::string> Get(std::string_view key) const override;
    // Key empty or blank → ArgumentException ("key"). "host.environment" is set once per profile
    // (InvalidOperationException on a change) and must be a valid name (ArgumentException "value");
    // "administration.platformUrl" must be a platform address (ArgumentException "value"). The file is
    // read again under a lock that other processes honour, so their changes are kept; a file that
    // cannot be read is never overwritten (IOException naming it and why). A refused value changes
    // nothing; a write failure propagates after the map has changed.
    void Set(std::string_view key, std::string_view value) override;

    const std::string& FilePath() const noexcept { return m_filePath; }

private:
    void Apply(std::string_view key, std::string_view value);
    void GuardEnvironment(std::string_view value) const;
    void Write() const;

    const std::string m_filePath;
    mutable std::mutex m_mutex;
    vt::OrderedMap<std::string, std::string> m_values;
};

} // namespace Vantrel::Desktop
