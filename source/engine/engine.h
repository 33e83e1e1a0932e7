#pragma once
// What the converter page calls: the translation run and the word collection.
// Plain values only: UTF-8 file names, the five options, the page's dictionary state.

#include <cstdint>
#include <functional>
#include <map>
#include <string>

// Word and phrase dictionaries: UTF-8 key to UTF-8 value, compared byte for byte.
using Словарь = std::map<std::string, std::string, std::less<>>;

// The five options, in the order the run reads them from the page.
struct Опции_перевода {
    bool Пробелы_в_табуляцию = true;       // "ПРОБЕЛЫ_В_ТАБУЛЯЦИЮ"
    bool Удалять_служебные_строки = true;  // "УДАЛЯТЬ_СЛУЖЕБНЫЕ_СТРОКИ"
    bool Удалять_пустые_дни = true;        // "УДАЛЯТЬ_ПУСТЫЕ_ДНИ"
    bool Удалять_пустые_дни_окончания_поста = true;  // "УДАЛЯТЬ_ПУСТЫЕ_ДНИ_ОКОНЧАНИЯ_ПОСТА"
    bool Удалять_комментарий_экадаши = true;  // "УДАЛЯТЬ_КОММЕНТАРИЙ_ЭКАДАШИ"
};

// Key (a phrase or a word) to the line of the dictionary file (from 1) that gave the key its
// value.
using Строки_словаря = std::map<std::string, std::size_t, std::less<>>;

// The dictionary state that the converter page owns and keeps from one run to the next.
struct Словари_страницы {
    Словарь& Словарь_слов;
    Словарь& Словарь_фраз;
    std::u32string& Имя_загруженного_словаря;  // as it stood in the dictionary field
    Строки_словаря& Строки_записей;            // where each entry stands in the file
};

// Outcome message keys (interface-string keys shown under "ЧЕСТЬ_ИМЕЮ_ДОЛОЖИТЬ").
namespace Ключи_сообщений {
inline constexpr const char* Входной_файл_не_выбран = "Входной_файл_не_выбран";
inline constexpr const char* Выходной_файл_не_выбран = "Выходной_файл_не_выбран";
inline constexpr const char* Файл_словарь_не_выбран = "Файл_словарь_не_выбран";
inline constexpr const char* Выходной_файл_совпадает_с_входным =
    "Выходной_файл_совпадает_с_входным";
inline constexpr const char* Выходной_файл_совпадает_со_словарём =
    "Выходной_файл_совпадает_со_словарём";
inline constexpr const char* Задание_выполнено = "ЗАДАНИЕ_ВЫПОЛНЕНО!";
inline constexpr const char* Словарь_заполнен = "СЛОВАРЬ_ЗАПОЛНЕН!";
}  // namespace Ключи_сообщений

// Debug and information log lines of the engine ("Приступим, помолясь.", the dictionaries).
// The page points these at the kit's logger; by default they go nowhere.
struct Журнал_движка {
    std::function<void(const std::string&)> d;
    std::function<void(const std::string&)> i;
};

// The translation run. Returns the outcome message key; every other failure is an
// exception (std::runtime_error) whose what() is the report for a person. A run that fails on
// a phrase entry forgets the loaded dictionary's name, so that the next run reads the file
// again once the user has mended it.
std::string Выполнить_перевод(const std::string& входной_файл, const std::string& выходной_файл,
                              const std::string& файл_словаря, const Опции_перевода& опции,
                              Словари_страницы словари, const Журнал_движка& журнал = {});

// The word collection. Returns the outcome message key; failures as above. The dictionary
// name, when it names an existing file, is only checked against the output: writing the word
// list must not replace the user's dictionary.
std::string Выполнить_сбор_слов(const std::string& входной_файл, const std::string& выходной_файл,
                                const std::string& файл_словаря = {});
