/*
 * Drives the chat pane's composer and the controls around it: sending and stopping, modes, Tab
 * order, slash commands, the model list, staged drafts, dictation, linked folders and attachments.
 * Keys and characters enter through the scene's focused element, so focus is part of what many
 * tests check. Much of what is shown, such as link texts, placeholders and badges, is read after a
 * Frame call that follows the change. Replies and model lists finish in the background, so those
 * tests wait with Finish or FrameUntil before looking at the result.
 */
#include "PaneScene.h"

#include "Chat/Workspace/Presentation/FileStagedPromptStore.h"

#include "TempDirectory.h"

#include "vt/io.h"

#include <string>
#include <vector>

namespace Vantrel::Chat::Testing {
namespace {

using Presentation::ChatPanel;
using Presentation::DrawerItem;

class ChatComposerTest : public PaneScene {
protected:
    void SetUp() override {
        PaneScene::SetUp();
        // The second frame sees what the first one's layout hid.
        Frame();
        Frame();
        // Focus is given after the frames, so Press and Type reach the composer from the first
        // line of a test.
        scene->SetFocus(pane->Composer());
    }
    // Sends a key-down only. No character follows it, so text has to come through Type.
    void Press(Key key, KeyModifiers modifiers = KeyModifiers::None) { scene->KeyDown({key, modifiers}); }
    // Characters as the host's character callback delivers them: one UTF-16 unit at a time.
    void Type(std::u16string_view text) {
        // Focus is looked up again for each unit and is not checked for null, so some element must
        // hold it. A character beyond the basic plane takes two calls: U+1F600 arrives as D83D and
        // then DE00.
        for (char16_t unit : text)
            scene->Focused()->OnTextInput(unit);
    }
    // Reads the items whether or not the drawer is open, so tests that care check IsOpen
    // separately.
    std::vector<std::string> DrawerLabels() {
        std::vector<std::string> labels;
        for (const auto& item : pane->CommandView()->Items())
            labels.push_back(item.Label);
        return labels;
    }
    // ChatCommand holds its callback through a shared pointer, so copies of a command share one
    // function. Callbacks that capture test locals by reference must not run after the test body
    // ends.
    static ChatCommand Command(std::string name, std::string description, std::function<void()> run) {
        return ChatCommand{std::move(name), std::move(description),
                           std::make_shared<const std::function<void()>>(std::move(run))};
    }
};

TEST_F(ChatComposerTest, EnterSendsShiftEnterBreaksTheLineAndComposedCharactersGoInAsTyped) {
    Type(u"caf\u00e9 \U0001F600");
    Press(Key::Enter, KeyModifiers::Shift);
    Type(u"ok");
    // The text is read back as UTF-8, so the two halves of the emoji must have been joined into a
    // single four-byte character.
    EXPECT_EQ(pane->Composer()->Text(), "caf\u00e9 \U0001F600\nok");
    Press(Key::Enter);
    EXPECT_EQ(pane->Composer()->Text(), "");
    // One send adds two entries, with the sent text first.
    ASSERT_EQ(pane->Messages().size(), 2u);
    EXPECT_EQ(pane->Messages()[0].Text, "caf\u00e9 \U0001F600\nok");
    // An empty composer sends nothing, with or without Control held.
    Press(Key::Enter, KeyModifiers::Control);
    EXPECT_EQ(pane->Messages().size(), 2u);
}

TEST_F(ChatComposerTest, WhileAReplyStreamsEnterKeepsTheDraftAndEscapeOrTheSendButtonStops) {
    UseStreamer();
    Type(u"first");
    Press(Key::Enter);
    ASSERT_TRUE(pane->IsStreaming());
    Frame();
    EXPECT_EQ(pane->SendButton()->Tooltip(), "Stop (Esc)");
    EXPECT_EQ(pane->Composer()->Placeholder(), "Waiting for the reply\u2026");
    Type(u"second");
    // Enter neither sends nor clears here: the draft stays and the request count remains at one.
    Press(Key::Enter);
    EXPECT_EQ(pane->Composer()->Text(), "second");
    EXPECT_EQ(streamer.Requests().size(), 1u);
    Press(Key::Escape);
    Finish();
    ASSERT_EQ(completed.size(), 1u);
    // No reply text came before the stop, so only the suffix is left, with its leading space.
    EXPECT_EQ(completed[0].Text, " (stopped)");
    EXPECT_EQ(pane->Composer()->Text(), "second");

    // The button sends when idle and stops while streaming.
    pane->SendButton()->Clicked.Raise();
    // The click sent the draft kept from before, which is the second request counted below. The
    // click that stops it adds none.
    ASSERT_TRUE(pane->IsStreaming());
    EXPECT_EQ(pane->Composer()->Text(), "");
    pane->SendButton()->Clicked.Raise();
    Finish();
    EXPECT_EQ(completed.back().Text, " (stopped)");
    EXPECT_EQ(streamer.Requests().size(), 2u);
}

// Three presses go once round the modes and end on Manual, so the click on the link afterwards
// leads to Auto again.
TEST_F(ChatComposerTest, ShiftTabCyclesTheModeAndTheModeLinkFollows) {
    const std::vector<std::string> expected{"mode: auto", "mode: plan", "mode: manual"};
    for (const auto& text : expected) {
        Press(Key::Tab, KeyModifiers::Shift);
        Frame();
        EXPECT_EQ(pane->ModeLink()->Text(), text);
        // Shift+Tab is taken as the mode key, so it must not move focus backwards as it would
        // elsewhere.
        EXPECT_EQ(scene->Focused(), pane->Composer());
    }
    EXPECT_EQ(pane->Mode(), ChatInteractionMode::Manual);
    pane->ModeLink()->Clicked.Raise();
    EXPECT_EQ(pane->Mode(), ChatInteractionMode::Auto);
}

TEST_F(ChatComposerTest, TabLeavesTheComposerForTheNextShownControlOnly) {
    Press(Key::Tab);
    EXPECT_EQ(scene->Focused(), pane->SendButton());
    Press(Key::Tab);
    EXPECT_EQ(scene->Focused(), pane->StatusLink());
    Press(Key::Tab);
    // No staged prompts and no settings handler: those links are hidden and Tab passes them by.
    EXPECT_EQ(scene->Focused(), pane->ModeLink());
    // Enter acts on the focused link like a click, moving the mode from Manual to Auto.
    Press(Key::Enter);
    EXPECT_EQ(pane->Mode(), ChatInteractionMode::Auto);

    // A pane too narrow for the composer hides it with its button; Tab never reaches either.
    pane->SetBounds(Gfx::Rect::FromXYWH(0, 0, 120, 640));
    // What a frame hides stops taking focus from the next frame on.
    Frame();
    Frame();
    EXPECT_FALSE(pane->Composer()->IsVisible());
    for (int i = 0; i < 12; ++i) {
        Press(Key::Tab);
        // Stops the test here if focus was lost, since the next line dereferences the element.
        ASSERT_NE(scene->Focused(), nullptr);
        EXPECT_TRUE(scene->Focused()->IsEffectivelyShown());
        EXPECT_NE(scene->Focused(), pane->Composer());
        EXPECT_NE(scene->Focused(), pane->SendButton());
    }
}

TEST_F(ChatComposerTest, SlashListsMatchingCommandsCaseInsensitively) {
    int cleared = 0;
    // The pane's own models command comes first and the commands set here follow in the order
    // given.
    pane->SetCommands({Command("clear", "reset the transcript", [&] { ++cleared; }),
                       Command("iterate", "re-run with critique", [] {})});
    Type(u"/");
    EXPECT_EQ(DrawerLabels(), (std::vector<std::string>{"/models \u2014 switch the model",
                                                         "/clear \u2014 reset the transcript",
                                                         "/iterate \u2014 re-run with critique"}));
    EXPECT_TRUE(pane->CommandView()->IsOpen());
    // Appends to the slash already typed, so the text is /MOD and still matches models.
    Type(u"MOD");
    EXPECT_EQ(DrawerLabels(), std::vector<std::string>{"/models \u2014 switch the model"});
    // The word after the name is part of what is matched, and no command fits it, so the list
    // closes.
    pane->Composer()->SetText("/models now");
    EXPECT_FALSE(pane->CommandView()->IsOpen());
    // Repeated slashes and surrounding spaces are ignored, which leaves cl to match clear.
    pane->Composer()->SetText("//  cl ");
    EXPECT_EQ(DrawerLabels(), std::vector<std::string>{"/clear \u2014 reset the transcript"});
    pane->Composer()->SetText("plain");
    EXPECT_FALSE(pane->CommandView()->IsOpen());
    // Listing and filtering must not run a command.
    EXPECT_EQ(cleared, 0);

    // With a reading column narrower than the pane the list opens at the composer, not the pane's edge.
    pane->SetReadingWidth(300);
    // The text was plain before, so setting the slash opens the list afresh under the new reading
    // width.
    pane->Composer()->SetText("/");
    Frame();
    ASSERT_TRUE(pane->CommandView()->IsOpen());
    EXPECT_GT(pane->Composer()->Bounds().Left, pane->Bounds().Left + 40);
    EXPECT_FLOAT_EQ(pane->CommandView()->Bounds().Left, pane->Composer()->Bounds().Left);
    // Vertical positions grow downwards, so the list ends at or above the composer's top edge.
    EXPECT_LE(pane->CommandView()->Bounds().Bottom, pane->Composer()->Bounds().Top);
}

TEST_F(ChatComposerTest, ArrowsMoveInTheSlashListEnterOrTabTakesOneAndEscapeCloses) {
    std::vector<std::string> ran;
    pane->SetCommands({Command("clear", "", [&] { ran.push_back("clear"); }),
                       Command("iterate", "", [&] { ran.push_back("iterate"); })});
    Type(u"/");
    Press(Key::Down);
    Press(Key::Down);
    Press(Key::Down);
    // The rows are models 0, clear 1 and iterate 2, with 0 selected at first. The third Down stays
    // on the last row instead of wrapping round; Up then gives 1, so Enter runs clear.
    EXPECT_EQ(pane->CommandView()->Selected(), 2);
    Press(Key::Up);
    Press(Key::Enter);
    EXPECT_EQ(ran, std::vector<std::string>{"clear"});
    EXPECT_EQ(pane->Composer()->Text(), "");
    EXPECT_FALSE(pane->CommandView()->IsOpen());
    // The Enter that took a command must not also send the slash text as a message.
    EXPECT_TRUE(pane->Messages().empty());

    Type(u"/it");
    // While the list is open Tab takes the selected row, the first match here, instead of moving
    // focus on.
    Press(Key::Tab);
    EXPECT_EQ(ran, (std::vector<std::string>{"clear", "iterate"}));
    EXPECT_EQ(scene->Focused(), pane->Composer());

    Type(u"/cl");
    Press(Key::Escape);
    EXPECT_FALSE(pane->CommandView()->IsOpen());
    // Escape closes the list but leaves the typed text in place.
    EXPECT_EQ(pane->Composer()->Text(), "/cl");
    EXPECT_EQ(scene->Focused(), pane->Composer());
    // With the list closed, Enter sends the text as a message.
    Press(Key::Enter);
    EXPECT_EQ(pane->Messages().size(), 2u);
}

TEST_F(ChatComposerTest, TheModelsCommandSaysWhenThereIsNoSourceAndOtherwiseListsThroughAWorker) {
    pane->ShowModelsCommand();
    EXPECT_EQ(DrawerLabels(), std::vector<std::string>{"No model source connected"});
    // The notice is an ordinary row: choosing it succeeds and simply closes the drawer.
    EXPECT_TRUE(pane->CommandView()->Choose());
    EXPECT_FALSE(pane->CommandView()->IsOpen());

    pane->SetModelSource([](vt::CancellationToken) {
        return vt::Task<std::vector<std::string>>::FromResult(std::vector<std::string>{"a:1b", "b:7b"});
    });
    pane->ShowModelsCommand();
    // The source's task is already complete, yet the listing still goes through a worker, so the
    // drawer has to be waited for.
    ASSERT_EQ(working.size(), 1u);
    FrameUntil([&] { return pane->CommandView()->IsOpen(); });
    EXPECT_EQ(DrawerLabels(), (std::vector<std::string>{"a:1b", "b:7b"}));
    // The first row is selected on opening, so one step lands on b:7b.
    pane->CommandView()->MoveSelection(1);
    pane->CommandView()->Choose();
    EXPECT_EQ(pane->Model(), "b:7b");
    EXPECT_EQ(pane->ModelPicker()->SelectedItem(), "b:7b");

    pane->SetModelSource([](vt::CancellationToken) -> vt::Task<std::vector<std::string>> {
        // Thrown by the source itself rather than carried in a failed task. It must end up as a
        // row in the drawer and not escape to the caller.
        throw vt::InvalidOperationException("down");
    });
    pane->ShowModelsCommand();
    FrameUntil([&] { return pane->CommandView()->IsOpen(); });
    EXPECT_EQ(DrawerLabels(), std::vector<std::string>{"Could not list models \u2014 is the server up?"});
}

TEST_F(ChatComposerTest, StagedDraftsParkSwapAndPersistThroughTheStore) {
    vt::testing::TempDirectory folder;
    const auto path = (folder / "staged-prompts.json").string();
    // The null entry is dropped on loading, so one draft remains.
    vt::File::WriteAllText(path, "[\"kept\", null]");
    auto store = std::make_shared<Presentation::FileStagedPromptStore>(path);
    pane->SetStagedPrompts(store);
    EXPECT_EQ(pane->Staged(), std::vector<std::string>{"kept"});

    // The composer is empty, so there is nothing to stage and the list stays at one.
    pane->StageDraft();
    EXPECT_EQ(pane->Staged().size(), 1u);
    Type(u"line one");
    pane->Composer()->SetText("line one\n" + std::string(60, 'x'));
    Frame();
    EXPECT_TRUE(pane->StageButton()->IsEnabled());
    pane->StageButton()->Clicked.Raise();
    EXPECT_EQ(pane->Composer()->Text(), "");
    Frame();
    EXPECT_EQ(pane->StagedLink()->Text(), "staged \u00b7 2");
    pane->StagedLink()->Clicked.Raise();
    ASSERT_TRUE(pane->StagedView()->IsOpen());
    ASSERT_EQ(pane->StagedView()->Rows().size(), 2u);
    // The row shows the draft on one line, with the line break turned into a space. It is cut
    // after 52 characters: nine for "line one " and 43 of the 60 x's, followed by the ellipsis.
    EXPECT_EQ(pane->StagedView()->Rows()[1]->Link()->Text(), "line one " + std::string(43, 'x') + "\u2026");
    // Each row takes 28 and the rest of the drawer 44, so two rows need 100.
    EXPECT_EQ(pane->StagedView()->DesiredHeight(), 2 * 28 + 44);

    // Restoring over a draft swaps them: the draft goes to the end.
    pane->Composer()->SetText("draft");
    // Takes kept out of row 0 and appends the composer's text, so the long draft moves up to the
    // front and draft follows it.
    pane->StagedView()->Rows()[0]->Restored.Raise();
    EXPECT_EQ(pane->Composer()->Text(), "kept");
    EXPECT_EQ(pane->Staged(), (std::vector<std::string>{"line one\n" + std::string(60, 'x'), "draft"}));
    EXPECT_FALSE(pane->StagedView()->IsOpen());
    // A second store reads the file afresh, which shows that the swap was written to disk and not
    // just held in memory.
    EXPECT_EQ(Presentation::FileStagedPromptStore(path).Load(), pane->Staged());

    // Removing one keeps the drawer open on the rest at their new places; removing the last closes it.
    pane->OpenStaged();
    pane->StagedView()->Rows()[0]->Removed.Raise();
    ASSERT_TRUE(pane->StagedView()->IsOpen());
    ASSERT_EQ(pane->StagedView()->Rows().size(), 1u);
    EXPECT_EQ(pane->StagedView()->Rows()[0]->Link()->Text(), "draft");
    pane->StagedView()->Rows()[0]->Removed.Raise();
    EXPECT_FALSE(pane->StagedView()->IsOpen());
    // Removing the last draft writes an empty array; the file is not deleted.
    EXPECT_EQ(vt::File::ReadAllText(path), "[]");
    // Positions outside the list, negative ones included, are ignored. The composer keeps the text
    // restored earlier.
    pane->RestoreStaged(3);
    pane->RemoveStaged(-1);
    EXPECT_EQ(pane->Composer()->Text(), "kept");
}

TEST_F(ChatComposerTest, ADamagedStagedFileIsShownInTheComposerUntilTheNextEdit) {
    vt::testing::TempDirectory folder;
    const auto path = (folder / "staged-prompts.json").string();
    // The JSON stops inside a string. Loading must give an empty list and a notice instead of an
    // exception.
    vt::File::WriteAllText(path, "[\"cut");
    pane->SetStagedPrompts(std::make_shared<Presentation::FileStagedPromptStore>(path));
    Frame();
    EXPECT_TRUE(pane->Staged().empty());
    EXPECT_NE(pane->Composer()->Placeholder().find("could not be read"), std::string::npos);
    Type(u"a");
    Frame();
    EXPECT_EQ(pane->Composer()->Placeholder(), "Ask anything\u2026");
    pane->StageDraft();
    // Staging replaces the unreadable content with a new list, written with one entry per line and
    // an indent of two spaces.
    EXPECT_EQ(vt::File::ReadAllText(path), "[\n  \"a\"\n]");
}

TEST_F(ChatComposerTest, DictationJoinsWithOneSpaceAndCanSend) {
    struct Case {
        std::string before;
        std::string expected;
    };
    // A space is added only when the existing text is non-empty and does not already end in
    // whitespace, so a trailing space or line break is left as it is.
    for (const auto& c : std::vector<Case>{{"", "said"}, {"so", "so said"}, {"so ", "so said"}, {"so\n", "so\nsaid"}}) {
        pane->Composer()->SetText(c.before);
        // State 2 is what the pane shows between listening and receiving the text; accepting the
        // text returns it to 0.
        pane->SetDictationState(2);
        pane->AcceptDictation("said", false);
        EXPECT_EQ(pane->Composer()->Text(), c.expected);
        EXPECT_EQ(pane->DictationState(), 0);
    }
    pane->ShowDictationNotice("No microphone.");
    EXPECT_EQ(pane->Composer()->Placeholder(), "No microphone.");
    // The listening state takes over the placeholder from the notice shown just before.
    pane->SetDictationState(1);
    Frame();
    EXPECT_EQ(pane->Composer()->Placeholder(), "Listening \u2014 let go to transcribe");
    EXPECT_EQ(pane->DictateButton()->Text(), "Listening\u2026");
    pane->SetDictationState(2);
    Frame();
    EXPECT_FALSE(pane->DictateButton()->IsEnabled());
    // The loop left its last result in the composer, and dictated text joins what is there, so it
    // is emptied to make the sent message exact.
    pane->Composer()->SetText("");
    // The second argument asks for the joined text to be sent at once.
    pane->AcceptDictation("send me", true);
    ASSERT_EQ(pane->Messages().size(), 2u);
    EXPECT_EQ(pane->Messages()[0].Text, "send me");
}

TEST_F(ChatComposerTest, ComposerRowButtonsFollowTheirSettings) {
    Frame();
    EXPECT_FALSE(pane->StageButton()->IsEnabled());
    EXPECT_EQ(pane->StageButton()->Tooltip(), "Nothing to stage \u2014 type a draft first");
    // At this point there is neither a saved chat nor a folders command.
    EXPECT_FALSE(pane->LinkButton()->IsEnabled());
    pane->SetAcceptsImages(false);
    pane->SetAttachRefusal("This model reads text only.");
    pane->SetHasSavedChat(true);
    int folders = 0;
    pane->SetCommands({Command("folders", "", [&] { ++folders; })});
    Frame();
    EXPECT_FALSE(pane->AddButton()->IsEnabled());
    EXPECT_EQ(pane->AddButton()->Tooltip(), "This model reads text only.");
    EXPECT_TRUE(pane->LinkButton()->IsEnabled());
    // The button has no action of its own here; it runs the command named folders.
    pane->LinkButton()->Clicked.Raise();
    EXPECT_EQ(folders, 1);
}

TEST_F(ChatComposerTest, FolderBadgesShortenLongPathsAndRebuildOnlyOnChange) {
    std::vector<std::pair<std::string, bool>> linked{{"/srv/yard/manifests/2026-q4", true}, {"/tmp", false}};
    // The callback captures the local list by reference, and later frames see changes made to it
    // without another call here.
    pane->SetLinkedFolders([&] { return linked; });
    Frame();
    ASSERT_EQ(pane->FolderBadges()->Children().size(), 2u);
    auto* first = static_cast<Presentation::FolderBadge*>(pane->FolderBadges()->Children()[0].get());
    // The path has 27 characters. The label keeps the last 21 behind an ellipsis, so it reads
    // ard/manifests/2026-q4 after the mark, with the telling end of the path preserved.
    EXPECT_EQ(first->Label()->Text(), "\u2026" + std::string("/yard/manifests/2026-q4").substr(2));
    EXPECT_EQ(first->Access()->Text(), "rw");
    // Holding the pointer keeps the old badge alive, so a rebuilt one cannot be given the same
    // address and pass for it.
    const auto kept = pane->FolderBadges()->Children()[0];
    Frame();
    EXPECT_EQ(pane->FolderBadges()->Children()[0], kept);
    // Only the second folder changes, yet the first badge is replaced too: any difference rebuilds
    // the whole strip.
    linked[1].second = true;
    Frame();
    EXPECT_NE(pane->FolderBadges()->Children()[0], kept);
    std::string unlinked;
    pane->UnlinkFolderRequested.Add([&](const std::string& path) { unlinked = path; });
    static_cast<Presentation::FolderBadge*>(pane->FolderBadges()->Children()[1].get())->Unlink.Raise();
    // The event carries the folder's path, and the pane leaves the unlinking to whoever handles
    // it.
    EXPECT_EQ(unlinked, "/tmp");
}

// A picked file shows as a chip before the message goes, once however often it is picked, and goes
// with the next message once; its cross takes it off.
TEST_F(ChatComposerTest, AttachmentsShowAsChipsAndGoOnceWithTheNextMessage) {
    pane->SetLinkedFolders([] { return std::vector<std::pair<std::string, bool>>{{"/tmp", false}}; });
    pane->AddPendingDocument("boxes.csv", "num,size\nMSCU1234565,40HC");
    // Same name and same content as the line above, so it is not added again.
    pane->AddPendingDocument("boxes.csv", "num,size\nMSCU1234565,40HC");
    pane->AddPendingImage(ChatImage{.Data = vt::ReadOnlyList<uint8_t>({1, 2}), .MimeType = "image/png"}, "gate.png");
    Frame();
    ASSERT_EQ(pane->PendingDocuments().size(), 1u);
    const auto& chips = pane->FolderBadges()->Children();
    ASSERT_EQ(chips.size(), 3u) << "two attachments, then the folder";
    // An attachment badge is also a folder badge, so only a cast to the derived type tells the two
    // apart. The chips run document, image, folder.
    auto* csv = dynamic_cast<Presentation::AttachmentBadge*>(chips[0].get());
    ASSERT_TRUE(csv);
    EXPECT_EQ(csv->Label()->Text(), "boxes.csv");
    EXPECT_EQ(csv->Access()->Text(), "text");
    EXPECT_GT(csv->Bounds().Width(), 0) << "the chip is on the composer's strip";
    EXPECT_TRUE(dynamic_cast<Presentation::AttachmentBadge*>(chips[1].get()));
    EXPECT_FALSE(dynamic_cast<Presentation::AttachmentBadge*>(chips[2].get()));

    // Takes the image off at once; its chip goes with the next frame, leaving the document and the
    // folder.
    static_cast<Presentation::FolderBadge*>(chips[1].get())->Unlink.Raise();
    EXPECT_TRUE(pane->PendingImages().empty());
    Frame();
    EXPECT_EQ(pane->FolderBadges()->Children().size(), 2u);

    pane->Send("count them");
    ASSERT_FALSE(pane->Messages().empty());
    const auto& text = pane->Messages()[0].Text;
    // The document follows the typed text after a blank line, as its name in backticks and then
    // its content in a fenced block.
    EXPECT_EQ(text, "count them\n\n`boxes.csv`:\n```\nnum,size\nMSCU1234565,40HC\n```");
    Frame();
    // What remains is the folder's badge, since linked folders stay from one message to the next.
    EXPECT_EQ(pane->FolderBadges()->Children().size(), 1u) << "sent, the chip goes";
    pane->Send("and again");
    // The first send filled entries 0 and 1, so the second message is at 2. It holds the typed
    // text alone, because the document has already gone out.
    EXPECT_EQ(pane->Messages()[2].Text, "and again");
}

} // namespace
} // namespace Vantrel::Chat::Testing
