// The start button, clicked for real: name checks, a translation, a word collection, and a
// failed operation that is reported while the window stays open.
#include <stdexcept>

#include "app_window.h"
#include "work_budget.h"

namespace {

const char* const Заголовок_доклада = "Честь имею доложить";

class Кнопка_работать : public Окно_программы {
  protected:
    void Задать_имена(const std::string& input, const std::string& output,
                      const std::string& dictionary) {
        страница->Редактор_входного_файла->text(kit::toUTF32(input));
        страница->Редактор_выходного_файла->text(kit::toUTF32(output));
        страница->Редактор_файла_словаря->text(kit::toUTF32(dictionary));
    }

    void Собирать_слова() { Нажать(страница->Выбор_Собираем_слова); }

    // Clicks the start button and returns the one message box the click opened.
    Сообщение Запустить() {
        const std::size_t before = Сообщения().size();
        Нажать(страница->Кнопка_работать);
        const std::vector<Сообщение> after = Сообщения();
        EXPECT_EQ(after.size(), before + 1);
        return after.empty() ? Сообщение{} : after.back();
    }

    Папка_теста папка;
};

TEST_F(Кнопка_работать, EmptyNamesAreReportedInOrder) {
    struct Case {
        bool collect;
        const char* input;
        const char* output;
        const char* dictionary;
        const char* message;
    };
    const std::string some = папка / "some";
    for (const Case c : {
             Case{false, "", "", "", "Входной файл не выбран"},
             Case{false, "", "x", "y", "Входной файл не выбран"},
             Case{false, some.c_str(), "", "y", "Выходной файл не выбран"},
             Case{false, some.c_str(), "x", "", "Файл словарь не выбран"},
             Case{true, "", "x", "", "Входной файл не выбран"},
             Case{true, some.c_str(), "", "", "Выходной файл не выбран"},
         }) {
        if (c.collect) Собирать_слова();
        Задать_имена(c.input, c.output, c.dictionary);
        const Сообщение box = Запустить();
        EXPECT_EQ(box.заголовок, Заголовок_доклада);
        EXPECT_EQ(box.текст, c.message) << c.input << "|" << c.output << "|" << c.dictionary;
    }
    EXPECT_FALSE(std::filesystem::exists("x"));
}

TEST_F(Кнопка_работать, TranslatesTheCalendarAndKeepsTheDictionary) {
    const auto output = папка / "out.txt";
    const std::string dictionary = TEST_DATA_DIR "/ru_small_dictionary.txt";
    Задать_имена(TEST_DATA_DIR "/gcal_mayapur_2026.txt", output, dictionary);
    const Сообщение box = Запустить();
    EXPECT_EQ(box.заголовок, Заголовок_доклада);
    EXPECT_EQ(box.текст, "Задание выполнено!");
    EXPECT_FALSE(Прочитать_файл(output).empty());
    EXPECT_FALSE(страница->Словарь_слов.empty() && страница->Словарь_фраз.empty());
    EXPECT_EQ(u8(страница->Имя_загруженного_словаря), dictionary);
}

TEST_F(Кнопка_работать, CollectsWordsOnlyWithTheCollectMode) {
    const auto input = папка / "words.txt";
    const auto output = папка / "list.txt";
    Записать_файл(input, "alpha beta alpha\ngamma\n");
    Собирать_слова();
    EXPECT_FALSE(страница->Выбор_Переводим->checked());
    Задать_имена(input, output, "");
    const Сообщение box = Запустить();
    EXPECT_EQ(box.текст, "Словарь заполнен!");
    EXPECT_EQ(Прочитать_файл(output), "alpha\nbeta\ngamma\n");
}

TEST_F(Кнопка_работать, RefusesAnOutputThatIsTheInput) {
    const auto input = папка / "calendar.txt";
    Записать_файл(input, "keep me\n");
    Задать_имена(input, input, "dictionary");
    EXPECT_EQ(Запустить().текст, "Выходной файл совпадает с входным");
    EXPECT_EQ(Прочитать_файл(input), "keep me\n");
}

// Collecting words into the file that the dictionary field names would replace the dictionary.
TEST_F(Кнопка_работать, CollectionRefusesAnOutputThatIsTheDictionary) {
    const auto input = папка / "words.txt";
    const auto dictionary = папка / "dictionary.txt";
    Записать_файл(input, "alpha beta\n");
    Записать_файл(dictionary, "Jan = Янв\n");
    Собирать_слова();
    Задать_имена(input, папка / "./dictionary.txt", dictionary);
    EXPECT_EQ(Запустить().текст, "Выходной файл совпадает с файлом словаря");
    EXPECT_EQ(Прочитать_файл(dictionary), "Jan = Янв\n");
}

TEST_F(Кнопка_работать, ReportsInTheCurrentLanguage) {
    Выбрать_пункт(страница->Выбор_языка, Язык_английский);
    const Сообщение box = Запустить();
    EXPECT_EQ(box.заголовок, "I have the honor to report");
    EXPECT_EQ(box.текст, "The input file is not selected");
}

// A failed operation does not close the window: its report is shown and logged as an error.
TEST_F(Кнопка_работать, FailureIsReportedAndTheWindowStaysOpen) {
    const std::string missing = папка / "missing.txt";
    for (bool collect : {false, true}) {
        if (collect) Собирать_слова();
        Задать_имена(missing, папка / "out.txt", TEST_DATA_DIR "/ru_small_dictionary.txt");
        testing::internal::CaptureStderr();
        const Сообщение box = Запустить();
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(box.заголовок, Заголовок_доклада);
        EXPECT_NE(box.текст.find(missing), std::string::npos) << box.текст;
        EXPECT_NE(log.find(box.текст), std::string::npos) << log;
        EXPECT_NE(log.find(" E  "), std::string::npos) << log;
        EXPECT_TRUE(окно->qtWindow()->isVisible());
        EXPECT_FALSE(kit::platform().failed());
        EXPECT_EQ(u8(страница->Редактор_входного_файла->text()), missing);
    }
}

// A run that fails on a dictionary entry forgets the dictionary's name: once the user has mended
// the file, the next click reads it again.
TEST_F(Кнопка_работать, MendedDictionaryIsReadAgainAfterAFailure) {
    const auto input = папка / "in.txt";
    const auto output = папка / "out.txt";
    const auto dictionary = папка / "dict.txt";
    Записать_файл(input, "new moon\n");
    Записать_файл(dictionary, "new (moon = x\n");
    Задать_имена(input, output, dictionary);
    testing::internal::CaptureStderr();
    const Сообщение failed = Запустить();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(failed.текст,
              "parenthesis not closed\nPattern with error: `new (moon` <--HERE-- ``\n" +
                  dictionary + ": line 1");
    EXPECT_TRUE(окно->qtWindow()->isVisible());
    EXPECT_TRUE(страница->Имя_загруженного_словаря.empty());

    Записать_файл(dictionary, "new moon = новолуние\n");
    EXPECT_EQ(Запустить().текст, "Задание выполнено!");
    EXPECT_EQ(Прочитать_файл(output), "новолуние\n");
}

// A key too costly to match on a line fails the run like any other failure: the report names
// the input line, the key and its dictionary line, and the window stays open.
TEST_F(Кнопка_работать, CostlyKeyIsReportedInTheBox) {
    const ScopedWorkBudget budget(10'000);
    const auto input = папка / "in.txt";
    const auto dictionary = папка / "dict.txt";
    Записать_файл(input, std::string(30, 'a') + "!\n");
    Записать_файл(dictionary, "( ?a+)+\\1$ = x\n");
    Задать_имена(input, папка / "out.txt", dictionary);
    testing::internal::CaptureStderr();
    const Сообщение box = Запустить();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(box.текст,
              input +
                  ": line 1: the phrase key is too costly to match on this line (the "
                  "search needs more than 10000 steps)\nPhrase with error: `( ?a+)+\\1$`\n" +
                  dictionary + ": line 1");
    EXPECT_TRUE(окно->qtWindow()->isVisible());
}

// A fault of the program itself, unlike a failed file or pattern, is not turned into a message:
// the start handler lets it through to the kit, which ends the program with status 1.
class Страница_с_ошибкой_программы : public Класс_Толмачилка_переводчик {
  public:
    using Класс_Толмачилка_переводчик::Класс_Толмачилка_переводчик;
    void Переводим() override { throw std::logic_error("a fault of the program"); }
};

TEST(StartHandler, LetsAFaultOfTheProgramThroughToTheKit) {
    Страница_с_ошибкой_программы page("page");
    EXPECT_THROW(page.Работаем_по_Бренниковски(nullptr), std::logic_error);
}

}  // namespace
