#include "BundleFakes.h"
#include "ManualSynchronizationContext.h"

#include "Ziverur/Application/CataloguePicksCommit.h"
#include "Ziverur/Application/ZiverurExceptions.h"

#include "vt/exception.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace ziverur_bundle_tests;

LocodeEntry Entry(std::string code) {
    return LocodeEntry{.Locode = std::move(code), .Name = "Somewhere", .Country = "US"};
}

Place Added(std::string code) {
    return Place{.Locode = std::move(code), .Name = "Somewhere", .Country = "US"};
}

std::vector<std::string> Codes(const CataloguePicks& picks) {
    std::vector<std::string> codes;
    for (const auto& e : picks.Entries())
        codes.push_back(e.Locode);
    return codes;
}

std::vector<std::string> Codes(const vt::ReadOnlyList<LocodeEntry>& entries) {
    std::vector<std::string> codes;
    for (const auto& e : entries)
        codes.push_back(e.Locode);
    return codes;
}

std::shared_ptr<CataloguePicks> Picked(std::initializer_list<const char*> codes) {
    auto picks = std::make_shared<CataloguePicks>();
    for (auto code : codes)
        picks->Toggle(Entry(code));
    return picks;
}

TEST(CataloguePicksCommit, NullArgumentsFailTheTaskAndSendNothing) {
    auto port = std::make_shared<FakePlaceCommands>();
    auto noPicks = CataloguePicksCommit::CommitAsync(nullptr, port);
    auto noPort = CataloguePicksCommit::CommitAsync(Picked({"USLGB"}), nullptr);
    for (auto [task, name] : {std::pair{noPicks, "picks"}, std::pair{noPort, "places"}}) {
        ASSERT_TRUE(task.IsFaulted());
        try {
            task.GetResult();
        } catch (const vt::ArgumentNullException& e) {
            EXPECT_EQ(e.ParamName(), name);
        }
    }
    EXPECT_TRUE(port->Sent.empty());
}

TEST(CataloguePicksCommit, SendsOneSnapshotInPickOrderAndClearsOnSuccess) {
    auto port = std::make_shared<FakePlaceCommands>();
    auto picks = Picked({"USLGB", "nlrtm", "USSAV"});
    vt::CancellationTokenSource source;
    auto commit = CataloguePicksCommit::CommitAsync(picks, port, source.Token());

    ASSERT_EQ(port->Sent.size(), 1u);
    EXPECT_EQ(Codes(port->Sent[0]), (std::vector<std::string>{"USLGB", "NLRTM", "USSAV"}));
    EXPECT_EQ(port->Tokens[0], source.Token());
    // Nothing is taken back before the install has answered.
    EXPECT_EQ(picks->Count(), 3);

    // The install added fewer than were picked: the answer comes back as it is, and only what it
    // added leaves the picks; the rest stay picked for the dialog to name and the user to retry.
    vt::ReadOnlyList<Place> answer{Added("uslgb")};
    port->Answer.SetResult(answer);
    EXPECT_EQ(commit.GetResult(), answer);
    EXPECT_EQ(Codes(*picks), (std::vector<std::string>{"NLRTM", "USSAV"}));
}

TEST(CataloguePicksCommit, NoPicksStillMakesTheCall) {
    auto port = std::make_shared<FakePlaceCommands>();
    auto picks = std::make_shared<CataloguePicks>();
    auto commit = CataloguePicksCommit::CommitAsync(picks, port);
    ASSERT_EQ(port->Sent.size(), 1u);
    EXPECT_FALSE(port->Sent[0].IsNull());
    EXPECT_TRUE(port->Sent[0].empty());
    // A reply without a value reads as a null list, which is handed on unchanged.
    port->Answer.SetResult(vt::ReadOnlyList<Place>());
    EXPECT_TRUE(commit.GetResult().IsNull());
}

TEST(CataloguePicksCommit, AFailedOrCanceledCallLeavesEveryPickInPlace) {
    {
        auto port = std::make_shared<FakePlaceCommands>();
        auto picks = Picked({"USLGB", "USOAK"});
        auto commit = CataloguePicksCommit::CommitAsync(picks, port);
        port->Answer.SetException(std::make_exception_ptr(LocodeDirectoryUnavailableException()));
        EXPECT_THROW(commit.GetResult(), LocodeDirectoryUnavailableException);
        EXPECT_EQ(Codes(*picks), (std::vector<std::string>{"USLGB", "USOAK"}));
    }
    {
        auto port = std::make_shared<FakePlaceCommands>();
        auto picks = Picked({"USLGB"});
        vt::CancellationTokenSource source;
        auto commit = CataloguePicksCommit::CommitAsync(picks, port, source.Token());
        source.Cancel();
        port->Answer.SetCanceled(source.Token());
        EXPECT_THROW(commit.GetResult(), vt::TaskCanceledException);
        EXPECT_TRUE(commit.IsCanceled());
        EXPECT_EQ(picks->Count(), 1);
    }
}

