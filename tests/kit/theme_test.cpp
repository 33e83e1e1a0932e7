// Themes: the light, dark and large theme files, switching themes, missing themes and styles.
#include "theme.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QRegularExpression>

#include "kit.h"
#include "test_support.h"

namespace {

using kit::detail::Theme;

// Reads the whole file and parses it. An unreadable path gives empty bytes, and the callers assert
// that the parse succeeded before use.
std::optional<Theme> parseFile(const char* path) {
    const std::string bytes = kit_test::readFile(path);
    return Theme::parse(QByteArray::fromStdString(bytes));
}

// The large theme is the light theme with fontSize "11pt" on the root and no FILE_DIALOG_GRID.
TEST(ThemeFiles, LargeIsLightWithExactlyTwoChanges) {
    std::string expected = kit_test::readFile(KIT_THEME_DEFAULT);
    const std::string large = kit_test::readFile(KIT_THEME_LARGE);
    // The root element ends at the first '>' after "<theme ". The font size must be found before
    // that point, so only the root's attribute is replaced, not one on a style.
    const std::size_t rootEnd = expected.find('>', expected.find("<theme "));
    const std::size_t size = expected.find("fontSize=\"10pt\"");
    ASSERT_LT(size, rootEnd);
    // 15 is the length of fontSize="10pt", and the replacement has the same length.
    expected.replace(size, 15, "fontSize=\"11pt\"");
    const std::size_t gridStart = expected.find("    <style id=\"FILE_DIALOG_GRID\"");
    ASSERT_NE(gridStart, std::string::npos);
    // The style element is cut from its indented start through the next "/>" and its newline,
    // which is why 3 is added. The whole line goes.
    const std::size_t gridEnd = expected.find("/>\n", gridStart) + 3;
    expected.erase(gridStart, gridEnd - gridStart);
    EXPECT_EQ(large, expected);

    // Beyond matching content, the large file must not start with a UTF-8 byte-order mark, must
    // use LF line ends only, and must hold ASCII only. Any byte at or above 0x80 is negative as a
    // signed char.
    EXPECT_NE(large.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(large.find('\r'), std::string::npos);
    for (char c : large) EXPECT_GE(static_cast<signed char>(c), 0) << "non-ASCII byte";
}

TEST(ThemeFiles, StylesTheSystemRelyOn) {
    const auto light = parseFile(KIT_THEME_DEFAULT);
    const auto large = parseFile(KIT_THEME_LARGE);
    ASSERT_TRUE(light && large);
    EXPECT_EQ(light->id(), "theme_default");
    EXPECT_EQ(large->id(), "theme_default");
    EXPECT_EQ(light->baseAttributes().at("fontSize"), "10pt");
    EXPECT_EQ(large->baseAttributes().at("fontSize"), "11pt");
    EXPECT_TRUE(light->hasStyle("POPUP_MENU") && large->hasStyle("POPUP_MENU"));
    EXPECT_TRUE(light->hasStyle("FILE_DIALOG_GRID"));
    EXPECT_FALSE(large->hasStyle("FILE_DIALOG_GRID"));
    // Exactly one style fewer: the FILE_DIALOG_GRID that the large theme lacks.
    EXPECT_EQ(light->styleCount(), large->styleCount() + 1);

    // Once their ids are removed, the file dialog's grid style must carry exactly the attributes
    // of STRING_GRID, and those are pinned to the list below.
    auto grid = light->style("STRING_GRID")->attributes;
    auto fileGrid = light->style("FILE_DIALOG_GRID")->attributes;
    grid.erase("id");
    fileGrid.erase("id");
    EXPECT_EQ(fileGrid, grid);
    const kit::detail::Attributes gridLook = {{"backgroundImageId", "editbox_background"},
                                              {"padding", "2,2,2,2"},
                                              {"margins", "2,2,2,2"},
                                              {"minWidth", "100"},
                                              {"minHeight", "60"},
                                              {"layoutWidth", "FILL_PARENT"},
                                              {"layoutHeight", "FILL_PARENT"}};
    EXPECT_EQ(grid, gridLook);
}

TEST(ThemeFiles, DarkThemeHasEveryStyleOfTheLightOne) {
    // The dark theme is looked up by name among the built-in resources rather than read from a
    // file path.
    const kit::EmbeddedResource* dark = kit::embeddedResourceList().findImage("theme_dark");
    ASSERT_NE(dark, nullptr);
    const auto theme = Theme::parse(QByteArray(reinterpret_cast<const char*>(dark->data.data()),
                                               static_cast<qsizetype>(dark->data.size())));
    const auto light = parseFile(KIT_THEME_DEFAULT);
    ASSERT_TRUE(theme && light);
    EXPECT_EQ(theme->id(), "theme_dark");
    // It must have as many styles as the light theme and include each style the widgets ask for.
    EXPECT_EQ(theme->styleCount(), light->styleCount());
    for (const char* style :
         {"TEXT", "BUTTON", "LINK", "EDIT_LINE", "POPUP_MENU", "STRING_GRID", "FILE_DIALOG_GRID"})
        EXPECT_TRUE(theme->hasStyle(style)) << style;
}

class ThemeSwitch : public testing::Test {
  protected:
    // Registers the large theme as a built-in under "res" only once per program. The static flag
    // prevents a second registration when the suite is set up again, as with --gtest_repeat.
    static void SetUpTestSuite() {
        static bool registered = false;
        if (!registered)
            kit_test::addBuiltIn("theme_large.xml", kit_test::readFile(KIT_THEME_LARGE), "res");
        registered = true;
    }
    // Each test ends back on the default theme, so its font and palette do not leak into later
    // tests.
    void TearDown() override { kit::platform().uiTheme("theme_default"); }
};

// Large sets the application font to 11 points, and dark changes the window colour of the palette.
// Default brings back 10 points, its palette, and a style sheet whose rules select widgets by the
// kitStyle property.
TEST_F(ThemeSwitch, FontSizeAndColoursFollowTheTheme) {
    kit::platform().uiTheme("theme_large");
    EXPECT_EQ(kit::platform().uiTheme(), "theme_large");
    EXPECT_EQ(QApplication::font().pointSize(), 11);
    kit::platform().uiTheme("theme_dark");
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor("#2D2D30"));
    kit::platform().uiTheme("theme_default");
    EXPECT_EQ(QApplication::font().pointSize(), 10);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor("#ECECEC"));
    EXPECT_TRUE(qApp->styleSheet().contains("kitStyle=\"POPUP_MENU\""));
}

