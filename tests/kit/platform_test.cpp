// The logger, opening links, the DPI and the kit's main() as a whole program.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <map>
#include <thread>

#include "kit.h"
#include "test_support.h"

namespace {

// At LogCapture's default level, d and i print nothing, while w, e and Qt's qWarning each give one
// line: a millisecond timestamp, the level letter and two spaces.
TEST(Logger, LineFormatAndLevel) {
    kit_test::LogCapture log;
    kit::Log::d("debug is silent");
    kit::Log::i("info is silent");
    kit::Log::w("a warning");
    kit::Log::e("an error");
    qWarning("from Qt");
    const QString text = QString::fromStdString(log.text());
    // The pattern is anchored at both ends, so any extra line, such as a leaked debug one, fails
    // the match.
    const QRegularExpression line(
        "^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}\\.\\d{3} W  a warning\\n"
        "\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}\\.\\d{3} E  an error\\n"
        "\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}\\.\\d{3} W  from Qt\\n$");
    EXPECT_TRUE(line.match(text).hasMatch()) << text.toStdString();
}

TEST(Logger, EveryLineOfAMessageHasThePrefix) {
    kit_test::LogCapture log;
    // Each part of a multi-line message gets its own prefixed line; the empty third part gives a
    // prefix with nothing after it, and the trailing newline adds no extra line.
    kit::Log::e("first\nsecond\n\nfourth\n");
    qWarning("from Qt\nand on");
    const QString text = QString::fromStdString(log.text());
    const QString prefix = "\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}\\.\\d{3} ";
    const QRegularExpression lines("^" + prefix + "E  first\\n" + prefix + "E  second\\n" + prefix +
                                   "E  \\n" + prefix + "E  fourth\\n" + prefix + "W  from Qt\\n" +
                                   prefix + "W  and on\\n$");
    EXPECT_TRUE(lines.match(text).hasMatch()) << text.toStdString();
}

TEST(Logger, LowerLevelLetsDebugThrough) {
    // Passing Debug lets d through with the letter D, and non-ASCII text comes out as UTF-8.
    kit_test::LogCapture log(kit::LogLevel::Debug);
    kit::Log::d("Приступим");
    EXPECT_NE(log.text().find(" D  Приступим\n"), std::string::npos);
}

// Waits for a file that a detached process writes.
std::string awaitFile(const QString& path) {
    for (int i = 0; i < 100 && !QFile::exists(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return kit_test::readFile(path.toStdString());
}

class OpenUrl : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        // Both are saved so TearDown can restore them; a null BROWSER means it was unset, so it is
        // removed then rather than set to an empty value.
        savedPath_ = qgetenv("PATH");
        savedBrowser_ = qgetenv("BROWSER");
    }
    void TearDown() override {
        qputenv("PATH", savedPath_);
        if (savedBrowser_.isNull())
            qunsetenv("BROWSER");
        else
            qputenv("BROWSER", savedBrowser_);
    }
    // A launcher that records its arguments, one a line, into record.txt.
    QString makeLauncher(const QString& name) {
        // The script writes record.tmp and then renames it to record.txt, so record.txt appears
        // only when complete and awaitFile never reads half a file.
        const QString script = folder_.filePath(name);
        kit_test::writeFile(script.toStdString(),
                            "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                                folder_.filePath("record.tmp").toStdString() + "\"\nmv \"" +
                                folder_.filePath("record.tmp").toStdString() + "\" \"" +
                                folder_.filePath("record.txt").toStdString() + "\"\n");
        // Owner-executable, so it can be started through BROWSER or found on PATH.
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return script;
    }

    QTemporaryDir folder_;
    QByteArray savedPath_;
    QByteArray savedBrowser_;
};

TEST_F(OpenUrl, BrowserGetsTheAddressAsOneArgument) {
    qputenv("BROWSER", makeLauncher("browser").toUtf8());
    // Non-ASCII letters, a space, ';', '$(...)', '&' and quotes: a single unchanged line in the
    // record shows that no shell split or expanded the address on its way.
    const std::string address = "https://пример.рф/a b;$(false)&x='1'";
    EXPECT_TRUE(kit::platform().openURL(address));
    EXPECT_EQ(awaitFile(folder_.filePath("record.txt")), address + "\n");
}

TEST_F(OpenUrl, WithoutBrowserXdgOpenIsStarted) {
    // With BROWSER unset, openURL uses xdg-open from PATH; the test folder goes first on PATH so
    // the recording script is found before any real one.
    makeLauncher("xdg-open");
    qunsetenv("BROWSER");
    qputenv("PATH", folder_.path().toUtf8() + ":" + savedPath_);
    EXPECT_TRUE(kit::platform().openURL("mailto:someone@example.org"));
    EXPECT_EQ(awaitFile(folder_.filePath("record.txt")), "mailto:someone@example.org\n");
}

TEST(ScreenDpi, OverrideWinsOverDetected) {
    EXPECT_GT(kit::PRIVATE_SCREEN_DPI, 0);
    // A nonzero override replaces the detected value; at 144, a 10-point size is 10 * 144 / 72 =
    // 20 pixels.
    kit::PRIVATE_SCREEN_DPI_OVERRIDE = 144;
    EXPECT_EQ(kit::screenDPI(), 144);
    EXPECT_EQ(10 * kit::screenDPI() / 72, 20);
    // Zero switches the override off; it must be reset here or later tests would see 144.
    kit::PRIVATE_SCREEN_DPI_OVERRIDE = 0;
    EXPECT_EQ(kit::screenDPI(), kit::PRIVATE_SCREEN_DPI);
}

struct ProbeRun {
    int status;
    std::string errors;
};

// Runs the probe program at KIT_PROBE, waiting up to 20 s. A crash gives status -1 instead of an
// exit code, and the log lines are read back from standard error.
ProbeRun runProbe(const QStringList& arguments, const QProcessEnvironment& environment) {
    QProcess probe;
    probe.setProcessEnvironment(environment);
    probe.start(KIT_PROBE, arguments);
    probe.waitForFinished(20000);
    return {probe.exitStatus() == QProcess::NormalExit ? probe.exitCode() : -1,
            probe.readAllStandardError().toStdString()};
}

ProbeRun runProbe(const QString& mode, const QProcessEnvironment& environment) {
    return runProbe(QStringList{mode}, environment);
}

// The offscreen platform lets the probe open windows without any display.
QProcessEnvironment offscreen() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    return environment;
}

