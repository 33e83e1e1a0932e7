// The logger, opening links, the DPI and the kit's main() as a whole program.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <chrono>
#include <thread>

#include "kit.h"
#include "test_support.h"

namespace {

TEST(Logger, LineFormatAndLevel) {
    kit_test::LogCapture log;
    kit::Log::d("debug is silent");
    kit::Log::i("info is silent");
    kit::Log::w("a warning");
    kit::Log::e("an error");
    qWarning("from Qt");
    const QString text = QString::fromStdString(log.text());
    const QRegularExpression line(
        "^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}\\.\\d{3} W  a warning\\n"
        "\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}\\.\\d{3} E  an error\\n"
        "\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}\\.\\d{3} W  from Qt\\n$");
    EXPECT_TRUE(line.match(text).hasMatch()) << text.toStdString();
}

TEST(Logger, EveryLineOfAMessageHasThePrefix) {
    kit_test::LogCapture log;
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
        const QString script = folder_.filePath(name);
        kit_test::writeFile(script.toStdString(),
                            "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                                folder_.filePath("record.tmp").toStdString() + "\"\nmv \"" +
                                folder_.filePath("record.tmp").toStdString() + "\" \"" +
                                folder_.filePath("record.txt").toStdString() + "\"\n");
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return script;
    }

    QTemporaryDir folder_;
    QByteArray savedPath_;
    QByteArray savedBrowser_;
};

TEST_F(OpenUrl, BrowserGetsTheAddressAsOneArgument) {
    qputenv("BROWSER", makeLauncher("browser").toUtf8());
    const std::string address = "https://пример.рф/a b;$(false)&x='1'";
    EXPECT_TRUE(kit::platform().openURL(address));
    EXPECT_EQ(awaitFile(folder_.filePath("record.txt")), address + "\n");
}

TEST_F(OpenUrl, WithoutBrowserXdgOpenIsStarted) {
    makeLauncher("xdg-open");
    qunsetenv("BROWSER");
    qputenv("PATH", folder_.path().toUtf8() + ":" + savedPath_);
    EXPECT_TRUE(kit::platform().openURL("mailto:someone@example.org"));
    EXPECT_EQ(awaitFile(folder_.filePath("record.txt")), "mailto:someone@example.org\n");
}

TEST(ScreenDpi, OverrideWinsOverDetected) {
    EXPECT_GT(kit::PRIVATE_SCREEN_DPI, 0);
    kit::PRIVATE_SCREEN_DPI_OVERRIDE = 144;
    EXPECT_EQ(kit::screenDPI(), 144);
    EXPECT_EQ(10 * kit::screenDPI() / 72, 20);
    kit::PRIVATE_SCREEN_DPI_OVERRIDE = 0;
    EXPECT_EQ(kit::screenDPI(), kit::PRIVATE_SCREEN_DPI);
}

struct ProbeRun {
    int status;
    std::string errors;
};

ProbeRun runProbe(const QString& mode, const QProcessEnvironment& environment) {
    QProcess probe;
    probe.setProcessEnvironment(environment);
    probe.start(KIT_PROBE, {mode});
    probe.waitForFinished(20000);
    return {probe.exitStatus() == QProcess::NormalExit ? probe.exitCode() : -1,
            probe.readAllStandardError().toStdString()};
}

QProcessEnvironment offscreen() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    return environment;
}

TEST(KitMain, ResultOfUIAppMainIsTheExitStatus) {
    EXPECT_EQ(runProbe("return-early", offscreen()).status, 7);
    EXPECT_EQ(runProbe("close", offscreen()).status, 0);
}

TEST(KitMain, ExceptionInAHandlerEndsTheLoopWithStatusOne) {
    const ProbeRun run = runProbe("throw", offscreen());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find(" E  handler failed on purpose\n"), std::string::npos) << run.errors;
}

TEST(KitMain, NoDisplayEndsWithStatusTwo) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("QT_QPA_PLATFORM");
    environment.remove("WAYLAND_DISPLAY");
    environment.insert("DISPLAY", ":987");
    const ProbeRun run = runProbe("close", environment);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.errors.find("Cannot open display"), std::string::npos) << run.errors;
}

}  // namespace
