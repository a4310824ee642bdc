#include "Ziverur/Application/CataloguePicksCommit.h"

#include "vt/exception.h"

#include <utility>
#include <vector>

namespace Vantrel::Ziverur::Application {

vt::Task<vt::ReadOnlyList<Place>> CataloguePicksCommit::CommitAsync(std::shared_ptr<CataloguePicks> picks,
                                                                    std::shared_ptr<IPlaceCommands> places,
                                                                    vt::CancellationToken cancellation) {
    // Thrown inside the coroutine, so the failure arrives through the task, not at the call.
    vt::ArgumentException::ThrowIfNull(picks, "picks");
    vt::ArgumentException::ThrowIfNull(places, "places");

    // The picks may change while the call is out; what is sent, and later taken back, is this copy.
    auto entries = picks->Entries();
    vt::ReadOnlyList<LocodeEntry> sent(std::vector<LocodeEntry>(entries.begin(), entries.end()));

    // A plain await comes back on the caller's synchronisation context (the frame thread's), not on
    // the thread that completed the relay call: the picks have no lock and serve their owner only.
    // A failure propagates from here and leaves the picks untouched.
    auto added = co_await places->AddFromCatalogueAsync(sent, std::move(cancellation));

    // Only what was sent: entries picked meanwhile were not part of this commit. The install's answer
    // is not compared with the picks; a pick the install did not add is cleared all the same.
    picks->RemoveCommitted(sent.Vector());
    co_return added;
}

} // namespace Vantrel::Ziverur::Application