TEST(KitMain, ResultOfUIAppMainIsTheExitStatus) {
    // UIAppMain's result becomes the process status: 7 straight from "return-early", 0 from the
    // message loop once the window has closed.
    EXPECT_EQ(runProbe("return-early", offscreen()).status, 7);
    EXPECT_EQ(runProbe("close", offscreen()).status, 0);
}

TEST(KitMain, ExceptionInAHandlerEndsTheLoopWithStatusOne) {
    // An exception from an action handler is logged as an E line and ends the loop with status 1.
    const ProbeRun run = runProbe("throw", offscreen());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find(" E  handler failed on purpose\n"), std::string::npos) << run.errors;
}

TEST(KitMain, QtSeesNoneOfTheArguments) {
    // Qt's own options would change direction, platform, style, caption and size. The report still
    // shows offscreen, ltr, "probe" and 200x100, so none were applied, while UIAppMain got all 11
    // arguments: the program name plus the 10 given here.
    const ProbeRun run =
        runProbe({"report", "-reverse", "-platform", "minimal", "-style", "windows",
                  "-qwindowtitle", "XYZ", "-qwindowgeometry", "300x200+5+5"},
                 offscreen());
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.errors.find(" W  offscreen ltr \"probe\" 200x100 arguments 11\n"),
              std::string::npos)
        << run.errors;
}

// The platforms that cannot start, each with a fresh runtime folder and no display anywhere.
struct NoPlatformCase {
    const char* what;
    std::map<QString, QString> variables;  // "RUNTIME" in a value stands for the runtime folder
    // The text expected after "Cannot open a window", with RUNTIME filled in as for the variables.
    std::string problem;
};

