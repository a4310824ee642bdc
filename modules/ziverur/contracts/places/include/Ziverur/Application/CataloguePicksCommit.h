#pragma once

// The Add command of the place catalogue dialog: hands the picked UN/LOCODE entries to the install in
// chunks and, as each chunk is answered, takes the entries the install added out of the picks.

#include "Ziverur/Application/CataloguePicks.h"
#include "Ziverur/Application/IPlaceCommands.h"
#include "Ziverur/Application/Place.h"

#include "vt/cancellation.h"
#include "vt/collections.h"
#include "vt/task.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace Vantrel::Ziverur::Application {

class CataloguePicksCommit final {
public:
    CataloguePicksCommit() = delete;

    // The most entries one call sends: a few thousand picks go as several calls of this size, so
    // that no one call outgrows what the install takes in one request.
    static constexpr int32_t ChunkSize = 500;

    // After each answered chunk: how many picks have been sent so far, and how many there are.
    using Progress = std::function<void(int32_t sent, int32_t total)>;

    // Sends a snapshot of the picks, in pick order, through IPlaceCommands::AddFromCatalogueAsync in
    // chunks of at most ChunkSize, one after the other (no picks: one call with none; no retry), and
    // completes with every place the install added, in its order of answering. Null picks or port
    // fail the task with ArgumentNullException ("picks", "places") and send nothing.
    //
    // Each answered chunk takes out of the picks only the entries the install added (by normalised
    // code): a pick the install did not add stays picked, so the dialog can say so and the user can
    // try again. A chunk that fails or is canceled stops the commit with its exception; its picks and
    // those of the chunks after it stay as they were, while the chunks answered before it stay added.
    //
    // The picks belong to the thread that called: each continuation returns to that thread's
    // synchronisation context before it touches them, so what is picked meanwhile stays picked.
    static vt::Task<vt::ReadOnlyList<Place>> CommitAsync(std::shared_ptr<CataloguePicks> picks,
                                                         std::shared_ptr<IPlaceCommands> places,
                                                         vt::CancellationToken cancellation = {},
                                                         Progress progress = {});
};

} // namespace Vantrel::Ziverur::Application
