#include "Toolkit/Controls/NumericUpDown.h"

#include "SurfaceStates.h"

#include "Toolkit/Core/Theme.h"

#include "Gfx/Canvas.h"

#include "vt/culture.h"
#include "vt/exception.h"
#include "vt/format.h"
#include "vt/number_parse.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace Vantrel {

namespace {

constexpr float MinimumSpinnerWidth = 10;
constexpr float FieldGap = 4;
constexpr float SpinnerRadius = 4;
constexpr float ChevronHalfWidth = 4;
constexpr float ChevronHalfHeight = 2.5f;
constexpr float ChevronStroke = 1.5f;

// "0" or "0." and one optional digit per decimal place: the shortest text that shows the value to
// the places asked for.
std::string PatternFor(int32_t decimals) {
    if (decimals <= 0) return "0";
    return "0." + std::string(static_cast<size_t>(decimals), '#');
}

void RefuseNaN(float value, const char* member) {
    if (std::isnan(value))
        throw vt::ArgumentOutOfRangeException(
            member, fmt::format("The numeric up-down's {} cannot be NaN; it must be a number.", member));
}

// Finite, and finite still as a float: the float Value() must never read an infinity.
bool FitsFloat(double value) {
    return std::isfinite(value) && std::abs(value) <= std::numeric_limits<float>::max();
}

} // namespace

// --- value field -----------------------------------------------------------------------------------

NumericUpDown::InnerBox::InnerBox(NumericUpDown* owner) : m_owner(owner) {
    Submitted.Add([this](const std::string&) {
        if (m_owner) m_owner->Commit();
    });
}

void NumericUpDown::InnerBox::OnFocusLost() {
    // The base collapses the selection to the caret first, as any text box does.
    TextBox::OnFocusLost();
    if (m_owner) m_owner->Commit();
}

// --- spinner buttons -------------------------------------------------------------------------------

NumericUpDown::SpinButton::SpinButton(NumericUpDown* owner, int32_t direction)
    : m_owner(owner), m_direction(direction) {}

void NumericUpDown::SpinButton::OnPointerDown(const PointerEvent&) {
    m_held = 0;
    m_repeat = 0;
    if (m_owner) m_owner->StepBy(m_direction);
}

void NumericUpDown::SpinButton::Update(float dt) {
    if (IsPressed()) RequestFrame();
    if (IsPressed() && dt > 0) {
        m_held += dt;
        if (m_held >= RepeatDelay) {
            m_repeat += dt;
            // Bounded by the frame's length: a long frame catches up in whole steps, no more.
            while (m_repeat >= RepeatInterval) {
                m_repeat -= RepeatInterval;
                if (m_owner) m_owner->StepBy(m_direction);
            }
        }
    }
    UiElement::Update(dt);
}

void NumericUpDown::SpinButton::OnDraw(Gfx::Canvas& canvas) {
    const auto& theme = Theme();
    const auto& c = theme.Colors;
    const auto& b = Bounds();
    const bool enabled = IsEffectivelyEnabled();

    Gfx::Color fill = c.Surface;
    if (!enabled) {
        fill = c.ControlDisabled;
    } else if (IsPressed()) {
        fill = SurfaceStates::PressedOf(theme, c.Surface, c.Text, c.AccentPressed);
    } else if (IsHovered()) {
        fill = SurfaceStates::HoverOf(theme, c.Surface, c.Text, c.SurfaceHover);
    }
    canvas.DrawRoundRect(b, SpinnerRadius, SpinnerRadius, Gfx::Paint(fill, true));

    auto stroke = Gfx::Paint::MakeStroke(enabled ? c.TextMuted : c.TextDisabled, ChevronStroke);
    stroke.StrokeCap = Gfx::StrokeCap::Round;
    const float cx = b.CenterX();
    const float cy = b.CenterY();
    // The tip points the way the button steps: up for +1, down for -1.
    const float a = m_direction > 0 ? ChevronHalfHeight : -ChevronHalfHeight;
    canvas.DrawLine(cx - ChevronHalfWidth, cy + a, cx, cy - a, stroke);
    canvas.DrawLine(cx, cy - a, cx + ChevronHalfWidth, cy + a, stroke);
}

// --- the control -----------------------------------------------------------------------------------

NumericUpDown::NumericUpDown()
    : m_field(std::make_shared<InnerBox>(this)), m_up(std::make_shared<SpinButton>(this, 1)),
      m_down(std::make_shared<SpinButton>(this, -1)) {
    m_field->TextChanged.Add([this](const std::string&) {
        if (!m_refreshing) m_edited = true;
    });
    Children().Add(m_field);
    Children().Add(m_up);
    Children().Add(m_down);
    RefreshText();
}

