#pragma once

// The module's own posting ledger: the ledger chosen in the ziverur settings. A host without a
// settings store simply has no ledger.

#include "Settings/SettingsStore.h"
#include "Ziverur/Application/IPostingLedger.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::Ziverur::Application {

class SettingsPostingLedger final : public IPostingLedger {
public:
    static constexpr std::string_view FullName = "Vantrel.Ziverur.Application.SettingsPostingLedger";
    // The setting that holds the ledger's name.
    static constexpr std::string_view SettingId = "ziverur.postingLedger";

    // The store may be null.
    explicit SettingsPostingLedger(std::shared_ptr<const Vantrel::Settings::SettingsStore> settings = nullptr)
        : m_settings(std::move(settings)) {}

    // The setting's value when it is text; null for any other value, and when there is no store.
    // Never fails.
    std::optional<std::string> Name() const override;

private:
    std::shared_ptr<const Vantrel::Settings::SettingsStore> m_settings;
};

} // namespace Vantrel::Ziverur::Application
