#pragma once
// The word collection: the distinct words of a file, in order of first occurrence.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

// Distinct words in first-seen order. The words are appended, each behind its length, to
// blocks that never move, so the blocks read in order are the list itself. Repeats are found
// through an open-addressing index whose slots hold a word's hash and its place in the blocks:
// a lookup touches one slot and, only when the hashes agree, the word.
class Список_слов {
  public:
    Список_слов();
    ~Список_слов();

    void Добавить(std::string_view слово);
    // Several words at once, empty ones skipped: their slots and words are fetched together,
    // which hides the memory latency of a large list.
    void Добавить_все(const std::vector<std::string_view>& слова);

    std::size_t Число_слов() const { return число_слов_; }
    template <class Функция>
    void Для_каждого_слова(Функция&& функция) const;

  private:
    struct Ячейка {
        std::uint32_t хеш = 0;
        std::uint32_t место = 0;  // the word's place in the blocks plus one; 0 is an empty slot
    };
    struct Блок {
        std::unique_ptr<char[]> байты;
        std::size_t занято = 0;
    };

    static std::uint32_t Хеш(std::string_view слово);
    std::string_view Слово(std::uint32_t место) const;
    std::size_t Первая_ячейка(std::uint32_t хеш) const { return хеш & (указатель_.size() - 1); }
    void Добавить(std::string_view слово, std::uint32_t хеш);
    std::uint32_t Сохранить(std::string_view слово);
    void Расширить_указатель();

    std::vector<Ячейка> указатель_;
    std::vector<Блок> блоки_;
    std::size_t число_слов_ = 0;
};

template <class Функция>
void Список_слов::Для_каждого_слова(Функция&& функция) const {
    for (std::size_t номер = 0; номер < блоки_.size(); ++номер) {
        for (std::size_t сдвиг = 0; сдвиг < блоки_[номер].занято;) {
            const auto место = static_cast<std::uint32_t>((номер << 16) | сдвиг);
            const std::string_view слово = Слово(место + 1);
            функция(слово);
            сдвиг += sizeof(std::uint32_t) + слово.size();
        }
    }
}
