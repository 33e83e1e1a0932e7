#pragma once
// Finds which of many literals occur in a text in one pass (Aho-Corasick automaton).

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

class Поиск_литералов {
  public:
    // Literal i of the list gets number i; empty literals never occur.
    explicit Поиск_литералов(const std::vector<std::string_view>& литералы);

    // Scans the text once; afterwards Встречен(i) tells whether literal i occurs in it, and
    // Встреченные() lists the numbers of those that occur, each once, in no order.
    void Просмотреть(std::string_view текст);
    bool Встречен(std::size_t номер) const { return отметки_[номер] == поколение_; }
    const std::vector<std::int32_t>& Встреченные() const { return встреченные_; }

  private:
    struct Узел {
        std::vector<std::pair<unsigned char, std::int32_t>> дети;  // sorted by byte
        std::int32_t откат = 0;              // longest proper suffix that is in the trie
        std::int32_t следующий_выход = -1;   // nearest suffix node that ends a literal
        std::vector<std::int32_t> литералы;  // literals ending here
    };

    std::int32_t Ребёнок(std::int32_t узел, unsigned char байт) const;
    std::int32_t Переход(std::int32_t узел, unsigned char байт) const;
    void Добавить(std::string_view литерал, std::int32_t номер);
    void Проложить_откаты();
    void Отметить(std::int32_t узел);

    std::vector<Узел> узлы_;
    // By node: the node itself when it ends a literal, else its nearest suffix node that does,
    // else -1; a scan looks here before it marks anything.
    std::vector<std::int32_t> выходы_;
    std::array<std::int32_t, 256> переходы_корня_{};  // most bytes of a text start from the root
    std::vector<std::int32_t> встреченные_;
    std::vector<std::uint32_t> отметки_;
    std::uint32_t поколение_ = 0;
};
