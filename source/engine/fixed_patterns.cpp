/*
 * Wraps regex searches and replacements with a cheap prefilter. Each call first looks for the
 * pattern's required literal by a plain substring find, and only then runs the validated regex
 * call.
 */
#include "fixed_patterns.h"

bool Может_совпасть(const rx::Regex& шаблон, std::string_view текст) {
    const std::string& литерал = шаблон.requiredLiteral();
    // An empty required literal means the pattern demands none, so the text always goes on to the
    // regex.
    return литерал.empty() || текст.find(литерал) != std::string_view::npos;
}

bool Найти(const rx::Regex& шаблон, std::string_view текст) {
    return Может_совпасть(шаблон, текст) && шаблон.searchValidated(текст);
}

bool Найти(const rx::Regex& шаблон, std::string_view текст, rx::Match& совпадение) {
    return Может_совпасть(шаблон, текст) && шаблон.searchValidated(текст, совпадение);
}

void Заменить_первое(const rx::Regex& шаблон, std::string& текст, std::string_view на) {
    if (Может_совпасть(шаблон, текст)) rx::replaceFirstValidated(шаблон, текст, на);
}

void Заменить_все(const rx::Regex& шаблон, std::string& текст, std::string_view на) {
    if (Может_совпасть(шаблон, текст)) rx::replaceAllValidated(шаблон, текст, на);
}
