// The bytes of the two interface-string files.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "test_files.h"

namespace {

// Builds the path from the build-time VIEWS_DIR, the res/i18n folder and the file name, so both
// tests read the files from the source tree.
std::string Read(const std::string& name) {
    return Прочитать_файл(std::string(VIEWS_DIR) + "/res/i18n/" + name);
}

// The entries after the first line (the byte-order mark alone), as key and text.
std::vector<std::pair<std::string, std::string>> Entries(const std::string& bytes) {
    std::vector<std::pair<std::string, std::string>> entries;
    // substr(4) skips the three mark bytes and their line feed, so the first entry is the second
    // line; with fewer than four bytes substr throws std::out_of_range, which the layout test
    // rules out with its size assertion first.
    std::istringstream lines(bytes.substr(4));
    for (std::string line; std::getline(lines, line);) {
        // Splits at the first '=' only, so a text may itself contain '='; a line with no '=' is
        // reported as a failure, but the loop still goes on.
        const std::size_t equals = line.find('=');
        EXPECT_NE(equals, std::string::npos) << line;
        entries.emplace_back(line.substr(0, equals), line.substr(equals + 1));
    }
    return entries;
}

// The keys both files must hold, in this exact order; HoldTheTextsExactly addresses texts by their
// 1-based position in this list, so inserting or moving a key shifts every row number that test
// uses.
const std::vector<std::string> kKeys = {"Программа",
                                        "Версия",
                                        "Лицензия",
                                        "ИМЯ_ПРОГРАММЫ",
                                        "ЯЗЫК_ПРОГРАММЫ",
                                        "Входной файл",
                                        "Выходной файл",
                                        "Файл словарь",
                                        "Что делаем?",
                                        "Работать_по_Бренниковски",
                                        "Есть работать по Бренниковски!",
                                        "Переводим",
                                        "Собираем слова в файл",
                                        "ЧЕСТЬ_ИМЕЮ_ДОЛОЖИТЬ",
                                        "ЗАДАНИЕ_ВЫПОЛНЕНО!",
                                        "СЛОВАРЬ_ЗАПОЛНЕН!",
                                        "Русский",
                                        "Английский",
                                        "Наряд программы",
                                        "Тёмный",
                                        "Светлый",
                                        "Крупный",
                                        "Патриотичный",
                                        "ПРОБЕЛЫ_В_ТАБУЛЯЦИЮ",
                                        "УДАЛЯТЬ_СЛУЖЕБНЫЕ_СТРОКИ",
                                        "УДАЛЯТЬ_ПУСТЫЕ_ДНИ",
                                        "УДАЛЯТЬ_ПУСТЫЕ_ДНИ_ОКОНЧАНИЯ_ПОСТА",
                                        "ЗАКЛАДКА_ТОЛМАЧИЛКА_ПЕРЕВОДЧИК",
                                        "ЗАКЛАДКА_ПОЖЕРТВОВАНИЕ",
                                        "ЗАКЛАДКА_О_ПРОГРАММЕ",
                                        "ПРОСЬБА_О_ПОЖЕРТВОВАНИЕ",
                                        "Автор_программы",
                                        "АВТОР_ПРОГРАММЫ",
                                        "Входной_файл_не_выбран",
                                        "Выходной_файл_не_выбран",
                                        "Файл_словарь_не_выбран",
                                        "УДАЛЯТЬ_КОММЕНТАРИЙ_ЭКАДАШИ",
                                        "Где_скачать_GCal",
                                        "Выходной_файл_совпадает_с_входным",
                                        "Выходной_файл_совпадает_со_словарём"};

// Pins the byte layout of both files: a mark line, line feeds only, no tabs, no blank lines, one
// key=text entry per line, and a final line feed only in en.ini.
TEST(StringFiles, AreLaidOutWithMarkLineFeedsAndTheirFinalLine) {
    // The bool in each pair is whether the last byte must be a line feed: false for ru.ini, true
    // for en.ini.
    for (const auto& [name, final_line_feed] : {std::pair{"ru.ini", false}, {"en.ini", true}}) {
        const std::string bytes = Read(name);
        // ASSERT rather than EXPECT, so a file too short to hold the mark line stops here before
        // substr and Entries run.
        ASSERT_GT(bytes.size(), 4u) << name;
        EXPECT_EQ(bytes.substr(0, 4), "\xEF\xBB\xBF\n") << name;
        // std::getline yields the last line with or without a trailing '\n', so both endings give
        // the same entries and only this check tells them apart.
        EXPECT_EQ(bytes.back() == '\n', final_line_feed) << name;
        EXPECT_EQ(bytes.find('\r'), std::string::npos) << name;
        EXPECT_EQ(bytes.find('\t'), std::string::npos) << name;
        // A doubled line feed would be an empty line, which Entries would then report as a line
        // without '='.
        EXPECT_EQ(bytes.find("\n\n"), std::string::npos) << name;
        std::vector<std::string> keys;
        for (const auto& [key, text] : Entries(bytes)) {
            keys.push_back(key);
            EXPECT_FALSE(text.empty()) << name << ": " << key;
            // '=' must sit tight against both the key and the text, so "key = text" with spaces
            // around '=' fails here.
            EXPECT_NE(key.back(), ' ') << name << ": " << key;
            EXPECT_NE(text.front(), ' ') << name << ": " << key;
        }
        // Comparing whole vectors checks the count, the order and the spelling of the keys at
        // once.
        EXPECT_EQ(keys, kKeys) << name;
    }
}

// Checks chosen texts word for word, by their row in kKeys.
TEST(StringFiles, HoldTheTextsExactly) {
    const auto ru = Entries(Read("ru.ini"));
    const auto en = Entries(Read("en.ini"));
    // These assertions keep every row used below in range, since the lambda indexes entries
    // without any checks.
    ASSERT_EQ(ru.size(), kKeys.size());
    ASSERT_EQ(en.size(), kKeys.size());
    // Rows are 1-based to match kKeys, so row 1 is "Программа" at index 0.
    const auto text = [](const auto& entries, std::size_t row) { return entries[row - 1].second; };
    EXPECT_EQ(text(ru, 1), "Программа :");
    EXPECT_EQ(text(en, 4), "Dezazid-Iravaderav Kellamiro");
    EXPECT_EQ(text(ru, 4), "Толмачилка-переводчик - Келламиро");
    EXPECT_EQ(text(en, 18), "Engleesh");
    EXPECT_EQ(text(ru, 26), "Удаляем пустые дни");
    // In the file, "\\n" is two characters, a backslash and an n, so the English text stays on one
    // line; a real line feed would split the entry and break the layout test.
    EXPECT_EQ(text(en, 31),
              "If You want to thank the author of program,\\nplease help our community Tavrenaya "
              "Ostrelina!\\nThank You Very Much! Hare Krishna!");
    EXPECT_EQ(text(ru, 31),
              "Если Вы хотите отблагодарить автора программы, помогите, пожалуйста, нашей общине "
              "Тавреная Острелна! Большое Спасибо! Харе Кришна!");
    EXPECT_EQ(text(en, 36), "File of dictionary is not selected");
    EXPECT_EQ(text(ru, 38), "Скачать вайшнавский календарь GCal");
    EXPECT_EQ(text(ru, 39), "Выходной файл совпадает с входным");
    EXPECT_EQ(text(en, 39), "The output file is the input file");
    EXPECT_EQ(text(ru, 40), "Выходной файл совпадает с файлом словаря");
    EXPECT_EQ(text(en, 40), "The output file is the dictionary file");
}

}  // namespace
