/*
 * Tests Выполнить_сбор_слов, which reads a text file and writes each word once, in order of first
 * appearance and one per line, to an output file. It also tests Список_слов, the list that holds
 * those words. The fixture gives each test its own Папка_теста with in.txt and out.txt paths, and
 * Собрать writes the text, runs the collection and returns what landed in the output. The other
 * tests check the status strings returned for empty or clashing names, the exceptions thrown on
 * read and write failures, and that a failed run leaves an existing output and the folder's file
 * list as they were.
 */
#include "word_collection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine.h"
#include "test_files.h"

namespace {

class СборСлов : public testing::Test {
  protected:
    // EXPECT_EQ does not stop the test, so a wrong status is reported and the output is still
    // returned for the caller's own comparison.
    std::string Собрать(const std::string& текст) {
        Записать_файл(вход, текст);
        EXPECT_EQ(Выполнить_сбор_слов(вход, выход), "СЛОВАРЬ_ЗАПОЛНЕН!");
        return Прочитать_файл(выход);
    }

    Папка_теста папка;
    std::string вход = папка / "in.txt";
    std::string выход = папка / "out.txt";
};

TEST_F(СборСлов, СловаВПорядкеПервогоПоявления) {
    struct Случай {
        std::string текст;
        std::string слова;
    };
    const std::vector<Случай> случаи = {
        {"Hello, world.\n", "Hello\nworld\n"},
        {"Hello, world.\r\nHello world\r\n", "Hello\nworld\n"},
        {"b a\na b c\n", "b\na\nc\n"},
        {"Word word WORD word\n", "Word\nword\nWORD\n"},
        {"12:30; well-known it's (Beta) [x] *star\n",
         "12\n30\nwell-known\nit's\n(Beta)\n[x]\n*star\n"},
        {"\xEF\xBB\xBFJan Jan\n", "\xEF\xBB\xBFJan\nJan\n"},
        {"\tлуна\u00A0день;луна", "луна\u00A0день\nлуна\n"},
        {"", ""},
        {" ,.;:\t\r\n\n", ""},
    };
    // The input is printed on failure so the failing case can be told apart.
    for (const auto& [текст, слова] : случаи)
        EXPECT_EQ(Собрать(текст), слова) << '"' << текст << '"';
}

TEST_F(СборСлов, ИменаИОтказы) {
    // The input name is checked before the output name, so with both empty the input message wins.
    EXPECT_EQ(Выполнить_сбор_слов("", ""), "Входной_файл_не_выбран");
    EXPECT_EQ(Выполнить_сбор_слов(вход, ""), "Выходной_файл_не_выбран");
    EXPECT_EQ(Выполнить_сбор_слов("", выход), "Входной_файл_не_выбран");
    // None of the refused calls creates the output file.
    EXPECT_FALSE(Есть_файл(выход));

    Записать_файл(вход, "keep me\n");
    // The clash is found even though the output name is spelled with "./", and the input keeps its
    // text.
    EXPECT_EQ(Выполнить_сбор_слов(вход, папка / "./in.txt"), "Выходной_файл_совпадает_с_входным");
    EXPECT_EQ(Прочитать_файл(вход), "keep me\n");
}

// The word list must not replace the dictionary named in the page's dictionary field; a name
// that names no file, or another file, does not stop the collection.
TEST_F(СборСлов, ОтказЗаписатьСписокПоверхСловаря) {
    const std::string словарь = папка / "dictionary.txt";
    Записать_файл(словарь, "Jan = Янв\n");
    Записать_файл(вход, "alpha beta\n");
    EXPECT_EQ(Выполнить_сбор_слов(вход, папка / "./dictionary.txt", словарь),
              "Выходной_файл_совпадает_со_словарём");
    EXPECT_EQ(Прочитать_файл(словарь), "Jan = Янв\n");

    Записать_файл(папка / "other.txt", "other\n");
    // An empty name, a missing file and a different existing file all let the run go on; out.txt
    // is rewritten each time with the same two words.
    for (const std::string& другой : {std::string(), папка / "missing.txt", папка / "other.txt"}) {
        EXPECT_EQ(Выполнить_сбор_слов(вход, выход, другой), "СЛОВАРЬ_ЗАПОЛНЕН!") << другой;
        EXPECT_EQ(Прочитать_файл(выход), "alpha\nbeta\n");
    }
    // With a dictionary given, an output equal to the input is still reported as the input clash.
    EXPECT_EQ(Выполнить_сбор_слов(вход, вход, словарь), "Выходной_файл_совпадает_с_входным");
}

TEST_F(СборСлов, ОшибкиИСостояниеФайлов) {
    Записать_файл(выход, "old\n");
    // A missing input throws before the output is touched, so its old text survives.
    EXPECT_THROW(Выполнить_сбор_слов(папка / "missing.txt", выход), std::runtime_error);
    EXPECT_EQ(Прочитать_файл(выход), "old\n");
    try {
        // папка / "" names the folder itself; the message holds the path, the action and the
        // system's error text.
        Выполнить_сбор_слов(папка / "", выход);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& ошибка) {
        EXPECT_EQ(ошибка.what(), папка / "" + ": cannot open for reading: Is a directory");
    }
    EXPECT_EQ(Прочитать_файл(выход), "old\n");

    // A failure after the output was made leaves the old output and no temporary file.
    Записать_файл(вход, "fine words\nbad \xC3\x28 word\n");
    // The file names are taken before the failing run, to show afterwards that no temporary file
    // was left behind.
    const auto имена = папка.Имена();
    try {
        Выполнить_сбор_слов(вход, выход);
        FAIL() << "no error";
    } catch (const std::runtime_error& ошибка) {
        // The message is searched, not compared whole, because it only has to contain the path,
        // the line number 2 and the reason.
        EXPECT_NE(std::string(ошибка.what()).find(вход + ": line 2: invalid UTF-8"),
                  std::string::npos);
    }
    EXPECT_EQ(Прочитать_файл(выход), "old\n");
    EXPECT_EQ(папка.Имена(), имена);

    Записать_файл(вход, "fine words\n");
    // Writes to /dev/full fail for lack of space, so write errors must surface as exceptions; a
    // missing parent folder fails when the output is created.
    EXPECT_THROW(Выполнить_сбор_слов(вход, "/dev/full"), std::runtime_error);
    EXPECT_THROW(Выполнить_сбор_слов(вход, папка / "missing-folder/out.txt"), std::runtime_error);
}

// Adding 100000 names twice checks that every repeat is found however many words came before, and
// that both the count and the walk keep first-appearance order.
TEST(СписокСлов, ПовторыНаходятсяВЛюбомКоличестве) {
    Список_слов список;
    for (int круг = 0; круг < 2; ++круг) {
        for (int номер = 0; номер < 100000; ++номер) список.Добавить("w" + std::to_string(номер));
    }
    std::vector<std::string> слова;
    // The views are copied into std::string so the test does not depend on how long they stay
    // valid.
    список.Для_каждого_слова([&слова](std::string_view слово) { слова.emplace_back(слово); });
    ASSERT_EQ(список.Число_слов(), 100000u);
    ASSERT_EQ(слова.size(), 100000u);
    EXPECT_EQ(слова.front(), "w0");
    EXPECT_EQ(слова.back(), "w99999");
}

// A 70000-character word must come back whole, and its second addition must be found as a repeat.
TEST(СписокСлов, СловаДлиннееБлокаХранятсяЦеликом) {
    Список_слов список;
    const std::string длинное(70000, 'x');
    for (const std::string& слово : {std::string("a"), длинное, std::string("b"), длинное}) {
        список.Добавить(слово);
    }
    std::vector<std::string> слова;
    список.Для_каждого_слова([&слова](std::string_view слово) { слова.emplace_back(слово); });
    EXPECT_EQ(слова, (std::vector<std::string>{"a", длинное, "b"}));
}

}  // namespace
