#pragma once

// What the file dialogs need of the window they open over: its id for the dialog program, and the
// keyboard focus moved to the dialog's window and back. Only an X11 window has these; elsewhere the
// parent is empty and the system places the focus.

#include "Toolkit/Core/ShellFileDialogService.h"

struct GLFWwindow;

namespace Vantrel {

FileDialogParent DialogParentOf(GLFWwindow* window);

} // namespace Vantrel
