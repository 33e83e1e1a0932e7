/*
 * Tests Выполнить_перевод end to end. It takes the input path, the output path, the dictionary
 * path, the options, and a Словари_страницы bundle of words, phrases, dictionary name and line
 * map. A failed name check returns a status string and success returns "ЗАДАНИЕ_ВЫПОЛНЕНО!". Any
 * other failure throws runtime_error with a report naming the file and line. After a failure the
 * tests expect имя to be empty, and after a success they expect it to hold the dictionary path as
 * UTF-32. Tests clear имя between runs so each run reads its dictionary again.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "dictionary_file.h"
#include "engine.h"
#include "test_files.h"
#include "work_budget.h"

namespace {

using namespace std::string_literals;

// Turns all five options off. Tests that pass {} instead use the type's default options.
Опции_перевода Все_опции_выключены() {
    return {false, false, false, false, false};
}

class ПереводФайла : public testing::Test {
  protected:
    // The journal defaults to empty; one test passes a message callback.
    std::string Перевести(const Опции_перевода& опции, const Журнал_движка& журнал = {}) {
        return Выполнить_перевод(вход, выход, словарь, опции, {слова, фразы, имя, строки}, журнал);
    }

    // Runs and expects an error whose report contains `часть`.
    void Ожидать_ошибку(const Опции_перевода& опции, const std::string& часть) {
        // ADD_FAILURE rather than FAIL, so the test goes on to its checks on the files after the
        // call.
        try {
            Перевести(опции);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& ошибка) {
            EXPECT_NE(std::string(ошибка.what()).find(часть), std::string::npos) << ошибка.what();
        }
    }

    // The folder must be declared before the paths, because members are initialized in declaration
    // order and the paths are built from it.
    Папка_теста папка;
    std::string вход = папка / "in.txt";
    std::string выход = папка / "out.txt";
    std::string словарь = папка / "dict.txt";
    Словарь слова, фразы;
    std::u32string имя;
    Строки_словаря строки;
};

const std::string День_1 = "1 Jan 2020 We  Alpha  K Delta Sigma\n";
const std::string День_2 = "2 Jan 2020 Th  Beta  G Delta Sigma\n";

TEST_F(ПереводФайла, ПустыеИменаПроверяютсяПоПорядку) {
    const std::string вход_ = вход;
    const std::string выход_ = выход;
    const Словари_страницы словари{слова, фразы, имя, строки};
    // Names are checked in the order input, output, dictionary. An empty input is reported first
    // even when the other names are set, no output is created, and имя stays untouched.
    EXPECT_EQ(Выполнить_перевод("", "", "", {}, словари), "Входной_файл_не_выбран");
    EXPECT_EQ(Выполнить_перевод(вход_, "", "", {}, словари), "Выходной_файл_не_выбран");
    EXPECT_EQ(Выполнить_перевод(вход_, выход_, "", {}, словари), "Файл_словарь_не_выбран");
    EXPECT_EQ(Выполнить_перевод("", выход_, словарь, {}, словари), "Входной_файл_не_выбран");
    EXPECT_FALSE(Есть_файл(выход_));
    EXPECT_TRUE(имя.empty());
}

TEST_F(ПереводФайла, ВыходНеМожетБытьВходомИлиСловарём) {
    Записать_файл(вход, "text\n");
    Записать_файл(словарь, "a = b\n");
    // A different spelling of the input's path, so the output is matched to the input as the same
    // file rather than as the same string.
    const std::string другой_путь_ко_входу = папка / "./in.txt";
    EXPECT_EQ(
        Выполнить_перевод(вход, другой_путь_ко_входу, словарь, {}, {слова, фразы, имя, строки}),
        "Выходной_файл_совпадает_с_входным");
    EXPECT_EQ(Выполнить_перевод(вход, словарь, словарь, {}, {слова, фразы, имя, строки}),
              "Выходной_файл_совпадает_со_словарём");
    EXPECT_EQ(Прочитать_файл(вход), "text\n");
    EXPECT_EQ(Прочитать_файл(словарь), "a = b\n");
    EXPECT_TRUE(имя.empty());
}

TEST_F(ПереводФайла, ВходНеОткрываетсяВыходНеТронут) {
    Записать_файл(словарь, "");
    // The report is the path, what could not be done, and the system error text.
    Ожидать_ошибку({}, вход + ": cannot open for reading: No such file or directory");
    EXPECT_FALSE(Есть_файл(выход));
    // An existing output keeps its contents when the input cannot be opened.
    Записать_файл(выход, "old\n");
    Ожидать_ошибку({}, вход);
    EXPECT_EQ(Прочитать_файл(выход), "old\n");
}

TEST_F(ПереводФайла, ВыходНеОткрывается) {
    Записать_файл(вход, "text\n");
    Записать_файл(словарь, "");
    выход = папка / "missing-folder/out.txt";
    Ожидать_ошибку({}, выход + ": cannot open for writing: No such file or directory");
}

// Every line dropped by the service filter: the key is never reached.
TEST_F(ПереводФайла, НедостижимыйПлохойКлючФразыНеМешает) {
    // The key cannot compile, but the service filter drops every input line. No line reaches the
    // phrase pass, so the run still succeeds.
    Записать_файл(словарь, "bad (key = x\n");
    Записать_файл(вход, "\nDATE\nab");
    Опции_перевода опции = Все_опции_выключены();
    опции.Удалять_служебные_строки = true;
    EXPECT_EQ(Перевести(опции), "ЗАДАНИЕ_ВЫПОЛНЕНО!");
}

// A run that fails at any stage leaves the old output's bytes and permission bits as they were
// and nothing new in its folder: neither an output nor a temporary file.
TEST_F(ПереводФайла, НеудачныйПрогонНеТрогаетВыход) {
    namespace fs = std::filesystem;
    std::string много_строк;
    for (int номер = 0; номер < 20000; ++номер)
        много_строк += "  line " + std::to_string(номер) + "\n";
    struct Случай {
        std::string название;
        std::string календарь;
        std::optional<std::string> словарь;  // none: the file is missing
        std::string отчёт;
        std::string выход = {};             // another output than the folder's out.txt
        fs::perms права = fs::perms(0640);  // of the old out.txt
        bool папка_только_для_чтения = false;
    };
    const std::vector<Случай> случаи = {
        {"missing dictionary", День_1, std::nullopt,
         словарь + ": cannot open for reading: No such file or directory"},
        {"phrase key that does not compile", День_1 + "  event\n", "bad (key = x\n",
         "\nPattern with error: `bad (key"},
        {"bad replacement format", День_1 + "  one\n" + День_2 + "  at 6 am\n",
         "at (\\d+) am = $2\n", "invalid submatch number 2"},
        {"invalid UTF-8 at a later line", День_1 + много_строк + День_2 + "\xC3\x28 bad\n", "",
         вход + ": line 20003: invalid UTF-8"},
        {"output not writable",
         День_1,
         "",
         выход + ": cannot open for writing: Permission denied",
         {},
         fs::perms(0444)},
        {"output folder not writable",
         День_1,
         "",
         выход + ": cannot open for writing: Permission denied",
         {},
         fs::perms(0444),
         true},
        {"device full at the close", "short\n", "",
         "/dev/full: cannot write: No space left on device", "/dev/full"},
        {"device full while writing", много_строк, "",
         "/dev/full: cannot write: No space left on device", "/dev/full"},
    };
    // Root ignores permission bits, so the 0444 cases are skipped under root.
    const bool под_root = ::geteuid() == 0;
    Опции_перевода опции = Все_опции_выключены();
    опции.Удалять_пустые_дни = true;
    for (const Случай& случай : случаи) {
        SCOPED_TRACE(случай.название);
        // Permissions do not hold back root.
        if (под_root && случай.права == fs::perms(0444)) continue;
        fs::remove(словарь);
        if (случай.словарь) Записать_файл(словарь, *случай.словарь);
        Записать_файл(вход, случай.календарь);
        fs::remove(выход);
        Записать_файл(выход, "old\n");
        // The old output gets the case's permission bits, and they are compared again after the
        // run.
        fs::permissions(выход, случай.права);
        // The folder's names are taken before the run so that any new file, including a temporary
        // one, shows up as a difference.
        const auto имена = папка.Имена();
        // A 0555 folder lets no new file be created in it. It is set back to 0755 before the
        // checks, so the test can read the folder and remove it later.
        if (случай.папка_только_для_чтения) fs::permissions(папка / "", fs::perms(0555));
        // The /dev/full cases write to a device whose writes fail for lack of space. A short text
        // fails only at the close, and a long one fails while writing.
        const std::string выход_прогона = случай.выход.empty() ? выход : случай.выход;
        try {
            Выполнить_перевод(вход, выход_прогона, словарь, опции, {слова, фразы, имя, строки});
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& ошибка) {
            EXPECT_NE(std::string(ошибка.what()).find(случай.отчёт), std::string::npos)
                << ошибка.what();
        }
        fs::permissions(папка / "", fs::perms(0755));
        EXPECT_EQ(Прочитать_файл(выход), "old\n");
        EXPECT_EQ(Права(выход), случай.права);
        EXPECT_EQ(папка.Имена(), имена);
        имя.clear();
    }
    // Nothing named like a temporary file beside /dev/full may remain in /dev after those runs.
    for (const auto& запись : fs::directory_iterator("/dev")) {
        EXPECT_FALSE(запись.path().filename().string().starts_with(".full.")) << запись.path();
    }
}

// Through a symbolic link the file it points to is replaced and the link stays a link: an
// existing file keeps its permission bits, a new one gets those open() would give it.
TEST_F(ПереводФайла, ВыходЧерезСсылкуЗаменяетЦель) {
    namespace fs = std::filesystem;
    Записать_файл(словарь, "Alpha = Альфа\n");
    Записать_файл(вход, "Alpha\n");
    const std::string цель = папка / "target.txt";
    // The link target is relative, and the test expects it to survive unchanged.
    fs::create_symlink("target.txt", выход);
    Записать_файл(цель, "old\n");
    fs::permissions(цель, fs::perms(0604));
    EXPECT_EQ(Перевести(Все_опции_выключены()), "ЗАДАНИЕ_ВЫПОЛНЕНО!");
    EXPECT_TRUE(fs::is_symlink(выход));
    EXPECT_EQ(fs::read_symlink(выход), "target.txt");
    EXPECT_EQ(Прочитать_файл(цель), "Альфа\n");
    EXPECT_EQ(Права(цель), fs::perms(0604));

    fs::remove(цель);
    // With umask 027 a newly created file gets 0666 & ~027 = 0640, which is what the new target
    // must have.
    const mode_t маска = ::umask(027);
    EXPECT_EQ(Перевести(Все_опции_выключены()), "ЗАДАНИЕ_ВЫПОЛНЕНО!");
    ::umask(маска);
    EXPECT_TRUE(fs::is_symlink(выход));
    EXPECT_EQ(Прочитать_файл(цель), "Альфа\n");
    EXPECT_EQ(Права(цель), fs::perms(0640));
    // Only the four expected names remain, so no temporary file is left beside the output.
    EXPECT_EQ(папка.Имена(),
              (std::vector<std::string>{"dict.txt", "in.txt", "out.txt", "target.txt"}));
}

// A folder as the input is refused when it is opened, before the output is touched.
TEST_F(ПереводФайла, ПапкаВместоВходаОтвергаетсяДоВыхода) {
    Записать_файл(словарь, "");
    Записать_файл(выход, "old\n");
    // Joining an empty name yields the folder itself as the input path.
    вход = папка / "";
    Ожидать_ошибку({}, вход + ": cannot open for reading: Is a directory");
    EXPECT_EQ(Прочитать_файл(выход), "old\n");
}

// A run that fails on an entry names its dictionary line (the line that gave the key its value)
// and forgets the dictionary's name, so that the mended file is read by the next run.
TEST_F(ПереводФайла, ОшибкаЗаписиНазываетСтрокуИСловарьЧитаетсяСнова) {
    Записать_файл(вход, "a b\n");
    for (const auto& [содержимое, отчёт] : std::vector<std::pair<std::string, std::string>>{
             {"bad (key = 1\nx = y\nbad (key = 2\n",
              "parenthesis not closed\nPattern with error: `bad (key` <--HERE-- ``\n" + словарь +
                  ": line 3"},
             {"x = y\n(a) b = $2\n",
              "invalid submatch number 2\nPhrase with error: `(a) b`\n" + словарь + ": line 2"},
             // A NUL byte of a key is shown as \0, so that the report is not cut at it.
             {"a\0b ( = 1\n"s,
              "parenthesis not closed\nPattern with error: `a\\0b (` <--HERE-- ``\n" + словарь +
                  ": line 1"},
             {"(a) b|\0 = $2\n"s,
              "invalid submatch number 2\nPhrase with error: `(a) b|\\0`\n" + словарь + ": line 1"},
         }) {
        Записать_файл(словарь, содержимое);
        try {
            Перевести(Все_опции_выключены());
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& ошибка) {
            EXPECT_EQ(ошибка.what(), отчёт);
        }
        EXPECT_TRUE(имя.empty());
        // The mended dictionary is read because the failed run left имя empty.
        Записать_файл(словарь, "a b = c d\n");
        EXPECT_EQ(Перевести(Все_опции_выключены()), "ЗАДАНИЕ_ВЫПОЛНЕНО!");
        EXPECT_EQ(Прочитать_файл(выход), "c d\n");
        имя.clear();
    }
}

// A key that needs more work than the budget allows stops the run with a report naming the
// reason, the key, the dictionary line and the input line.
TEST_F(ПереводФайла, ДорогойКлючОстанавливаетПрогонСОтчётом) {
    const ScopedWorkBudget бюджет(10'000);
    Записать_файл(вход, "short\n" + std::string(30, 'a') + "!\n");
    Записать_файл(словарь, "x = y\n( ?a+)+\\1$ = z\n");
    try {
        Перевести(Все_опции_выключены());
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& ошибка) {
        EXPECT_EQ(ошибка.what(), вход +
                                     ": line 2: the phrase key is too costly to match on this "
                                     "line (the search needs more than 10000 steps)\n"
                                     "Phrase with error: `( ?a+)+\\1$`\n" +
                                     словарь + ": line 2");
    }
    // A run that fails while translating creates no output.
    EXPECT_FALSE(Есть_файл(выход));
    EXPECT_TRUE(имя.empty());
}

TEST_F(ПереводФайла, БезОпцийИСловаряКопияБайтВБайт) {
    // Blank lines, mixed endings, an indented line and a last line of non-ASCII bytes with no
    // newline must all be copied unchanged when every option is off.
    const std::string текст = "\n" + День_1 + "\r\n  ---\r\n" + День_2 + "x\r\n\xD1\x8F";
    Записать_файл(вход, текст);
    Записать_файл(словарь, "");
    EXPECT_EQ(Перевести(Все_опции_выключены()), "ЗАДАНИЕ_ВЫПОЛНЕНО!");
    EXPECT_EQ(Прочитать_файл(выход), текст);

    Записать_файл(вход, "");
    // An empty input gives an empty output even with default options.
    EXPECT_EQ(Перевести({}), "ЗАДАНИЕ_ВЫПОЛНЕНО!");
    EXPECT_EQ(Прочитать_файл(выход), "");
}

TEST_F(ПереводФайла, ДлинныеСтрокиЧерезГраницыБуфера) {
    std::string текст;
    for (int номер = 0; номер < 3000; ++номер)
        текст += "short line " + std::to_string(номер) + "\r\n";
    // A 200000-byte line and a final 70000-byte line without a newline must both come through
    // intact.
    текст += std::string(200000, 'x') + "\n" + std::string(70000, 'y');
    Записать_файл(вход, текст);
    Записать_файл(словарь, "");
    EXPECT_EQ(Перевести(Все_опции_выключены()), "ЗАДАНИЕ_ВЫПОЛНЕНО!");
    EXPECT_EQ(Прочитать_файл(выход), текст);
}

TEST_F(ПереводФайла, СлужебныйФильтрНеРазрываетДень) {
    Записать_файл(словарь, "");
    // With the service filter on, the blank line and the last line are dropped. The day then keeps
    // its event, so the empty-day removal leaves it.
    Записать_файл(вход, День_1 + "\n" + "  event\n" + "\xFF\n");
    Опции_перевода опции = Все_опции_выключены();
    опции.Удалять_пустые_дни = true;
    опции.Удалять_служебные_строки = true;
    EXPECT_EQ(Перевести(опции), "ЗАДАНИЕ_ВЫПОЛНЕНО!");
    EXPECT_EQ(Прочитать_файл(выход), День_1 + "  event\n");
    // Without the filter the blank line ends the day block and the day is empty.
    Записать_файл(вход, День_1 + "\n" + "  event\n");
    опции.Удалять_служебные_строки = false;
    EXPECT_EQ(Перевести(опции), "ЗАДАНИЕ_ВЫПОЛНЕНО!");
    // Without the filter, the blank line ends the day's block and the empty day is removed,
    // leaving the blank line and the event.
    EXPECT_EQ(Прочитать_файл(выход), "\n  event\n");
}

TEST_F(ПереводФайла, КомментарийЭкадашиТолькоВСтрокеДня) {
    Записать_файл(словарь, "");
    const std::string день = "3 Jan 2020 Fr  Ekadasi (suitable for fasting)  K Delta Sigma\n";
    const std::string событие = "  Fasting (suitable for fasting)\n";
    Записать_файл(вход, день + событие);
    Опции_перевода опции = Все_опции_выключены();
    опции.Удалять_комментарий_экадаши = true;
    EXPECT_EQ(Перевести(опции), "ЗАДАНИЕ_ВЫПОЛНЕНО!");
    // The comment is removed from the day line only, which leaves two spaces before the letter
    // column; the event line keeps its copy.
    EXPECT_EQ(Прочитать_файл(выход), "3 Jan 2020 Fr  Ekadasi  K Delta Sigma\n" + событие);
}

TEST_F(ПереводФайла, ВсеЭтапыПоПорядку) {
    // The dictionary lets the phrase pass and the word pass run one after the other: "event one"
    // becomes "событие one" by phrase, and then "one" becomes "один" by word.
    Записать_файл(словарь, "Jan = Янв\nWe = Ср\nevent one = событие one\none = один\n");
    Записать_файл(вход, День_1 + "  event one\r\n" + День_2 + "    Break fast 06:12\n" +
                            "1 Feb 2020 Sa  Gamma  K Delta Sigma\n");
    int сообщений = 0;
    // The journal's second member receives the run's messages, and exactly one message is
    // expected.
    EXPECT_EQ(Перевести({}, {{},
                             [&](const std::string& текст) {
                                 EXPECT_EQ(текст, "Приступим, помолясь.");
                                 ++сообщений;
                             }}),
              "ЗАДАНИЕ_ВЫПОЛНЕНО!");
    EXPECT_EQ(сообщений, 1);
    // The expected output has the day fields joined by tabs, indented lines starting with a tab
    // and keeping their own endings, and none of the later day lines.
    EXPECT_EQ(Прочитать_файл(выход),
              "\t1\tЯнв\t2020\tСр\tAlpha\tK\tDelta\tSigma\n\tсобытие один\r\n\tBreak fast 06:12\n");
    EXPECT_EQ(имя, В_utf32(словарь));
}

}  // namespace
