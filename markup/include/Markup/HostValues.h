#pragma once

// What a screen gives its pattern frame. Host tokens ("{form.title}", "{entity.commands.header}") in a
// pattern's region inputs are resolved through the screen's IHostValues; mounts ("view.filters") are
// turned into live elements by its IMountProvider. A frame built without a host resolves every token to
// nothing: the sample values are only for an explicit preview, which passes SampleHostValues itself.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "Toolkit/Core/UiElement.h"

namespace Vantrel::Markup {

struct HostCommand {
    std::string Name;
    std::string Label;
    std::optional<std::string> Glyph;
    bool Enabled = true;
    friend bool operator==(const HostCommand&, const HostCommand&) = default;
};

struct HostTransition {
    std::string To;
    std::string Label;
    friend bool operator==(const HostTransition&, const HostTransition&) = default;
};

struct HostStatus {
    std::string Current;
    std::optional<std::string> Label;
    std::vector<HostTransition> Transitions;
    friend bool operator==(const HostStatus&, const HostStatus&) = default;
};

struct HostCrumb {
    std::string Label;
    std::optional<std::string> Target;
    friend bool operator==(const HostCrumb&, const HostCrumb&) = default;
};

// None, a text, a breadcrumb trail, a command list or a status.
using HostValue =
    std::variant<std::monostate, std::string, std::vector<HostCrumb>, std::vector<HostCommand>, HostStatus>;

class IHostValues {
public:
    virtual ~IHostValues() = default;
    // The value of a token (braces included); none when the host has none.
    virtual HostValue Resolve(std::string_view token) const = 0;
};

class IMountProvider {
public:
    using Raise = std::function<void(const std::string& eventName)>;
    virtual ~IMountProvider() = default;
    // The element for a mount; null when the provider has nothing for it.
    virtual std::shared_ptr<UiElement> Mount(const std::string& name,
                                             const std::vector<std::pair<std::string, std::string>>& inputs,
                                             Raise raise) = 0;
};

struct MountParameter {
    std::string Name;
    std::string Type;
    friend bool operator==(const MountParameter&, const MountParameter&) = default;
};

struct MountContract {
    std::string Name;
    std::string Description;
    std::vector<MountParameter> Inputs;
    std::vector<MountParameter> Outputs;
    std::vector<std::string> Events;
    friend bool operator==(const MountContract&, const MountContract&) = default;
};

class PatternMounts final {
public:
    PatternMounts() = delete;
    static const std::vector<MountContract>& All();
    static const std::vector<std::string>& Names();
    static std::optional<MountContract> TryGet(std::optional<std::string_view> name);
    static MountContract Mount(std::string name, std::string description,
                               std::vector<std::pair<std::string, std::string>> inputs,
                               std::vector<std::pair<std::string, std::string>> outputs,
                               std::vector<std::string> events);
};

class HostValues final {
public:
    HostValues() = delete;
    static bool IsToken(std::string_view text);
    // A token goes to the host; without a host it has no value. Anything else comes back as text.
    static HostValue ResolveValue(std::optional<std::string_view> text, const IHostValues* host);
    // Text: a literal as written, a token as its text or caption, empty for none.
    static std::string Resolve(std::optional<std::string_view> text, const IHostValues* host);
    static std::optional<std::string> Caption(const HostValue& value);
};

// Invented values for previewing a pattern in a designer; never used unless passed as the host.
class SampleHostValues final : public IHostValues {
public:
    static const SampleHostValues& Instance();
    HostValue Resolve(std::string_view token) const override;
};

// Draws a dashed outline and the mount's name for every mount.
class MountPlaceholder : public UiElement {
public:
    const std::string& Text() const { return m_text; }
    void SetText(std::string value) { m_text = std::move(value); }
    void OnDraw(Gfx::Canvas& canvas) override;

private:
    std::string m_text;
};

class NoMounts final : public IMountProvider {
public:
    static NoMounts& Instance();
    std::shared_ptr<UiElement> Mount(const std::string& name,
                                     const std::vector<std::pair<std::string, std::string>>& inputs,
                                     Raise raise) override;
};

} // namespace Vantrel::Markup
