#pragma once
// The phrase pass and the word pass: all of the translating.

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine.h"
#include "fixed_patterns.h"
#include "literal_search.h"

// The keys of the phrase dictionary ordered by decreasing length in bytes; keys of equal
// length keep the dictionary's byte order.
std::vector<std::string_view> Ключи_фраз(const Словарь& словарь_фраз);

// A failure caused by one entry of the dictionary: a phrase key that does not compile, a bad
// replacement format, a key or word too costly for a line. The report ends with the entry's
// place.
class Ошибка_записи_словаря : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A phrase key or a word that needs more work or memory on a line than it may have; the run
// puts the input line's place before the report.
class Слишком_дорогой_ключ : public Ошибка_записи_словаря {
  public:
    using Ошибка_записи_словаря::Ошибка_записи_словаря;
};

// Where the entries stand: the dictionary file's name as given and the line of each key.
struct Места_записей {
    std::string имя_словаря;
    const Строки_словаря* строки = nullptr;

    // "\nNAME: line N" for the entry of the key, or nothing when the places are not known.
    std::string Место(std::string_view ключ) const;
};

// A key or word as a report shows it: its first 200 characters, and "…" when it is longer.
std::string Показ_ключа(std::string_view ключ);

// The phrase pass of one run. Each key is compiled when the first line reaches it and kept
// for the rest of the run. Once the first line has passed every key, one scan of a line for
// the keys' required literals tells which keys need the matcher at all.
class Перевод_фраз {
  public:
    explicit Перевод_фраз(const Словарь& словарь_фраз, Места_записей места = {});
    ~Перевод_фраз();

    // `строка` must be valid UTF-8, as every line of a run is once read.
    void Перевести_фразы(std::string& строка);

  private:
    struct Фраза {
        std::string_view ключ;
        const std::string* значение;
        std::optional<rx::Regex> шаблон;
    };

    const rx::Regex& Шаблон(Фраза& фраза);
    void Перевести_первую_строку(std::string& строка);
    void Перевести_по_литералам(std::string& строка);
    bool Применить(Фраза& фраза, const rx::Regex& шаблон, std::string& строка);
    std::string Отчёт(const Фраза& фраза, std::string причина) const;

    void Собрать_кандидатов(std::size_t от);

    Места_записей места_;
    std::vector<Фраза> фразы_;
    std::vector<std::int32_t> без_литерала_;  // phrases that are tried on every line, in order
    std::vector<std::int32_t> кандидаты_;
    std::unique_ptr<Поиск_литералов> поиск_литералов_;
};

// A run's hash index of the word dictionary: word to its entry.
using Указатель_слов = std::unordered_map<std::string_view, const Словарь::value_type*>;

// Replacement of the word pass: the translation of a word, or the word itself.
std::string Чудо_слов(std::string_view найденное, const Словарь& словарь_слов);
std::string Чудо_слов(std::string_view найденное, const Указатель_слов& словарь_слов);

// The word pass of one run. Its work on one line (the bytes it scans and writes) has the
// pattern facility's budget for that line, as a phrase key has.
class Перевод_слов {
  public:
    Перевод_слов(const Словарь& словарь_слов, const rx::Regex& шаблон_разделителей,
                 Места_записей места = {});

    // `строка` must be valid UTF-8, as every line of a run is once read.
    void Перевести_слова(std::string& строка);

  private:
    using Запись = Словарь::value_type;

    bool Заменить(const Запись& слово, std::string& строка, std::uint64_t& осталось);
    [[noreturn]] void Отказ(const Запись& слово, const std::string& причина) const;

    const rx::Regex& шаблон_разделителей_;
    Места_записей места_;
    Указатель_слов указатель_слов_;
    std::vector<std::string_view> куски_;
    std::vector<const Запись*> слова_строки_;
    // By word: the version of the line that it last left unchanged.
    std::unordered_map<const Запись*, std::size_t> без_перемен_;
    std::uint64_t бюджет_строки_ = 0;  // of the line being translated
};
