/*
 * Tests the per-line cleaning steps against one shared set of fixed patterns: the filter that
 * drops service lines, the layout that turns day lines into tab-separated columns and trims
 * header, event and dash lines, and the removal of the first fasting comment. Разметить first
 * detects the line's type and keeps the match, then passes that match to the layout step. The last
 * test runs the layout before the comment removal, as a line can meet both.
 */
#include "line_cleaning.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using enum Тип_строки;

const Фиксированные_шаблоны& Шаблоны() {
    // A function-local static builds the patterns once, on first use, and every test then shares
    // them.
    static const Фиксированные_шаблоны шаблоны;
    return шаблоны;
}

// Seventy dashes at the start of a line is the shortest run the filter drops: 69 dashes, or a
// leading space, and the line is kept.
const std::string Семьдесят_черт(70, '-');

// Lines under three bytes, line ending included, are dropped: "ab" and "\xff\n" go, while "ab\n"
// and "я\n" (three bytes each) stay. "DATE" is dropped at the start or after one space or tab, but
// not after two spaces, and only in capitals; a run of digits and a location line with coordinates
// go, while a fast-breaking line stays.
TEST(СлужебныйФильтр, ОтсеиваемыеИПропускаемыеСтроки) {
    struct Случай {
        std::string строка;
        bool отсеять;
    };
    const std::vector<Случай> случаи = {
        {"\n", true},
        {"\r\n", true},
        {"a\n", true},
        {"ab", true},
        {"\xff\n", true},  // too short to be read at all
        {"ab\n", false},
        {"я\n", false},
        {Семьдесят_черт + "\n", true},
        {Семьдесят_черт + "text\n", true},
        {std::string(69, '-') + "\n", false},
        {" " + Семьдесят_черт + "\n", false},
        {"DATE\n", true},
        {" DATE x\n", true},
        {"\tDATE\n", true},
        {"DATES\n", true},
        {"  DATE\n", false},
        {"date\n", false},
        {"Date\n", false},
        {"12345 67890\n", true},
        {"  Mayapur [India] (23N25 88E23, +5:30)\r\n", true},
        {"  Break fast 06:18 - 09:52 (LT)\r\n", false},
        {"06:18 09:52\n", false},
        {" DATE            TITHI                         PAKSA\r\n", true},
    };
    for (const auto& [строка, отсеять] : случаи) {
        EXPECT_EQ(Отсеять_служебную_строку(строка, Шаблоны()), отсеять) << '"' << строка << '"';
    }
}

std::string Разметить(std::string строка) {
    rx::Match совпадение;
    const Тип_строки тип = Определить_тип_строки(строка, Шаблоны(), совпадение);
    // Подготовить_табуляцию needs an extra string to work with; its contents are not checked here.
    std::string запас;
    Подготовить_табуляцию(строка, тип, совпадение, Шаблоны(), запас);
    return строка;
}

struct Разметка {
    std::string строка;
    std::string итог;
};

void Проверить_разметку(const std::vector<Разметка>& случаи) {
    for (const auto& [строка, итог] : случаи) {
        EXPECT_EQ(Разметить(строка), итог) << '"' << строка << '"';
    }
}

// A day line gains a leading tab and has tabs between its columns, while single and double spaces
// inside the name column stay. A trailing "*" becomes its own column, "\r\n" or a missing ending
// becomes "\n", words after the last column are cut, and an empty name column gives "\t\t".
TEST(КнижнаяРазметка, СтрокиДня) {
    const std::string день = "1 Jan 2020 We  Alpha (Beta)   G Delta-theta  Sigma";
    const std::string столбцы = "\t1\tJan\t2020\tWe\tAlpha (Beta)\tG\tDelta-theta\tSigma";
    Проверить_разметку({
        {день + "   *\n", столбцы + "\t*\n"},
        {день + "*\r\n", столбцы + "\t*\n"},
        {день + "\n", столбцы + "\n"},
        {день + "\r\n", столбцы + "\n"},
        {день, столбцы + "\n"},
        {день + " more words (suitable for fasting)\n", столбцы + "\n"},
        {" " + день + "\n", столбцы + "\n"},
        {"1 Jan 2020 We  Alpha  Beta   G Delta  Sigma\n",
         "\t1\tJan\t2020\tWe\tAlpha  Beta\tG\tDelta\tSigma\n"},
        {"1 Jan 2020 We   G Delta Sigma\n", "\t1\tJan\t2020\tWe\t\tG\tDelta\tSigma\n"},
    });
}

