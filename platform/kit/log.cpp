// The logger: warnings and worse on standard error, one line per message.
#include <QtGlobal>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "kit.h"

namespace kit {

namespace {

LogLevel currentLevel = LogLevel::Warn;

char levelLetter(LogLevel level) {
    switch (level) {
        case LogLevel::Fatal:
            return 'F';
        case LogLevel::Error:
            return 'E';
        case LogLevel::Warn:
            return 'W';
        case LogLevel::Info:
            return 'I';
        case LogLevel::Debug:
            return 'D';
        case LogLevel::Trace:
            return 'V';
    }
    return '?';
}

std::string linePrefix(LogLevel level) {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    const char letter[2] = {levelLetter(level), '\0'};
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "%04d-%02d-%02d %02d:%02d:%02d.%03d %s  ",
                  local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                  local.tm_min, local.tm_sec, static_cast<int>(millis), letter);
    return prefix;
}

LogLevel levelOf(QtMsgType type) {
    switch (type) {
        case QtDebugMsg:
            return LogLevel::Debug;
        case QtInfoMsg:
            return LogLevel::Info;
        case QtWarningMsg:
            return LogLevel::Warn;
        case QtCriticalMsg:
            return LogLevel::Error;
        case QtFatalMsg:
            return LogLevel::Fatal;
    }
    return LogLevel::Error;
}

void qtMessage(QtMsgType type, const QMessageLogContext&, const QString& message) {
    Log::write(levelOf(type), message.toStdString());
}

}  // namespace

void Log::setLevel(LogLevel level) {
    currentLevel = level;
}

LogLevel Log::level() {
    return currentLevel;
}

void Log::write(LogLevel level, std::string_view message) {
    if (level > currentLevel) return;
    std::string line = linePrefix(level);
    line.append(message);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

void Log::captureQtMessages() {
    qInstallMessageHandler(qtMessage);
}

}  // namespace kit
