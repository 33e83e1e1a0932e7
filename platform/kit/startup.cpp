// Start-up: Qt, the platform object, the kit's built-in files, the default theme, the DPI.
#include <QApplication>
#include <QScreen>
#include <cmath>
#include <cstdlib>

#include "internal.h"
#include "kitOwnResources.h"
#include "theme.h"

namespace kit {

namespace {

int detectScreenDPI() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return 96;
    const int dpi = static_cast<int>(std::lround(screen->logicalDotsPerInch()));
    return dpi > 0 ? dpi : 96;
}

void registerOwnResources() {
    static bool registered = false;
    if (registered) return;
    embeddedResourceList().addResources(kitOwnResources());
    registered = true;
}

QtMessageHandler kitMessageHandler = nullptr;

// Qt aborts after a fatal message. While Qt starts, such a message means that its platform could
// not start: the message is logged and the program ends with status 2, without a core dump.
void endOnFatalMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (kitMessageHandler) kitMessageHandler(type, context, message);
    if (type == QtFatalMsg) std::_Exit(2);
}

}  // namespace

// Qt gets the program's name and, when a platform is given, "-platform" with it: the user's
// arguments (-platform, -reverse, -style, -qwindowtitle, ...) change nothing, and the environment
// stays as it was for programs started later (the browser). Qt keeps argc and argv for its whole
// life.
struct Startup::State {
    std::string programName;
    std::string platformOption = "-platform";
    std::string platform;
    int argc = 1;
    char* argv[4] = {};
    std::unique_ptr<QApplication> application;
};

Startup::Startup(int& argc, char** argv, std::string_view platform)
    : state_(std::make_unique<State>()) {
    Log::captureQtMessages();
    if (!QApplication::instance()) {
        state_->programName = argc > 0 && argv && argv[0] ? argv[0] : "";
        state_->argv[0] = state_->programName.data();
        if (!platform.empty()) {
            state_->platform = platform;
            state_->argv[1] = state_->platformOption.data();
            state_->argv[2] = state_->platform.data();
            state_->argc = 3;
        }
        kitMessageHandler = qInstallMessageHandler(endOnFatalMessage);
        state_->application = std::make_unique<QApplication>(state_->argc, state_->argv);
        qInstallMessageHandler(kitMessageHandler);
    }
    QApplication::setStyle("Fusion");
    QApplication::setQuitOnLastWindowClosed(true);
    registerOwnResources();
    PRIVATE_SCREEN_DPI = detectScreenDPI();
    Platform::instance().uiTheme("theme_default");
}

Startup::~Startup() {
    Platform::destroy();
    DrawableCache::clear();
    state_->application.reset();
}

}  // namespace kit
