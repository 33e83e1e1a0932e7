// The logger: warnings and worse on standard error; every line of a message carries the prefix.
#include <QtGlobal>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "kit.h"

namespace kit {

namespace {

// Formats messages and writes those that pass a shared level threshold to standard error. The
// threshold starts at Warn and is read and set through Log::level and Log::setLevel. Log::write
// builds a prefix of local time to the millisecond plus a level letter, puts it before each line
// of the message, and flushes after every write. Log::captureQtMessages sends Qt's own messages
// through Log::write, with Qt message types mapped to log levels.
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
    // Only the milliseconds within the current second are kept; for example, an epoch count ending
    // in 1234 ms gives 234.
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    const char letter[2] = {levelLetter(level), '\0'};
    char prefix[64];
    // The prefix is the date, the time with milliseconds, the level letter and two spaces;
    // snprintf cuts it short rather than overrun the 64 bytes.
    std::snprintf(prefix, sizeof prefix, "%04d-%02d-%02d %02d:%02d:%02d.%03d %s  ",
                  local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                  local.tm_min, local.tm_sec, static_cast<int>(millis), letter);
    return prefix;
}

// The message with the prefix before each of its lines; a final line feed ends the last line
// rather than starting an empty one.
std::string prefixEveryLine(std::string_view message, const std::string& prefix) {
    // For example, "a\nb\n" gives two prefixed lines, and an empty message still gives one line
    // holding just the prefix.
    if (!message.empty() && message.back() == '\n') message.remove_suffix(1);
    std::string text;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = message.find('\n', start);
        text += prefix;
        text.append(message.substr(start, end - start));  // to the end when end is npos
        text += '\n';
        if (end == std::string_view::npos) return text;
        start = end + 1;
    }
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
    // A Qt message type not listed above is logged as an error.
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
    // A message whose level compares greater than the threshold is dropped before any formatting
    // is done.
    if (level > currentLevel) return;
    const std::string text = prefixEveryLine(message, linePrefix(level));
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

void Log::captureQtMessages() {
    // This replaces Qt's message handler for the whole process, and Qt messages then pass the same
    // level filter.
    qInstallMessageHandler(qtMessage);
}

}  // namespace kit
