// The translation run: name checks, files, dictionary, preparation, the line loop through
// every stage into the day-block filter, the flush and the outcome.

#include <memory>
#include <new>
#include <stdexcept>
#include <string>

#include "day_block_filter.h"
#include "dictionary_file.h"
#include "engine.h"
#include "fixed_patterns.h"
#include "line_cleaning.h"
#include "line_kinds.h"
#include "operation_names.h"
#include "text_files.h"
#include "translation_passes.h"

namespace {

// What a run prepares before its first line, and the stages of one line.
class Перевод_строк {
  public:
    Перевод_строк(const Опции_перевода& опции, const Словари_страницы& словари,
                  const std::string& файл_словаря, std::shared_ptr<Выходной_файл> выход)
        : опции_(опции),
          фразы_(словари.Словарь_фраз, {файл_словаря, &словари.Строки_записей}),
          слова_(словари.Словарь_слов, шаблоны_.Шаблон_разделителей_слов,
                 {файл_словаря, &словари.Строки_записей}),
          копилка_(!опции.Удалять_пустые_дни, !опции.Удалять_пустые_дни_окончания_поста,
                   std::move(выход)) {}

    // Failures inside the stages are reported with the input line's place before them.
    void Перевести_строку(std::string& строка, const Входной_файл& вход) {
        try {
            Пройти_стадии(строка, вход);
        } catch (const Слишком_дорогой_ключ& ошибка) {
            throw Ошибка_записи_словаря(Место_строки(вход) + ": " + ошибка.what());
        } catch (const rx::BudgetExceeded& ошибка) {
            throw std::runtime_error(Место_строки(вход) + ": the line is too costly to match (" +
                                     ошибка.what() + ")");
        } catch (const std::bad_alloc&) {
            throw std::runtime_error(Место_строки(вход) +
                                     ": not enough memory to translate the line");
        }
    }

    // The empty day line that makes the filter decide on the block still pending.
    void Опорожнить() { копилка_.В_копилку("", Тип_строки::Строка_дня); }

  private:
    void Пройти_стадии(std::string& строка, const Входной_файл& вход) {
        const bool отсеивать = опции_.Удалять_служебные_строки;
        if (!отсеивать || строка.size() >= Наименьшая_длина_строки) Проверить_utf8(строка, вход);
        if (отсеивать && Отсеять_служебную_строку(строка, шаблоны_)) return;

        const Тип_строки тип = Определить_тип_строки(строка, шаблоны_, совпадение_дня_);
        if (опции_.Пробелы_в_табуляцию) {
            Подготовить_табуляцию(строка, тип, совпадение_дня_, шаблоны_, запас_);
        }
        if (тип == Тип_строки::Строка_дня && опции_.Удалять_комментарий_экадаши) {
            Убрать_комментарий_экадаши(строка, шаблоны_);
        }
        фразы_.Перевести_фразы(строка);
        слова_.Перевести_слова(строка);
        копилка_.В_копилку(строка, тип);
    }

    const Фиксированные_шаблоны шаблоны_;
    const Опции_перевода опции_;
    Перевод_фраз фразы_;
    Перевод_слов слова_;
    Класс_Хитрый_накопитель копилка_;
    rx::Match совпадение_дня_;
    std::string запас_;
};

}  // namespace

std::string Выполнить_перевод(const std::string& входной_файл, const std::string& выходной_файл,
                              const std::string& файл_словаря, const Опции_перевода& опции,
                              Словари_страницы словари, const Журнал_движка& журнал) {
    const bool нужен_словарь = true;
    if (const char* отказ =
            Отказ_по_именам(входной_файл, выходной_файл, файл_словаря, нужен_словарь)) {
        return отказ;
    }
    // The input and the dictionary are read before the output is made, so that a file that
    // cannot be read leaves nothing behind.
    Входной_файл вход(входной_файл);
    Заполняем_словарь(файл_словаря, словари, журнал);
    const auto выход = std::make_shared<Выходной_файл>(выходной_файл);
    try {
        Перевод_строк перевод(опции, словари, файл_словаря, выход);
        if (журнал.i) журнал.i("Приступим, помолясь.");
        std::string строка;
        while (вход.Прочитать_строку(строка)) перевод.Перевести_строку(строка, вход);
        перевод.Опорожнить();
    } catch (const Ошибка_записи_словаря&) {
        словари.Имя_загруженного_словаря.clear();
        throw;
    }
    выход->Закрыть();
    вход.Закрыть();
    return Ключи_сообщений::Задание_выполнено;
}
