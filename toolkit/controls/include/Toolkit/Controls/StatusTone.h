#pragma once

// The workflow states a record can be in, as the status badge shows them and the data grid colours
// its status cells: a tone family, and one state with its caption and tone.

#include "vt/enum.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel {

VT_DEFINE_ENUM(StatusTone, int32_t, "Vantrel.StatusTone", (Neutral, Pass, Warn, Fail, New))

// One state. Hosts keep these objects and compare them by identity, so a badge and its menu refer to
// the very options the host handed over.
class StatusOption {
public:
    StatusOption() = default;
    StatusOption(std::string key, std::string label, StatusTone tone,
                 std::optional<std::string> menuLabel = std::nullopt)
        : m_key(std::move(key)), m_label(std::move(label)), m_menuLabel(std::move(menuLabel)), m_tone(tone) {}

    // The stable key the host matches on.
    const std::string& Key() const { return m_key; }
    void SetKey(std::string value) { m_key = std::move(value); }
    const std::string& Label() const { return m_label; }
    void SetLabel(std::string value) { m_label = std::move(value); }
    // What the transitions menu offers: it may phrase the state as an action ("Approve") while the
    // badge names the state ("Approved"). Unset falls back to Label.
    const std::optional<std::string>& MenuLabel() const { return m_menuLabel; }
    void SetMenuLabel(std::optional<std::string> value) { m_menuLabel = std::move(value); }
    StatusTone Tone() const { return m_tone; }
    void SetTone(StatusTone value) { m_tone = value; }

    const std::string& MenuText() const { return m_menuLabel ? *m_menuLabel : m_label; }

private:
    std::string m_key;
    std::string m_label;
    std::optional<std::string> m_menuLabel;
    StatusTone m_tone = StatusTone::Neutral;
};

} // namespace Vantrel
