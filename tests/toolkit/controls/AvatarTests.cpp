/*
 * Checks how an avatar finds its initials and its colour, that the pointer passes through it, and
 * how its states look. Initials and colour are computed from the properties alone, so those tests
 * use a bare avatar without a scene. Hit testing and drawing need laid-out elements, so they go
 * through the scene fixture and run a frame first.
 */
#include "TestSupport/PanelsTestScene.h"

#include "Toolkit/Controls/Avatar.h"

using namespace Vantrel;

namespace {

class AvatarTest : public Testing::PanelsScene {};

TEST(AvatarInitialsTest, InitialsComeFromExplicitTextOrTheFirstAndLastWord) {
    struct Case {
        const char* Name;
        const char* Initials;
        const char* Expected;
    };
    const Case cases[] = {
        {"Ada Lovelace", "", "AL"},
        {"ada byron lovelace", "", "AL"},
        {"  grace   ", "", "G"},
        {"   ", "", ""},
        {"", "", ""},
        {"Ada Lovelace", "xy", "XY"},
        {"émile zola", "", "ÉZ"},
        // A letter outside the basic plane is kept whole.
        {"\xF0\x9D\x90\x80lpha beta", "",
         "\xF0\x9D\x90\x80"
         "B"},
    };
    for (const auto& c : cases) {
        // A new avatar for each case keeps one case's initials from overriding the name of the
        // next. Empty initials count as not given, so the name decides; given ones win and are put
        // in upper case.
        Avatar avatar;
        avatar.SetName(c.Name);
        avatar.SetInitials(c.Initials);
        EXPECT_EQ(avatar.ResolveInitials(), c.Expected) << c.Name;
    }
}

TEST(AvatarColorTest, PaletteColourIsAStableHashOfTheName) {
    // The hash starts at 17 and each unit is added after multiplying by 31, so no text gives 17
    // and "A" gives 527 + 65 = 592. The values are fixed here because a different hash would give
    // people other colours.
    EXPECT_EQ(Avatar::StableHash(""), 17);
    EXPECT_EQ(Avatar::StableHash("A"), 17 * 31 + 65);
    // Wraps in 32 bits, and counts UTF-16 units (one for é, two for a surrogate pair).
    EXPECT_EQ(Avatar::StableHash("Ada Lovelace"), -1571770596);
    EXPECT_EQ(Avatar::StableHash("é"), 17 * 31 + 0xE9);
    EXPECT_EQ(Avatar::StableHash("\xF0\x9F\x98\x80"), (17 * 31 + 0xD83D) * 31 + 0xDE00);

    Avatar avatar;
    // 17 mod 6 = 5, 592 mod 6 = 4, |−1571770596| mod 6 = 0.
    EXPECT_EQ(avatar.ResolveColor(), Gfx::Color(0xFF0E7490));
    // Each colour is asked for again after the name changes, so it must follow the current name.
    // The explicit background set last wins although the name is still there.
    avatar.SetName("A");
    EXPECT_EQ(avatar.ResolveColor(), Gfx::Color(0xFFB91C6C));
    avatar.SetName("Ada Lovelace");
    EXPECT_EQ(avatar.ResolveColor(), Gfx::Color(0xFF3574F0));
    avatar.SetBackground(Gfx::Color(0xFF112233));
    EXPECT_EQ(avatar.ResolveColor(), Gfx::Color(0xFF112233));
}

TEST_F(AvatarTest, IsNeverHit) {
    auto avatar = Add(std::make_shared<Avatar>(), Gfx::Rect::FromXYWH(20, 20, 40, 40));
    Frame();
    // The point is the middle of the avatar, which covers 20 to 60 both ways, so a miss cannot
    // come from aiming beside it.
    EXPECT_NE(scene->FindHit({40, 40}), avatar);
}

TEST_F(AvatarTest, StatesMatchGoldenAt1x) {
    const std::pair<PresenceStatus, const char*> people[] = {{PresenceStatus::None, "Ada Lovelace"},
                                                             {PresenceStatus::Online, "Grace Hopper"},
                                                             {PresenceStatus::Away, "alan mathison turing"},
                                                             {PresenceStatus::Busy, "Edsger"},
                                                             {PresenceStatus::Offline, "Barbara Liskov"}};
    float x = 20;
    for (auto [presence, name] : people) {
        auto avatar = Add(std::make_shared<Avatar>(), Gfx::Rect::FromXYWH(x, 20, 56, 56));
        avatar->SetName(name);
        avatar->SetPresence(presence);
        // Each avatar is 56 wide, so a step of 72 leaves a gap of 16.
        x += 72;
    }
    auto plain = Add(std::make_shared<Avatar>(), Gfx::Rect::FromXYWH(20, 100, 32, 32));
    // A name of spaces gives no initials, so this one shows the avatar with nothing to write.
    plain->SetName("   ");
    std::vector<std::uint8_t> pixels(16 * 16 * 4);
    for (int y = 0; y < 16; ++y)
        for (int i = 0; i < 16; ++i) {
            // Four bytes per pixel, row by row. The largest value is 15 * 16 = 240, so the
            // gradient fits a byte without wrapping.
            auto* p = &pixels[std::size_t(y * 16 + i) * 4];
            p[0] = std::uint8_t(i * 16);
            p[1] = std::uint8_t(y * 16);
            p[2] = 200;
            p[3] = 255;
        }
    // A square picture in bounds of 64 by 48 shows how the avatar fits an image to a shape that is
    // not square.
    auto photo = Add(std::make_shared<Avatar>(), Gfx::Rect::FromXYWH(72, 100, 64, 48));
    photo->SetSource(Gfx::Image::FromPixels(16, 16, pixels, 16 * 4));
    photo->SetPresence(PresenceStatus::Online);
    auto fixed = Add(std::make_shared<Avatar>(), Gfx::Rect::FromXYWH(160, 100, 40, 40));
    fixed->SetInitials("ok");
    fixed->SetBackground(Gfx::Color(0xFF444444));
    Frame();
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "../toolkit/avatar-states"));
}

} // namespace
