/*
 * Supplies the values a theme is made of, namely colours, shadows, motion and fonts, along with
 * the blending and easing maths that animations use. A new theme starts dark and takes its
 * typefaces from one set resolved for the whole process; the light theme then replaces colours and
 * shadows. Colours can also be read and written by name through a single table of member pointers.
 * The contrast repair for disabled controls works on the colours held at the time of the call, so
 * it belongs after any changes to them.
 */
#include "Toolkit/Core/Animation.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "Gfx/FontManager.h"

#include <algorithm>
#include <cmath>

namespace Vantrel {

namespace {

// Only A to Z are folded, without regard to the locale; other bytes must be equal. Names of
// different length never match.
bool SameFamily(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

struct ColorTokenEntry {
    std::string_view Name;
    Gfx::Color ColorTokens::*Member;
};

// Names, TryGet and TrySet all read this table, so a token without an entry here can't be reached
// by name. The order of the entries is the order Names returns.
const std::vector<ColorTokenEntry>& ColorTokenTable() {
    static const std::vector<ColorTokenEntry> table = {
        {"AppBackground", &ColorTokens::AppBackground},
        {"Surface", &ColorTokens::Surface},
        {"SurfaceHover", &ColorTokens::SurfaceHover},
        {"SurfacePressed", &ColorTokens::SurfacePressed},
        {"ControlDisabled", &ColorTokens::ControlDisabled},
        {"Border", &ColorTokens::Border},
        {"BorderStrong", &ColorTokens::BorderStrong},
        {"BorderDisabled", &ColorTokens::BorderDisabled},
        {"Text", &ColorTokens::Text},
        {"TextMuted", &ColorTokens::TextMuted},
        {"TextDisabled", &ColorTokens::TextDisabled},
        {"TextOnAccent", &ColorTokens::TextOnAccent},
        {"Accent", &ColorTokens::Accent},
        {"AccentText", &ColorTokens::AccentText},
        {"AccentHover", &ColorTokens::AccentHover},
        {"AccentPressed", &ColorTokens::AccentPressed},
        {"AccentDisabled", &ColorTokens::AccentDisabled},
        {"TrackBackground", &ColorTokens::TrackBackground},
        {"ThumbFill", &ColorTokens::ThumbFill},
        {"Selection", &ColorTokens::Selection},
        {"Backdrop", &ColorTokens::Backdrop},
        {"StatusPass", &ColorTokens::StatusPass},
        {"StatusPassText", &ColorTokens::StatusPassText},
        {"StatusWarnText", &ColorTokens::StatusWarnText},
        {"StatusFail", &ColorTokens::StatusFail},
        {"StatusNew", &ColorTokens::StatusNew},
        {"StatusMismatch", &ColorTokens::StatusMismatch},
    };
    return table;
}

// Takes the two colours first, then the sizes; the braces below put them in the order ShadowSpec
// expects.
ShadowSpec Shadow(Gfx::Color key, Gfx::Color ambient, float offsetY, float keyBlur, float ambientBlur) {
    return ShadowSpec{key, offsetY, keyBlur, ambient, ambientBlur};
}

} // namespace

// --- colours ---------------------------------------------------------------------------------------

ColorTokens ColorTokens::Light() {
    ColorTokens c;
    c.AppBackground = 0xFFF5F5F7;
    c.Surface = 0xFFFFFFFF;
    c.SurfaceHover = 0xFFF2F2F4;
    c.SurfacePressed = 0xFFE9E9EC;
    c.ControlDisabled = 0xFFF0F0F2;
    c.Border = 0xFFD9D9DE;
    c.BorderStrong = 0xFF80848C;
    c.BorderDisabled = 0xFFE8E8EB;
    c.Text = 0xFF1A1C1F;
    c.TextMuted = 0xFF60646C;
    c.TextDisabled = 0xFF6A6E76;
    c.TextOnAccent = 0xFFFFFFFF;
    c.Accent = 0xFF2F66E0;
    c.AccentText = 0xFF2F66E0;
    c.AccentHover = 0xFF2A5BC9;
    c.AccentPressed = 0xFF2450B0;
    c.AccentDisabled = 0xFFDCE6FA;
    c.TrackBackground = 0xFFC8C9D0;
    c.ThumbFill = 0xFFFFFFFF;
    // The accent's own red, green and blue with alpha 0x55, 85 of 255, so a third opaque: what
    // lies behind still shows through.
    c.Selection = 0x552F66E0;
    c.Backdrop = 0x55000000;
    c.StatusPass = 0xFF2A7D35;
    c.StatusPassText = 0xFF2A7D35;
    c.StatusWarnText = 0xFF946000;
    c.StatusFail = 0xFFC43D3D;
    c.StatusNew = 0xFF8C6018;
    c.StatusMismatch = 0xFF7A5CC0;
    return c;
}

const std::vector<std::string_view>& ColorTokens::Names() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> n;
        for (const auto& entry : ColorTokenTable())
            n.push_back(entry.Name);
        return n;
    }();
    return names;
}

