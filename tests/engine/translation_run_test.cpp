#include <gtest/gtest.h>

#include <string>

#include "dictionary_file.h"
#include "engine.h"
#include "test_files.h"
#include "work_budget.h"

namespace {

Опции_перевода Все_опции_выключены() {
    return {false, false, false, false, false};
}

class ПереводФайла : public testing::Test {
  protected:
    std::string Перевести(const Опции_перевода& опции, const Журнал_движка& журнал = {}) {
        return Выполнить_перевод(вход, выход, словарь, опции, {слова, фразы, имя, строки}, журнал);
    }

    // Runs and expects an error whose report contains `часть`.
    void Ожидать_ошибку(const Опции_перевода& опции, const std::string& часть) {
        try {
            Перевести(опции);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& ошибка) {
            EXPECT_NE(std::string(ошибка.what()).find(часть), std::string::npos) << ошибка.what();
        }
    }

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
    Ожидать_ошибку({}, вход + ": cannot open for reading: No such file or directory");
    EXPECT_FALSE(Есть_файл(выход));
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

TEST_F(ПереводФайла, СловарьНеОткрываетсяВыходПуст) {
    Записать_файл(вход, "text\n");
    Записать_файл(выход, "old\n");
    Ожидать_ошибку({}, словарь);
    EXPECT_EQ(Прочитать_файл(выход), "");
    EXPECT_TRUE(имя.empty());
}

TEST_F(ПереводФайла, ПлохойКлючФразыПадаетДоЗаписи) {
    Записать_файл(вход, День_1 + "  event\n");
    Записать_файл(словарь, "bad (key = x\n");
    Ожидать_ошибку(Все_опции_выключены(), "\nPattern with error: `bad (key");
    EXPECT_EQ(Прочитать_файл(выход), "");
    // Every line dropped by the service filter: the key is never reached.
    Записать_файл(вход, "\nDATE\nab");
    Опции_перевода опции = Все_опции_выключены();
    опции.Удалять_служебные_строки = true;
    EXPECT_EQ(Перевести(опции), "ЗАДАНИЕ_ВЫПОЛНЕНО!");
}

TEST_F(ПереводФайла, ОшибкаПосредиВыходДержитЗаписанноеФильтром) {
    Опции_перевода опции = Все_опции_выключены();
    опции.Удалять_пустые_дни = true;
    Записать_файл(словарь, "");
    Записать_файл(вход, День_1 + "  one\n" + День_2 + "  two\n" + "\xC3\x28 bad\n");
    Ожидать_ошибку(опции, вход + ": line 5: invalid UTF-8");
    EXPECT_EQ(Прочитать_файл(выход), День_1 + "  one\n");

    словарь = папка / "dict2.txt";
    Записать_файл(словарь, "at (\\d+) am = $2\n");
    Записать_файл(вход, День_1 + "  one\n" + День_2 + "  at 6 am\n");
    Ожидать_ошибку(опции, "invalid submatch number 2");
    EXPECT_EQ(Прочитать_файл(выход), День_1 + "  one\n");
}

// A folder as the input is refused when it is opened, before the output is touched.
TEST_F(ПереводФайла, ПапкаВместоВходаОтвергаетсяДоВыхода) {
    Записать_файл(словарь, "");
    Записать_файл(выход, "old\n");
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
         }) {
        Записать_файл(словарь, содержимое);
        try {
            Перевести(Все_опции_выключены());
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& ошибка) {
            EXPECT_EQ(ошибка.what(), отчёт);
        }
        EXPECT_TRUE(имя.empty());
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
    EXPECT_EQ(Прочитать_файл(выход), "short\n");
    EXPECT_TRUE(имя.empty());
}

TEST_F(ПереводФайла, ОшибкаЗаписиИЗакрытия) {
    Записать_файл(словарь, "");
    выход = "/dev/full";
    Записать_файл(вход, "short\n");
    Ожидать_ошибку({}, "/dev/full: cannot write: No space left on device");
    std::string длинный;
    for (int номер = 0; номер < 20000; ++номер) длинный += "line " + std::to_string(номер) + "\n";
    Записать_файл(вход, длинный);
    Ожидать_ошибку(Все_опции_выключены(), "/dev/full: cannot write: No space left on device");
}

TEST_F(ПереводФайла, БезОпцийИСловаряКопияБайтВБайт) {
    const std::string текст = "\n" + День_1 + "\r\n  ---\r\n" + День_2 + "x\r\n\xD1\x8F";
    Записать_файл(вход, текст);
    Записать_файл(словарь, "");
    EXPECT_EQ(Перевести(Все_опции_выключены()), "ЗАДАНИЕ_ВЫПОЛНЕНО!");
    EXPECT_EQ(Прочитать_файл(выход), текст);

    Записать_файл(вход, "");
    EXPECT_EQ(Перевести({}), "ЗАДАНИЕ_ВЫПОЛНЕНО!");
    EXPECT_EQ(Прочитать_файл(выход), "");
}

TEST_F(ПереводФайла, ДлинныеСтрокиЧерезГраницыБуфера) {
    std::string текст;
    for (int номер = 0; номер < 3000; ++номер)
        текст += "short line " + std::to_string(номер) + "\r\n";
    текст += std::string(200000, 'x') + "\n" + std::string(70000, 'y');
    Записать_файл(вход, текст);
    Записать_файл(словарь, "");
    EXPECT_EQ(Перевести(Все_опции_выключены()), "ЗАДАНИЕ_ВЫПОЛНЕНО!");
    EXPECT_EQ(Прочитать_файл(выход), текст);
}

TEST_F(ПереводФайла, СлужебныйФильтрНеРазрываетДень) {
    Записать_файл(словарь, "");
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
    EXPECT_EQ(Прочитать_файл(выход), "3 Jan 2020 Fr  Ekadasi  K Delta Sigma\n" + событие);
}

TEST_F(ПереводФайла, ВсеЭтапыПоПорядку) {
    Записать_файл(словарь, "Jan = Янв\nWe = Ср\nevent one = событие one\none = один\n");
    Записать_файл(вход, День_1 + "  event one\r\n" + День_2 + "    Break fast 06:12\n" +
                            "1 Feb 2020 Sa  Gamma  K Delta Sigma\n");
    int сообщений = 0;
    EXPECT_EQ(Перевести({}, {{},
                             [&](const std::string& текст) {
                                 EXPECT_EQ(текст, "Приступим, помолясь.");
                                 ++сообщений;
                             }}),
              "ЗАДАНИЕ_ВЫПОЛНЕНО!");
    EXPECT_EQ(сообщений, 1);
    EXPECT_EQ(Прочитать_файл(выход),
              "\t1\tЯнв\t2020\tСр\tAlpha\tK\tDelta\tSigma\n\tсобытие один\r\n\tBreak fast 06:12\n");
    EXPECT_EQ(имя, В_utf32(словарь));
}

}  // namespace
