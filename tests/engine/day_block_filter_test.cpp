/*
 * Checks how Класс_Хитрый_накопитель decides which lines reach the output file, for both settings
 * of each of its two flags. Each case spells the line kinds as digits and lists the positions of
 * the lines expected in the file. Пропустить feeds the lines in order, then one empty day line so
 * that the last block is decided, lets the filter go out of scope, closes the file and reads it
 * back.
 */
#include "day_block_filter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "test_files.h"

namespace {

struct Случай {
    bool оставлять_пустые_дни;
    bool оставлять_пустые_дни_окончания_поста;
    std::string типы;      // kinds of the lines in order, by value: "040" is day, fast, day
    std::string записаны;  // positions of the lines that reach the output
};

std::string Строка(std::size_t место) {
    return "line " + std::to_string(место) + "\n";
}

// Feeds the kinds through a filter, flushes it as the run does, and reads back which lines
// were written.
std::string Пропустить(const Случай& случай, const Папка_теста& папка) {
    const std::string имя = папка / "out.txt";
    auto файл = std::make_shared<Выходной_файл>(имя);
    {
        Класс_Хитрый_накопитель копилка(случай.оставлять_пустые_дни,
                                        случай.оставлять_пустые_дни_окончания_поста, файл);
        for (std::size_t место = 0; место < случай.типы.size(); ++место) {
            // A digit minus '0' gives the numeric value of Тип_строки, so "040" feeds the kinds 0,
            // 4, 0.
            копилка.В_копилку(Строка(место), static_cast<Тип_строки>(случай.типы[место] - '0'));
        }
        // The closing empty day line ends the last block; its text is empty, so it adds no bytes
        // even if it is written.
        копилка.В_копилку("", Тип_строки::Строка_дня);
    }
    файл->Закрыть();
    return Прочитать_файл(имя);
}

TEST(ФильтрДней, ПоследовательностиТиповИФлаги) {
    const Папка_теста папка;
    const std::vector<Случай> случаи = {
        {true, true, "00", "01"},      {true, true, "040", "012"},
        {false, false, "00", ""},      {true, false, "00", "01"},
        {true, false, "040", "12"},    {false, true, "040", "01"},
        {false, false, "040", "1"},    {true, true, "030", "012"},
        {false, false, "030", "01"},   {true, false, "030", "012"},
        {false, false, "0340", "012"}, {false, false, "0440", "012"},
        {true, false, "240", "12"},    {false, false, "1", "0"},
        {false, false, "2", "0"},      {false, false, "12", "01"},
        {true, false, "340", "12"},    {false, false, "30", "0"},
        {false, true, "0", ""},        {false, false, "", ""},
        {false, false, "0430", "012"}, {true, false, "04012", "1234"},
        {false, true, "01040", "123"},
    };
    for (const auto& случай : случаи) {
        std::string ожидается;
        for (const char место : случай.записаны)
            ожидается += Строка(static_cast<std::size_t>(место - '0'));
        EXPECT_EQ(Пропустить(случай, папка), ожидается)
            << случай.оставлять_пустые_дни << случай.оставлять_пустые_дни_окончания_поста << " "
            << случай.типы;
    }
}

}  // namespace
