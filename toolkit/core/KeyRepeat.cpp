/*
 * Limits key repeat to the arrows, Home, End, Backspace and Delete; any other key is reported as
 * not repeatable.
 */
#include "Toolkit/Core/KeyRepeat.h"

namespace Vantrel {

bool KeyRepeat::IsRepeatable(Key key) {
    switch (key) {
    case Key::Left:
    case Key::Right:
    case Key::Up:
    case Key::Down:
    case Key::Home:
    case Key::End:
    case Key::Backspace:
    case Key::Delete:
        return true;
    default:
        return false;
    }
}

} // namespace Vantrel
