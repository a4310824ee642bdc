/*
 * Draws the chat's activity block in a test scene and checks its summary text, its size as a run
 * starts and ends, its status dot and how it shortens a long verb. Time comes from a clock the
 * tests move by hand, so elapsed times and the pulse have exact expected values. Labels, rows and
 * bounds are read after Frame, while the summary can be asked for at any moment. The rest of the
 * code covers picking an attachment from a file dialog and handing it to the chat panel.
 */
#include "TestSupport/PanelsTestScene.h"

#include "Chat/Workspace/Presentation/AttachmentPicker.h"
#include "Chat/Workspace/Presentation/ChatActivityBlock.h"
#include "Chat/Workspace/Presentation/ChatPanel.h"

#include "FakeTimeProvider.h"
#include "TempDirectory.h"

#include "Toolkit/Core/IFileDialogService.h"

#include "vt/io.h"

#include <gtest/gtest.h>

namespace Vantrel::Chat::Presentation {
namespace {

using Task = ChatActivityTask;

class ChatActivityBlockTest : public Vantrel::Testing::PanelsScene {
protected:
    // The height starts at 0 because the block works out its own when a frame is laid out. The
    // clock is set before any run begins, so that the start time comes from it as well.
    std::shared_ptr<ChatActivityBlock> Block() {
        auto block = Add(std::make_shared<ChatActivityBlock>(), Gfx::Rect::FromXYWH(10, 10, 380, 0));
        block->SetTime(clock);
        return block;
    }
    std::shared_ptr<vt::testing::FakeTimeProvider> clock = std::make_shared<vt::testing::FakeTimeProvider>();
};

TEST_F(ChatActivityBlockTest, TheSummaryCountsTasksToolUsesTokensAndTime) {
    auto block = Block();
    block->SetTasks(vt::ReadOnlyList<Task>({{"a"}}));
    block->SetToolUses(1);
    block->SetTokens(999);
    block->SetElapsedOverride(vt::TimeSpan::FromSeconds(65));
    // 65 seconds is 1 minute and 5, with the seconds padded to two digits. A count of one takes
    // the singular.
    EXPECT_EQ(block->Summary(), "1 task \u00b7 1 tool use \u00b7 999 tokens \u00b7 1m 05s");
    block->SetTasks(vt::ReadOnlyList<Task>({{"a"}, {"b"}}));
    block->SetToolUses(0);
    block->SetTokens(1500);
    block->SetElapsedOverride(std::nullopt);
    // Parts with nothing to tell are left out along with their separators: no tool uses, and no
    // time once the override is gone and no run has begun.
    EXPECT_EQ(block->Summary(), "2 tasks \u00b7 1k tokens");
    block->SetShowTaskCount(false);
    EXPECT_EQ(block->Summary(), "1k tokens");
    // Minutes don't roll over into hours: 7200 / 60 = 120.
    EXPECT_EQ(ChatActivityBlock::Duration(vt::TimeSpan::FromSeconds(7200)), "120m 00s");
}

TEST(ChatActivityFiguresTest, CompactFormsOfCounts) {
    struct Case {
        int64_t n;
        std::string compact;
        std::string task;
    };
    // Compact cuts thousands down to a whole number, so 1500 is "1k", and shows a decimal of
    // millions only when it isn't zero. CompactTask keeps one decimal throughout from a thousand
    // up, so the same 1500 is "1.5k" and two million is "2.0M".
    for (const auto& c : std::vector<Case>{{999, "999", "999"},
                                           {1500, "1k", "1.5k"},
                                           {999999, "999k", "1000.0k"},
                                           {1240000, "1.2M", "1.2M"},
                                           {2000000, "2M", "2.0M"}}) {
        EXPECT_EQ(ChatActivityBlock::Compact(c.n), c.compact) << c.n;
        EXPECT_EQ(ChatActivityBlock::CompactTask(c.n), c.task) << c.n;
    }
    EXPECT_EQ(ChatActivityBlock::TaskRow::MetaText({"a"}), "");
    // Once a task has used a tool its token count is shown too, even at 0.
    EXPECT_EQ(ChatActivityBlock::TaskRow::MetaText({"a", 1, 0}), "1 tool use \u00b7 0");
    EXPECT_EQ(ChatActivityBlock::TaskRow::MetaText({"a", 2, 1500}), "2 tool uses \u00b7 1.5k");
    // With both flags set the cross wins over "done".
    EXPECT_EQ(ChatActivityBlock::TaskRow::StateText({"a", 0, 0, true, true}), "\u00d7");
    EXPECT_EQ(ChatActivityBlock::TaskRow::StateText({"a", 0, 0, true}), "done");
    EXPECT_EQ(ChatActivityBlock::TaskRow::StateText({"a"}), "running");
}

TEST_F(ChatActivityBlockTest, ARunExpandsWhileItGoesAndCollapsesToFortySixWhenItEnds) {
    auto block = Block();
    block->SetTasks(vt::ReadOnlyList<Task>({{"read"}, {"write"}, {"test"}}));
    block->SetLiveLine("writing a.txt");
    block->SetLivePaths(vt::ReadOnlyList<std::string>({"src/a.txt", "src/b.txt"}));
    block->BeginRun("Using tools");
    Frame();
    EXPECT_TRUE(block->Expanded());
    // One row for each task, built by the frame and not by SetTasks.
    EXPECT_EQ(block->TaskStack()->Children().size(), 3u);
    const auto firstRow = block->TaskStack()->Children()[0];
    Frame();
    // The same list keeps its rows; a new list rebuilds them.
    EXPECT_EQ(block->TaskStack()->Children()[0], firstRow);
    block->SetTasks(vt::ReadOnlyList<Task>({{"read", 0, 0, true}, {"write"}, {"test"}}));
    Frame();
    EXPECT_NE(block->TaskStack()->Children()[0], firstRow);
    // 46 + 3 * 18 is 100, so the open block has to be taller than that, against the 46 it shrinks
    // to once the run has ended.
    EXPECT_GT(block->Bounds().Height(), 46 + 3 * 18);
    EXPECT_EQ(block->LiveLabel()->Text(), "writing a.txt");
    clock->Advance(vt::TimeSpan::FromSeconds(3));
    // The time counts from BeginRun, and only the clock moves it: the frames drawn before add
    // nothing. After EndRun it disappears from the summary.
    EXPECT_EQ(block->Summary(), "3 tasks \u00b7 0m 03s");
    block->EndRun("Used tools", false, false);
    Frame();
    EXPECT_FLOAT_EQ(block->Bounds().Height(), 46);
    // Collapsing removes the rows instead of just hiding them.
    EXPECT_TRUE(block->TaskStack()->Children().empty());
    EXPECT_EQ(block->Summary(), "3 tasks");
    int toggles = 0;
    // A click on the block raises a request and leaves it to the listener to act on it.
    block->ToggleRequested.Add([&] { ++toggles; });
    Click(200, 30);
    EXPECT_EQ(toggles, 1);
}

TEST_F(ChatActivityBlockTest, TheDotPulsesUnlessMotionIsReducedAndShowsHowTheRunEnded) {
    auto block = Block();
    block->BeginRun("Using tools");
    clock->Advance(vt::TimeSpan::FromMilliseconds(700));
    // The pulse follows the clock and not the frames, so no Frame is needed between moving the
    // time and reading the opacity. With reduced motion it stays at full strength.
    EXPECT_NEAR(block->PulseOpacity(), 0.35f, 0.001f);
    block->SetReduceMotion(true);
    EXPECT_FLOAT_EQ(block->PulseOpacity(), 1);
    // With both flags set the dot takes the failure colour. With only the second one set, further
    // down, it is greyed.
    block->EndRun("Stopped", true, true);
    Frame();
    const auto& b = block->Bounds();
    // 23 is half the collapsed height of 46, so the sample is taken at the block's vertical
    // middle.
    EXPECT_EQ(Pixel(b.Left + 17.5f, b.Top + 23), Colors().StatusFail);
    block->EndRun("Stopped", false, true);
    Frame();
    EXPECT_EQ(Pixel(b.Left + 17.5f, b.Top + 23), Colors().TextDisabled);
}

TEST_F(ChatActivityBlockTest, AVerbTooLongForItsSpaceEndsInAnEllipsis) {
    auto block = Block();
    block->BeginRun(std::string(200, 'x'));
    Frame();
    const std::string& shown = block->VerbLabel()->Text();
    EXPECT_TRUE(shown.ends_with("\u2026"));
    // The block's right edge is 10 + 380 = 390, and the verb has to stop 36 before it. The extra
    // half pixel allows for rounding in the text measure.
    EXPECT_LE(block->VerbLabel()->Bounds().Right, 390 - 36 + 0.5f);
    // A reserve of 400 is more than the block's whole width of 380, so no room is left. The label
    // is then empty rather than a lone ellipsis, and Fit gives the same for a width of 1.
    block->SetTrailingReserve(400);
    Frame();
    EXPECT_EQ(block->VerbLabel()->Text(), "");
    EXPECT_EQ(ChatActivityBlock::Fit("abc", scene->Theme().Typography.Font(12), 1), "");
}

// Answers an open request at once with whatever Path holds, where an empty Path acts as a dialog
// that was cancelled. It keeps the title it was asked to show, so that a test can check it.
class FixedDialog : public IFileDialogService {
public:
    std::optional<std::string> Path;
    std::string Title;
    std::optional<std::string> OpenFile(const std::string& title, const std::optional<std::string>&,
                                        const std::optional<std::string>&) override {
        Title = title;
        return Path;
    }
    std::optional<std::string> SaveFile(const std::string&, const std::string&,
                                        const std::optional<std::string>&) override {
        return std::nullopt;
    }
    std::optional<std::string> PickFolder(const std::string&, const std::optional<std::string>&) override {
        return std::nullopt;
    }
};

TEST(AttachmentPickerTest, ReadsTextByItsEndingAndEverythingElseAsAnImage) {
    vt::testing::TempDirectory temp;
    // The endings are in capitals on purpose: both have to be recognised without regard to case.
    const auto notes = (temp.Path() / "Notes.MD").string();
    const auto photo = (temp.Path() / "photo.JPEG").string();
    const auto scan = (temp.Path() / "scan.pdf").string();
    vt::File::WriteAllText(notes, "# notes");
    vt::File::WriteAllText(photo, "jpeg bytes");
    vt::File::WriteAllText(scan, "%PDF");
    FixedDialog dialog;
    // Having no dialog service and cancelling the dialog both give no attachment, not an error.
    EXPECT_EQ(AttachmentPicker::Pick(nullptr), std::nullopt);
    EXPECT_EQ(AttachmentPicker::Pick(&dialog), std::nullopt);
    dialog.Path = notes;
    auto text = AttachmentPicker::Pick(&dialog);
    EXPECT_EQ(dialog.Title, "Attach an image or text file");
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->IsText());
    EXPECT_EQ(text->Name, "Notes.MD");
    EXPECT_EQ(text->Text, "# notes");
    dialog.Path = photo;
    EXPECT_EQ(AttachmentPicker::Pick(&dialog)->Mime, "image/jpeg");
    // An ending that isn't known as text makes the file an image, and this one gets the type
    // "image/png". Its bytes are passed on as they are, all 4 of "%PDF".
    dialog.Path = scan;
    auto image = AttachmentPicker::Pick(&dialog);
    ASSERT_TRUE(image);
    EXPECT_FALSE(image->IsText());
    EXPECT_EQ(image->Mime, "image/png");
    EXPECT_EQ(image->Bytes.size(), 4u);
    // A path that can't be read gives no attachment, the same as a cancelled dialog.
    dialog.Path = (temp.Path() / "missing.txt").string();
    EXPECT_EQ(AttachmentPicker::Pick(&dialog), std::nullopt);

    ChatPanel pane;
    // The attachment's kind decides where it lands: text among the pending documents under its
    // file name, an image among the pending images with its type. The sizes of 1 show that neither
    // ends up in both lists.
    AttachmentPicker::DeliverTo(pane, *text);
    AttachmentPicker::DeliverTo(pane, *image);
    ASSERT_EQ(pane.PendingDocuments().size(), 1u);
    EXPECT_EQ(pane.PendingDocuments()[0].first, "Notes.MD");
    ASSERT_EQ(pane.PendingImages().size(), 1u);
    EXPECT_EQ(pane.PendingImages()[0].MimeType, "image/png");
}

} // namespace
} // namespace Vantrel::Chat::Presentation
