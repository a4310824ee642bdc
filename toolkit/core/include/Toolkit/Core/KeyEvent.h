#pragma once

// The keyboard's vocabulary: which key, which modifiers, and the value the scene passes to elements.

#include <boost/describe/enum.hpp>

#include "vt/enum.h"
#include "vt/record.h"

#include <cstdint>
#include <string_view>

namespace Vantrel {

// Values are fixed: they are written into recorded input and markup key names.
enum class Key : int32_t {
    Unknown = 0,
    Left = 1,
    Right = 2,
    Up = 3,
    Down = 4,
    Home = 5,
    End = 6,
    Backspace = 7,
    Delete = 8,
    Enter = 9,
    Escape = 10,
    Tab = 11,
    Space = 12,
    A = 13,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Digit0 = 39,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    F1 = 49,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Comma = 61,
    Period = 62,
    Slash = 63,
    Semicolon = 64,
    Apostrophe = 65,
    BracketLeft = 66,
    BracketRight = 67,
    Backslash = 68,
    Minus = 69,
    Equal = 70,
    Grave = 71,
};
// Key has more members than one describing macro takes, so it is described entry by entry; the two
// lines after the list are what VT_ENUM adds for every enum.
BOOST_DESCRIBE_ENUM_BEGIN(Key)
BOOST_DESCRIBE_ENUM_ENTRY(Key, Unknown)
BOOST_DESCRIBE_ENUM_ENTRY(Key, Left)
BOOST_DESCRIBE_ENUM_ENTRY(Key, Right)
BOOST_DESCRIBE_ENUM_ENTRY(Key, Up)
BOOST_DESCRIBE_ENUM_ENTRY(Key, Down)
BOOST_DESCRIBE_ENUM_ENTRY(Key, Home)
BOOST_DESCRIBE_ENUM_ENTRY(Key, End)
BOOST_DESCRIBE_ENUM_ENTRY(Key, Backspace)
BOOST_DESCRIBE_ENUM_ENTRY(Key, Delete)
BOOST_DESCRIBE_ENUM_ENTRY(Key, Enter)
BOOST_DESCRIBE_ENUM_ENTRY(Key, Escape)
BOOST_DESCRIBE_ENUM_ENTRY(Key, Tab)
BOOST_DESCRIBE_ENUM_ENTRY(Key, Space)
BOOST_DESCRIBE_ENUM_ENTRY(Key, A)
BOOST_DESCRIBE_ENUM_ENTRY(Key, B)
BOOST_DESCRIBE_ENUM_ENTRY(Key, C)
BOOST_DESCRIBE_ENUM_ENTRY(Key, D)
BOOST_DESCRIBE_ENUM_ENTRY(Key, E)
BOOST_DESCRIBE_ENUM_ENTRY(Key, F)
BOOST_DESCRIBE_ENUM_ENTRY(Key, G)
BOOST_DESCRIBE_ENUM_ENTRY(Key, H)
BOOST_DESCRIBE_ENUM_ENTRY(Key, I)
BOOST_DESCRIBE_ENUM_ENTRY(Key, J)
BOOST_DESCRIBE_ENUM_ENTRY(Key, K)
BOOST_DESCRIBE_ENUM_ENTRY(Key, L)
BOOST_DESCRIBE_ENUM_ENTRY(Key, M)
BOOST_DESCRIBE_ENUM_ENTRY(Key, N)
BOOST_DESCRIBE_ENUM_ENTRY(Key, O)
BOOST_DESCRIBE_ENUM_ENTRY(Key, P)
BOOST_DESCRIBE_ENUM_ENTRY(Key, Q)
BOOST_DESCRIBE_ENUM_ENTRY(Key, R)
BOOST_DESCRIBE_ENUM_ENTRY(Key, S)
BOOST_DESCRIBE_ENUM_ENTRY(Key, T)
BOOST_DESCRIBE_ENUM_ENTRY(Key, U)
BOOST_DESCRIBE_ENUM_ENTRY(Key, V)
BOOST_DESCRIBE_ENUM_ENTRY(Key, W)
BOOST_DESCRIBE_ENUM_ENTRY(Key, X)
BOOST_DESCRIBE_ENUM_ENTRY(Key, Y)
BOOST_DESCRIBE_ENUM_ENTRY(Key, Z)
BOOST_DESCRIBE_ENUM_ENTRY(Key, Digit0)
BOOST_DESCRIBE_ENUM_ENTRY(Key, Digit1)
BOOST_DESCRIBE_ENUM_ENTRY(Key, Digit2)
BOOST_DESCRIBE_ENUM_ENTRY(Key, Digit3)
BOOST_DESCRIBE_ENUM_ENTRY(Key, Digit4)
BOOST_DESCRIBE_ENUM_ENTRY(Key, Digit5)
BOOST_DESCRIBE_ENUM_ENTRY(Key, Digit6)
BOOST_DESCRIBE_ENUM_ENTRY(Key, Digit7)
BOOST_DESCRIBE_ENUM_ENTRY(Key, Digit8)
BOOST_DESCRIBE_ENUM_ENTRY(Key, Digit9)
BOOST_DESCRIBE_ENUM_ENTRY(Key, F1)
BOOST_DESCRIBE_ENUM_ENTRY(Key, F2)
BOOST_DESCRIBE_ENUM_ENTRY(Key, F3)
BOOST_DESCRIBE_ENUM_ENTRY(Key, F4)
BOOST_DESCRIBE_ENUM_ENTRY(Key, F5)
BOOST_DESCRIBE_ENUM_ENTRY(Key, F6)
BOOST_DESCRIBE_ENUM_ENTRY(Key, F7)
BOOST_DESCRIBE_ENUM_ENTRY(Key, F8)
BOOST_DESCRIBE_ENUM_ENTRY(Key, F9)
BOOST_DESCRIBE_ENUM_ENTRY(Key, F10)
BOOST_DESCRIBE_ENUM_ENTRY(Key, F11)
BOOST_DESCRIBE_ENUM_ENTRY(Key, F12)
BOOST_DESCRIBE_ENUM_ENTRY(Key, Comma)
BOOST_DESCRIBE_ENUM_ENTRY(Key, Period)
BOOST_DESCRIBE_ENUM_ENTRY(Key, Slash)
BOOST_DESCRIBE_ENUM_ENTRY(Key, Semicolon)
BOOST_DESCRIBE_ENUM_ENTRY(Key, Apostrophe)
BOOST_DESCRIBE_ENUM_ENTRY(Key, BracketLeft)
BOOST_DESCRIBE_ENUM_ENTRY(Key, BracketRight)
BOOST_DESCRIBE_ENUM_ENTRY(Key, Backslash)
BOOST_DESCRIBE_ENUM_ENTRY(Key, Minus)
BOOST_DESCRIBE_ENUM_ENTRY(Key, Equal)
BOOST_DESCRIBE_ENUM_ENTRY(Key, Grave)
BOOST_DESCRIBE_ENUM_END(Key)
[[maybe_unused]] inline std::string_view VtTypeFullName(::vt::detail::TypeTag<Key>) {
    return "Vantrel.Key";
}
[[maybe_unused]] constexpr bool VtEnumIsFlags(::vt::detail::TypeTag<Key>) {
    return false;
}

VT_DEFINE_FLAGS(KeyModifiers, int32_t, "Vantrel.KeyModifiers", (None, Shift, Control, Alt, Super))

// One key press as the scene hands it on.
struct KeyEvent {
    Vantrel::Key Key = Vantrel::Key::Unknown;
    KeyModifiers Modifiers = KeyModifiers::None;

    bool Shift() const { return vt::HasFlag(Modifiers, KeyModifiers::Shift); }
    // Control or Super: the keys that make a press a shortcut on every platform we run on.
    bool IsShortcut() const {
        return vt::HasFlag(Modifiers, KeyModifiers::Control) || vt::HasFlag(Modifiers, KeyModifiers::Super);
    }
};
VT_RECORD(KeyEvent, "Vantrel.KeyEvent", (Key, Modifiers), (Shift, IsShortcut))

} // namespace Vantrel