class NoPlatform : public testing::TestWithParam<NoPlatformCase> {};

TEST_P(NoPlatform, OneLineAndStatusTwo) {
    const NoPlatformCase& c = GetParam();
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Every display variable is removed so only the case's variables decide what is tried, and the
    // fresh runtime folder holds no Wayland socket.
    for (const char* name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "DISPLAY"})
        environment.remove(name);
    environment.insert("XDG_RUNTIME_DIR", runtime.path());
    for (const auto& [name, value] : c.variables)
        environment.insert(name, QString(value).replace("RUNTIME", runtime.path()));
    std::string problem = c.problem;
    // Puts the runtime path in place of each RUNTIME; 7 is the length of "RUNTIME".
    for (std::size_t at; (at = problem.find("RUNTIME")) != std::string::npos;)
        problem.replace(at, 7, runtime.path().toStdString());

    const ProbeRun run = runProbe("close", environment);
    EXPECT_EQ(run.status, 2) << c.what;
    // The whole of standard error must be one E line: a failed start gives a single message and
    // nothing else.
    const QRegularExpression oneLine(
        "^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}\\.\\d{3} E  [^\\n]+\\n$");
    EXPECT_TRUE(oneLine.match(QString::fromStdString(run.errors)).hasMatch()) << run.errors;
    EXPECT_NE(run.errors.find(" E  Cannot open a window" + problem + "\n"), std::string::npos)
        << c.what << "\n"
        << run.errors;
}

// Without QT_QPA_PLATFORM, both Wayland and X are reported, joined by "; ". With it set, only that
// platform is named after "on QT_QPA_PLATFORM". A WAYLAND_DISPLAY name is looked up in the runtime
// folder, and wayland-0 is assumed when none is given.
INSTANTIATE_TEST_SUITE_P(
    Sessions, NoPlatform,
    testing::Values(NoPlatformCase{"neither Wayland nor X",
                                   {{"DISPLAY", ":987"}},
                                   ": no Wayland compositor (WAYLAND_DISPLAY is not set); "
                                   "no X server at DISPLAY \":987\""},
                    NoPlatformCase{"a Wayland session whose compositor is gone, no X",
                                   {{"WAYLAND_DISPLAY", "wayland-gone"}},
                                   ": no Wayland compositor at \"RUNTIME/wayland-gone\"; "
                                   "no X server (DISPLAY is not set)"},
                    NoPlatformCase{"Wayland asked for, no compositor",
                                   {{"QT_QPA_PLATFORM", "wayland"}},
                                   " on QT_QPA_PLATFORM \"wayland\": "
                                   "no Wayland compositor at \"RUNTIME/wayland-0\""},
                    NoPlatformCase{"X11 asked for, no X server",
                                   {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ":987"}},
                                   " on QT_QPA_PLATFORM \"xcb\": no X server at DISPLAY \":987\""},
                    NoPlatformCase{
                        "a platform Qt does not have",
                        {{"QT_QPA_PLATFORM", "nosuch"}},
                        " on QT_QPA_PLATFORM \"nosuch\": no Qt platform plugin \"nosuch\""}),
    [](const testing::TestParamInfo<NoPlatformCase>& info) { return std::to_string(info.index); });

// A ';'-separated list is tried in order: Wayland fails for want of a compositor in the empty
// runtime folder, so offscreen starts and the report line begins with it.
TEST(KitMain, PlatformListFallsThroughToOneThatStarts) {
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("WAYLAND_DISPLAY");
    environment.remove("WAYLAND_SOCKET");
    environment.insert("XDG_RUNTIME_DIR", runtime.path());
    environment.insert("QT_QPA_PLATFORM", "wayland;offscreen");
    const ProbeRun run = runProbe(QString("report"), environment);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.errors.find(" W  offscreen "), std::string::npos) << run.errors;
}

}  // namespace