TEST(CataloguePicksCommit, PicksMadeDuringTheCallSurviveAndTheOwnerThreadTakesBackTheSentOnes) {
    // The dialog's thread, with its dispatcher installed; the install answers on another thread.
    auto frame = std::make_shared<vt::testing::ManualSynchronizationContext>();
    vt::SynchronizationContextScope scope(frame.get());
    auto port = std::make_shared<FakePlaceCommands>();
    auto picks = Picked({"USLGB", "USOAK", "NLRTM"});
    auto commit = CataloguePicksCommit::CommitAsync(picks, port);

    // While the call is out the user unpicks one sent entry and picks two new ones.
    picks->Toggle(Entry("USOAK"));
    picks->Toggle(Entry("DEHAM"));
    picks->Toggle(Entry("BEANR"));

    std::thread relay([&] {
        port->Answer.SetResult(vt::ReadOnlyList<Place>{Added("USLGB"), Added("NLRTM")});
    });
    relay.join();
    // The relay thread did not touch the picks: the rest of the commit waits for the frame.
    EXPECT_FALSE(commit.IsCompleted());
    EXPECT_EQ(Codes(*picks), (std::vector<std::string>{"USLGB", "NLRTM", "DEHAM", "BEANR"}));

    EXPECT_EQ(frame->RunAll(), 1u);
    ASSERT_TRUE(commit.IsCompletedSuccessfully());
    EXPECT_EQ(commit.GetResult().Count(), 2);
    EXPECT_EQ(Codes(*picks), (std::vector<std::string>{"DEHAM", "BEANR"}));
}

// Thousands of picks go as calls of at most ChunkSize, one after the other, with progress after each;
// a failed chunk stops the commit and keeps its picks and the later ones, the earlier ones stay added.
TEST(CataloguePicksCommit, ManyPicksGoInChunksAndAFailedChunkKeepsItsPicks) {
    auto port = std::make_shared<FakePlaceCommands>();
    int calls = 0;
    port->Answering = [&calls](const vt::ReadOnlyList<LocodeEntry>& chunk) {
        if (++calls == 2)
            return vt::Task<vt::ReadOnlyList<Place>>::FromException(
                std::make_exception_ptr(LocodeDirectoryUnavailableException()));
        std::vector<Place> added;
        for (const auto& entry : chunk)
            added.push_back(Added(entry.Locode));
        return vt::Task<vt::ReadOnlyList<Place>>::FromResult(vt::ReadOnlyList<Place>(std::move(added)));
    };
    auto picks = std::make_shared<CataloguePicks>();
    for (int i = 0; i < 1201; ++i)
        picks->Toggle(Entry("US" + std::to_string(100 + i)));
    std::vector<std::pair<int32_t, int32_t>> progress;
    auto commit = CataloguePicksCommit::CommitAsync(
        picks, port, {}, [&](int32_t sent, int32_t total) { progress.emplace_back(sent, total); });
    EXPECT_THROW(commit.GetResult(), LocodeDirectoryUnavailableException);
    ASSERT_EQ(port->Sent.size(), 2u) << "nothing is sent after the failed chunk";
    EXPECT_EQ(port->Sent[0].Count(), CataloguePicksCommit::ChunkSize);
    EXPECT_EQ(port->Sent[1].Count(), CataloguePicksCommit::ChunkSize);
    EXPECT_EQ(progress, (std::vector<std::pair<int32_t, int32_t>>{{500, 1201}}));
    // The first chunk is in the list; the failed one and the one never sent stay picked, in order.
    ASSERT_EQ(picks->Count(), 701);
    EXPECT_EQ(picks->Entries().front().Locode, "US600");

    calls = 2;
    auto retry = CataloguePicksCommit::CommitAsync(
        picks, port, {}, [&](int32_t sent, int32_t total) { progress.emplace_back(sent, total); });
    EXPECT_EQ(retry.GetResult().Count(), 701);
    EXPECT_EQ(picks->Count(), 0);
    EXPECT_EQ(port->Sent.back().Count(), 201);
    EXPECT_EQ(progress.back(), (std::pair<int32_t, int32_t>{701, 701}));
}

TEST(CataloguePicksCommit, RemoveCommittedMatchesNormalisedCodesAndKeepsTheOrder) {
    auto picks = Picked({"USLGB", "USOAK", "NLRTM", "USSAV"});
    std::vector<LocodeEntry> sent{Entry(" usoak "), Entry("ussav"), Entry("XXNOPE"), Entry("")};
    EXPECT_EQ(picks->RemoveCommitted(sent), 2);
    EXPECT_EQ(Codes(*picks), (std::vector<std::string>{"USLGB", "NLRTM"}));
    EXPECT_EQ(picks->RemoveCommitted({}), 0);
    EXPECT_EQ(picks->Count(), 2);
}

} // namespace
