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

// Sets QT_QPA_PLATFORM for Qt's start and gives the user's value back afterwards, so that
// programs started later (the browser) see the environment as it was.
class PlatformVariable {
  public:
    explicit PlatformVariable(std::string_view platform)
        : wasSet_(qEnvironmentVariableIsSet(kName)), saved_(qgetenv(kName)) {
        if (!platform.empty())
            qputenv(kName, QByteArray(platform.data(), static_cast<qsizetype>(platform.size())));
    }
    ~PlatformVariable() {
        if (wasSet_)
            qputenv(kName, saved_);
        else
            qunsetenv(kName);
    }
    PlatformVariable(const PlatformVariable&) = delete;
    PlatformVariable& operator=(const PlatformVariable&) = delete;

  private:
    static constexpr const char* kName = "QT_QPA_PLATFORM";
    bool wasSet_;
    QByteArray saved_;
};

}  // namespace

// Qt gets the program's name alone, so the user's arguments (-platform, -reverse, -style,
// -qwindowtitle, ...) change nothing. Qt keeps argc and argv for its whole life.
struct Startup::State {
    std::string programName;
    int argc = 1;
    char* argv[2] = {nullptr, nullptr};
    std::unique_ptr<QApplication> application;
};

Startup::Startup(int& argc, char** argv, std::string_view platform)
    : state_(std::make_unique<State>()) {
    Log::captureQtMessages();
    if (!QApplication::instance()) {
        state_->programName = argc > 0 && argv && argv[0] ? argv[0] : "";
        state_->argv[0] = state_->programName.data();
        const PlatformVariable variable(platform);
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
