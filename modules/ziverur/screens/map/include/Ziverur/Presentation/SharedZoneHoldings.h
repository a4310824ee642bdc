#pragma once

// The postal codes zones hold, each with its zones, as a map layer of zone cells keeps them: the page
// or editor replaces them whole on the frame thread while the layer's requests read them on others.
// They start empty.

#include "Ziverur/Application/ZoneHolding.h"

#include "vt/collections.h"

#include <mutex>
#include <string>
#include <utility>

namespace Vantrel::Ziverur::Presentation {

class SharedZoneHoldings final {
public:
    using Holdings = vt::ReadOnlyMap<std::string, vt::ReadOnlyList<Application::ZoneHolding>>;

    void Set(Holdings holdings) {
        const std::lock_guard lock(m_lock);
        m_holdings = std::move(holdings);
    }
    Holdings Current() const {
        const std::lock_guard lock(m_lock);
        return m_holdings;
    }

private:
    mutable std::mutex m_lock;
    Holdings m_holdings = Holdings(vt::OrderedMap<std::string, vt::ReadOnlyList<Application::ZoneHolding>>());
};

} // namespace Vantrel::Ziverur::Presentation
