#include "Toolkit/Core/SceneTheme.h"

#include "Toolkit/Core/Theme.h"

#include "vt/exception.h"

namespace Vantrel {

SceneTheme::SceneTheme() {
    // The version first: a change made in between is then picked up on the first frame.
    m_version = Theme::Version();
    m_tokens = Theme::Current();
}

void SceneTheme::SetOwn(std::shared_ptr<ThemeData> value) {
    if (!value) throw vt::ArgumentNullException("value");
    m_tokens = std::move(value);
    m_own = true;
}

void SceneTheme::Follow() {
    if (m_own) return;
    const uint64_t version = Theme::Version();
    if (version == m_version) return;
    m_tokens = Theme::Current();
    m_version = version;
}

} // namespace Vantrel