NumericUpDown::~NumericUpDown() {
    // Someone may still hold a child; it must not call back into a control that is gone.
    m_field->m_owner = nullptr;
    m_up->m_owner = nullptr;
    m_down->m_owner = nullptr;
}

void NumericUpDown::SetSpinnerWidth(float value) {
    m_spinnerWidth = std::max(MinimumSpinnerWidth, value);
}

float NumericUpDown::FontSize() const {
    return m_field->FontSize();
}

void NumericUpDown::SetFontSize(float value) {
    m_field->SetFontSize(value);
}

float NumericUpDown::Clamp(float x) const {
    return static_cast<float>(ClampExact(x));
}

double NumericUpDown::ClampExact(double x) const {
    if (m_maximum < m_minimum) return m_maximum;
    return std::clamp(x, static_cast<double>(m_minimum), static_cast<double>(m_maximum));
}

void NumericUpDown::SetValue(float value) {
    SetExactValue(value);
}

void NumericUpDown::SetExactValue(double value) {
    if (!std::isfinite(value))
        throw vt::ArgumentOutOfRangeException(
            "Value", vt::ToString(value, {}, vt::CultureInfo::InvariantCulture()),
            "The numeric up-down's Value must be a finite number; NaN and the infinities are refused.");
    StoreValue(value);
}

void NumericUpDown::StoreValue(double value) {
    const double clamped = ClampExact(value);
    // Both bounds infinite towards the value would let an infinity through: keep the last value. The
    // float view must stay finite too.
    if (FitsFloat(clamped) && clamped != m_value) {
        m_value = clamped;
        ValueChanged.Raise(static_cast<float>(clamped));
        ExactValueChanged.Raise(clamped);
    }
    RefreshText();
}

void NumericUpDown::SetMinimum(float value) {
    RefuseNaN(value, "Minimum");
    m_minimum = value;
    StoreValue(m_value);
}

void NumericUpDown::SetMaximum(float value) {
    RefuseNaN(value, "Maximum");
    m_maximum = value;
    StoreValue(m_value);
}

void NumericUpDown::SetStep(float value) {
    if (!std::isfinite(value))
        throw vt::ArgumentOutOfRangeException(
            "Step",
            "The numeric up-down's Step must be a finite number; NaN and the infinities are refused.");
    m_step = value;
}

void NumericUpDown::StepBy(int32_t direction) {
    const double next = m_value + static_cast<double>(direction) * m_step;
    if (!FitsFloat(next)) {
        // A step past the largest float: the range end is as far as the value can go.
        const float edge = direction > 0 ? m_maximum : m_minimum;
        if (std::isfinite(edge)) StoreValue(edge);
        return;
    }
    StoreValue(next);
}

void NumericUpDown::Commit() {
    // Text the user did not touch is the value's own rounded form: reading it back would quietly
    // move the value (0.5 shown as "1" would become 1).
    if (!m_edited) return;
    m_edited = false;
    const auto& culture = vt::CultureInfo::CurrentCulture();
    const auto parsed = vt::Double::TryParse(m_field->Text(), vt::NumberStyles::Float, culture);
    if (parsed) {
        if (FitsFloat(*parsed)) {
            StoreValue(*parsed);
            return;
        }
    }
    RefreshText();
}

void NumericUpDown::RefreshText() {
    m_refreshing = true;
    // A float is written to seven significant digits. A value a float holds exactly and those digits
    // show whole is written as the float it is, so its text looks as it always did; a larger one, or
    // one beyond a float's precision, is written as the double it is kept in.
    const auto& culture = vt::CultureInfo::CurrentCulture();
    const auto asFloat = static_cast<float>(m_value);
    const bool asBefore = static_cast<double>(asFloat) == m_value && std::abs(m_value) < 1e7;
    m_field->SetText(asBefore ? vt::ToString(asFloat, PatternFor(m_decimals), culture)
                              : vt::ToString(m_value, PatternFor(m_decimals), culture));
    m_refreshing = false;
    m_edited = false;
}

void NumericUpDown::Layout() {
    if (m_autoSize && !IsParked()) {
        const auto& b = Bounds();
        SelfSize({b.Left, b.Top, b.Right, b.Top + StandardHeight});
    }
    const auto& b = Bounds();
    const float g = b.Height() / 2;
    const float spinLeft = b.Right - m_spinnerWidth;
    m_field->Place({b.Left, b.Top, spinLeft - FieldGap, b.Bottom});
    m_up->Place({spinLeft, b.Top, b.Right, b.Top + g - 1});
    m_down->Place({spinLeft, b.Top + g + 1, b.Right, b.Bottom});
    m_field->SetIsArranged(true);
    m_up->SetIsArranged(true);
    m_down->SetIsArranged(true);
    UiElement::Layout();
}

} // namespace Vantrel
