#include "Toolkit/Host/DialogFocus.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

// GLFW's door to its X11 connection and window, declared here as glfw3native.h declares them (that
// header also wants the RandR development headers, which nothing here uses).
extern "C" {
Display* glfwGetX11Display(void);
::Window glfwGetX11Window(GLFWwindow* window);
}

#include <algorithm>
#include <optional>

namespace Vantrel {

namespace {

// A window read here can go away while it is read; Xlib's own handler would end the program.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

class ErrorsIgnored {
public:
    explicit ErrorsIgnored(Display* display) : m_display(display) {
        XSync(m_display, False);
        m_previous = XSetErrorHandler(IgnoreError);
    }
    ~ErrorsIgnored() {
        XSync(m_display, False);
        XSetErrorHandler(m_previous);
    }
    ErrorsIgnored(const ErrorsIgnored&) = delete;
    ErrorsIgnored& operator=(const ErrorsIgnored&) = delete;

private:
    Display* m_display;
    XErrorHandler m_previous = nullptr;
};

// The first 32-bit value of a window's property, when it has one of that type.
std::optional<unsigned long> FirstValue(Display* display, ::Window window, Atom property, Atom type) {
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, 1, False, type, &actualType, &format, &count, &after,
                           &data) != Success)
        return std::nullopt;
    std::optional<unsigned long> value;
    if (data && actualType == type && format == 32 && count == 1) value = *reinterpret_cast<unsigned long*>(data);
    if (data) XFree(data);
    return value;
}

// The shown window the process made, among the window and those under it (a window manager puts
// its frame between the root and the client), topmost first.
::Window ShownWindowOf(Display* display, ::Window window, Atom pidAtom, unsigned long pid, int depth) {
    XWindowAttributes attributes{};
    if (FirstValue(display, window, pidAtom, XA_CARDINAL) == pid && XGetWindowAttributes(display, window, &attributes) &&
        attributes.map_state == IsViewable)
        return window;
    if (depth == 0) return None;
    ::Window root = None, parent = None, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) return None;
    ::Window found = None;
    for (unsigned int i = count; i-- > 0 && found == None;)
        found = ShownWindowOf(display, children[i], pidAtom, pid, depth - 1);
    if (children) XFree(children);
    return found;
}

// A dialog program may open larger than the screen (the system's file chooser keeps a size of its
// own): one that does is made to fit the screen, less a margin, and moved onto it, so that its
// buttons can be reached.
void FitOnScreen(Display* display, ::Window window) {
    constexpr int Margin = 24;
    const ::Window root = DefaultRootWindow(display);
    XWindowAttributes screen{}, attributes{};
    if (!XGetWindowAttributes(display, root, &screen) || !XGetWindowAttributes(display, window, &attributes)) return;
    int x = 0, y = 0;
    ::Window child = None;
    XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child);
    const int width = attributes.width > screen.width ? std::max(1, screen.width - 2 * Margin) : attributes.width;
    const int height = attributes.height > screen.height ? std::max(1, screen.height - 2 * Margin) : attributes.height;
    const int left = std::clamp(x, 0, std::max(0, screen.width - width));
    const int top = std::clamp(y, 0, std::max(0, screen.height - height));
    if (width == attributes.width && height == attributes.height && left == x && top == y) return;
    XMoveResizeWindow(display, window, left, top, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XFlush(display);
}

void Activate(Display* display, ::Window window) {
    const ::Window root = DefaultRootWindow(display);
    const Atom wmCheck = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    if (FirstValue(display, root, wmCheck, XA_WINDOW)) {
        // A window manager moves the focus itself when asked, as a pager asks (source 2).
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2;
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    } else {
        XRaiseWindow(display, window);
        XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
    }
    XFlush(display);
}

} // namespace

FileDialogParent DialogParentOf(GLFWwindow* window) {
    Display* display = glfwGetX11Display();
    const ::Window own = window ? glfwGetX11Window(window) : None;
    if (!display || own == None) return {};
    FileDialogParent parent;
    parent.WindowId = std::to_string(own);
    parent.FocusWindowOf = [display](int32_t processId) {
        ErrorsIgnored quiet(display);
        const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
        const ::Window dialog =
            ShownWindowOf(display, DefaultRootWindow(display), pidAtom, static_cast<unsigned long>(processId), 2);
        if (dialog == None) return false;
        FitOnScreen(display, dialog);
        Activate(display, dialog);
        return true;
    };
    parent.Refocus = [window] { glfwFocusWindow(window); };
    return parent;
}

} // namespace Vantrel
