#include "Desktop/AskPage.h"
#include "Desktop/HomeForms.h"
#include "Desktop/HomeFormsWatcher.h"
#include "Desktop/HomeHostedModule.h"
#include "Desktop/HomeShell.h"
#include "Desktop/LiveFormPage.h"
#include "Desktop/ModuleLinks.h"
#include "Desktop/ZiverurHostShell.h"
#include "Application/IChatHost.h"
#include "Markup/AnimationView.h"
#include "Markup/Form.h"
#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/NavigationView.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Core/FrameDispatcher.h"
#include "Toolkit/Core/TextBlock.h"

#include "DesktopFakes.h"
#include "FakeTimeProvider.h"
#include "TempDirectory.h"

#include "vt/exception.h"
#include "vt/io.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace Vantrel::Desktop {
namespace {

constexpr std::string_view GoodForm = R"({"root":{"type":"StackPanel"}})";

class HomeTest : public ::testing::Test {
protected:
    std::string Forms() const { return (m_temp / "forms").string(); }
    std::string Write(const std::string& name, std::string_view text = GoodForm) const {
        vt::Directory::CreateDirectory(Forms());
        auto path = vt::Path::Combine(Forms(), name);
        vt::File::WriteAllText(path, text);
        return path;
    }
    static std::vector<std::string> Rail(const HomeShell& shell) {
        std::vector<std::string> captions;
        for (const auto& item : shell.Nav()->Items())
            captions.push_back(item->Text);
        return captions;
    }

