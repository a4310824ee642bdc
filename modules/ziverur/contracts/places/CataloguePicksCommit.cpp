#include "Ziverur/Application/CataloguePicksCommit.h"

#include "vt/exception.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace Vantrel::Ziverur::Application {

vt::Task<vt::ReadOnlyList<Place>> CataloguePicksCommit::CommitAsync(std::shared_ptr<CataloguePicks> picks,
                                                                    std::shared_ptr<IPlaceCommands> places,
                                                                    vt::CancellationToken cancellation,
                                                                    Progress progress) {
    // Thrown inside the coroutine, so the failure arrives through the task, not at the call.
    vt::ArgumentException::ThrowIfNull(picks, "picks");
    vt::ArgumentException::ThrowIfNull(places, "places");

    // The picks may change while a call is out; what is sent, and later taken back, is this copy.
    const auto snapshot = picks->Entries();
    const std::vector<LocodeEntry> entries(snapshot.begin(), snapshot.end());
    const auto total = static_cast<int32_t>(entries.size());

    std::vector<Place> added;
    vt::ReadOnlyList<Place> lastAnswer;
    int32_t chunks = 0;
    int32_t sent = 0;
    do {
        const auto end = std::min<size_t>(entries.size(), static_cast<size_t>(sent) + ChunkSize);
        vt::ReadOnlyList<LocodeEntry> chunk(
            std::vector<LocodeEntry>(entries.begin() + sent, entries.begin() + end));
        // A plain await comes back on the caller's synchronisation context (the frame thread's), not on
        // the thread that completed the relay call: the picks have no lock and serve their owner only.
        // A failure propagates from here and leaves this chunk's picks, and the later ones', in place.
        auto answer = co_await places->AddFromCatalogueAsync(chunk, cancellation);
        std::vector<LocodeEntry> taken;
        for (const auto& place : answer) {
            taken.push_back(LocodeEntry{.Locode = place.Locode});
            added.push_back(place);
        }
        // Only what the install says it added, and only of what was sent: an entry picked meanwhile,
        // or one the install passed over, stays picked.
        std::vector<LocodeEntry> committed;
        for (const auto& entry : chunk)
            if (std::ranges::any_of(taken, [&](const LocodeEntry& t) {
                    return Place::NormaliseLocode(t.Locode) == Place::NormaliseLocode(entry.Locode);
                }))
                committed.push_back(entry);
        picks->RemoveCommitted(committed);
        lastAnswer = answer;
        ++chunks;
        sent = static_cast<int32_t>(end);
        if (progress) progress(sent, total);
    } while (sent < total);
    // One chunk's answer is handed on as the install gave it (a reply without a value included).
    if (chunks == 1) co_return lastAnswer;
    co_return vt::ReadOnlyList<Place>(std::move(added));
}

} // namespace Vantrel::Ziverur::Application
