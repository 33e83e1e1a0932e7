// The kit's main(): logger, display check, start-up, then the program's UIAppMain.
#include <QByteArray>

#include "internal.h"

namespace kit {

int runMain(int argc, char** argv) {
    Log::setLevel(LogLevel::Warn);
    Log::captureQtMessages();
    if (!detail::displayAvailable()) {
        const QByteArray display = qgetenv("DISPLAY");
        Log::e("Cannot open display \"" + display.toStdString() +
               "\": no X server to show the window; set DISPLAY or QT_QPA_PLATFORM");
        return 2;
    }
    Startup startup(argc, argv);
    const std::vector<std::string> args(argv, argv + argc);
    try {
        return UIAppMain(args);
    } catch (const std::exception& error) {
        Log::e(error.what());
    } catch (...) {
        Log::e("unknown exception");
    }
    return 1;
}

}  // namespace kit

int main(int argc, char** argv) {
    return kit::runMain(argc, argv);
}
