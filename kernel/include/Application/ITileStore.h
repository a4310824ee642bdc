#pragma once

// A keyed store of map tiles: the install keeps the tiles its users fetched, so a tile comes from the
// public imagery service once per install rather than once per machine.

#include "vt/cancellation.h"
#include "vt/exception.h"
#include "vt/task.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Vantrel::Application {

// The store is there but cannot answer this tile now (it is busy with as many tiles as it takes at
// once): the tile is asked for again later, and is no miss to be fetched from elsewhere.
VT_EXCEPTION(TileStoreBusyException, vt::InvalidOperationException,
             "Vantrel.Application.TileStoreBusyException")

class ITileStore {
public:
    virtual ~ITileStore() = default;
    // The tile's bytes, or none when the store does not have it; TileStoreBusyException when it cannot
    // say now.
    virtual vt::Task<std::optional<std::vector<uint8_t>>>
    GetAsync(std::string key, vt::CancellationToken cancellation = {}) = 0;
    virtual vt::Task<> PutAsync(std::string key, std::vector<uint8_t> bytes,
                                vt::CancellationToken cancellation = {}) = 0;
};

} // namespace Vantrel::Application
