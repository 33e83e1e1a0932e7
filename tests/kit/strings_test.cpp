// String files, the translator's tables and the language switch.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QLocale>

#include "kit.h"
#include "test_support.h"

namespace {

using kit::StringTable;
using kit::UIStringTranslator;

// One string-file case: file is the text handed to StringTable::load, not a path.
struct ReadingCase {
    const char* what;
    std::string file;
    std::string key;
    const char32_t* text;  // nullptr: the key is not in the table
};

class StringFileReading : public testing::TestWithParam<ReadingCase> {};

TEST_P(StringFileReading, FindsTheTextOfTheKey) {
    const ReadingCase& c = GetParam();
    StringTable table;
    table.load(c.file);
    const std::u32string* text = table.find(c.key);
    if (c.text == nullptr) {
        EXPECT_EQ(text, nullptr) << c.what;
    } else {
        ASSERT_NE(text, nullptr) << c.what;
        EXPECT_EQ(*text, c.text) << c.what;
    }
}

// The line break is chosen once per file by counting: CRLF when its pairs are at least as many as
// the bare LFs, LF when LFs outnumber the pairs, CR when CRs outnumber LFs, and the other
// characters stay in the text. The leading mark is not stripped. A line splits at its first '=';
// blanks around the key are trimmed but the text is kept as it is.
INSTANTIATE_TEST_SUITE_P(
    Rules, StringFileReading,
    testing::Values(
        ReadingCase{"mark on its own line", "\xEF\xBB\xBF\nkey=value", "key", U"value"},
        ReadingCase{"mark stays in a first-line key", "\xEF\xBB\xBFkey=value", "key", nullptr},
        ReadingCase{"mark is part of that key", "\xEF\xBB\xBFkey=value", "\xEF\xBB\xBFkey",
                    U"value"},
        ReadingCase{"line feeds", "a=1\nb=2\n", "b", U"2"},
        ReadingCase{"carriage return and line feed", "a=1\r\nb=2\r\n", "a", U"1"},
        ReadingCase{"carriage returns only", "a=1\rb=2\r", "a", U"1"},
        ReadingCase{"more line feeds than pairs keep the CR in the text", "a=1\r\nb=2\nc=3\n", "a",
                    U"1\r"},
        ReadingCase{"a tie goes to CRLF", "a=1\r\nb=2", "a", U"1"},
        ReadingCase{"more CRs than LFs cut at CR", "a=1\rb=2\rc=3\n", "c", U"3\n"},
        ReadingCase{"later '=' belongs to the text", "k=a=b", "k", U"a=b"},
        ReadingCase{"blanks around the key are trimmed", " \tk k \t= v ", "k k", U" v "},
        ReadingCase{"text is not unescaped", "k=a\\nb", "k", U"a\\nb"},
        ReadingCase{"later key replaces", "k=1\nk=2\n", "k", U"2"},
        ReadingCase{"empty text is kept", "k=\n", "k", U""},
        ReadingCase{"line starting with '=' skipped", "=x\n", "", nullptr},
        ReadingCase{"blank key skipped", " \t=x\n", "", nullptr},
        ReadingCase{"line without '=' skipped", "novalue\nk=1", "novalue", nullptr},
        ReadingCase{"UTF-8 keys and texts", "Переводим=Translated", "Переводим", U"Translated"}),
    [](const testing::TestParamInfo<ReadingCase>& info) { return std::to_string(info.index); });

class Translator : public testing::Test {
  protected:
    void SetUp() override {
        // Both tables are shared static objects, so each test starts from empty ones.
        UIStringTranslator::mainTable().clear();
        UIStringTranslator::fallbackTable().clear();
    }
};

// get tries main, then fallback, and an empty text in main counts as missing. Next comes the
// caller's default, and without one "UNTRANSLATED: " plus the key. fromId goes through the same
// lookup, fromRaw does not.
TEST_F(Translator, MainThenFallbackThenDefaultThenUntranslated) {
    UIStringTranslator::mainTable().load("both=main\nemptyMain=\n");
    UIStringTranslator::fallbackTable().load(
        "both=fallback\nemptyMain=fallback\nonlyFallback=fb\n");
    EXPECT_EQ(UIStringTranslator::get("both"), U"main");
    EXPECT_EQ(UIStringTranslator::get("emptyMain"), U"fallback");
    EXPECT_EQ(UIStringTranslator::get("onlyFallback"), U"fb");
    EXPECT_EQ(UIStringTranslator::get("nowhere", U"default"), U"default");
    EXPECT_EQ(UIStringTranslator::get("nowhere"), U"UNTRANSLATED: nowhere");
    EXPECT_EQ(kit::UIString::fromId("nowhere").value(), U"UNTRANSLATED: nowhere");
    EXPECT_EQ(kit::UIString::fromRaw("plain").value(), U"plain");
}

// Built-in "ru.ini" and "en.ini" as a program would register them.
void registerLanguageFiles() {
    // A static flag registers the files once per process, since each registration appends another
    // record.
    static bool done = false;
    if (done) return;
    kit_test::addBuiltIn(
        "ru.ini",
        "\xEF\xBB\xBF\nПереводим=Переводим\nТолько_рус=Только\nПусто=\nACTION_CANCEL=Отменить",
        "i18n");
    kit_test::addBuiltIn("en.ini", "\xEF\xBB\xBF\nПереводим=Translated\nПусто=Empty in Russian\n",
                         "i18n");
    done = true;
}

class LanguageSwitch : public testing::Test {
  protected:
    void SetUp() override {
        registerLanguageFiles();
        ASSERT_TRUE(folder_.isValid());
        // Makes an i18n subfolder so overrideFile has somewhere to go.
        QDir(folder_.path()).mkpath("i18n");
    }
    void TearDown() override {
        kit::platform().resourceDirs({});
        // Going through "en" before "ru" forces a fresh load, because asking for the current
        // language again reads nothing; later tests then start from the built-in files.
        kit::platform().uiLanguage("en").uiLanguage("ru");
    }
    std::string overrideFile() const { return folder_.path().toStdString() + "/i18n/ru.ini"; }