// The name must match exactly, case included; an unknown one gives nullopt.
std::optional<Gfx::Color> ColorTokens::TryGet(std::string_view name) const {
    for (const auto& entry : ColorTokenTable())
        if (entry.Name == name) return this->*entry.Member;
    return std::nullopt;
}

// Changes this one token only: colours related to it, such as hover or disabled shades, are not
// derived again. An unknown name changes nothing and returns false.
bool ColorTokens::TrySet(std::string_view name, Gfx::Color value) {
    for (const auto& entry : ColorTokenTable()) {
        if (entry.Name == name) {
            this->*entry.Member = value;
            return true;
        }
    }
    return false;
}

namespace {

double Linear(std::uint8_t channel) {
    const double c = channel / 255.0;
    // The sRGB curve is a straight line near black and a power above it: channel 10 (0.039) takes
    // the first branch, 11 (0.043) the second.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Alpha plays no part, so a translucent colour counts as if it were opaque.
double RelativeLuminance(Gfx::Color color) {
    return 0.2126 * Linear(color.Red()) + 0.7152 * Linear(color.Green()) + 0.0722 * Linear(color.Blue());
}

} // namespace

// The order of the arguments doesn't matter, as the lighter one always goes on top. Equal colours
// give 1, black on white gives 1.05 / 0.05 = 21.
double ColorTokens::ContrastRatio(Gfx::Color a, Gfx::Color b) {
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::vector<Gfx::Color> ColorTokens::DisabledGrounds() const {
    return {AppBackground, Surface, ControlDisabled, AccentDisabled};
}

// Moves colours only as far as needed to bring TextDisabled to DisabledContrast: first
// AccentDisabled towards ControlDisabled, then the text itself towards Text. Colours that already
// pass stay as they are. Each loop ends after 20 steps at its target colour, whether or not the
// contrast is reached.
void ColorTokens::KeepDisabledReadable() {
    const auto keeps = [this](Gfx::Color ground) { return ContrastRatio(TextDisabled, ground) >= DisabledContrast; };
    // Blending starts from this copy each time, so step 5 means 25% of the whole way; blending
    // from the changing member would add the steps up.
    const Gfx::Color accent = AccentDisabled;
    for (int step = 1; step <= 20 && !keeps(AccentDisabled); ++step)
        AccentDisabled = Animation::Lerp(accent, ControlDisabled, static_cast<float>(step) / 20);
    const Gfx::Color text = TextDisabled;
    // Taken after the first loop, because the list holds copies and must contain the final
    // AccentDisabled.
    const auto grounds = DisabledGrounds();
    for (int step = 1; step <= 20 && !std::all_of(grounds.begin(), grounds.end(), keeps); ++step)
        TextDisabled = Animation::Lerp(text, Text, static_cast<float>(step) / 20);
}

// --- shadows and motion ----------------------------------------------------------------------------

ShadowTokens ShadowTokens::Dark() {
    // From level to level the offset grows and the key blur stays twice as large: 2 and 4, 4 and
    // 8, 8 and 16, 14 and 28.
    return {Shadow(0x42000000, 0x33000000, 2, 4, 2), Shadow(0x42000000, 0x33000000, 4, 8, 2),
            Shadow(0x42000000, 0x33000000, 8, 16, 2), Shadow(0x66000000, 0x4D000000, 14, 28, 8)};
}

ShadowTokens ShadowTokens::Light() {
    // Same geometry as the dark set with lower alphas, so the shadows are fainter.
    return {Shadow(0x24000000, 0x1F000000, 2, 4, 2), Shadow(0x24000000, 0x1F000000, 4, 8, 2),
            Shadow(0x24000000, 0x1F000000, 8, 16, 2), Shadow(0x3D000000, 0x33000000, 14, 28, 8)};
}

MotionTokens MotionTokens::None() {
    MotionTokens m;
    m.m_short = m.m_medium = m.m_long = m.m_extraLong = 0;
    return m;
}

// A single duration above zero is enough to make this false.
bool MotionTokens::IsReduced() const {
    return StateChange() <= 0 && Menu() <= 0 && Pane() <= 0 && Dialog() <= 0 && m_extraLong <= 0;
}

// --- typography ------------------------------------------------------------------------------------

const std::vector<std::string>& FontDefaults::UiFamilies() {
    static const std::vector<std::string> families = {"Segoe UI Variable Text", "Segoe UI"};
    return families;
}

const std::vector<std::string>& FontDefaults::MonoFamilies() {
    static const std::vector<std::string> families = {
        "Menlo",          "Consolas",    "Cascadia Mono", "DejaVu Sans Mono", "Liberation Mono",
        "Noto Sans Mono", "Ubuntu Mono", "monospace",     "Courier New"};
    return families;
}

// Tries the families in order of preference. A face counts only if its own family name is the one
// asked for, so a substitute doesn't end the search early; if none matches, the system's default
// face in this style is returned.
std::shared_ptr<Gfx::Typeface> FontDefaults::Resolve(const std::vector<std::string>& families,
                                                     Gfx::FontStyle style) {
    auto& fonts = Gfx::FontManager::Default();
    for (const auto& family : families) {
        auto typeface = fonts.MatchFamilyStyle(family, style);
        if (!typeface) typeface = fonts.DefaultTypeface(style);
        if (typeface && SameFamily(typeface->FamilyName(), family)) return typeface;
    }
    return fonts.DefaultTypeface(style);
}

// Unlike Resolve, this checks the pitch and not the name, so a substitute is accepted as long as
// it is fixed pitch. If no candidate is, the caller's regular face comes back.
std::shared_ptr<Gfx::Typeface> FontDefaults::ResolveMono(std::shared_ptr<Gfx::Typeface> regular) {
    auto& fonts = Gfx::FontManager::Default();
    for (const auto& family : MonoFamilies()) {
        auto typeface = fonts.MatchFamilyStyle(family, Gfx::FontStyle::Normal());
        if (!typeface) typeface = fonts.DefaultTypeface(Gfx::FontStyle::Normal());
        if (typeface && typeface->IsFixedPitch()) return typeface;
    }
    return regular;
}

namespace {

struct InterfaceFaces {
    std::shared_ptr<Gfx::Typeface> Regular, Bold, SemiBold, Italic, BoldItalic, Mono;
};

// The interface's families are constant, so what the system's fonts answer for them is the same on every
// call: they are matched once for the process, and a thread that asks while another matches waits for
// that answer instead of matching them again (the start-up warms them on a thread of its own while the
// app is composed, and every theme the composition makes takes them from here). A failure is not kept:
// the next token object asks again.
const InterfaceFaces& ResolvedInterfaceFaces() {
    // An exception thrown in here leaves the static unset, which is why the next call runs the
    // lambda again.
    static const InterfaceFaces faces = [] {
        const auto& families = FontDefaults::UiFamilies();
        InterfaceFaces resolved;
        resolved.Regular = FontDefaults::Resolve(families, Gfx::FontStyle::Normal());
        resolved.Bold = FontDefaults::Resolve(families, Gfx::FontStyle::Bold());
        resolved.SemiBold = FontDefaults::Resolve(families, Gfx::FontStyle::SemiBold());
        resolved.Italic = FontDefaults::Resolve(families, Gfx::FontStyle::Italic());
        resolved.BoldItalic = FontDefaults::Resolve(families, Gfx::FontStyle::BoldItalic());
        // Must come after Regular, which is its fallback.
        resolved.Mono = FontDefaults::ResolveMono(resolved.Regular);
        return resolved;
    }();
    return faces;
}

} // namespace

TypographyTokens::TypographyTokens() {
    const auto& faces = ResolvedInterfaceFaces();
    Regular = faces.Regular;
    Bold = faces.Bold;
    SemiBold = faces.SemiBold;
    Italic = faces.Italic;
    BoldItalic = faces.BoldItalic;
    Mono = faces.Mono;
}

// Works on its own copy of the font and leaves the size alone; scaling happens only in Make.
Gfx::Font TypographyTokens::Configure(Gfx::Font font) const {
    font.SetSubpixel(Subpixel);
    font.SetEdging(Edging);
    font.SetHinting(Hinting);
    return font;
}

// With a Scale of 1.5, size 12 gives a font of 18. A size that is already scaled would be scaled
// twice.
Gfx::Font TypographyTokens::Make(const std::shared_ptr<Gfx::Typeface>& typeface, float size) const {
    return Configure(Gfx::Font(typeface, size * Scale));
}

// --- theme -----------------------------------------------------------------------------------------

ThemeData::ThemeData() : Colors(ColorTokens::Dark()), Shadows(ShadowTokens::Dark()) {}

// Makes a new object that the caller may change, on each call; Default hands out one shared,
// constant object instead.
std::shared_ptr<ThemeData> ThemeData::Dark() {
    return std::make_shared<ThemeData>();
}

std::shared_ptr<ThemeData> ThemeData::Light() {
    // Starts as a dark theme, so whatever is not replaced below is the same in both.
    auto theme = std::make_shared<ThemeData>();
    theme->Colors = ColorTokens::Light();
    theme->Shadows = ShadowTokens::Light();
    theme->IsLight = true;
    return theme;
}

const std::shared_ptr<const ThemeData>& ThemeData::Default() {
    static const std::shared_ptr<const ThemeData> tokens = Dark();
    return tokens;
}

// --- curves, blends and shadows --------------------------------------------------------------------

Gfx::Color Animation::Lerp(Gfx::Color from, Gfx::Color to, float t) {
    // A t outside 0 to 1 gives one of the end colours, which also keeps each channel within a
    // byte.
    t = std::clamp(t, 0.0f, 1.0f);
    auto channel = [t](uint8_t a, uint8_t b) {
        // The fraction is cut off, not rounded: halfway from 0 to 255 is 127. At t = 1 the result
        // is exactly the target.
        return static_cast<uint8_t>(static_cast<int>(a + (static_cast<float>(b) - a) * t));
    };
    return Gfx::Color::FromArgb(channel(from.Alpha(), to.Alpha()), channel(from.Red(), to.Red()),
                                channel(from.Green(), to.Green()), channel(from.Blue(), to.Blue()));
}

// Moves value towards target by a share that depends on the elapsed time, so two short frames
// bring it as far as one long one. dt and duration must be in the same unit.
float Animation::Approach(float value, float target, float dt, float duration) {
    // Reduced motion with a zero duration jumps straight to the target, and the division below
    // never sees zero.
    if (duration <= 0) return target;
    // exp(-4.6) is about 0.01, so after one full duration 1% of the distance is left: from 0
    // towards 100 it reaches about 99.
    const float next = target + (value - target) * std::exp(-4.6f * dt / duration);
    // Still visibly on its way: the scene drawing it owes it the next frame.
    if (std::abs(next - target) > SettledDistance)
        if (UiScene* scene = UiScene::Rendering()) scene->RequestFrame();
    return next;
}

// Fast at first, then slowing down: t = 0.5 already gives about 0.97. t is not clamped, so a value
// above 1 goes past 1.
float Easing::EmphasizedDecelerate(float t) {
    float u = 1 - t;
    return 1 - u * u * u * u * u;
}

// A gentler slowdown than the one above, with 0.875 at t = 0.5; t is not clamped here either.
float Easing::CubicOut(float t) {
    float u = 1 - t;
    return 1 - u * u * u;
}

} // namespace Vantrel
