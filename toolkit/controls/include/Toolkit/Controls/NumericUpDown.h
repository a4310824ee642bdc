#pragma once

// A number field with a spinner column: the value can be typed into the text field on the left or
// stepped with the two small buttons on the right, which repeat while held. The control draws
// nothing itself; its three children (the field and the two buttons) draw.
//
// The value is always a finite number within [Minimum, Maximum]: NaN and the infinities, typed or
// set in code, never become the value, because a clamp lets NaN straight through and the range the
// control promises would silently break.

#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Core/UiElement.h"

#include "vt/event.h"

#include <cstdint>
#include <memory>

namespace Vantrel {

class NumericUpDown : public UiElement {
public:
    static constexpr float StandardHeight = 28;

    // The value field: commits its text on Enter and when it loses focus.
    class InnerBox : public TextBox {
    public:
        explicit InnerBox(NumericUpDown* owner);
        void OnFocusLost() override;

    private:
        friend class NumericUpDown;
        NumericUpDown* m_owner;
    };

    // One spinner button: steps once on press, then repeats while held.
    class SpinButton : public UiElement {
    public:
        static constexpr float RepeatDelay = 0.4f;
        static constexpr float RepeatInterval = 1.0f / 15.0f;

        SpinButton(NumericUpDown* owner, int32_t direction);
        int32_t Direction() const { return m_direction; }
        float HeldTime() const { return m_held; }

        void Update(float dt) override;
        void OnDraw(Gfx::Canvas& canvas) override;
        void OnPointerDown(const PointerEvent& e) override;

    private:
        friend class NumericUpDown;
        NumericUpDown* m_owner;
        int32_t m_direction;
        float m_held = 0;
        float m_repeat = 0;
    };

    NumericUpDown();
    ~NumericUpDown() override;

    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool value) { m_autoSize = value; }
    float SpinnerWidth() const { return m_spinnerWidth; }
    // Never narrower than 10, so the chevrons keep room.
    void SetSpinnerWidth(float value);
    float FontSize() const;
    void SetFontSize(float value);

    float Value() const { return static_cast<float>(m_value); }
    // Clamped into the range; ValueChanged is raised when the stored value changes, and the text is
    // rewritten in every case (discarding unsaved typing). A NaN or an infinity is refused with
    // ArgumentOutOfRangeException and the value stays as it was.
    void SetValue(float value);
    // The value held in double precision: a whole number up to 2^53 (typed, set here, or stepped)
    // stays exact, where Value() rounds to the nearest float. Within the float range, as Value().
    double ExactValue() const { return m_value; }
    // As SetValue, without rounding to a float first.
    void SetExactValue(double value);
    float Minimum() const { return m_minimum; }
    // Re-applies the value so that a bound moving past it drags it along. NaN is refused
    // (ArgumentOutOfRangeException); an infinite bound leaves that side open.
    void SetMinimum(float value);
    float Maximum() const { return m_maximum; }
    void SetMaximum(float value);
    float Step() const { return m_step; }
    // A NaN or infinite step is refused (ArgumentOutOfRangeException).
    void SetStep(float value);
    int32_t Decimals() const { return m_decimals; }
    // Takes effect at the next text refresh.
    void SetDecimals(int32_t value) { m_decimals = value; }

    // The value moved by direction steps; a step that would leave the finite numbers does nothing.
    void StepBy(int32_t direction);
    // Reads the field's text back when the user changed it: a number becomes the value, anything else
    // (including NaN and the infinities) restores the text of the current value. Text left as the
    // control wrote it changes nothing, so a rounded display never rewrites the value.
    void Commit();
    // Maximum when the range is inverted, else x limited to the range.
    float Clamp(float x) const;

    const std::shared_ptr<InnerBox>& Field() const { return m_field; }
    const std::shared_ptr<SpinButton>& UpButton() const { return m_up; }
    const std::shared_ptr<SpinButton>& DownButton() const { return m_down; }

    vt::Event<float> ValueChanged;
    // Raised with ValueChanged, carrying the exact value.
    vt::Event<double> ExactValueChanged;

    void Layout() override;
    void OnDraw(Gfx::Canvas&) override {}

private:
    void StoreValue(double value);
    double ClampExact(double x) const;
    void RefreshText();

    bool m_autoSize = false;
    // Whether the field's text changed since the control last wrote it; m_refreshing is set while it
    // writes.
    bool m_edited = false;
    bool m_refreshing = false;
    float m_spinnerWidth = 22;
    double m_value = 0;
    float m_minimum = 0;
    float m_maximum = 100;
    float m_step = 1;
    int32_t m_decimals = 0;
    std::shared_ptr<InnerBox> m_field;
    std::shared_ptr<SpinButton> m_up;
    std::shared_ptr<SpinButton> m_down;
};

} // namespace Vantrel
