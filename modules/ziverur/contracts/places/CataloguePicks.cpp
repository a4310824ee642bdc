/*
 * Keeps the picks in a vector whose codes are stored normalised. Toggle establishes that form, and
 * the other methods rely on it by normalising only the codes they are given.
 */
#include "Ziverur/Application/CataloguePicks.h"

#include "Ziverur/Application/Place.h"

#include <algorithm>
#include <string>
#include <unordered_set>

namespace Vantrel::Ziverur::Application {

bool CataloguePicks::IsPicked(std::string_view code) const {
    auto normalised = Place::NormaliseLocode(code);
    // Picked codes are normalised on the way in, so an ordinal comparison is enough here.
    return std::ranges::any_of(m_entries, [&](const LocodeEntry& e) { return e.Locode == normalised; });
}

bool CataloguePicks::Toggle(const LocodeEntry& entry) {
    auto normalised = Place::NormaliseLocode(entry.Locode);
    if (normalised.empty()) return false;
    // The erase doubles as the lookup: a count above zero means the code was picked, so this call
    // unpicks it and must not append it again.
    auto removed = std::erase_if(m_entries, [&](const LocodeEntry& e) { return e.Locode == normalised; });
    if (removed > 0) return false;
    auto picked = entry;
    // With " uslax " given, "USLAX" is stored, and a later toggle of either spelling finds it.
    picked.Locode = std::move(normalised);
    m_entries.push_back(std::move(picked));
    return true;
}

int32_t CataloguePicks::RemoveCommitted(std::span<const LocodeEntry> committed) {
    std::unordered_set<std::string> codes;
    for (const auto& entry : committed)
        codes.insert(Place::NormaliseLocode(entry.Locode));
    auto removed = std::erase_if(m_entries, [&](const LocodeEntry& e) { return codes.contains(e.Locode); });
    return static_cast<int32_t>(removed);
}

} // namespace Vantrel::Ziverur::Application
