// The kit's main(): logger, the choice of a platform, start-up, then the program's UIAppMain.
#include <QGuiApplication>

#include "internal.h"

namespace kit {

int runMain(int argc, char** argv) {
    Log::setLevel(LogLevel::Warn);
    Log::captureQtMessages();
    const detail::PlatformChoice choice = detail::choosePlatform();
    if (choice.platform.empty()) {
        Log::e(choice.problem);
        return 2;
    }
    Startup startup(argc, argv, choice.platform);
    if (!QGuiApplication::primaryScreen()) {  // Qt would abort on the first window
        Log::e("Cannot open a window: the platform \"" + choice.platform + "\" has no screen");
        return 2;
    }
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
