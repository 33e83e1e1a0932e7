/*
 * Loads a dictionary file into word and phrase maps and records the file line that gave each key
 * its value. Each line is read by Входной_файл, checked as UTF-8, and parsed by
 * Разобрать_строку_словаря through the "(.+) = (.+)" pattern. Добавить_запись then sends the entry
 * to the phrase map when its key holds a space, and to the word map otherwise. Заполняем_словарь
 * reads into a local Загруженный_словарь and swaps it into the page's maps. It skips the reading
 * when the name, in UTF-32, equals the last loaded one.
 */
#include "dictionary_file.h"

#include <new>
#include <stdexcept>

#include "fixed_patterns.h"
#include "platform/regex/utf8.h"
#include "text_files.h"

namespace {

// The pattern's value group needs at least one character, so a single space stands for an empty
// translation and is stored as "".
constexpr std::string_view Пустой_перевод = " ";

struct Загруженный_словарь {
    Словарь слова;
    Словарь фразы;
    Строки_словаря строки_записей;
};

void Добавить_запись(Запись_словаря запись, std::size_t номер_строки,
                     Загруженный_словарь& словарь) {
    словарь.строки_записей.insert_or_assign(запись.ключ, номер_строки);
    if (запись.фраза) {
        словарь.фразы.insert_or_assign(std::move(запись.ключ), std::move(запись.значение));
    } else {
        словарь.слова.insert_or_assign(std::move(запись.ключ), std::move(запись.значение));
    }
}

// Reads the whole file into fresh maps; throws on a file error, invalid UTF-8, a lack of
// memory or a line too costly for the entry pattern, each report naming the file and the line.
void Прочитать_файл_словаря(const std::string& имя_файла, Загруженный_словарь& словарь) {
    Входной_файл файл(имя_файла);
    // Compiled once per load rather than once per line.
    const rx::Regex шаблон_строки_словаря(Текст_шаблона_строки_словаря);
    std::string строка;
    while (файл.Прочитать_строку(строка)) {
        Проверить_utf8(строка, файл);
        try {
            auto запись = Разобрать_строку_словаря(строка, шаблон_строки_словаря);
            // A line that does not match is skipped, but it still counts in Номер_строки, so the
            // recorded lines stay those of the file.
            if (запись) Добавить_запись(std::move(*запись), файл.Номер_строки(), словарь);
        } catch (const std::bad_alloc&) {
            throw std::runtime_error(Место_строки(файл) + ": not enough memory to load the entry");
        } catch (const rx::BudgetExceeded& ошибка) {
            throw std::runtime_error(Место_строки(файл) + ": the line is too costly to read (" +
                                     ошибка.what() + ")");
        }
    }
    // Closed explicitly so that a close error is reported as an exception.
    файл.Закрыть();
}

std::string Записать_для_журнала(std::string_view название, const Словарь& словарь) {
    std::string текст(название);
    текст += ':';
    for (const auto& [ключ, значение] : словарь) {
        текст.append("\n  ").append(ключ).append(" = ").append(значение);
    }
    return текст;
}

}  // namespace

std::optional<Запись_словаря> Разобрать_строку_словаря(std::string_view строка,
                                                       const rx::Regex& шаблон_строки_словаря) {
    rx::Match совпадение;
    if (!Найти(шаблон_строки_словаря, строка, совпадение)) return std::nullopt;
    const std::string_view значение = совпадение.str(2);
    std::string ключ(совпадение.str(1));
    // "good day" goes to the phrase map; "day" goes to the word map.
    const bool фраза = ключ.find(' ') != std::string::npos;
    return Запись_словаря{std::move(ключ), std::string(значение == Пустой_перевод ? "" : значение),
                          фраза};
}

void Заполняем_словарь(const std::string& имя_файла, Словари_страницы словари,
                       const Журнал_движка& журнал) {
    // Compared in UTF-32 because the page keeps the loaded name in that form.
    std::u32string имя = В_utf32(имя_файла);
    if (имя != словари.Имя_загруженного_словаря) {
        Загруженный_словарь словарь;
        Прочитать_файл_словаря(имя_файла, словарь);
        // Swapping leaves the old contents in the local struct, which frees them on leaving the
        // block. The name is set only after all three maps.
        словари.Словарь_слов.swap(словарь.слова);
        словари.Словарь_фраз.swap(словарь.фразы);
        словари.Строки_записей.swap(словарь.строки_записей);
        словари.Имя_загруженного_словаря = std::move(имя);
    }
    // The maps are logged even when the file was not read again, and only when a debug sink is
    // set.
    if (журнал.d) {
        журнал.d(Записать_для_журнала("Словарь_слов", словари.Словарь_слов));
        журнал.d(Записать_для_журнала("Словарь_фраз", словари.Словарь_фраз));
    }
}

std::u32string В_utf32(std::string_view текст) {
    std::u32string итог;
    for (std::size_t место = 0; место < текст.size();) {
        char32_t знак;
        if (rx::utf8::decodeChecked(текст, место, знак)) {
            итог += знак;
        } else {
            // The bad byte is consumed on its own: byte 0xFF becomes U+DC00 + 0xFF = U+DCFF, and
            // decoding resumes at the next byte.
            итог += char32_t{0xDC00} + static_cast<unsigned char>(текст[место++]);
        }
    }
    return итог;
}
