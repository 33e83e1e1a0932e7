// Whether a display can be opened; kept apart because Xlib's macros clash with Qt's names.
#include <X11/Xlib.h>

#include <cstdlib>
#include <string_view>

namespace kit::detail {

bool displayAvailable() {
    const char* platformName = std::getenv("QT_QPA_PLATFORM");
    if (platformName && *platformName && std::string_view(platformName).substr(0, 3) != "xcb")
        return true;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    XCloseDisplay(display);
    return true;
}

}  // namespace kit::detail
