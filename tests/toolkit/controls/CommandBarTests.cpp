#include "OverlayTestScene.h"

#include "Toolkit/Controls/CommandBar.h"
#include "Toolkit/Controls/MenuPopup.h"
#include "Toolkit/Core/Grid.h"
#include "Toolkit/Core/Label.h"

#include <numeric>
#include <string>
#include <vector>

using namespace Vantrel;

namespace {

// Places its one child at a fixed cell every frame, as a grid cell would.
class Cell : public Panel {
public:
    explicit Cell(Gfx::Rect cell) : m_cell(cell) {}
    void Layout() override {
        for (const auto& child : Children()) {
            child->Place(m_cell);
            child->SetIsArranged(true);
        }
        Panel::Layout();
    }

private:
    Gfx::Rect m_cell;
};

class CommandBarTest : public Testing::OverlayScene {
protected:
    void SetUp() override {
        OverlayScene::SetUp();
        auto theme = ThemeData::Dark();
        theme->Motion.SetMenuOverride(0.0f);
        scene->SetTheme(theme);
    }

    std::shared_ptr<CommandBarItem> Command(std::string text, IconGlyph glyph = IconGlyph::None) {
        auto item = std::make_shared<CommandBarItem>(text);
        item->SetGlyph(glyph);
        item->Clicked.Add([this, text] { clicked.push_back(text); });
        return item;
    }
    std::shared_ptr<CommandBar> MakeBar(float width, int commands) {
        auto bar = AddToRoot(std::make_shared<CommandBar>());
        bar->SetBounds(Gfx::Rect::FromXYWH(10, 10, width, 40));
        for (int i = 0; i < commands; ++i)
            bar->PrimaryItems().push_back(Command("Command " + std::to_string(i + 1)));
        bar->ItemInvoked.Add([this](const std::string& key) { invoked.push_back(key); });
        return bar;
    }
    std::shared_ptr<CommandBar::CommandButton> ButtonAt(const CommandBar& bar, size_t index) {
        return std::dynamic_pointer_cast<CommandBar::CommandButton>(bar.Children()[index]);
    }
    void ClickCentre(const UiElement& element) {
        const auto& b = element.Bounds();
        scene->PointerMove({b.CenterX(), b.CenterY()});
        Click(b.CenterX(), b.CenterY());
    }
    std::shared_ptr<MenuPopup> OpenOverflow(const CommandBar& bar) {
        auto overflow = bar.Overflow();
        if (!overflow) return nullptr;
        ClickCentre(*overflow);
        Frame();
        if (scene->Popups().empty()) return nullptr;
        return std::dynamic_pointer_cast<MenuPopup>(scene->Popups().back().Element);
    }
    // The width of the first n buttons with their gaps, from the bar's left padding.
    float RunWidth(const CommandBar& bar, size_t n) {
        float width = 6;
        for (size_t i = 0; i < n; ++i)
            width += bar.ItemWidth(*bar.PrimaryItems()[i], 28) + 4;
        return width;
    }

