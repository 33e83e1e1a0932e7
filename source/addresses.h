#pragma once
// The addresses that the pages' links hand to the browser launcher, kept in one place.
// A web link's label is the bare host name; its address is scheme, host and a trailing "/".
// The Cyrillic host name stays in UTF-8: the launcher gets it unconverted.

namespace Адреса {
inline constexpr const char* Хост_сайта = "ostrelna.org";
inline constexpr const char* Адрес_сайта = "https://ostrelna.org/";
inline constexpr const char* Хост_сайта_рф = "острелна.рф";
inline constexpr const char* Адрес_сайта_рф = "https://острелна.рф/";
inline constexpr const char* Почта_автора = "merovin@ostrelna.org";
inline constexpr const char* Ссылка_почты_автора = "mailto:merovin@ostrelna.org";
// The download page of the calendar program: label and address are the same text.
inline constexpr const char* Страница_загрузки_GCal = "https://gcal.iskcon.org/";
}  // namespace Адреса
