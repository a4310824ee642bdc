#pragma once

// The UN/LOCODE entries ticked in one place catalogue dialog and not yet committed, in pick order,
// each code at most once and always in its normalised form. Each dialog owns its own; it has no
// lock and serves one thread.

#include "Ziverur/Application/LocodeEntry.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace Vantrel::Ziverur::Application {

class CataloguePicks final {
public:
    CataloguePicks() = default;

    // Whether the code, once normalised, is picked; case and surrounding blanks do not matter.
    bool IsPicked(std::string_view code) const;

    // Picks the entry (a copy carrying its normalised code, appended last), or unpicks it when its
    // code is picked already. True when the entry is picked afterwards; false when it was unpicked or
    // its code is blank, in which case nothing changes.
    bool Toggle(const LocodeEntry& entry);

    // In pick order.
    std::span<const LocodeEntry> Entries() const { return m_entries; }
    int32_t Count() const { return static_cast<int32_t>(m_entries.size()); }
    void Clear() { m_entries.clear(); }
    // Unpicks every entry whose code is among the given entries' codes (compared once normalised),
    // keeping the others in pick order: how a commit takes back what it sent while leaving what was
    // picked meanwhile. Returns how many picks were removed.
    int32_t RemoveCommitted(std::span<const LocodeEntry> committed);

private:
    std::vector<LocodeEntry> m_entries;
};

} // namespace Vantrel::Ziverur::Application