    std::vector<std::string> clicked;
    std::vector<std::string> invoked;
};

TEST_F(CommandBarTest, CommandsThatFitShowNoOverflowButton) {
    auto bar = MakeBar(380, 2);
    bar->PrimaryItems()[1]->SetGlyph(IconGlyph::Copy);
    Frame();
    EXPECT_TRUE(bar->OverflowedItems().empty());
    EXPECT_FALSE(bar->Overflow());
    ASSERT_EQ(bar->Children().Count(), 2);
    const float first = bar->ItemWidth(*bar->PrimaryItems()[0], 28);
    EXPECT_EQ(ButtonAt(*bar, 0)->Bounds(), Gfx::Rect::FromXYWH(16, 16, first, 28));
    EXPECT_EQ(ButtonAt(*bar, 1)->Bounds().Left, 16 + first + 4);
    EXPECT_EQ(CommandBar::TextLeft(*bar->PrimaryItems()[1]), 32);
    EXPECT_EQ(CommandBar::TextLeft(*bar->PrimaryItems()[0]), 12);
    // An icon-only command is a square a little wider than the button height.
    CommandBarItem icon;
    icon.SetGlyph(IconGlyph::Copy);
    EXPECT_EQ(bar->ItemWidth(icon, 28), 32);
}

TEST_F(CommandBarTest, ACommandThatDoesNotFitMovesToTheOverflowWithRoomReservedForItsButton) {
    auto bar = MakeBar(400, 6);
    // An icon-only last command is narrower than the overflow button's reserve.
    bar->PrimaryItems()[5]->SetText("");
    bar->PrimaryItems()[5]->SetGlyph(IconGlyph::Filter);
    Frame();
    // The bar's right limit, with 42 reserved for the overflow button once anything overflows.
    const float limit = 10 + 400 - 6 - 42;
    size_t fit = 0;
    while (fit < 6 && 10 + RunWidth(*bar, fit) + bar->ItemWidth(*bar->PrimaryItems()[fit], 28) <= limit)
        ++fit;
    ASSERT_LT(fit, 6u);
    EXPECT_EQ(bar->OverflowedItems().size(), 6 - fit);
    EXPECT_EQ(bar->OverflowedItems().front(), bar->PrimaryItems()[fit]);
    auto overflow = bar->Overflow();
    ASSERT_TRUE(overflow);
    EXPECT_EQ(overflow->Bounds(), Gfx::Rect::FromXYWH(410 - 6 - 36, 16, 36, 28));
    EXPECT_FALSE(ButtonAt(*bar, fit - 1)->Bounds().IsEmpty());
    EXPECT_TRUE(ButtonAt(*bar, fit)->Bounds().IsEmpty());

    // Widened until exactly everything fits without the reserve: the overflow button goes away.
    bar->SetBounds(Gfx::Rect::FromXYWH(10, 10, RunWidth(*bar, 6) - 4 + 6, 40));
    Frame();
    EXPECT_TRUE(bar->OverflowedItems().empty());
    EXPECT_FALSE(bar->Overflow());
    // One pixel less: the last command overflows, and the reserve pushes out the one before it too.
    bar->SetBounds(Gfx::Rect::FromXYWH(10, 10, RunWidth(*bar, 6) - 4 + 6 - 1, 40));
    Frame();
    EXPECT_EQ(bar->OverflowedItems().size(), 2u);
    EXPECT_TRUE(bar->Overflow());
}

TEST_F(CommandBarTest, OverflowedCommandRaisesTheSameKeyAsItsButton) {
    auto bar = MakeBar(200, 4);
    bar->PrimaryItems()[3]->SetName("fourth");
    bar->PrimaryItems()[3]->SetTooltip("The fourth command");
    auto secondary = std::make_shared<MenuItem>("Settings");
    bar->SecondaryItems().push_back(secondary);
    Frame();
    ASSERT_FALSE(bar->OverflowedItems().empty());
    ASSERT_EQ(bar->OverflowedItems().back(), bar->PrimaryItems()[3]);

    auto items = bar->OverflowMenu();
    ASSERT_EQ(items.size(), bar->OverflowedItems().size() + 1);
    const auto& entry = items[items.size() - 2];
    EXPECT_EQ(entry->Name(), "fourth");
    EXPECT_EQ(entry->Text(), "Command 4");
    EXPECT_EQ(entry->Tooltip(), std::optional<std::string>("The fourth command"));
    EXPECT_EQ(items.back(), secondary);

    auto menu = OpenOverflow(*bar);
    ASSERT_TRUE(menu);
    EXPECT_TRUE(bar->Overflow()->IsMenuOpen());
    EXPECT_EQ(menu->FontSize(), 12.5f);
    EXPECT_EQ(menu->Bounds().Top, bar->Overflow()->Bounds().Bottom + 2);
    const auto row = menu->RowAt(static_cast<int32_t>(items.size()) - 2);
    ClickCentre(*row);
    EXPECT_EQ(clicked, std::vector<std::string>{"Command 4"});
    EXPECT_EQ(invoked, std::vector<std::string>{"fourth"});
    EXPECT_FALSE(bar->Overflow()->IsMenuOpen());

    // A disabled overflowed command does nothing, even when its entry is chosen directly.
    bar->PrimaryItems()[3]->SetIsEnabled(false);
    bar->OverflowMenu()[items.size() - 2]->Clicked.Raise();
    EXPECT_EQ(invoked.size(), 1u);
}

TEST_F(CommandBarTest, ButtonsRaiseTheCommandThenItsKey) {
    auto bar = MakeBar(380, 3);
    bar->PrimaryItems()[0]->SetName("first");
    bar->PrimaryItems()[2]->SetIsEnabled(false);
    Frame();
    Frame();
    ClickCentre(*ButtonAt(*bar, 0));
    ClickCentre(*ButtonAt(*bar, 1));
    ClickCentre(*ButtonAt(*bar, 2));
    EXPECT_EQ(clicked, (std::vector<std::string>{"Command 1", "Command 2"}));
    // Without a name the text is the key.
    EXPECT_EQ(invoked, (std::vector<std::string>{"first", "Command 2"}));
    EXPECT_FALSE(ButtonAt(*bar, 2)->IsEffectivelyEnabled());
}

TEST_F(CommandBarTest, SecondaryItemIsWiredOnceAndReportsItsKey) {
    auto bar = MakeBar(380, 1);
    auto named = std::make_shared<MenuItem>("Export");
    named->SetName("export");
    auto plain = std::make_shared<MenuItem>("Print");
    bar->SecondaryItems() = {named, plain};
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_EQ(named->Clicked.HandlerCount(), 1u);
    ASSERT_TRUE(bar->Overflow());
    auto menu = OpenOverflow(*bar);
    ASSERT_TRUE(menu);
    ClickCentre(*menu->RowAt(1));
    named->Clicked.Raise();
    EXPECT_EQ(invoked, (std::vector<std::string>{"Print", "export"}));
}

TEST_F(CommandBarTest, AutoSizeTakesTheCommandsWidthAndTheDefaultHeight) {
    auto bar = MakeBar(0, 2);
    bar->SetBounds(Gfx::Rect::FromXYWH(10, 10, 0, 0));
    bar->SetAutoSize(true);
    Frame();
    EXPECT_EQ(bar->Bounds(), Gfx::Rect::FromXYWH(10, 10, RunWidth(*bar, 2) + 2, 40));
    EXPECT_FALSE(bar->Overflow());
    bar->SecondaryItems().push_back(std::make_shared<MenuItem>("More"));
    Frame();
    EXPECT_FLOAT_EQ(bar->Bounds().Width(), RunWidth(*bar, 2) + 42);
    EXPECT_EQ(bar->Overflow()->Bounds().Right, bar->Bounds().Right - 6);
}

TEST_F(CommandBarTest, FittingACellOverflowsAtTheCellWidth) {
    auto cell = AddToRoot(std::make_shared<Cell>(Gfx::Rect::FromXYWH(10, 10, 200, 40)));
    auto bar = std::make_shared<CommandBar>();
    for (int i = 0; i < 5; ++i)
        bar->PrimaryItems().push_back(Command("Command " + std::to_string(i + 1)));
    bar->SetAutoSize(true);
    bar->SetFitsCell(true);
    cell->Children().Add(bar);
    Frame();
    EXPECT_EQ(bar->LastCellWidth(), 200);
    EXPECT_FALSE(bar->OverflowedItems().empty());
    EXPECT_LE(bar->Bounds().Width(), 200);
    EXPECT_EQ(bar->Lines(), 1);
}

TEST_F(CommandBarTest, WrapModeFlowsCommandsOntoFurtherLines) {
    EXPECT_EQ(CommandBar::WrappedRowHeight(1), 28);
    EXPECT_EQ(CommandBar::WrappedRowHeight(0), 28);
    EXPECT_EQ(CommandBar::WrappedRowHeight(3) + 12, 112);

    // Each line holds exactly one command of this width.
    auto probe = std::make_shared<CommandBarItem>("Command 1");
    auto bar = std::make_shared<CommandBar>();
    const float one = bar->ItemWidth(*probe, 28);
    auto cell = AddToRoot(std::make_shared<Cell>(Gfx::Rect::FromXYWH(10, 10, one + 12 + 10, 300)));
    for (int i = 0; i < 3; ++i)
        bar->PrimaryItems().push_back(Command("Command " + std::to_string(i + 1)));
    bar->SetAutoSize(true);
    bar->SetFitsCell(true);
    bar->SetWrap(true);
    cell->Children().Add(bar);
    Frame();
    EXPECT_EQ(bar->Lines(), 3);
    EXPECT_TRUE(bar->OverflowedItems().empty());
    EXPECT_FALSE(bar->Overflow());
    EXPECT_EQ(bar->Bounds().Height(), 112);
    EXPECT_EQ(ButtonAt(*bar, 2)->Bounds(), Gfx::Rect::FromXYWH(16, 16 + 72, one, 28));

    // A secondary brings the overflow button, which wraps like a command.
    bar->SecondaryItems().push_back(std::make_shared<MenuItem>("More"));
    Frame();
    EXPECT_EQ(bar->Lines(), 4);
    EXPECT_EQ(bar->Overflow()->Bounds(), Gfx::Rect::FromXYWH(16, 16 + 108, 36, 28));
}

// A record header's shape: the title in the star column, the self-sizing bar in an auto column beside
// it. When the row is too narrow for every command, the bar keeps to the room there is, the commands
// that do not fit go into its menu, and nothing is drawn past the grid; with room again it takes all
// its commands back.
TEST_F(CommandBarTest, ASelfSizingBarInAnAutoColumnTooNarrowKeepsToItAndTakesItsCommandsBackWithRoom) {
    auto grid = AddToRoot(std::make_shared<Grid>());
    grid->SetColumns({GridLength::Star(), GridLength::Auto()});
    grid->SetRows({GridLength::Star()});
    grid->SetColumnSpacing(12);
    auto title = std::make_shared<Label>("run-0042");
    title->SetAutoSize(true);
    grid->Add(title, 0, 0);
    auto bar = std::make_shared<CommandBar>();
    bar->SetAutoSize(true);
    bar->SetHorizontalAlignment(Alignment::End);
    bar->SetVerticalAlignment(Alignment::Center);
    bar->PrimaryItems() = {Command("Re-run from failed"), Command("Logs"), Command("Export")};
    bar->ItemInvoked.Add([this](const std::string& key) { invoked.push_back(key); });
    grid->Add(bar, 0, 1);

    grid->SetBounds(Gfx::Rect::FromXYWH(10, 10, 380, 48));
    Settle();
    ASSERT_TRUE(bar->OverflowedItems().empty()) << "all three fit at 380";
    const float natural = bar->NaturalWidth();
    EXPECT_NEAR(bar->Bounds().Width(), natural, 0.5f);

    for (const float width : {200.0f, 120.0f}) {
        grid->SetBounds(Gfx::Rect::FromXYWH(10, 10, width, 48));
        Settle();
        const float right = 10 + width;
        EXPECT_LE(bar->Bounds().Right, right + 0.5f) << width;
        EXPECT_GE(bar->Bounds().Left, 10 - 0.5f) << width;
        // The title keeps its text's width: the commands yield to it, not stand over it.
        EXPECT_GT(title->Bounds().Width(), 0) << width;
        EXPECT_GE(bar->Bounds().Left, title->Bounds().Right - 0.5f) << width;
        ASSERT_FALSE(bar->OverflowedItems().empty()) << width;
        auto overflow = bar->Overflow();
        ASSERT_TRUE(overflow) << width;
        EXPECT_LE(overflow->Bounds().Right, right + 0.5f) << width;
        const size_t shown = bar->PrimaryItems().size() - bar->OverflowedItems().size();
        for (size_t i = 0; i < shown; ++i)
            EXPECT_LE(ButtonAt(*bar, i)->Bounds().Right, overflow->Bounds().Left) << width;
        // It still asks for the whole width, so it can take it back.
        EXPECT_NEAR(bar->SizeRequest().Width, natural, 0.5f) << width;
        // Nothing of the bar is drawn right of the grid.
        const auto background = surface->PixelAt(static_cast<int>(Width) - 2, static_cast<int>(Height) - 2);
        int drawn = 0;
        for (int x = static_cast<int>(right) + 2; x < static_cast<int>(Width); ++x)
            for (int y = 10; y < 58; ++y)
                if (surface->PixelAt(x, y) != background) ++drawn;
        EXPECT_EQ(drawn, 0) << width;
    }

    // Every command stays reachable through the menu, and runs as its button would.
    auto menu = OpenOverflow(*bar);
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->Items().size(), bar->OverflowedItems().size());
    ClickCentre(*menu->RowAt(static_cast<int32_t>(menu->Items().size()) - 1));
    EXPECT_EQ(invoked, std::vector<std::string>{"Export"});

