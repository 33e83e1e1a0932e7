// Start-up: Qt, the platform object, the kit's built-in files, the default theme, the DPI.
#include <QApplication>
#include <QScreen>
#include <cmath>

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

}  // namespace

struct Startup::State {
    std::unique_ptr<QApplication> application;
};

Startup::Startup(int& argc, char** argv) : state_(std::make_unique<State>()) {
    Log::captureQtMessages();
    if (!QApplication::instance()) state_->application = std::make_unique<QApplication>(argc, argv);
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