    QTemporaryDir folder_;
};

TEST_F(LanguageSwitch, RussianFallsBackToEnglish) {
    // Russian loads ru.ini as the main table with en.ini as fallback, so the empty "Пусто" falls
    // through to English; English gets no fallback table.
    kit::platform().uiLanguage("en").uiLanguage("ru");
    EXPECT_EQ(UIStringTranslator::get("Переводим"), U"Переводим");
    EXPECT_EQ(UIStringTranslator::get("Пусто"), U"Empty in Russian");
    EXPECT_EQ(UIStringTranslator::get("ACTION_OK"), U"ОК");            // the kit's own file
    EXPECT_EQ(UIStringTranslator::get("ACTION_CANCEL"), U"Отменить");  // built-in file wins
    kit::platform().uiLanguage("en");
    EXPECT_EQ(UIStringTranslator::get("Переводим"), U"Translated");
    EXPECT_EQ(UIStringTranslator::get("ACTION_OK"), U"Ok");
    EXPECT_EQ(UIStringTranslator::get("Только_рус"), U"UNTRANSLATED: Только_рус");  // no fallback
}

TEST_F(LanguageSwitch, QtsOwnTextsFollowTheLanguage) {
    const auto qtText = [](const char* context, const char* text) {
        return QCoreApplication::translate(context, text).toStdString();
    };
    // uiLanguage also switches Qt's own translations and the default QLocale, in both directions.
    kit::platform().uiLanguage("en").uiLanguage("ru");
    EXPECT_EQ(qtText("QFileSystemModel", "Name"), "Имя");
    EXPECT_EQ(qtText("QFileSystemModel", "Computer"), "Компьютер");
    EXPECT_EQ(qtText("QFileDialog", "All Files (*)"), "Все файлы (*)");
    EXPECT_EQ(QLocale().language(), QLocale::Russian);
    kit::platform().uiLanguage("en");
    EXPECT_EQ(qtText("QFileSystemModel", "Name"), "Name");
    EXPECT_EQ(qtText("QFileDialog", "All Files (*)"), "All Files (*)");
    EXPECT_EQ(QLocale().language(), QLocale::English);
}

// A ru.ini in a resource folder's i18n overrides only the keys it holds; "Только_рус" still comes
// from the built-in ru.ini.
TEST_F(LanguageSwitch, FileInResourceFolderOverridesOneKey) {
    kit_test::writeFile(overrideFile(), "\xEF\xBB\xBF\nПереводим=Изменено\n");
    // The folder is given with a trailing '/', which works as well as without.
    kit::platform().resourceDirs({folder_.path().toStdString() + "/"});
    kit::platform().uiLanguage("en").uiLanguage("ru");
    EXPECT_EQ(UIStringTranslator::get("Переводим"), U"Изменено");
    EXPECT_EQ(UIStringTranslator::get("Только_рус"), U"Только");
}

// Asking for the current language does nothing, so the file written afterwards takes effect only
// after switching away and back.
TEST_F(LanguageSwitch, SameLanguageAgainReadsNothing) {
    kit::platform().resourceDirs({folder_.path().toStdString()});
    kit::platform().uiLanguage("en").uiLanguage("ru");
    kit_test::writeFile(overrideFile(), "Переводим=Позже\n");
    kit::platform().uiLanguage("ru");
    EXPECT_EQ(UIStringTranslator::get("Переводим"), U"Переводим");
    kit::platform().uiLanguage("en").uiLanguage("ru");
    EXPECT_EQ(UIStringTranslator::get("Переводим"), U"Позже");
}

}  // namespace
