#include "Ziverur/Application/SettingsPostingLedger.h"

namespace Vantrel::Ziverur::Application {

std::optional<std::string> SettingsPostingLedger::Name() const {
    if (!m_settings) return std::nullopt;
    // The store answers null for a setting it has no definition of, and the definition's default for
    // one never set; a value of any other kind than text is no ledger name.
    auto value = m_settings->Get(SettingId);
    if (const auto* text = value.TryAs<std::string>()) return *text;
    return std::nullopt;
}

} // namespace Vantrel::Ziverur::Application
