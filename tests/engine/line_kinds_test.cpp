/*
 * Checks how Определить_тип_строки sorts calendar lines into kinds, and which capture groups it
 * fills for a day line. Тип wraps the classifier with one shared pattern set and a throwaway
 * match, so the table test only compares kinds and prints the quoted line on a mismatch. Группы
 * also requires the day kind, then reads groups 1 to 11 from the match. This lets the second test
 * pin the exact text of every group, including the last one, which holds the trailing marker, the
 * line ending or nothing.
 */
#include "line_kinds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using enum Тип_строки;

// The pattern set is a function-local static, so it is built on the first call and every case
// after that reuses it.
const Фиксированные_шаблоны& Шаблоны() {
    static const Фиксированные_шаблоны шаблоны;
    return шаблоны;
}

Тип_строки Тип(const std::string& строка) {
    // Only the returned kind is checked here; the groups the classifier stores are dropped.
    rx::Match совпадение;
    return Определить_тип_строки(строка, Шаблоны(), совпадение);
}

// A minimal valid day line: day, month, four-digit year, weekday, two spaces, name, two spaces,
// one letter, then two words.
const std::string День = "1 Jan 2020 We  Alpha  K Delta Sigma";

struct Случай {
    std::string строка;
    Тип_строки тип;
};

TEST(Классификация, ТипыСтрок) {
    // The cases show that the indent matters. One space or tab before a day still gives a day
    // line, while two spaces give an event line even on an otherwise blank line. The day form is
    // strict: a two-letter month, a six-digit year, a comma or period after the name, or a missing
    // last word all fall through. These near misses land in the later header, fast-breaking or
    // other kinds.
    const std::vector<Случай> случаи = {
        {"\n", Прочая_строка},
        {" \n", Прочая_строка},
        {"  \n", Строка_события},
        {День + "\n", Строка_дня},
        {" " + День + "\n", Строка_дня},
        {"\t" + День + "\n", Строка_дня},
        {День + "\r\n", Строка_дня},
        {День, Строка_дня},
        {День + " more words\n", Строка_дня},
        {День + " Break fast \n", Строка_дня},
        {День + ", Gaurabda 534\n", Строка_дня},
        {" 1 Jan 2026 Th   Trayodasi                         G Subha     Rohini\r\n", Строка_дня},
        {"14 Jan 2026 We   Ekadasi (suitable for fasting)    K Ganda     Anuradha        *\r\n",
         Строка_дня},
        // Near misses of the day line fall through to the later tests.
        {"  " + День + "\n", Строка_события},
        {"  " + День + " Break fast \n", Строка_окончания_поста},
        {"  " + День + ", Gaurabda 1\n", Строка_заголовка},
        {"1 Jan 2020 We  Alpha  G Delta\n", Прочая_строка},
        {"1 Jan 2020 We  Alpha  G  Delta Sigma\n", Прочая_строка},
        {"1 Jan 2020 We  Alpha, Beta  K Delta Sigma\n", Прочая_строка},
        {"1 Jan 2020 We  Alpha. K Delta Sigma\n", Прочая_строка},
        {"1 Ja 2020 We  Alpha  K Delta Sigma\n", Прочая_строка},
        {"1 Jan 202020 We  Alpha  K Delta Sigma\n", Прочая_строка},
        {"1 Jan 2020 We  Alpha, Gaurabda  K Delta Sigma\n", Строка_заголовка},
        // Header lines.
        {"Alpha Masa, Gaurabda 534\n", Строка_заголовка},
        {"   Alpha Masa, Gaurabda 534\n", Строка_заголовка},
        {"Alpha Masa, Gaurabda\n", Строка_заголовка},
        {"Alpha Masa, Gaurabda\r\n", Строка_заголовка},
        {"Alpha Masa,Gaurabda 534\n", Прочая_строка},
        {"Alpha Masa,  Gaurabda 534\n", Прочая_строка},
        {"Alpha Masa, gaurabda 534\n", Прочая_строка},
        {"Alpha Masa, Gaurabda", Прочая_строка},
        // Indented lines: fast-breaking or event.
        {"    Break fast 06:12\n", Строка_окончания_поста},
        {"    Sri Break fast 06:12\n", Строка_окончания_поста},
        {"    Break\tfast\t06:12\n", Строка_окончания_поста},
        {"  Break fast\n", Строка_окончания_поста},
        {"    break fast 06:12\n", Строка_события},
        {"    Break  fast 06:12\n", Строка_события},
        {"    Break fast", Строка_события},
        {"Break fast \n", Прочая_строка},
        {"\tBreak fast \n", Прочая_строка},
        {" Break fast \n", Прочая_строка},
    };
    for (const auto& [строка, тип] : случаи) {
        EXPECT_EQ(Тип(строка), тип) << '"' << строка << '"';
    }
}

// EXPECT rather than ASSERT, so a wrong kind is reported and the groups are still read from
// whatever the match holds.
std::vector<std::string> Группы(const std::string& строка) {
    rx::Match совпадение;
    EXPECT_EQ(Определить_тип_строки(строка, Шаблоны(), совпадение), Строка_дня);
    std::vector<std::string> группы;
    // Groups are numbered from 1, because group 0 is the whole match.
    for (std::size_t номер = 1; номер <= 11; ++номер) группы.emplace_back(совпадение.str(номер));
    return группы;
}

TEST(Классификация, ГруппыСтрокиДня) {
    // The name column absorbs its parentheses and the spaces before the letter column: group 6 is
    // "Alpha (Beta)   ".
    const std::string начало = "1 Jan 2020 We  Alpha (Beta)   G Delta-theta  Sigma";
    const std::vector<std::string> общие = {
        "1", "Jan", "2020", "We", "  ", "Alpha (Beta)   ", "G", "Delta-theta", "  ", "Sigma"};
    auto ожидаемые = [&](const std::string& одиннадцатая) {
        auto группы = общие;
        группы.push_back(одиннадцатая);
        return группы;
    };
    // Group 11 takes whatever follows the last word: the marker with its spaces, "\n", "\r\n", or
    // empty when the line has no ending.
    EXPECT_EQ(Группы(начало + "   *\n"), ожидаемые("   *"));
    EXPECT_EQ(Группы(начало + "\n"), ожидаемые("\n"));
    EXPECT_EQ(Группы(начало + "\r\n"), ожидаемые("\r\n"));
    EXPECT_EQ(Группы(начало), ожидаемые(""));

    // A lone letter inside the name does not end it. Here group 6 runs up to "K", and group 7 is
    // "K", not the earlier "G".
    const auto группы = Группы("1 Jan 2020 We  Alpha G Beta   K Delta   Sigma\n");
    EXPECT_EQ(группы[5], "Alpha G Beta   ");
    EXPECT_EQ(группы[6], "K");
}

}  // namespace
