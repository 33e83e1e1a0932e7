#include "word_collection.h"

#include <algorithm>
#include <cstring>

#include "engine.h"
#include "fixed_patterns.h"
#include "text_files.h"

namespace {

constexpr std::size_t Размер_блока = 1 << 16;
constexpr std::size_t Начальный_размер_указателя = 1024;

}  // namespace

Список_слов::Список_слов() : указатель_(Начальный_размер_указателя) {}

// FNV-1a over the bytes, folded to 32 bits with a final mix: the low bits choose the slot,
// and the whole value, kept in the slot, spares most comparisons of words.
std::uint32_t Список_слов::Хеш(std::string_view слово) {
    std::uint64_t хеш = 0xcbf29ce484222325ULL;
    for (const char байт : слово) {
        хеш = (хеш ^ static_cast<unsigned char>(байт)) * 0x100000001b3ULL;
    }
    хеш ^= хеш >> 32;
    хеш *= 0xd6e8feb86659fd93ULL;
    return static_cast<std::uint32_t>(хеш >> 32);
}

void Список_слов::Добавить(std::string_view слово) {
    Добавить(слово, Хеш(слово));
}

void Список_слов::Добавить_все(const std::vector<std::string_view>& слова) {
    constexpr std::size_t Пачка = 16;
    std::uint32_t хеши[Пачка];
    for (std::size_t начало = 0; начало < слова.size(); начало += Пачка) {
        const std::size_t конец = std::min(слова.size(), начало + Пачка);
        const std::size_t маска = указатель_.size() - 1;
        for (std::size_t i = начало; i < конец; ++i) {
            хеши[i - начало] = Хеш(слова[i]);
            __builtin_prefetch(&указатель_[хеши[i - начало] & маска]);
        }
        for (std::size_t i = начало; i < конец; ++i) {
            if (!слова[i].empty()) Добавить(слова[i], хеши[i - начало]);
        }
    }
}

void Список_слов::Добавить(std::string_view слово, std::uint32_t хеш) {
    const std::size_t маска = указатель_.size() - 1;
    for (std::size_t место = хеш & маска;; место = (место + 1) & маска) {
        Ячейка& ячейка = указатель_[место];
        if (ячейка.номер == 0) {
            порядок_.push_back(Сохранить(слово));
            ячейка = {хеш, static_cast<std::uint32_t>(порядок_.size())};
            // At most half full, so probe runs stay short.
            if (порядок_.size() * 2 > указатель_.size()) Расширить_указатель();
            return;
        }
        if (ячейка.хеш == хеш && порядок_[ячейка.номер - 1] == слово) return;
    }
}

// Copies the word into the current block; a word larger than a block gets a block of its own.
// Blocks never move, so the views in порядок_ stay valid.
std::string_view Список_слов::Сохранить(std::string_view слово) {
    if (слово.size() > осталось_) {
        const std::size_t размер = std::max(Размер_блока, слово.size());
        блоки_.push_back(std::make_unique<char[]>(размер));
        свободно_ = блоки_.back().get();
        осталось_ = размер;
    }
    std::memcpy(свободно_, слово.data(), слово.size());
    const std::string_view копия(свободно_, слово.size());
    свободно_ += слово.size();
    осталось_ -= слово.size();
    return копия;
}

// Rehashing reads only the old slots: each keeps the hash its place was taken from.
void Список_слов::Расширить_указатель() {
    std::vector<Ячейка> новый(указатель_.size() * 2);
    const std::size_t маска = новый.size() - 1;
    for (const Ячейка& ячейка : указатель_) {
        if (ячейка.номер == 0) continue;
        std::size_t место = ячейка.хеш & маска;
        while (новый[место].номер != 0) место = (место + 1) & маска;
        новый[место] = ячейка;
    }
    указатель_ = std::move(новый);
}

std::string Выполнить_сбор_слов(const std::string& входной_файл, const std::string& выходной_файл) {
    if (входной_файл.empty()) return Ключи_сообщений::Входной_файл_не_выбран;
    if (выходной_файл.empty()) return Ключи_сообщений::Выходной_файл_не_выбран;
    if (Один_и_тот_же_файл(выходной_файл, входной_файл)) {
        return Ключи_сообщений::Выходной_файл_совпадает_с_входным;
    }
    Входной_файл вход(входной_файл);
    Выходной_файл выход(выходной_файл);
    const rx::Regex шаблон_разделителей_сбора(Текст_шаблона_разделителей_сбора);

    Список_слов список;
    std::string строка;
    std::vector<std::string_view> куски;
    while (вход.Прочитать_строку(строка)) {
        Проверить_utf8(строка, вход);
        rx::splitValidated(шаблон_разделителей_сбора, строка, куски);
        список.Добавить_все(куски);
    }
    for (const std::string_view слово : список.Слова()) {
        выход.Записать(слово);
        выход.Записать("\n");
    }
    выход.Закрыть();
    вход.Закрыть();
    return Ключи_сообщений::Словарь_заполнен;
}
