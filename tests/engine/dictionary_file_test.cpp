/*
 * Tests how dictionaries are read: how one line splits into a key, a value and a phrase flag under
 * the dictionary line pattern, and how Заполняем_словарь fills the word and phrase dictionaries
 * and remembers the loaded file's name. A load under the name already remembered is skipped, an
 * empty file empties both dictionaries, and every failed load leaves the dictionaries and the name
 * as they were. В_utf32 is checked to keep names made of different bytes different.
 */
#include "dictionary_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fixed_patterns.h"
#include "test_files.h"
#include "work_budget.h"

namespace {

// An empty запись means the line must not be taken as an entry.
struct Случай {
    std::string строка;
    std::optional<Запись_словаря> запись;
};

// The cases pin the split: with several " = ", "a = b = c" keys on "a = b" but "a = b = \n" keys
// on "a"; фраза is true when the key holds a space, but a tab alone gives false; a leading
// byte-order mark stays in the key; text before a lone '\r' is dropped; "key = \n" and a tight
// "key=value" are not entries.
TEST(СтрокаСловаря, РазбиениеНаКлючИЗначение) {
    // The pattern is compiled once and shared by every case.
    const rx::Regex шаблон(Текст_шаблона_строки_словаря);
    const std::vector<Случай> случаи = {
        {"sun = солнце\n", Запись_словаря{"sun", "солнце", false}},
        {"sun = солнце\r\n", Запись_словаря{"sun", "солнце", false}},
        {"sun = солнце", Запись_словаря{"sun", "солнце", false}},
        {"new moon = новолуние\n", Запись_словаря{"new moon", "новолуние", true}},
        {"a = b = c\n", Запись_словаря{"a = b", "c", true}},
        {"a = b = \n", Запись_словаря{"a", "b = ", false}},
        {"key =  \n", Запись_словаря{"key", "", false}},
        {"key =   \n", Запись_словаря{"key", "  ", false}},
        {"  key = v\n", Запись_словаря{"  key", "v", true}},
        {"key  = v\n", Запись_словаря{"key ", "v", true}},
        {"a\tb = v\n", Запись_словаря{"a\tb", "v", false}},
        {"key = v  \n", Запись_словаря{"key", "v  ", false}},
        {"\xEF\xBB\xBFJan = Янв\n", Запись_словаря{"\xEF\xBB\xBFJan", "Янв", false}},
        {"x\ry = z\n", Запись_словаря{"y", "z", false}},
        {"key = \n", std::nullopt},
        {"key=value\n", std::nullopt},
        {" = value\n", std::nullopt},
        {"\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [строка, запись] : случаи) {
        const auto итог = Разобрать_строку_словаря(строка, шаблон);
        // ASSERT, so the dereferences of запись below run only when both results hold a value.
        ASSERT_EQ(итог.has_value(), запись.has_value()) << '"' << строка << '"';
        if (!итог) continue;
        EXPECT_EQ(итог->ключ, запись->ключ) << '"' << строка << '"';
        EXPECT_EQ(итог->значение, запись->значение) << '"' << строка << '"';
        EXPECT_EQ(итог->фраза, запись->фраза) << '"' << строка << '"';
    }
}

// Each load is given the fixture's four fields, and the tests then read those same fields to see
// what the load did.
class ЗагрузкаСловаря : public testing::Test {
  protected:
    Словари_страницы Словари() { return {слова, фразы, имя, строки}; }
    // Loads with an empty third argument; the first test shows that this argument's first member
    // receives log text.
    void Загрузить(const std::string& файл) { Заполняем_словарь(файл, Словари(), {}); }

    Папка_теста папка;
    Словарь слова, фразы;
    std::u32string имя;
    Строки_словаря строки;
};

// A repeated key keeps its later value ("светило"), a CRLF line is still read, and "noise", which
// has no " = ", adds nothing; the log callback is called twice, and only that count is pinned.
TEST_F(ЗагрузкаСловаря, ЗаполняетОбаСловаряИЗапоминаетИмя) {
    const std::string файл = папка / "словарь.txt";
    Записать_файл(файл, "sun = солнце\nnew moon = новолуние\r\nsun = светило\nnoise\n");
    int записей_журнала = 0;
    Заполняем_словарь(файл, Словари(), {[&](const std::string&) { ++записей_журнала; }, {}});
    EXPECT_EQ(слова, (Словарь{{"sun", "светило"}}));
    EXPECT_EQ(фразы, (Словарь{{"new moon", "новолуние"}}));
    EXPECT_EQ(имя, В_utf32(файл));
    EXPECT_NE(имя.find(U"словарь.txt"), std::u32string::npos);
    EXPECT_EQ(записей_журнала, 2);
}

// Loads are skipped by name, not by content: after a.txt is edited, loading it again still gives
// "1" until another name is loaded in between. Because the name is compared as text, "./a.txt"
// counts as a new name and is read again.
TEST_F(ЗагрузкаСловаря, ТоЖеИмяНеЧитаетсяСнова) {
    const std::string а = папка / "a.txt";
    const std::string б = папка / "b.txt";
    Записать_файл(а, "one = 1\n");
    Записать_файл(б, "two = 2\n");
    Загрузить(а);
    Записать_файл(а, "one = edited\n");
    Загрузить(а);
    EXPECT_EQ(слова, (Словарь{{"one", "1"}}));
    Загрузить(б);
    EXPECT_EQ(слова, (Словарь{{"two", "2"}}));
    Загрузить(а);
    EXPECT_EQ(слова, (Словарь{{"one", "edited"}}));
    // Another path to the same file is another name.
    Записать_файл(а, "one = again\n");
    Загрузить(папка / "./a.txt");
    EXPECT_EQ(слова, (Словарь{{"one", "again"}}));
}

// An empty file is a successful load: both dictionaries end up empty and the file's name is
// remembered.
TEST_F(ЗагрузкаСловаря, ПустойФайлОпустошаетСловари) {
    const std::string а = папка / "a.txt";
    const std::string пустой = папка / "empty.txt";
    Записать_файл(а, "one = 1\nx y = z\n");
    Записать_файл(пустой, "");
    Загрузить(а);
    Загрузить(пустой);
    EXPECT_TRUE(слова.empty());
    EXPECT_TRUE(фразы.empty());
    EXPECT_EQ(имя, В_utf32(пустой));
}

TEST_F(ЗагрузкаСловаря, НеудачнаяЗагрузкаНичегоНеМеняет) {
    const std::string а = папка / "a.txt";
    Записать_файл(а, "one = 1\nx y = z\n");
    Загрузить(а);
    const std::string отсутствующий = папка / "missing.txt";
    try {
        Загрузить(отсутствующий);
        FAIL() << "no error";
    } catch (const std::runtime_error& ошибка) {
        EXPECT_NE(std::string(ошибка.what()).find(отсутствующий), std::string::npos);
        EXPECT_NE(std::string(ошибка.what()).find("No such file or directory"), std::string::npos);
    }
    const std::string битый = папка / "bad.txt";
    Записать_файл(битый, "two = 2\nthree = \xC3\x28\n");
    try {
        Загрузить(битый);
        FAIL() << "no error";
    } catch (const std::runtime_error& ошибка) {
        EXPECT_NE(std::string(ошибка.what()).find(битый + ": line 2"), std::string::npos);
    }
    const std::string длинный = папка / "long.txt";
    Записать_файл(длинный, "two = 2\n" + std::string(5000, 'k') + " = v\n");
    try {
        const ScopedWorkBudget бюджет(1000);
        Загрузить(длинный);
        FAIL() << "no error";
    } catch (const std::runtime_error& ошибка) {
        EXPECT_EQ(std::string(ошибка.what()),
                  длинный +
                      ": line 2: the line is too costly to read (the search needs more "
                      "than 1000 steps)");
    }
    EXPECT_EQ(слова, (Словарь{{"one", "1"}}));
    EXPECT_EQ(фразы, (Словарь{{"x y", "z"}}));
    EXPECT_EQ(имя, В_utf32(а));
}

// A four-byte character passes through as one code point; the lone 0xFF byte becomes U+DCFF, so
// names that differ only in invalid bytes still differ.
TEST(ИмяВUtf32, РазныеИменаОстаютсяРазными) {
    EXPECT_EQ(В_utf32("a/словарь \U0001F600.txt"), U"a/словарь \U0001F600.txt");
    EXPECT_NE(В_utf32("\xFF"), В_utf32("\xFE"));
    EXPECT_EQ(В_utf32("a\xFF"), (std::u32string{U'a', char32_t{0xDCFF}}));
}

}  // namespace
