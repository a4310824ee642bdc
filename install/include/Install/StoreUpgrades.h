#pragma once

// Every numbered step that brings a store an older build left up to this build's records, listed in
// one place (src/StoreUpgrades.cpp) with what each does; the steps' work lives with the records it
// touches. A store keeps the number of the last step it ran, so a number once given out keeps its
// meaning on every machine that has such a store: a step is never renumbered, reused or taken out, and
// a new step takes the number after the last. The numbers 6, 8 and 10 were never given to a step.

#include "Install/InstallStore.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace Vantrel::Install::StoreUpgrades {

inline constexpr int32_t DemoMarked = 2;
inline constexpr int32_t DemoBook = 3;
inline constexpr int32_t DemoMail = 4;
inline constexpr int32_t CatalogueTables = 5;
inline constexpr int32_t GeometryTables = 7;
inline constexpr int32_t DemoFloorZone = 9;
inline constexpr int32_t PartyContacts = 11;
inline constexpr int32_t DemoDataFactory = 12;
inline constexpr int32_t DemoSizeCodes = 13;
inline constexpr int32_t DemoNotebookCells = 14;
inline constexpr int32_t ChatOwners = 15;
inline constexpr int32_t DemoChats = 16;
inline constexpr int32_t TripsByOrder = 17;
inline constexpr int32_t TileTables = 18;
inline constexpr int32_t LineIds = 19;
inline constexpr int32_t DemoZoneLanes = 20;
inline constexpr int32_t Ids = 21;
// The last step: a store past it was made by a newer build.
inline constexpr int32_t Latest = Ids;

// Every step in order, for the install's accounts by their subjects in order: the first is given the
// chat records a store kept before they were each user's (the install's default first account where
// none is named), and in a store the demo seeded each gains its chat workspaces.
std::vector<InstallStore::Upgrade> All(const std::vector<std::string>& subjects = {});

// The steps numbered below `version`, in order (a store as a build of that time left it).
std::vector<InstallStore::Upgrade> Before(int32_t version, const std::vector<std::string>& subjects = {});

// The numbered steps alone, in order (a test or tool that needs only their tables); a number no step
// has is std::invalid_argument.
std::vector<InstallStore::Upgrade> Only(std::initializer_list<int32_t> numbers,
                                        const std::vector<std::string>& subjects = {});

} // namespace Vantrel::Install::StoreUpgrades