    vt::testing::TempDirectory m_temp;
};

TEST(HomeFormsTest, NamesAndLabels) {
    struct Case {
        std::string name;
        bool form;
        bool asset;
    };
    for (const auto& c : std::vector<Case>{{"a.form.json", true, false},
                                           {"A.FORM.JSON", true, false},
                                           {".form.json", true, false},
                                           {"a.json", false, false},
                                           {"form.json", false, false},
                                           {"wave.anim.json", false, true},
                                           // Animation documents are saved with the long suffix.
                                           {"wave.animation.json", false, true},
                                           {"wave.ANIMATION.json", false, true},
                                           {"wave.anim.json.txt", false, false}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HomeForms::IsForm(c.name), c.form);
        EXPECT_EQ(HomeForms::IsAsset(c.name), c.asset);
    }
    EXPECT_EQ(HomeForms::LabelFor("/p/forms/quote-request.form.json"), "Quote request");
    EXPECT_EQ(HomeForms::LabelFor("/p/forms/my_Form.FORM.JSON"), "My Form");
    EXPECT_EQ(HomeForms::LabelFor("/p/forms/---.form.json"), "---");
    EXPECT_EQ(HomeForms::LabelFor("/p/forms/\xC3\xA9t\xC3\xA9.form.json"), "\xC3\x89t\xC3\xA9");
    EXPECT_THROW(HomeForms::LabelFor("  "), vt::ArgumentException);
    EXPECT_THROW(HomeForms::EnsureFolder(" "), vt::ArgumentException);
}

TEST_F(HomeTest, EnumerateTakesFormsDirectlyInTheFolderByNameIgnoringCase) {
    EXPECT_TRUE(HomeForms::Enumerate(Forms()).empty());
    EXPECT_TRUE(HomeForms::Enumerate("").empty());
    Write("b.form.json");
    Write("A.form.json");
    Write("c.json");
    Write("wave.anim.json");
    vt::Directory::CreateDirectory(vt::Path::Combine(Forms(), "sub"));
    vt::File::WriteAllText(vt::Path::Combine(Forms(), "sub/d.form.json"), GoodForm);
    const auto files = HomeForms::Enumerate(Forms());
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(vt::Path::GetFileName(files[0]), "A.form.json");
    EXPECT_EQ(vt::Path::GetFileName(files[1]), "b.form.json");
}

TEST_F(HomeTest, EmptyFolderShowsGetStartedAndTheAskPage) {
    vt::Directory::CreateDirectory(Forms());
    auto shell = std::make_shared<HomeShell>(Forms());
    EXPECT_EQ(Rail(*shell), (std::vector<std::string>{"Get started"}));
    EXPECT_EQ(shell->Nav()->Items()[0]->Glyph, IconGlyph::Cottage);
    EXPECT_EQ(shell->CurrentPage(), shell->AskPage());
    EXPECT_EQ(shell->SelectedDestination(), "Get started");

    HomeHostedModule module(shell);
    EXPECT_EQ(module.Key(), "home");
    EXPECT_EQ(module.Glyph(), IconGlyph::Cottage);
    EXPECT_EQ(module.Shell(), shell);
    EXPECT_THROW(HomeHostedModule(nullptr), vt::ArgumentNullException);

    // Ask trims and hands the text on; an empty text asks nothing.
    std::string asked;
    shell->AskPage()->SetAsked([&](const std::string& text) { asked = text; });
    EXPECT_FALSE(shell->AskPage()->Ask());
    shell->AskPage()->Input()->SetText("  A delivery note  ");
    EXPECT_EQ(shell->AskPage()->Ask(), "A delivery note");
    EXPECT_EQ(asked, "A delivery note");
}

// A chat module as the host holds it: it keeps the questions it is asked.
class AskingChat final : public testing::ShellModule, public Vantrel::Application::IChatHost {
public:
    AskingChat() : ShellModule("chat", "Chat", std::make_shared<Panel>()) {}
    void Ask(const std::string& question) override { Questions.push_back(question); }
    std::vector<std::string> Questions;
};

// Ask never passes in silence: it asks for a description when there is none, opens the chat module with
// the description when the host has one, and otherwise says that nothing was sent and how a form is added.
TEST_F(HomeTest, AskOpensChatWithTheDescriptionOrSaysWhyItCannot) {
    vt::Directory::CreateDirectory(Forms());
    const auto shown = [](const AskPage& page) {
        return page.Note()->IsVisible() ? page.Note()->Text() : "";
    };

    auto home = std::make_shared<HomeShell>(Forms());
    auto chat = std::make_shared<AskingChat>();
    auto host = ZiverurHostShell::Create({std::make_shared<HomeHostedModule>(home), chat});
    ModuleLinks::Connect(host, host->Modules());
    auto page = home->AskPage();
    page->AskButton()->Clicked.Raise();
    EXPECT_EQ(shown(*page), AskPage::NeedsDescription);
    EXPECT_TRUE(chat->Questions.empty());
    EXPECT_EQ(host->Mounted()->Key(), "home");
    page->Input()->SetText("  A delivery note with a signature  ");
    page->AskButton()->Clicked.Raise();
    EXPECT_EQ(chat->Questions, std::vector<std::string>{"A delivery note with a signature"});
    EXPECT_EQ(host->Mounted()->Key(), "chat");
    EXPECT_EQ(shown(*page), "");

    // No module takes questions: the page says so and keeps what was typed.
    auto alone = std::make_shared<HomeShell>(Forms());
    auto plain = ZiverurHostShell::Create(
        {std::make_shared<HomeHostedModule>(alone), testing::PlainModule("chat", "Chat")});
    ModuleLinks::Connect(plain, plain->Modules());
    alone->AskPage()->Input()->SetText("A delivery note");
    alone->AskPage()->Input()->Submitted.Raise("A delivery note");
    EXPECT_EQ(shown(*alone->AskPage()), AskPage::NoChatNote(Forms()));
    EXPECT_NE(shown(*alone->AskPage()).find(Forms()), std::string::npos);
    EXPECT_EQ(alone->AskPage()->Input()->Text(), "A delivery note");
    EXPECT_EQ(plain->Mounted()->Key(), "home");
}

TEST_F(HomeTest, RefreshKeepsTheSelectedFormAndFallsBackToTheFirst) {
    Write("b-quote.form.json");
    auto shell = std::make_shared<HomeShell>(Forms());
    ASSERT_EQ(shell->FormPages().size(), 1u);
    auto quote = shell->FormPages()[0];
    EXPECT_EQ(shell->CurrentPage(), quote);
    EXPECT_EQ(quote->LastReadText(), std::string(GoodForm));

    // A new form before it keeps the quote selected and its page untouched.
    const auto added = Write("a-delivery.form.json");
    shell->Touched(added);
    EXPECT_EQ(Rail(*shell), (std::vector<std::string>{"A delivery", "B quote"}));
    EXPECT_EQ(shell->Nav()->SelectedIndex(), 1);
    EXPECT_EQ(shell->CurrentPage(), quote);
    EXPECT_EQ(shell->FormPages()[1], quote);
    EXPECT_EQ(quote->ApplyCount(), 1);

    // Deleting the selected form selects the first entry.
    vt::File::Delete(quote->Path());
    shell->Touched(quote->Path());
    EXPECT_EQ(Rail(*shell), (std::vector<std::string>{"A delivery"}));
    EXPECT_EQ(shell->Nav()->SelectedIndex(), 0);
    EXPECT_EQ(shell->CurrentPage(), shell->FormPages()[0]);

    // The rail's selection shows pages; deleting the last form brings the ask page back.
    vt::File::Delete(added);
    shell->Touched(added);
    EXPECT_EQ(Rail(*shell), (std::vector<std::string>{"Get started"}));
    EXPECT_EQ(shell->CurrentPage(), shell->AskPage());
}

TEST_F(HomeTest, TouchedReloadsOnlyChangedTextAndReportsErrorsOnTheCurrentForm) {
    const auto path = Write("quote.form.json");
    auto shell = std::make_shared<HomeShell>(Forms());
    auto page = shell->FormPages()[0];
    EXPECT_EQ(page->ApplyCount(), 1);

    shell->Touched(path);
    EXPECT_EQ(page->ApplyCount(), 1) << "a save without changes applies nothing";

    Write("quote.form.json", "{ not json");
    shell->Touched(path);
    EXPECT_EQ(page->ApplyCount(), 2);
    ASSERT_TRUE(page->Error());
    EXPECT_TRUE(page->Error()->starts_with("the document is not valid JSON \u2014 "));
    EXPECT_EQ(page->LastGoodText(), std::string(GoodForm));

    Write("quote.form.json", R"({"root":{"type":"Grid"}})");
    shell->Touched(path);
    EXPECT_FALSE(page->Error());

    shell->ReportDispatchError(std::make_exception_ptr(vt::InvalidOperationException("The row is gone.")));
    EXPECT_EQ(page->Error(), "InvalidOperationException: The row is gone.");
    EXPECT_THROW(shell->ReportDispatchError(nullptr), vt::ArgumentNullException);
    EXPECT_THROW(shell->Touched(" "), vt::ArgumentException);
    // An asset change with no page referencing it reloads nothing.
    shell->Touched(vt::Path::Combine(Forms(), "wave.animation.json"));
    EXPECT_EQ(page->ApplyCount(), 3);
}

TEST_F(HomeTest, AChangedAnimationIsReadAgainByItsViewsWithoutRebuildingTheForm) {
    Write("wave.animation.json", R"({"duration": 1})");
    Write("quote.form.json", R"({"root":{"type":"AnimationView","properties":{"source":"wave.animation.json"}}})");
    auto shell = std::make_shared<HomeShell>(Forms());
    auto page = shell->FormPages()[0];
    ASSERT_FALSE(page->Error()) << *page->Error();
    auto view = std::dynamic_pointer_cast<Markup::AnimationView>(
        std::dynamic_pointer_cast<Markup::Form>(page->Content())->Content());
    ASSERT_NE(view, nullptr);
    auto settle = [&] {
        view->Update(0);
        for (int i = 0; i < 10000 && view->IsLoading(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            view->Update(0);
        }
    };
    settle();
    ASSERT_NE(view->Document(), nullptr);
    EXPECT_EQ(view->Document()->Duration, 1);

    shell->Touched(Write("wave.animation.json", R"({"duration": 5})"));
    settle();
    EXPECT_EQ(view->Document()->Duration, 5);
    EXPECT_EQ(page->ApplyCount(), 1) << "the form keeps its elements";
}

TEST_F(HomeTest, WatcherWaitsForEachFileToBeQuiet) {
    vt::testing::FakeTimeProvider time;
    auto dispatcher = std::make_shared<FrameDispatcher>();
    std::vector<std::string> touched;
    HomeFormsWatcher watcher(
        Forms(), [&](const std::string& path) { touched.push_back(path); }, time);
    watcher.Start(dispatcher);
    EXPECT_TRUE(vt::Directory::Exists(Forms()));
    EXPECT_THROW(watcher.Start(dispatcher), vt::InvalidOperationException);

    const auto a = vt::Path::Combine(Forms(), "a.form.json");
    const auto b = vt::Path::Combine(Forms(), "wave.animation.json");
    // Three saves of one form within 100 ms: one touch, 120 ms after the last.
    watcher.Touch(a);
    time.Advance(vt::TimeSpan::FromMilliseconds(50));
    watcher.Touch(a);
    time.Advance(vt::TimeSpan::FromMilliseconds(50));
    watcher.Touch(a);
    watcher.Touch(b);
    watcher.Touch(vt::Path::Combine(Forms(), "notes.json"));
    time.Advance(vt::TimeSpan::FromMilliseconds(119));
    dispatcher->Drain();
    EXPECT_TRUE(touched.empty());
    time.Advance(vt::TimeSpan::FromMilliseconds(1));
    // The callback waits for the frame.
    EXPECT_TRUE(touched.empty());
    dispatcher->Drain();
    ASSERT_EQ(touched.size(), 2u);
    EXPECT_EQ(touched[0], a);
    EXPECT_EQ(touched[1], b);

    // A rename touches the old name, then the new one.
    touched.clear();
    watcher.OnRenamed(vt::Path::Combine(Forms(), "x.txt"), a);
    time.Advance(vt::TimeSpan::FromMilliseconds(120));
    dispatcher->Drain();
    EXPECT_EQ(touched, (std::vector<std::string>{a}));

    watcher.Dispose();
    watcher.Touch(a);
    time.Advance(vt::TimeSpan::FromMilliseconds(500));
    dispatcher->Drain();
    EXPECT_EQ(touched.size(), 1u);
    EXPECT_THROW(watcher.Start(dispatcher), vt::ObjectDisposedException);
}

TEST_F(HomeTest, WatcherArgumentChecks) {
    EXPECT_THROW(HomeFormsWatcher(" ", [](const std::string&) {}), vt::ArgumentException);
    EXPECT_THROW(HomeFormsWatcher(Forms(), nullptr), vt::ArgumentNullException);
    HomeFormsWatcher watcher(Forms(), [](const std::string&) {});
    EXPECT_THROW(watcher.Start(nullptr), vt::ArgumentNullException);
    EXPECT_THROW(HomeShell(" "), vt::ArgumentException);
}

TEST_F(HomeTest, SavedFormAppearsThroughTheFolderWatcher) {
    vt::Directory::CreateDirectory(Forms());
    auto shell = std::make_shared<HomeShell>(Forms());
    auto dispatcher = std::make_shared<FrameDispatcher>();
    std::weak_ptr<HomeShell> weak = shell;
    HomeFormsWatcher watcher(Forms(), [weak](const std::string& path) {
        if (auto home = weak.lock()) home->Touched(path);
    });
    watcher.StartAsync(dispatcher).Wait();
    ASSERT_TRUE(watcher.IsStarted());

    Write("quote-request.form.json");
    // inotify and the quiet period take their time; the frame is drained until the page appears.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (shell->FormPages().empty() && std::chrono::steady_clock::now() < deadline) {
        dispatcher->Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(shell->FormPages().size(), 1u);
    EXPECT_EQ(Rail(*shell), (std::vector<std::string>{"Quote request"}));
    watcher.Dispose();
}

TEST_F(HomeTest, WatcherHandsOverFormTextReadOffTheFrameThread) {
    const auto path = Write("quote.form.json");
    auto shell = std::make_shared<HomeShell>(Forms());
    auto page = shell->FormPages()[0];
    auto dispatcher = std::make_shared<FrameDispatcher>();
    std::vector<std::pair<std::string, std::optional<std::string>>> delivered;
    HomeFormsWatcher watcher(Forms(), [](const std::string&) { FAIL() << "the text road is used"; });
    watcher.DeliverText([&](const std::string& p, std::optional<std::string> text) {
        delivered.emplace_back(p, text);
        shell->Touched(p, std::move(text));
    });
    EXPECT_THROW(watcher.DeliverText(nullptr), vt::ArgumentNullException);
    watcher.StartAsync(dispatcher).Wait();
    const std::string changed = R"({"root":{"type":"Grid"}})";
    Write("quote.form.json", changed);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (delivered.empty() && std::chrono::steady_clock::now() < deadline) {
        dispatcher->Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    watcher.Dispose();
    ASSERT_FALSE(delivered.empty());
    EXPECT_EQ(delivered.back().second, changed);
    EXPECT_EQ(page->LastGoodText(), changed);

    // Text handed over is applied as it stands: the file is not read again on the frame thread.
    shell->Touched(path, std::string(R"({"root":{"type":"StackPanel"}})"));
    EXPECT_EQ(page->LastGoodText(), std::string(R"({"root":{"type":"StackPanel"}})"));
}

} // namespace
} // namespace Vantrel::Desktop
