/*
 * Tests the two translation passes and the ordering and lookup helpers they rely on. The phrase
 * pass treats each key as a regular expression and each value as a replacement format, applying
 * the keys longest first. It compiles the keys on the first line it sees and sends later lines
 * through a literal index. The word pass splits a line at word separators and replaces every
 * piece, longest first, as plain text through Чудо_слов. ScopedWorkBudget caps the steps of a
 * search, and the error tests check the exact reports. A seeded random fixture compares both
 * passes with a direct implementation.
 */
#include "translation_passes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "work_budget.h"

namespace {

struct Случай {
    std::string строка;
    std::string итог;
};

// Runs the lines through one phrase pass in order, as one run would: the first line
// compiles the keys, the later ones go through the literal index.
void Проверить_фразы(const Словарь& фразы, const std::vector<Случай>& случаи) {
    // One pass object serves every line, so the later lines run on the state the first line built.
    Перевод_фраз перевод(фразы);
    for (const auto& [строка, итог] : случаи) {
        std::string текст = строка;
        перевод.Перевести_фразы(текст);
        EXPECT_EQ(текст, итог) << '"' << строка << '"';
    }
}

TEST(КлючиФраз, ПоУбываниюДлиныВБайтахРавныеПоПорядкуБайтов) {
    // Keys are ordered by byte length, then by byte order: "dddd d" has 6 bytes, "я я" has 5 (я is
    // two bytes in UTF-8), and "bb b" has 4. The two 3-byte keys then follow as "a a" before "c
    // c".
    const Словарь фразы = {{"c c", ""}, {"a a", ""}, {"dddd d", ""}, {"bb b", ""}, {"я я", ""}};
    EXPECT_EQ(Ключи_фраз(фразы),
              (std::vector<std::string_view>{"dddd d", "я я", "bb b", "a a", "c c"}));
}

TEST(ПроходФраз, ПустойСловарьНичегоНеМеняет) {
    Проверить_фразы({}, {{"Break fast\n", "Break fast\n"}, {"", ""}});
}

TEST(ПроходФраз, ПорядокКлючейИСемантика) {
    // The keys are real patterns. "Sita (Appearance)" is a group, so it matches text without
    // parentheses. "$" anchors only where the line has no newline, and "\\s" consumes the newline.
    // "$1" and "$'" (the text after the match) are expanded, while a lone "$" stays literal.
    // "(?i)" turns off case sensitivity.
    const Словарь фразы = {
        {"Sri Rama", "Шри Рама"},
        {"Sri Rama Navami", "Рама Навами"},
        {"Break fast", "Выход"},
        {"Sita (Appearance)", "Явление"},
        {"Gita \\(Jayanti\\)", "Джаянти"},
        {"end of line$", "конец"},
        {"so fast\\s", "F"},
        {"foo bar", ""},
        {"at (\\d+) am", "в $1"},
        {"dollar sign", "a$ b"},
        {"x y", "[$']"},
        {"a b c", "d e"},
        {"d e", "f g"},
        {"(?i)ignore case", "ic"},
    };
    const std::vector<Случай> случаи = {
        {"Sri Rama Navami and Sri Rama\n", "Рама Навами and Шри Рама\n"},
        {"break fast\n", "break fast\n"},
        {"Sita Appearance\n", "Явление\n"},
        {"Sita (Appearance)\n", "Sita (Appearance)\n"},
        {"Gita (Jayanti)\n", "Джаянти\n"},
        {"end of line\n", "end of line\n"},
        {"end of line", "конец"},
        {"so fast\n", "F"},
        {"a foo bar b\n", "a  b\n"},
        {"at 6 am\n", "в 6\n"},
        {"a dollar sign\n", "a a b\n"},
        {"x y z\n", "[ z\n] z\n"},
        {"a b c\n", "f g\n"},
        {"IGNORE CASE\n", "ic\n"},
        {"a b c and Sri Rama\n", "f g and Шри Рама\n"},
    };
    // The first run sends all lines through one pass in order. The loop below gives each line a
    // fresh pass, so both the first-line path and the index path must give the same result.
    Проверить_фразы(фразы, случаи);
    // The same lines again, each as the first line of a run.
    for (const auto& случай : случаи) Проверить_фразы(фразы, {случай});
}

// A bad "$2" is only detected when the key matches. A line the key does not match passes through
// unchanged and raises nothing.
TEST(ПроходФраз, ОшибкаФорматаТолькоПриСовпадении) {
    const Словарь фразы = {{"at (\\d+) am", "$2"}};
    Перевод_фраз перевод(фразы);
    std::string строка = "no match\n";
    перевод.Перевести_фразы(строка);
    EXPECT_EQ(строка, "no match\n");
    строка = "at 6 am\n";
    try {
        перевод.Перевести_фразы(строка);
        FAIL() << "no error";
    } catch (const std::runtime_error& ошибка) {
        EXPECT_NE(std::string(ошибка.what()).find("invalid submatch number 2"), std::string::npos);
        EXPECT_NE(std::string(ошибка.what()).find("at (\\d+) am"), std::string::npos);
    }
}

TEST(ПроходФраз, ПлохойКлючПадаетНаПервойСтрокеПервымВСписке) {
    // Keys run longest first, so "bad ((key" (9 bytes) fails before the also-broken "x (y" (4
    // bytes). The report carries the pattern with its fault marker.
    const Словарь фразы = {{"x (y", "1"}, {"bad ((key", "2"}, {"good key", "3"}};
    Перевод_фраз перевод(фразы);
    std::string строка = "line\n";
    try {
        перевод.Перевести_фразы(строка);
        FAIL() << "no error";
    } catch (const Ошибка_записи_словаря& ошибка) {
        EXPECT_STREQ(ошибка.what(),
                     "parenthesis not closed\nPattern with error: `bad ((key` <--HERE-- ``");
    }
}

// Each report about an entry keeps its text and ends with the entry's place in the dictionary.
TEST(ПроходФраз, ОтчётОЗаписиНазываетСтрокуСловаря) {
    // Caps every search at 10000 steps for this test, which the third case exceeds by backtracking
    // over 40 'a's that end in '!'.
    const ScopedWorkBudget бюджет(10'000);
    struct Случай_отчёта {
        std::string ключ;
        std::string значение;
        std::string строка;
        std::string отчёт;
    };
    // Each case gives a key, a value, a line to translate and the expected report. The cases cover
    // a compile error, a format error, a too-costly key, and a 300-byte key shown by its first 200
    // bytes plus "…". The last is a compile error shown as "…", 98 'b's and the faulty tail.
    for (const auto& [ключ, значение, строка, отчёт] : std::vector<Случай_отчёта>{
             {"bad (key", "x", "line\n",
              "parenthesis not closed\nPattern with error: `bad (key` <--HERE-- ``"},
             {"(a) b", "$2", "a b\n", "invalid submatch number 2\nPhrase with error: `(a) b`"},
             {R"(( ?a+)+\1$)", "x", std::string(40, 'a') + "!",
              "the phrase key is too costly to match on this line (the search needs more than "
              "10000 steps)\nPhrase with error: `( ?a+)+\\1$`"},
             // A long key is shown by its first 200 characters, or around its fault.
             {std::string(300, 'b') + " (x)", "$9", std::string(300, 'b') + " x\n",
              "invalid submatch number 9\nPhrase with error: `" + std::string(200, 'b') + "…`"},
             {std::string(300, 'b') + " (", "x", "line\n",
              "parenthesis not closed\nPattern with error: `…" + std::string(98, 'b') +
                  " (` <--HERE-- ``"},
         }) {
        const Словарь фразы = {{ключ, значение}};
        const Строки_словаря строки = {{ключ, 7}};
        Перевод_фраз перевод(фразы, {"dict.txt", &строки});
        std::string текст = строка;
        try {
            перевод.Перевести_фразы(текст);
            ADD_FAILURE() << "no error for " << ключ;
        } catch (const Ошибка_записи_словаря& ошибка) {
            EXPECT_EQ(ошибка.what(), отчёт + "\ndict.txt: line 7");
        }
    }
}

void Проверить_слова(const Словарь& слова, const std::vector<Случай>& случаи) {
    const Фиксированные_шаблоны шаблоны;
    // The word pass takes its separator pattern from the fixed pattern set.
    Перевод_слов перевод(слова, шаблоны.Шаблон_разделителей_слов);
    for (const auto& [строка, итог] : случаи) {
        std::string текст = строка;
        перевод.Перевести_слова(текст);
        EXPECT_EQ(текст, итог) << '"' << строка << '"';
    }
}

TEST(ПроходСлов, ПустойСловарьНичегоНеМеняет) {
    Проверить_слова({}, {{"Saturday at 6\n", "Saturday at 6\n"}});
}

TEST(ПроходСлов, КускиПоДлинеСПовторами) {
    // Pieces are replaced as plain substrings anywhere in the line, so "at" inside "Saturday" is
    // replaced too. With "a" → "ab", the line "a a" has the piece "a" twice. The first turns the
    // line into "ab ab", and the repeat turns it into "abb abb".
    Проверить_слова({{"at", "в"}}, {{"Saturday at 6\n", "Sвurday в 6\n"}, {"at", "в"}});
    Проверить_слова({{"a", "ab"}}, {{"a a\n", "abb abb\n"}});
    // "Srila" is longer, so it is replaced before "Sri" can cut into it.
    Проверить_слова({{"Sri", "Шри"}, {"Srila", "Шрила"}}, {{"Sri Srila\n", "Шри Шрила\n"}});
    // Equal lengths in line order: the translation of "ab" is found again by "cd".
    Проверить_слова({{"ab", "cd"}, {"cd", "Z"}}, {{"ab cd\n", "Z Z\n"}, {"cd ab\n", "Z cd\n"}});
}

TEST(ПроходСлов, КускиКакПростойТекст) {
    // Regex metacharacters in keys match literally, and "$1" in a value is inserted as is. The
    // parentheses split "(Beta)" into a separate piece, so that key never meets. A no-break space
    // does not separate words, and a line of separators alone is unchanged.
    Проверить_слова({{"a|b$^\\", "X"}, {"c", "$1"}, {"(Beta)", "B"}, {"a\u00A0b", "nb"}},
                    {
                        {"a|b$^\\ c\n", "X $1\n"},
                        {"(Beta)\n", "(Beta)\n"},
                        {"a\u00A0b\n", "nb\n"},
                        {"", ""},
                        {" ,.;:[](){}*+?\t\r\n", " ,.;:[](){}*+?\t\r\n"},
                    });
}

// A word whose translation holds it doubles the line at each repeat: the line's budget stops
// the pass with a report that names the word and its place.
TEST(ПроходСлов, БюджетСтрокиОстанавливаетРастущееСлово) {
    const ScopedWorkBudget бюджет(10'000);
    const Словарь слова = {{"a", "aa"}, {"b", "c"}};
    const Строки_словаря строки = {{"a", 3}, {"b", 4}};
    const Фиксированные_шаблоны шаблоны;
    Перевод_слов перевод(слова, шаблоны.Шаблон_разделителей_слов, {"dict.txt", &строки});
    std::string короткая = "a b a\n";
    перевод.Перевести_слова(короткая);
    EXPECT_EQ(короткая, "aaaa c aaaa\n");
    std::string строка;
    for (int номер = 0; номер < 30; ++номер) строка += "a ";
    try {
        перевод.Перевести_слова(строка);
        FAIL() << "no error";
    } catch (const Слишком_дорогой_ключ& ошибка) {
        EXPECT_STREQ(ошибка.what(),
                     "the word is too costly to translate on this line (the word pass needs more "
                     "than 10000 steps)\nWord with error: `a`\ndict.txt: line 3");
    }
}

// A long line of a few words repeated: the result is the plain pass's, in which every piece,
// repeats included, replaces all its occurrences.
TEST(ПроходСлов, ДлиннаяСтрокаПовторовКакПростойПроход) {
    // Some translations contain other keys ("Mon" → "Sun"), and "x" maps to itself. Over 2000
    // repeats, this checks that the pass's own handling of repeats matches the direct loop.
    const Словарь слова = {{"Sun", "Вс"}, {"ab", "cd"}, {"cd", "Z"}, {"x", "x"}, {"Mon", "Sun"}};
    std::string строка;
    for (int номер = 0; номер < 2000; ++номер) строка += "Sun ab, cd x. Mon ";
    строка += "\n";
    const Фиксированные_шаблоны шаблоны;
    std::string прямо = строка;
    // The expected result: split the line, stable-sort the pieces by length (longest first, ties
    // in line order), and replace each piece everywhere through Чудо_слов.
    auto куски = rx::split(шаблоны.Шаблон_разделителей_слов, строка);
    std::stable_sort(куски.begin(), куски.end(),
                     [](const auto& а, const auto& б) { return а.size() > б.size(); });
    for (const std::string_view кусок : куски) {
        rx::replaceAllPlain(
            прямо, кусок, [&](std::string_view найденное) { return Чудо_слов(найденное, слова); });
    }
    Перевод_слов перевод(слова, шаблоны.Шаблон_разделителей_слов);
    перевод.Перевести_слова(строка);
    EXPECT_EQ(строка, прямо);
}

TEST(ЧудоСлов, ПереводИлиСамоСлово) {
    const Словарь слова = {{"Jan", "Янв"}};
    EXPECT_EQ(Чудо_слов("Jan", слова), "Янв");
    EXPECT_EQ(Чудо_слов("Feb", слова), "Feb");
    // Указатель_слов maps a word to its dictionary entry. Чудо_слов gives the same answer with
    // either the map or the pointer index.
    const Указатель_слов указатель = {{"Jan", &*слова.begin()}};
    EXPECT_EQ(Чудо_слов("Jan", указатель), "Янв");
    EXPECT_EQ(Чудо_слов("Feb", указатель), "Feb");
}

// The literal index and the word filter against the passes done the plain way: every key
// compiled and applied in list order; every piece applied, longest first.
class СравнениеСПрямымПроходом : public testing::Test {
  protected:
    // Builds a text from a small vocabulary with case variants, "]", "\r", "-" and a multibyte
    // word. A random separator follows each word, and the text gets a final newline half the time.
    std::string Случайный_текст(std::size_t слов) {
        static const std::vector<std::string> слова = {"ab", "b",  "abc", "c a", "ca", "x",
                                                       "Ab", "bc", "]",   "\r",  "-",  "я"};
        std::string текст;
        for (std::size_t номер = 0; номер < слов; ++номер) {
            текст += слова[случай() % слова.size()];
            текст += " .,\t"[случай() % 4];
        }
        if (случай() % 2) текст += '\n';
        return текст;
    }

    // A fixed seed makes every random text and any failure repeat on each run.
    std::mt19937 случай{20260101};
};

TEST_F(СравнениеСПрямымПроходом, ПроходФраз) {
    // Fixed keys use groups, "(?i)", "\\s", alternation, negated classes and "$'"/"$0". Four
    // random two-word keys with one-word values are added below.
    Словарь фразы = {{"b (c)", "[$1]"}, {"(?i)a b", "x y"}, {"x y", "c a"},      {"a\\s", ""},
                     {"b|c ", "bc "},   {"c a", "ab$'"},    {"[^a ]+ a", "$0 b"}};
    for (int номер = 0; номер < 4; ++номер) фразы[Случайный_текст(2)] = Случайный_текст(1);
    Перевод_фраз перевод(фразы);
    std::vector<rx::Regex> шаблоны;
    // The direct reference compiles every key in Ключи_фраз order and applies each one to the
    // whole line, looking up its value by the pattern text.
    for (const std::string_view ключ : Ключи_фраз(фразы)) шаблоны.emplace_back(ключ);
    for (int номер = 0; номер < 3000; ++номер) {
        const std::string исходная = Случайный_текст(1 + случай() % 8);
        std::string прямо = исходная;
        for (const rx::Regex& шаблон : шаблоны) {
            rx::replaceAllFormat(шаблон, прямо, фразы.at(шаблон.pattern()));
        }
        std::string через_индекс = исходная;
        перевод.Перевести_фразы(через_индекс);
        // ASSERT stops the test at the first mismatch instead of reporting up to 3000.
        ASSERT_EQ(через_индекс, прямо) << '"' << исходная << '"';
    }
}

TEST_F(СравнениеСПрямымПроходом, ПроходСлов) {
    // Several translations contain other pieces ("ab" → "b ab", "я" → "ab"), so the order in which
    // the pieces are applied changes the result.
    const Словарь слова = {{"ab", "b ab"}, {"b", "bc"}, {"abc", "c"}, {"я", "ab"}, {"-", "ca"}};
    const Фиксированные_шаблоны шаблоны;
    Перевод_слов перевод(слова, шаблоны.Шаблон_разделителей_слов);
    for (int номер = 0; номер < 3000; ++номер) {
        const std::string исходная = Случайный_текст(1 + случай() % 8);
        std::string прямо = исходная;
        std::vector<std::string> куски;
        for (const auto кусок : rx::split(шаблоны.Шаблон_разделителей_слов, исходная)) {
            куски.emplace_back(кусок);
        }
        std::stable_sort(куски.begin(), куски.end(),
                         [](const auto& а, const auto& б) { return а.size() > б.size(); });
        for (const std::string& кусок : куски) {
            rx::replaceAllPlain(прямо, кусок, [&](std::string_view найденное) {
                return Чудо_слов(найденное, слова);
            });
        }
        std::string через_фильтр = исходная;
        перевод.Перевести_слова(через_фильтр);
        ASSERT_EQ(через_фильтр, прямо) << '"' << исходная << '"';
    }
}

}  // namespace
