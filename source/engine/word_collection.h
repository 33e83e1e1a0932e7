#pragma once
// The word collection: the distinct words of a file, in order of first occurrence.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

// Distinct words in first-seen order. Repeats are found through an open-addressing hash
// index over the words' bytes, kept in large blocks: one allocation per block instead of one
// per word, and a lookup touches the index slot and, only when the hashes agree, the word.
class Список_слов {
  public:
    Список_слов();

    void Добавить(std::string_view слово);
    // Several words at once: their index slots are fetched together, which hides the memory
    // latency of a large list.
    void Добавить_все(const std::vector<std::string_view>& слова);
    const std::vector<std::string_view>& Слова() const { return порядок_; }

  private:
    struct Ячейка {
        std::uint32_t хеш = 0;
        std::uint32_t номер = 0;  // index into порядок_ plus one; 0 is an empty slot
    };

    static std::uint32_t Хеш(std::string_view слово);
    void Добавить(std::string_view слово, std::uint32_t хеш);
    std::string_view Сохранить(std::string_view слово);
    void Расширить_указатель();

    std::vector<Ячейка> указатель_;
    std::vector<std::string_view> порядок_;
    std::vector<std::unique_ptr<char[]>> блоки_;
    char* свободно_ = nullptr;
    std::size_t осталось_ = 0;
};
