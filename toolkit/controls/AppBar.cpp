/*
 * Arranges the application's top bar and turns its controls' clicks and selections into events for
 * the application. The chosen environment is the central state: it decides the badge, the coloured
 * band and the theme that is handed to the scene. Changes made by code go through ShowEnvironments
 * and ShowEnvironment, which raise no event of the bar, while a user's pick goes through
 * OnPickerSelectionChanged, which does. The flag m_syncing tells the two apart. A theme chosen
 * before the bar has a scene is remembered in m_themeOwed and applied from Update.
 */
#include "Toolkit/Controls/AppBar.h"

#include "Toolkit/Core/Animation.h"
#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Controls/IconRenderer.h"
#include "Toolkit/Core/UiScene.h"

#include "Gfx/Canvas.h"

#include "vt/exception.h"

#include <algorithm>
#include <cmath>

namespace Vantrel {

namespace {

constexpr float BarTextSize = 12.5f;
constexpr float ClusterHeight = 32;
constexpr float EdgeGap = 8;
constexpr float MinimumTextRoom = 48;
constexpr float LabelHeight = 20;
constexpr float PickerHeight = 28;
constexpr float BadgeHeight = 18;
constexpr float BandHeight = 3;
constexpr Gfx::Color OpaqueBlack = 0xFF000000;
constexpr Gfx::Color DarkTextOnAccent = 0xFF1A1C1F;
constexpr Gfx::Color White = 0xFFFFFFFF;

float BaselineIn(const Gfx::Rect& box, const Gfx::Font& font) {
    const auto metrics = font.Metrics();
    return box.CenterY() - (metrics.Ascent + metrics.Descent) / 2;
}

// Only the vertical position is centred; left is used as given. A mid of 20 and a height of 32
// give a top of 4.
Gfx::Rect CentredOn(float left, float width, float mid, float height) {
    return Gfx::Rect::FromXYWH(left, mid - height / 2, width, height);
}

} // namespace

// --- AccountButton --------------------------------------------------------------------------------

AccountButton::AccountButton() : m_avatar(std::make_shared<Vantrel::Avatar>()) {
    SetCursor(CursorType::Hand);
    Children().Add(m_avatar);
}

// These widths mirror the offsets in OnDraw and must change with them. The name starts at 38 and
// the chevron at 42 plus the name's width; the chevron is 16 wide, so 64 leaves 6 at the right. In
// compact form the chevron covers 34 to 50, and 56 leaves the same 6.
float AccountButton::PreferredWidth() const {
    if (m_compact) return 56;
    const auto font = Theme().Typography.Font(13);
    return std::ceil(GlyphFallback::Measure(m_avatar->Name(), font)) + 64;
}

void AccountButton::Layout() {
    const auto& b = Bounds();
    m_avatar->Place(Gfx::Rect::FromXYWH(b.Left + 6, b.CenterY() - 12, 24, 24));
    m_avatar->SetIsArranged(true);
    UiElement::Layout();
}

void AccountButton::OnDraw(Gfx::Canvas& canvas) {
    const auto& theme = Theme();
    const auto& colors = theme.Colors;
    const auto& b = Bounds();
    if (IsHovered()) {
        const float radius = theme.CornerRadius.Popup;
        canvas.DrawRoundRect(b, radius, radius, Gfx::Paint(colors.SurfaceHover, true));
    }
    float x = b.Left + 34;
    if (!m_compact) {
        const auto font = theme.Typography.Font(13);
        const auto& name = m_avatar->Name();
        GlyphFallback::Draw(canvas, name, x + 4, BaselineIn(b, font), Gfx::TextAlign::Left, font,
                            Gfx::Paint(colors.Text, true));
        x += GlyphFallback::Measure(name, font) + 8;
    }
    IconRenderer::Draw(canvas, IconGlyph::ChevronDown, Gfx::Rect::FromXYWH(x, b.CenterY() - 8, 16, 16),
                       colors.TextMuted, 1.6f);
}

void AccountButton::OnClick() {
    Clicked.Raise();
}

// --- AppBar ---------------------------------------------------------------------------------------

AppBar::AppBar()
    : m_flyout(std::make_shared<Flyout>()), m_installLabel(std::make_shared<Label>()),
      m_picker(std::make_shared<ComboBox>()), m_badge(std::make_shared<Badge>()),
      m_themeButton(std::make_shared<Button>()), m_account(std::make_shared<AccountButton>()) {
    // The menu keeps this bar as a raw pointer. Its constructor merely stores it, so passing it
    // from a bar still under construction reads nothing too early.
    m_menu = std::make_shared<AccountMenu>(this);
    m_flyout->SetContent(m_menu);
    m_flyout->SetPadding(4);
    m_flyout->SetAlignEnd(true);
    m_installLabel->SetFontSize(BarTextSize);
    m_picker->SetFontSize(BarTextSize);
    m_picker->SetPlaceholder("Environment");
    m_badge->SetFontSize(11);
    m_badge->SetIsHitTestVisible(false);
    m_themeButton->SetFontSize(13);
    m_themeButton->SetGlyph(IconGlyph::Palette);
    m_themeButton->SetVariant(ButtonVariant::Subtle);
    m_themeButton->SetTooltip(std::string("Switch between dark and light"));
    Children().Add(m_installLabel);
    Children().Add(m_picker);
    Children().Add(m_badge);
    Children().Add(m_themeButton);
    Children().Add(m_account);

    // The handlers capture a bare this, so none of them may run once the bar is gone. The handles
    // are kept as members for that reason.
    m_pickerSubscription =
        m_picker->SelectionChanged.Subscribe([this](int32_t index) { OnPickerSelectionChanged(index); });
    m_themeSubscription = m_themeButton->Clicked.Subscribe([this] { ToggleTheme(); });
    m_accountSubscription = m_account->Clicked.Subscribe([this] { OpenAccountMenu(); });
    m_companySubscription = m_menu->CompanyProfile()->Clicked.Subscribe([this] { RaiseCompanyProfile(); });
    m_signOutSubscription = m_menu->SignOut()->Clicked.Subscribe([this] { RaiseSignOut(); });
    SyncIndicator();
}

AppBar::~AppBar() {
    // The card's menu points back at this bar, so the flyout must not stay open after it.
    m_flyout->Hide();
}

// Having no environment counts as Production, which means the plain theme, no band and no badge.
EnvironmentKind AppBar::CurrentKind() const {
    return m_environment ? m_environment->Kind : EnvironmentKind::Production;
}

// Replaces the list with a copy and selects current, or the first entry if current is not given. A
// null list throws before anything changes.
void AppBar::ShowEnvironments(const std::vector<AppEnvironment>* environments,
                              const std::optional<std::string>& current) {
    if (!environments) throw vt::ArgumentNullException("environments");
    m_environments = *environments;
    std::vector<std::string> names;
    names.reserve(m_environments.size());
    for (const auto& environment : m_environments)
        names.push_back(environment.Name);
    // Selection changes that the picker reports while its items are replaced are not the user's,
    // and OnPickerSelectionChanged ignores them while this flag is set. The catch clears it too,
    // because a flag left set would swallow later picks.
    m_syncing = true;
    try {
        m_picker->Items() = std::move(names);
    } catch (...) {
        m_syncing = false;
        throw;
    }
    m_syncing = false;
    std::string name;
    if (current)
        name = *current;
    else if (!m_environments.empty())
        name = m_environments.front().Name;
    ShowEnvironment(name);
}

// Selects the first environment with this name. An unknown name falls back to the first entry:
// asked for C in a list of A and B, it selects A. An empty list gives index -1 and no environment.
void AppBar::ShowEnvironment(const std::string& name) {
    int32_t index = -1;
    for (size_t i = 0; i < m_environments.size(); ++i) {
        if (m_environments[i].Name == name) {
            index = static_cast<int32_t>(i);
            break;
        }
    }
    if (index < 0 && !m_environments.empty()) index = 0;
    // Set before the indicator and the theme are updated, since both read it through CurrentKind.
    m_environment =
        index >= 0 ? std::optional<AppEnvironment>(m_environments[static_cast<size_t>(index)]) : std::nullopt;
    m_syncing = true;
    try {
        m_picker->SetSelectedIndex(index);
    } catch (...) {
        m_syncing = false;
        throw;
    }
    m_syncing = false;
    SyncIndicator();
    ApplyTheme();
}

void AppBar::OnPickerSelectionChanged(int32_t index) {
    if (m_syncing || index < 0 || static_cast<size_t>(index) >= m_environments.size()) return;
    // A copy, because a subscriber may call ShowEnvironments and replace the vector while the
    // event is being raised.
    const auto picked = m_environments[static_cast<size_t>(index)];
    // The bar is brought up to date first, so subscribers already see the new environment when the
    // event reaches them.
    ShowEnvironment(picked.Name);
    EnvironmentChanged.Raise(picked);
}

void AppBar::ToggleTheme() {
    m_isLight = !m_isLight;
    ApplyTheme();
    ThemeChanged.Raise(m_isLight);
}

void AppBar::OpenAccountMenu() {
    m_menu->Sync();
    // The offset is the distance from the button's bottom edge to a line MenuTopBelowBar under the
    // top of the bar. The menu's position therefore does not depend on the button's height.
    m_flyout->SetOffset(Bounds().Top + MenuTopBelowBar - m_account->Bounds().Bottom);
    m_flyout->ShowAt(m_account);
}

void AppBar::RaiseCompanyProfile() {
    // The card is closed before the event, so whatever a subscriber opens does not compete with
    // it.
    m_flyout->Hide();
    CompanyProfileRequested.Raise();
}

void AppBar::RaiseSignOut() {
    m_flyout->Hide();
    SignOutRequested.Raise();
}

// Without a scene this notes that a theme is due and stores no theme. Update builds it from the
// state at that later time, so several changes made before the scene exists end in one switch to
// the latest choice.
void AppBar::ApplyTheme() const {
    if (auto scene = Scene())
        ApplyTheme(*scene);
    else
        m_themeOwed = true;
}

void AppBar::ApplyTheme(UiScene& scene) const {
    m_themeOwed = false;
    scene.SetTheme(ThemeFor(m_isLight, CurrentKind()));
}

void AppBar::Update(float dt) {
    if (m_themeOwed) {
        if (auto scene = Scene()) {
            ApplyTheme(*scene);
            // This frame's elements already hold the set they draw with; the next one shows the switch.
            RequestFrame();
        }
    }
    UiElement::Update(dt);
}

// An empty result means no tint. ThemeFor and OnDraw both ask here, which keeps the accent and the
// band in the same colour.
std::optional<Gfx::Color> AppBar::EnvironmentColor(EnvironmentKind kind, const ThemeData* theme) {
    if (!theme) throw vt::ArgumentNullException("theme");
    switch (kind) {
    case EnvironmentKind::Staging:
        return theme->Colors.StatusNew;
    case EnvironmentKind::Development:
        return theme->Colors.StatusMismatch;
    default:
        return std::nullopt;
    }
}

// For Production the light or dark set is returned as it is. For the other kinds the accent
// colours are derived from the environment's tint.
std::shared_ptr<ThemeData> AppBar::ThemeFor(bool isLight, EnvironmentKind kind) {
    auto theme = isLight ? ThemeData::Light() : ThemeData::Dark();
    const auto color = EnvironmentColor(kind, theme.get());
    if (!color) return theme;
    auto& c = theme->Colors;
    const Gfx::Color tint = *color;
    c.Accent = tint;
    // Accent text and hover move toward the set's text colour, so they lighten or darken with the
    // set, while pressed goes toward black in both. For a channel at 100 and a text channel at 200
    // that gives 128, 112 and 80.
    c.AccentText = Animation::Lerp(tint, c.Text, 0.28f);
    c.AccentHover = Animation::Lerp(tint, c.Text, 0.12f);
    c.AccentPressed = Animation::Lerp(tint, OpaqueBlack, 0.2f);
    // A disabled primary button is the tint faded toward a disabled control, not the plain theme's blue.
    c.AccentDisabled = Animation::Lerp(tint, c.ControlDisabled, 0.55f);
    // An alpha of 97 out of 255 is about 38 percent, so what lies under a selection stays visible.
    c.Selection = tint.WithAlpha(97);
    // The text on the tint is the near-black or the white, whichever reads better on it: a light tint
    // (the dark set's amber and violet) takes the dark one.
    c.TextOnAccent = ColorTokens::ContrastRatio(DarkTextOnAccent, tint) > ColorTokens::ContrastRatio(White, tint)
                         ? DarkTextOnAccent
                         : White;
    // The faded tint may stand too near the disabled text; it fades further until the text reads.
    c.KeepDisabledReadable();
    return theme;
}

std::string AppBar::BadgeText(EnvironmentKind kind) {
    switch (kind) {
    case EnvironmentKind::Staging:
        return "Staging · test data";
    case EnvironmentKind::Development:
        return "Development · test data";
    default:
        return {};
    }
}

// The visibility follows the kind, not the text: Production's text is empty, and an empty badge
// would show as a dot.
void AppBar::SyncIndicator() {
    const auto kind = CurrentKind();
    m_badge->SetText(BadgeText(kind));
    m_badge->SetIsVisible(kind != EnvironmentKind::Production);
}

// Places the account button and the theme button from the right edge inward and returns where the
// remaining content must end. With right at 1000 and an account width of 120, the account covers
// 872 to 992, the theme button 832 to 864, and the result is 824. If the theme button is hidden
// its space is released and the result is 864.
float AppBar::ArrangeCluster(float right, float mid) {
    const float accountWidth = m_account->PreferredWidth();
    const auto account = CentredOn(right - EdgeGap - accountWidth, accountWidth, mid, ClusterHeight);
    m_account->Place(account);
    m_account->SetIsArranged(true);
    const auto theme = CentredOn(account.Left - EdgeGap - ClusterHeight, ClusterHeight, mid, ClusterHeight);
    m_themeButton->Place(theme);
    m_themeButton->SetIsArranged(true);
    return (m_themeButton->IsVisible() ? theme.Left : account.Left) - EdgeGap;
}

void AppBar::Layout() {
    const auto& b = Bounds();
    // The line on which the controls are centred lies 0.75 below the bar's true middle, at 24.75
    // for a height of 48. This makes up for part of the band drawn along the top.
    const float mid = b.Top + 1.5f + (b.Height() - 1.5f) / 2;
    float left = b.Left + LeftInset;

    // Each pass starts from the full form, so a bar that grows wider gets the name and the theme
    // button back. If the picker's full width does not fit, the name goes first and then the theme
    // button, and the cluster is arranged again after each step.
    m_account->SetCompact(false);
    m_themeButton->SetIsVisible(true);
    float start = ArrangeCluster(b.Right, mid);
    if (start < left + PickerMaxWidth) {
        m_account->SetCompact(true);
        start = ArrangeCluster(b.Right, mid);
        if (start < left + PickerMaxWidth) {
            m_themeButton->SetIsVisible(false);
            start = ArrangeCluster(b.Right, mid);
        }
    }

    // Brings back a badge that an earlier, narrower pass hid, before its width is measured.
    SyncIndicator();
    bool badgeShown = m_badge->IsVisible();
    float badgeWidth = 0;
    if (badgeShown) {
        // A provisional place, used to let the badge size itself. Its final position depends on
        // the picker and is set near the end.
        m_badge->Place(CentredOn(left, 1, mid, BadgeHeight));
        m_badge->Layout();
        badgeWidth = m_badge->Bounds().Width();
    }

    const auto labelFont = Theme().Typography.Font(m_installLabel->FontSize());
    const float textWidth = std::ceil(GlyphFallback::Measure(m_installLabel->Text(), labelFont));
    // What is left for the label once the picker has its full width and one gap. With start at
    // 600, left at 100 and a picker of 200 that is 292; a badge of 120 with its gap lowers it to
    // 164.
    const float space = start - left - EdgeGap - PickerMaxWidth;
    float room = space - (badgeShown ? badgeWidth + EdgeGap : 0);
    // The badge gives way before the label does. The label asks for 48 or its own width if that is
    // smaller, so a text of 30 is content with 30.
    if (badgeShown && std::min(MinimumTextRoom, textWidth) > room) {
        badgeShown = false;
        m_badge->SetIsVisible(false);
        room = space;
    }
    const bool labelShown = textWidth > 0 && std::min(MinimumTextRoom, textWidth) <= room;
    m_installLabel->SetIsVisible(labelShown);
    if (labelShown) {
        const auto label = CentredOn(left, std::min(textWidth, room), mid, LabelHeight);
        m_installLabel->Place(label);
        left = label.Right + EdgeGap;
    } else {
        m_installLabel->Place({});
    }
    m_installLabel->SetIsArranged(true);

    // A label that is shown has already left the picker its full width, so the picker narrows only
    // when there is no label. The lower bound of 0 covers a cluster that reaches past left.
    const auto picker = CentredOn(left, std::clamp(start - left, 0.0f, PickerMaxWidth), mid, PickerHeight);
    m_picker->Place(picker);
    m_picker->SetIsArranged(true);
    if (badgeShown) m_badge->Place(CentredOn(picker.Right + EdgeGap, badgeWidth, mid, BadgeHeight));
    m_badge->SetIsArranged(true);
    UiElement::Layout();
}

void AppBar::OnDraw(Gfx::Canvas& canvas) {
    const auto& theme = Theme();
    const auto& colors = theme.Colors;
    const auto& b = Bounds();
    canvas.DrawRect(b, Gfx::Paint(colors.Surface, false));
    canvas.DrawRect({b.Left, b.Bottom - 1, b.Right, b.Bottom}, Gfx::Paint(colors.Border, false));
    // The tint comes from the theme being drawn with, not from m_isLight, so the band matches the
    // other colours even in a frame where a switch is still pending.
    const auto tint = EnvironmentColor(CurrentKind(), &theme);
    if (tint) {
        canvas.DrawRect({b.Left, b.Top, b.Right, b.Top + BandHeight}, Gfx::Paint(*tint, false));
        m_badge->SetBackground(*tint);
    } else {
        // Without a background of its own the badge falls back to the theme's accent.
        m_badge->SetBackground(std::nullopt);
    }
    m_installLabel->SetColor(colors.TextMuted);
}

} // namespace Vantrel
