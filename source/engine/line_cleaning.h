#pragma once
// Line cleaning and book layout: the service filter, the tab layout by line kind and the
// removal of the Ekadasi fasting comment.

#include <string>
#include <string_view>

#include "fixed_patterns.h"
#include "line_kinds.h"

// Lines shorter than this, in bytes, are dropped by the service filter unread.
inline constexpr std::size_t Наименьшая_длина_строки = 3;

// True when the line is to be dropped: shorter than three bytes (its terminator counted),
// or a service line of the calendar.
bool Отсеять_служебную_строку(std::string_view строка, const Фиксированные_шаблоны& шаблоны);

// Lays one line out for the book, in place. For a day line `совпадение_дня` is the
// classification's match on the line as it stands; `запас` is scratch space kept by the caller.
void Подготовить_табуляцию(std::string& строка, Тип_строки тип, const rx::Match& совпадение_дня,
                           const Фиксированные_шаблоны& шаблоны, std::string& запас);

// Removes the first fasting comment of a day line, in place.
void Убрать_комментарий_экадаши(std::string& строка, const Фиксированные_шаблоны& шаблоны);
