#pragma once

// A round photo, or coloured initials, with an optional presence dot. Purely decorative: it is never
// hit by the pointer.

#include "Toolkit/Core/UiElement.h"

#include "Gfx/Color.h"
#include "Gfx/Image.h"

#include "vt/enum.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel {

VT_DEFINE_ENUM(PresenceStatus, int32_t, "Vantrel.PresenceStatus", (None, Online, Away, Busy, Offline))

class Avatar : public UiElement {
public:
    Avatar();

    const std::string& Name() const { return m_name; }
    void SetName(std::string value) { m_name = std::move(value); }
    // Explicit initials; empty derives them from Name.
    const std::string& Initials() const { return m_initials; }
    void SetInitials(std::string value) { m_initials = std::move(value); }
    // Photo (its lifetime is the application's); wins over initials when set.
    const std::shared_ptr<Gfx::Image>& Source() const { return m_source; }
    void SetSource(std::shared_ptr<Gfx::Image> value) { m_source = std::move(value); }
    PresenceStatus Presence() const { return m_presence; }
    void SetPresence(PresenceStatus value) { m_presence = value; }
    // Unset picks a palette colour from Name.
    const std::optional<Gfx::Color>& Background() const { return m_background; }
    void SetBackground(std::optional<Gfx::Color> value) { m_background = value; }

    // The text drawn when there is no photo.
    std::string ResolveInitials() const;
    // The colour of the circle: Background, else the palette colour of the name.
    Gfx::Color ResolveColor() const;
    // 17, then × 31 + each UTF-16 code unit, in wrapping 32-bit arithmetic: the same on every machine.
    static int32_t StableHash(std::string_view text);

    void OnDraw(Gfx::Canvas& canvas) override;

private:
    std::string m_name;
    std::string m_initials;
    std::shared_ptr<Gfx::Image> m_source;
    PresenceStatus m_presence = PresenceStatus::None;
    std::optional<Gfx::Color> m_background;
};

} // namespace Vantrel