    grid->SetBounds(Gfx::Rect::FromXYWH(10, 10, 380, 48));
    Settle();
    EXPECT_TRUE(bar->OverflowedItems().empty());
    EXPECT_FALSE(bar->Overflow());
    EXPECT_NEAR(bar->Bounds().Width(), natural, 0.5f);
    EXPECT_NEAR(bar->Bounds().Right, 390, 0.5f);
}

// Tab walks the shown commands and then the overflow button; Enter or Space runs a command, and on the
// overflow button opens the menu, whose rows Down and Enter choose from; the focus comes back after.
TEST_F(CommandBarTest, TheKeyboardReachesEveryCommandAndTheOverflowMenu) {
    auto bar = MakeBar(200, 4);
    Frame();
    Frame();
    const size_t shown = bar->PrimaryItems().size() - bar->OverflowedItems().size();
    ASSERT_GE(shown, 1u);
    ASSERT_LT(shown, 4u);
    auto press = [&](Key key) {
        scene->KeyDown(KeyEvent{.Key = key});
        scene->KeyUp(key);
        Frame();
    };
    for (size_t i = 0; i < shown; ++i) {
        press(Key::Tab);
        EXPECT_EQ(scene->Focused(), ButtonAt(*bar, i)) << i;
    }
    press(Key::Space);
    EXPECT_EQ(invoked, std::vector<std::string>{"Command " + std::to_string(shown)});
    press(Key::Tab);
    ASSERT_EQ(scene->Focused(), bar->Overflow()) << "the buttons set aside take no focus";

    press(Key::Enter);
    ASSERT_FALSE(scene->Popups().empty());
    EXPECT_TRUE(bar->Overflow()->IsMenuOpen());
    press(Key::Down);
    press(Key::Enter);
    EXPECT_EQ(invoked.back(), "Command " + std::to_string(shown + 1));
    EXPECT_TRUE(scene->Popups().empty());
    Frame();
    EXPECT_EQ(scene->Focused(), bar->Overflow());

    // A disabled command takes no key.
    bar->PrimaryItems()[0]->SetIsEnabled(false);
    Frame();
    const auto before = invoked.size();
    ButtonAt(*bar, 0)->OnKeyDown(KeyEvent{.Key = Key::Enter});
    EXPECT_EQ(invoked.size(), before);
}

TEST_F(CommandBarTest, CommandBarMatchesGoldenAt1x) {
    auto bar = MakeBar(380, 0);
    bar->SetBackground(scene->Theme().Colors.Surface);
    bar->PrimaryItems() = {Command("New", IconGlyph::Plus), Command("Refresh", IconGlyph::Replay),
                           Command("", IconGlyph::Filter),  Command("Disabled"),
                           Command("Export report"),        Command("Archive")};
    bar->PrimaryItems()[1]->SetGlyphColor(scene->Theme().Colors.Accent);
    bar->PrimaryItems()[3]->SetIsEnabled(false);
    bar->SecondaryItems().push_back(std::make_shared<MenuItem>("Settings"));
    Frame();
    scene->PointerMove({ButtonAt(*bar, 0)->Bounds().CenterX(), 30});
    Settle();
    OpenOverflow(*bar);
    Settle();
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "toolkit/commandbar-overflow"));
}

} // namespace
