#pragma once
// The dictionary file: entries "key = value", one a line, into the word and phrase maps.

#include <optional>
#include <string>
#include <string_view>

#include "engine.h"
#include "platform/regex/regex.h"

struct Запись_словаря {
    std::string ключ;
    std::string значение;
    bool фраза;  // the key holds a space: it goes to Словарь_фраз
};

// The entry of one line through Шаблон_строки_словаря, or none for a line without one.
// `строка` must be valid UTF-8, as every line of the file is once read.
std::optional<Запись_словаря> Разобрать_строку_словаря(std::string_view строка,
                                                       const rx::Regex& шаблон_строки_словаря);

// Loads the named file into the page's maps unless that name is the one loaded last.
// The file is read into fresh maps that replace the page's maps, together with the name,
// only once the whole file has been read: a failed load changes nothing.
void Заполняем_словарь(const std::string& имя_файла, Словари_страницы словари,
                       const Журнал_движка& журнал);

// UTF-8 to UTF-32; a byte that is not part of a valid sequence becomes U+DC00 + the byte,
// so that different names never convert to the same text.
std::u32string В_utf32(std::string_view текст);
