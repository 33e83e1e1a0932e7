// Drives the engine from the command line for benchmarks and end-to-end tests:
//   engine-driver translate INPUT OUTPUT DICTIONARY T S E F K
//   engine-driver collect INPUT OUTPUT
// Prints the outcome key on stdout and exits 0 when the work is done ("ЗАДАНИЕ_ВЫПОЛНЕНО!",
// "СЛОВАРЬ_ЗАПОЛНЕН!") or 3 when the file names are refused (such as
// "Выходной_файл_совпадает_с_входным"); prints the error report on stderr and exits 1 on a
// failure, and the usage on stderr with exit 2 on a wrong call.

#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine.h"

namespace {

constexpr int Код_ошибки = 1;
constexpr int Код_неверного_вызова = 2;
constexpr int Код_отказа = 3;

std::optional<bool> Флаг(std::string_view текст) {
    if (текст == "0") return false;
    if (текст == "1") return true;
    return std::nullopt;
}

std::optional<Опции_перевода> Прочитать_опции(char** аргументы) {
    Опции_перевода опции;
    bool* const поля[] = {&опции.Пробелы_в_табуляцию, &опции.Удалять_служебные_строки,
                          &опции.Удалять_пустые_дни, &опции.Удалять_пустые_дни_окончания_поста,
                          &опции.Удалять_комментарий_экадаши};
    for (bool* поле : поля) {
        const auto флаг = Флаг(*аргументы++);
        if (!флаг) return std::nullopt;
        *поле = *флаг;
    }
    return опции;
}

int Неверный_вызов() {
    std::cerr << "usage: engine-driver translate INPUT OUTPUT DICTIONARY T S E F K\n"
                 "       engine-driver collect INPUT OUTPUT\n"
                 "T S E F K are 0 or 1: tab layout, drop service lines, drop empty days,\n"
                 "drop the day line of fast-breaking-only days, drop the Ekadasi comment\n"
                 "Exit status: 0 done, 1 failed (report on stderr), 2 wrong call,\n"
                 "3 refused (the outcome key on stdout names the reason)\n";
    return Код_неверного_вызова;
}

std::optional<std::string> Выполнить(int число, char** аргументы) {
    const std::string_view команда = число > 1 ? аргументы[1] : "";
    if (команда == "translate" && число == 10) {
        const auto опции = Прочитать_опции(аргументы + 5);
        if (!опции) return std::nullopt;
        Словарь слова, фразы;
        std::u32string имя;
        Строки_словаря строки;
        return Выполнить_перевод(аргументы[2], аргументы[3], аргументы[4], *опции,
                                 {слова, фразы, имя, строки});
    }
    if (команда == "collect" && число == 4) return Выполнить_сбор_слов(аргументы[2], аргументы[3]);
    return std::nullopt;
}

}  // namespace

int main(int число, char** аргументы) {
    try {
        const auto итог = Выполнить(число, аргументы);
        if (!итог) return Неверный_вызов();
        std::cout << *итог << '\n';
        const bool выполнено = *итог == Ключи_сообщений::Задание_выполнено ||
                               *итог == Ключи_сообщений::Словарь_заполнен;
        return выполнено ? 0 : Код_отказа;
    } catch (const std::exception& ошибка) {
        std::cerr << ошибка.what() << '\n';
        return Код_ошибки;
    }
}
