#pragma once

// The Add command of the place catalogue dialog: hands the picked UN/LOCODE entries to the install in
// one call and, once it has answered, takes the sent entries out of the picks.

#include "Ziverur/Application/CataloguePicks.h"
#include "Ziverur/Application/IPlaceCommands.h"
#include "Ziverur/Application/Place.h"

#include "vt/cancellation.h"
#include "vt/collections.h"
#include "vt/task.h"

#include <memory>

namespace Vantrel::Ziverur::Application {

class CataloguePicksCommit final {
public:
    CataloguePicksCommit() = delete;

    // Sends a snapshot of the picks, in pick order, through IPlaceCommands::AddFromCatalogueAsync (one
    // call, even for no picks; no retry) and completes with the places the install added, as it
    // answered them. Null picks or port fail the task with ArgumentNullException ("picks",
    // "places") and send nothing.
    //
    // The picks belong to the thread that called: the continuation returns to that thread's
    // synchronisation context before it touches them, and removes only the entries it sent, so what
    // was picked while the call was under way stays picked. A failed or canceled call leaves the picks
    // as they were and fails the task with the same exception.
    static vt::Task<vt::ReadOnlyList<Place>> CommitAsync(std::shared_ptr<CataloguePicks> picks,
                                                         std::shared_ptr<IPlaceCommands> places,
                                                         vt::CancellationToken cancellation = {});
};

} // namespace Vantrel::Ziverur::Application
