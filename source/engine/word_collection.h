#pragma once
// The word collection: the distinct words of a file, in order of first occurrence.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

// Distinct words in first-seen order; repeats are found through a hash index.
class Список_слов {
  public:
    void Добавить(std::string_view слово);
    const std::vector<const std::string*>& Слова() const { return порядок_; }

  private:
    struct Хеш {
        using is_transparent = void;
        std::size_t operator()(std::string_view текст) const {
            return std::hash<std::string_view>{}(текст);
        }
    };

    std::unordered_set<std::string, Хеш, std::equal_to<>> слова_;  // nodes never move
    std::vector<const std::string*> порядок_;
};