// A header loses its indentation of two or more spaces, but one space or a tab stays. A dash run
// of three or more goes together with one white-space character on each side: "------\n" loses its
// line feed and becomes empty, "------\r\n" keeps "\n", and "a --- b" becomes "ab". Two dashes and
// em dashes are left alone.
TEST(КнижнаяРазметка, ЗаголовкиСобытияИПрочиеСтроки) {
    Проверить_разметку({
        // Header lines: the indentation of two or more spaces, then every GCal tag.
        {"                           Narayana Masa, Gaurabda 539          GCal 11, Build 5\r\n",
         "Narayana Masa, Gaurabda 539, Build 5\r\n"},
        {"    A, Gaurabda 5\n", "A, Gaurabda 5\n"},
        {" A, Gaurabda 5\n", " A, Gaurabda 5\n"},
        {"\tA, Gaurabda 5\n", "\tA, Gaurabda 5\n"},
        {"A, Gaurabda 539 GCal 123\n", "A, Gaurabda 5393\n"},
        {"A, Gaurabda 1 \t GCal 11 GCal 22\n", "A, Gaurabda 1\n"},
        {"  GCal 11 x, Gaurabda 5\n", "GCal 11 x, Gaurabda 5\n"},
        // Event and fast-breaking lines: the indentation becomes one tab.
        {"                 Sri Krsna Pusya Abhiseka\r\n", "\tSri Krsna Pusya Abhiseka\r\n"},
        {"  Break fast 06:12  \n", "\tBreak fast 06:12  \n"},
        {"  \n", "\t\n"},
        // Other lines: every dash run with one white-space character on each side.
        {"------\n", ""},
        {"------\r\n", "\n"},
        {" ------ \n", "\n"},
        {"a --- b\n", "ab\n"},
        {"a  ---  b\n", "a  b\n"},
        {"text ---\n", "text"},
        {"a -- b well-known\n", "a -- b well-known\n"},
        {"a \u2014\u2014\u2014 b\n", "a \u2014\u2014\u2014 b\n"},
        {"---------- Makara Sankranti (Sun enters Capricorn on 14 Jan, 14:54 LT) ----------\r\n",
         "Makara Sankranti (Sun enters Capricorn on 14 Jan, 14:54 LT)\n"},
    });
}

// Only the first comment goes, and only when white space comes before it: "A(suitable for
// fasting)" and the capitalised form stay. The "not" and "notsuitable" forms are removed as well,
// and the line ending is kept.
TEST(КомментарийЭкадаши, УбираетсяПервыйКомментарий) {
    struct Случай {
        std::string строка;
        std::string итог;
    };
    const std::vector<Случай> случаи = {
        {"14 Jan 2026 We   Ekadasi (suitable for fasting)    K Ganda     Anuradha        *\r\n",
         "14 Jan 2026 We   Ekadasi    K Ganda     Anuradha        *\r\n"},
        {"A (not suitable for fasting) B\n", "A B\n"},
        {"X  (suitable for fasting) Y\n", "X  Y\n"},
        {"A\t(notsuitable for fasting)\n", "A\n"},
        {"A (suitable for fasting) B (suitable for fasting)\n", "A B (suitable for fasting)\n"},
        {"A (Suitable for fasting)\n", "A (Suitable for fasting)\n"},
        {"A(suitable for fasting)\n", "A(suitable for fasting)\n"},
    };
    for (const auto& [строка, итог] : случаи) {
        std::string текст = строка;
        Убрать_комментарий_экадаши(текст, Шаблоны());
        EXPECT_EQ(текст, итог) << '"' << строка << '"';
    }
}

// After the layout the comment lies between tab-separated columns, and its removal still leaves
// one tab there, giving "Ekadasi\tK".
TEST(КомментарийЭкадаши, ПослеКнижнойРазметки) {
    std::string строка = Разметить(
        "14 Jan 2026 We   Ekadasi (suitable for fasting)    K Ganda     Anuradha        *\r\n");
    Убрать_комментарий_экадаши(строка, Шаблоны());
    EXPECT_EQ(строка, "\t14\tJan\t2026\tWe\tEkadasi\tK\tGanda\tAnuradha\t*\n");
}

}  // namespace