// Starting from the large theme makes the fallback visible. Both a missing name and a resource
// whose bytes are no theme log an error and restore the 10-point default, yet uiTheme() still
// reports the requested name.
TEST_F(ThemeSwitch, MissingThemeIsLoggedAndTheDefaultUsed) {
    kit::platform().uiTheme("theme_large");
    kit_test::addBuiltIn("theme_picture.png", "x");
    for (const char* name : {"theme_nowhere", "theme_picture"}) {
        kit_test::LogCapture log;
        kit::platform().uiTheme(name);
        EXPECT_NE(log.text().find(std::string("E  Cannot load theme from resource ") + name +
                                  " - will use default theme\n"),
                  std::string::npos);
        EXPECT_EQ(kit::platform().uiTheme(), name);
        EXPECT_EQ(QApplication::font().pointSize(), 10);
    }
}

TEST_F(ThemeSwitch, SameThemeAgainDoesNothing) {
    kit::platform().uiTheme("theme_large");
    // Clearing the style sheet shows whether the repeated call reapplies anything; it must stay
    // empty.
    qApp->setStyleSheet("");
    kit::platform().uiTheme("theme_large");
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
}

TEST_F(ThemeSwitch, FileDialogAsksForItsGridStyle) {
    kit::FileNameEditLine field;
    // Opens the dialog while capturing the log, then closes each top-level QFileDialog so the next
    // call starts fresh, and returns the captured text.
    const auto openDialogLog = [&field] {
        kit_test::LogCapture log;
        field.openFileDialog();
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QFileDialog*>(top)) dialog->close();
        return log.text();
    };
    EXPECT_EQ(openDialogLog().find("Unknown style ID"), std::string::npos);
    // The large theme lacks FILE_DIALOG_GRID, so the unknown-style error is expected only after
    // this switch.
    kit::platform().uiTheme("theme_large");
    EXPECT_NE(openDialogLog().find("E  Unknown style ID requested: FILE_DIALOG_GRID\n"),
              std::string::npos);
}

TEST_F(ThemeSwitch, UnknownStyleOnAWidgetIsLogged) {
    kit::TextWidget text;
    kit_test::LogCapture log;
    // The unknown id must be logged, while the known one must not appear in the log at all.
    text.styleId("NO_SUCH_STYLE");
    text.styleId("POPUP_MENU");
    const std::string lines = log.text();
    EXPECT_NE(lines.find("Unknown style ID requested: NO_SUCH_STYLE"), std::string::npos);
    EXPECT_EQ(lines.find("POPUP_MENU"), std::string::npos);
}

}  // namespace
