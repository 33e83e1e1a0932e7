// Finds a top-level window by its caption and asks it to close, as a window manager does:
// a WM_PROTOCOLS client message carrying WM_DELETE_WINDOW.
// Usage: close_window CAPTION [SECONDS]; exit status 0 once the message was sent.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

namespace {

// Reads the window's _NET_WM_NAME property as UTF8_STRING and returns nullopt when the request
// fails or the window has no such property, so a window with only the legacy WM_NAME never
// matches. The length 4096 is counted in 32-bit units, so captions up to 16384 bytes are read
// whole.
std::optional<std::string> utf8_caption(Display* display, Window window) {
    Atom net_wm_name = XInternAtom(display, "_NET_WM_NAME", False);
    Atom utf8_string = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long rest = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, net_wm_name, 0, 4096, False, utf8_string, &type,
                           &format, &count, &rest, &data) != Success ||
        data == nullptr) {
        return std::nullopt;
    }
    // For this 8-bit property, count is the number of bytes. The caption is copied out before the
    // Xlib buffer is freed.
    std::string caption(reinterpret_cast<char*>(data), count);
    XFree(data);
    return caption;
}

// Depth-first search, testing each window before its children. Returns the first window whose
// caption matches exactly, or 0 when none does or the tree cannot be queried.
Window find_by_caption(Display* display, Window root, const std::string& caption) {
    if (utf8_caption(display, root) == caption) return root;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, root, &root, &parent, &children, &count)) return 0;
    Window found = 0;
    // The loop stops as soon as one child's subtree has produced a match.
    for (unsigned int i = 0; i < count && found == 0; ++i) {
        found = find_by_caption(display, children[i], caption);
    }
    if (children != nullptr) XFree(children);
    return found;
}

// Builds the same client message a window manager sends when the user closes a window, so the
// program's own close handling runs as it would for a user close. Format 32 selects data.l as the
// payload.
void send_delete_window(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    // Pushes the request to the server at once rather than leaving it in the output buffer.
    XFlush(display);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: close_window CAPTION [SECONDS]\n");
        return 2;
    }
    const std::string caption = argv[1];
    // Defaults to 20 seconds. A non-numeric argument makes atoi return 0, which puts the deadline
    // at the start, so the window gets about one search.
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 20;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "close_window: cannot open the display\n");
        return 2;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    Window window = 0;
    // Polls every 100 ms because the window may not exist or be captioned yet. The exit status is
    // 1 on timeout and 2 on a usage or display error.
    while ((window = find_by_caption(display, DefaultRootWindow(display), caption)) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            std::fprintf(stderr, "close_window: no window captioned \"%s\"\n", caption.c_str());
            XCloseDisplay(display);
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    send_delete_window(display, window);
    XCloseDisplay(display);
    return 0;
}
