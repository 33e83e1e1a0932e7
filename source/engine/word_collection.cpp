#include "word_collection.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

#include "engine.h"
#include "fixed_patterns.h"
#include "operation_names.h"
#include "text_files.h"

namespace {

// A place in the blocks is the block's number in the high 16 bits and the offset in the low
// 16; a word that does not fit a block of this size gets a block of its own, at offset 0.
constexpr std::size_t Размер_блока = 1 << 16;
constexpr std::size_t Наибольшее_число_блоков = 1 << 16;
constexpr std::size_t Длина_длины = sizeof(std::uint32_t);
constexpr std::size_t Начальный_размер_указателя = 1024;

}  // namespace

Список_слов::Список_слов() : указатель_(Начальный_размер_указателя) {}
Список_слов::~Список_слов() = default;

// FNV-1a over the bytes, folded to 32 bits with a final mix: the low bits choose the slot, and
// the whole value, kept in the slot, spares most comparisons of words.
std::uint32_t Список_слов::Хеш(std::string_view слово) {
    std::uint64_t хеш = 0xcbf29ce484222325ULL;
    for (const char байт : слово) {
        хеш = (хеш ^ static_cast<unsigned char>(байт)) * 0x100000001b3ULL;
    }
    хеш ^= хеш >> 32;
    хеш *= 0xd6e8feb86659fd93ULL;
    return static_cast<std::uint32_t>(хеш >> 32);
}

std::string_view Список_слов::Слово(std::uint32_t место) const {
    const char* начало = блоки_[(место - 1) >> 16].байты.get() + ((место - 1) & 0xFFFF);
    std::uint32_t длина;
    std::memcpy(&длина, начало, Длина_длины);
    return {начало + Длина_длины, длина};
}

void Список_слов::Добавить(std::string_view слово) {
    Добавить(слово, Хеш(слово));
}

void Список_слов::Добавить_все(const std::vector<std::string_view>& слова) {
    constexpr std::size_t Пачка = 16;
    std::uint32_t хеши[Пачка];
    for (std::size_t начало = 0; начало < слова.size(); начало += Пачка) {
        const std::size_t конец = std::min(слова.size(), начало + Пачка);
        for (std::size_t i = начало; i < конец; ++i) {
            хеши[i - начало] = Хеш(слова[i]);
            __builtin_prefetch(&указатель_[Первая_ячейка(хеши[i - начало])]);
        }
        for (std::size_t i = начало; i < конец; ++i) {
            const Ячейка& ячейка = указатель_[Первая_ячейка(хеши[i - начало])];
            if (ячейка.место != 0) {
                __builtin_prefetch(блоки_[(ячейка.место - 1) >> 16].байты.get() +
                                   ((ячейка.место - 1) & 0xFFFF));
            }
        }
        for (std::size_t i = начало; i < конец; ++i) {
            if (!слова[i].empty()) Добавить(слова[i], хеши[i - начало]);
        }
    }
}

void Список_слов::Добавить(std::string_view слово, std::uint32_t хеш) {
    const std::size_t маска = указатель_.size() - 1;
    for (std::size_t номер = хеш & маска;; номер = (номер + 1) & маска) {
        Ячейка& ячейка = указатель_[номер];
        if (ячейка.место == 0) {
            ячейка = {хеш, Сохранить(слово)};
            ++число_слов_;
            // At most half full, so probe runs stay short.
            if (число_слов_ * 2 > указатель_.size()) Расширить_указатель();
            return;
        }
        if (ячейка.хеш == хеш && Слово(ячейка.место) == слово) return;
    }
}

// Appends the length and the bytes of the word; returns its place plus one.
std::uint32_t Список_слов::Сохранить(std::string_view слово) {
    const std::size_t нужно = Длина_длины + слово.size();
    if (блоки_.empty() || блоки_.back().занято + нужно > Размер_блока) {
        if (блоки_.size() == Наибольшее_число_блоков) {
            throw std::runtime_error("the word list does not fit in memory");
        }
        блоки_.push_back(
            {std::make_unique_for_overwrite<char[]>(std::max(Размер_блока, нужно)), 0});
    }
    Блок& блок = блоки_.back();
    const auto длина = static_cast<std::uint32_t>(слово.size());
    std::memcpy(блок.байты.get() + блок.занято, &длина, Длина_длины);
    std::memcpy(блок.байты.get() + блок.занято + Длина_длины, слово.data(), слово.size());
    const auto место = static_cast<std::uint32_t>(((блоки_.size() - 1) << 16) | блок.занято);
    блок.занято += нужно;
    return место + 1;
}

// Rehashing reads only the old slots: each keeps the hash its place was taken from.
void Список_слов::Расширить_указатель() {
    std::vector<Ячейка> новый(указатель_.size() * 2);
    const std::size_t маска = новый.size() - 1;
    constexpr std::size_t Вперёд = 8;  // how far ahead the new slots are fetched
    for (std::size_t старый = 0; старый < указатель_.size(); ++старый) {
        if (старый + Вперёд < указатель_.size()) {
            __builtin_prefetch(&новый[указатель_[старый + Вперёд].хеш & маска], 1);
        }
        const Ячейка& ячейка = указатель_[старый];
        if (ячейка.место == 0) continue;
        std::size_t номер = ячейка.хеш & маска;
        while (новый[номер].место != 0) номер = (номер + 1) & маска;
        новый[номер] = ячейка;
    }
    указатель_ = std::move(новый);
}

std::string Выполнить_сбор_слов(const std::string& входной_файл, const std::string& выходной_файл,
                                const std::string& файл_словаря) {
    const bool нужен_словарь = false;
    if (const char* отказ =
            Отказ_по_именам(входной_файл, выходной_файл, файл_словаря, нужен_словарь)) {
        return отказ;
    }
    Входной_файл вход(входной_файл);
    Выходной_файл выход(выходной_файл);
    const rx::Regex шаблон_разделителей_сбора(Текст_шаблона_разделителей_сбора);

    Список_слов список;
    std::string строка;
    std::vector<std::string_view> куски;
    while (вход.Прочитать_строку(строка)) {
        Проверить_utf8(строка, вход);
        try {
            rx::splitValidated(шаблон_разделителей_сбора, строка, куски);
            список.Добавить_все(куски);
        } catch (const std::bad_alloc&) {
            throw std::runtime_error(Место_строки(вход) +
                                     ": not enough memory to collect the words");
        }
    }
    список.Для_каждого_слова([&выход](std::string_view слово) {
        выход.Записать(слово);
        выход.Записать("\n");
    });
    выход.Закрыть();
    вход.Закрыть();
    return Ключи_сообщений::Словарь_заполнен;
}
