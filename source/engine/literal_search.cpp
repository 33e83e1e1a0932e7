/*
 * Builds an Aho-Corasick automaton over bytes and reports which literals occur in a text. Each
 * non-empty literal is added to a trie whose nodes keep child lists sorted by byte.
 * Проложить_откаты then sets the suffix links and nearest-output links breadth first. The
 * constructor copies the root's children into a 256-entry table and each node's output into
 * выходы_. Просмотреть walks the text through Переход, and Отметить stamps the literals of each
 * output chain with the current generation; raising the generation resets all marks without
 * clearing them.
 */
#include "literal_search.h"

#include <algorithm>
#include <queue>

Поиск_литералов::Поиск_литералов(const std::vector<std::string_view>& литералы)
    : узлы_(1), отметки_(литералы.size(), 0) {
    for (std::size_t номер = 0; номер < литералы.size(); ++номер) {
        if (!литералы[номер].empty()) Добавить(литералы[номер], static_cast<std::int32_t>(номер));
    }
    Проложить_откаты();
    // A byte the root has no child for stays 0, so Переход returns to the root.
    for (const auto& [байт, ребёнок] : узлы_[0].дети) переходы_корня_[байт] = ребёнок;
    выходы_.reserve(узлы_.size());
    for (std::size_t узел = 0; узел < узлы_.size(); ++узел) {
        // The root ends no literal and keeps следующий_выход -1, so its entry is -1 and the scan's
        // "> 0" test never marks from it.
        выходы_.push_back(узлы_[узел].литералы.empty() ? узлы_[узел].следующий_выход
                                                       : static_cast<std::int32_t>(узел));
    }
}

std::int32_t Поиск_литералов::Ребёнок(std::int32_t узел, unsigned char байт) const {
    const auto& дети = узлы_[узел].дети;
    // Larger lists are searched by halving, which relies on the byte order kept by Добавить.
    if (дети.size() <= 4) {  // most nodes: a straight look is quicker than halving
        for (const auto& [свой_байт, ребёнок] : дети) {
            if (свой_байт == байт) return ребёнок;
        }
        return -1;
    }
    const auto место =
        std::lower_bound(дети.begin(), дети.end(), байт,
                         [](const auto& ребёнок, unsigned char б) { return ребёнок.first < б; });
    return место != дети.end() && место->first == байт ? место->second : -1;
}

void Поиск_литералов::Добавить(std::string_view литерал, std::int32_t номер) {
    std::int32_t узел = 0;
    for (const char знак : литерал) {
        const auto байт = static_cast<unsigned char>(знак);
        std::int32_t ребёнок = Ребёнок(узел, байт);
        if (ребёнок < 0) {
            ребёнок = static_cast<std::int32_t>(узлы_.size());
            узлы_.emplace_back();
            auto& дети = узлы_[узел].дети;
            // upper_bound keeps the list sorted by byte; the byte is new here, so no equal entry
            // exists.
            дети.insert(
                std::upper_bound(дети.begin(), дети.end(), std::pair{байт, ребёнок},
                                 [](const auto& а, const auto& б) { return а.first < б.first; }),
                {байт, ребёнок});
        }
        узел = ребёнок;
    }
    узлы_[узел].литералы.push_back(номер);
}

// Breadth first, so that every node's suffix link is known before its children need it.
void Поиск_литералов::Проложить_откаты() {
    std::queue<std::int32_t> очередь;
    for (const auto& [байт, ребёнок] : узлы_[0].дети) очередь.push(ребёнок);
    while (!очередь.empty()) {
        const std::int32_t узел = очередь.front();
        очередь.pop();
        for (const auto& [байт, ребёнок] : узлы_[узел].дети) {
            // The search follows the parent's suffix links to the first node with a child on this
            // byte. With "he" and "she", the node "she" links to "he", because "sh" links to "h",
            // which has a child 'e'.
            std::int32_t откат = узлы_[узел].откат;
            while (откат != 0 && Ребёнок(откат, байт) < 0) откат = узлы_[откат].откат;
            const std::int32_t цель = Ребёнок(откат, байт);
            узлы_[ребёнок].откат = цель >= 0 && цель != ребёнок ? цель : 0;
            const Узел& суффикс = узлы_[узлы_[ребёнок].откат];
            // The suffix node itself when it ends a literal, else its own nearest output. For
            // "she" this is "he".
            узлы_[ребёнок].следующий_выход =
                суффикс.литералы.empty() ? суффикс.следующий_выход : узлы_[ребёнок].откат;
            очередь.push(ребёнок);
        }
    }
}

std::int32_t Поиск_литералов::Переход(std::int32_t узел, unsigned char байт) const {
    while (узел != 0) {
        const std::int32_t ребёнок = Ребёнок(узел, байт);
        if (ребёнок >= 0) return ребёнок;
        узел = узлы_[узел].откат;
    }
    // From the root a single table lookup gives the next node.
    return переходы_корня_[байт];
}

// `узел` ends a literal.
void Поиск_литералов::Отметить(std::int32_t узел) {
    // Ends at -1, the end of the output chain. Every node on the chain ends a literal, so front()
    // has an element.
    while (узел > 0) {
        const auto& литералы = узлы_[узел].литералы;
        // A marked node was reached before in this scan, and so were all its suffixes.
        if (отметки_[литералы.front()] == поколение_) return;
        for (const std::int32_t номер : литералы) {
            отметки_[номер] = поколение_;
            встреченные_.push_back(номер);
        }
        узел = узлы_[узел].следующий_выход;
    }
}

void Поиск_литералов::Просмотреть(std::string_view текст) {
    if (++поколение_ == 0) {  // after 2^32 scans: start the marks afresh
        std::fill(отметки_.begin(), отметки_.end(), 0);
        поколение_ = 1;
    }
    // Cleared each scan, so the list holds only this scan's literals.
    встреченные_.clear();
    std::int32_t узел = 0;
    for (const char знак : текст) {
        узел = Переход(узел, static_cast<unsigned char>(знак));
        // With "he" and "she", the text "ushe" reaches "she" on 'e' and marks "she" and then,
        // through its output chain, "he".
        if (выходы_[узел] > 0) Отметить(выходы_[узел]);
    }
}
