#pragma once
// The fixed patterns of the engine, their texts, and searches that skip a pattern at once
// when its required literal is not in the text.

#include <string>
#include <string_view>

#include "platform/regex/regex.h"

// The nine patterns of a translation run, compiled once per run before its first line.
struct Фиксированные_шаблоны {
    static constexpr std::string_view Текст_строки_дня =
        R"(^\s?([\d]{1,2})\s(\w{3,})\s([\d]{1,5})\s(\w{2,})(\s+)([\w\s()]+)(K|G)\s([\w-]+)(\s+)([\w-]+)([\s]*[*]?))";
    static constexpr std::string_view Текст_заголовка = R"(\,\sGaurabda\s)";
    static constexpr std::string_view Текст_отступа = R"(^[ ]{2,})";
    static constexpr std::string_view Текст_окончания_поста = R"(Break\sfast\s)";
    static constexpr std::string_view Текст_служебной_строки =
        R"(((^-{70,})|(^\s?DATE)|(\d\d\w\d\d\s\d\d\w\d\d)))";
    static constexpr std::string_view Текст_метки_GCal = R"(\s+GCal\s\d\d)";
    static constexpr std::string_view Текст_черты = R"(\s?-{3,}\s?)";
    static constexpr std::string_view Текст_комментария_экадаши =
        R"(\s\((not)?\s?suitable for fasting\))";
    static constexpr std::string_view Текст_разделителей_слов = R"([ \t,.;:\r\n\[\]()*+?{}]+)";

    rx::Regex Шаблон_строки_дня{Текст_строки_дня};
    rx::Regex Шаблон_заголовка{Текст_заголовка};
    rx::Regex Шаблон_отступа{Текст_отступа};
    rx::Regex Шаблон_окончания_поста{Текст_окончания_поста};
    rx::Regex Шаблон_служебной_строки{Текст_служебной_строки};
    rx::Regex Шаблон_метки_GCal{Текст_метки_GCal};
    rx::Regex Шаблон_черты{Текст_черты};
    rx::Regex Шаблон_комментария_экадаши{Текст_комментария_экадаши};
    rx::Regex Шаблон_разделителей_слов{Текст_разделителей_слов};
};

// Prepared by the operations that use them: the dictionary load and the word collection.
inline constexpr std::string_view Текст_шаблона_строки_словаря = "(.+) = (.+)";
inline constexpr std::string_view Текст_шаблона_разделителей_сбора = "[ \\t,.;:\\r\\n]+";

// False at once when the pattern's required literal is missing from the text.
bool Может_совпасть(const rx::Regex& шаблон, std::string_view текст);

// Searches and replacements in a line already checked as valid UTF-8 (the run checks every
// line as it reads it; replacements keep it valid).
bool Найти(const rx::Regex& шаблон, std::string_view текст);
bool Найти(const rx::Regex& шаблон, std::string_view текст, rx::Match& совпадение);
void Заменить_первое(const rx::Regex& шаблон, std::string& текст, std::string_view на);
void Заменить_все(const rx::Regex& шаблон, std::string& текст, std::string_view на);
