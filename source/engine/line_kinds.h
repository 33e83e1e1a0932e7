#pragma once
// Line kinds of a calendar line and the classification that decides them.

#include <cstdint>
#include <string_view>

#include "fixed_patterns.h"

enum class Тип_строки : std::int32_t {
    Строка_дня = 0,
    Прочая_строка = 1,
    Строка_заголовка = 2,
    Строка_события = 3,
    Строка_окончания_поста = 4,
};

// Classes a line exactly as read. For a day line, `совпадение_дня` receives the match of
// Шаблон_строки_дня (groups 1 to 11 as byte ranges of `строка`); otherwise it is left as is.
Тип_строки Определить_тип_строки(std::string_view строка, const Фиксированные_шаблоны& шаблоны,
                                 rx::Match& совпадение_дня);
