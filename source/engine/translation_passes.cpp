#include "translation_passes.h"

#include <algorithm>
#include <stdexcept>

namespace {

const auto По_убыванию_длины = [](std::string_view а, std::string_view б) {
    return а.size() > б.size();
};

}  // namespace

std::vector<std::string_view> Ключи_фраз(const Словарь& словарь_фраз) {
    std::vector<std::string_view> ключи;
    ключи.reserve(словарь_фраз.size());
    for (const auto& [ключ, значение] : словарь_фраз) ключи.push_back(ключ);
    std::stable_sort(ключи.begin(), ключи.end(), По_убыванию_длины);
    return ключи;
}

Перевод_фраз::Перевод_фраз(const Словарь& словарь_фраз, Места_фраз места)
    : места_(std::move(места)) {
    for (const std::string_view ключ : Ключи_фраз(словарь_фраз)) {
        фразы_.push_back({ключ, &словарь_фраз.find(ключ)->second, std::nullopt});
    }
}

Перевод_фраз::~Перевод_фраз() = default;

// "\nNAME: line N" for the entry of the key, or nothing when the places are not known.
std::string Перевод_фраз::Место_в_словаре(std::string_view ключ) const {
    if (места_.строки == nullptr) return {};
    const auto строка = места_.строки->find(ключ);
    if (строка == места_.строки->end()) return {};
    return "\n" + места_.имя_словаря + ": line " + std::to_string(строка->second);
}

const rx::Regex& Перевод_фраз::Шаблон(Фраза& фраза) {
    if (фраза.шаблон) return *фраза.шаблон;
    try {
        фраза.шаблон.emplace(фраза.ключ);
    } catch (const rx::CompileError& ошибка) {
        throw Ошибка_записи_словаря(ошибка.what() + Место_в_словаре(фраза.ключ));
    }
    return *фраза.шаблон;
}

bool Перевод_фраз::Применить(Фраза& фраза, const rx::Regex& шаблон, std::string& строка) {
    const auto отчёт = [&](std::string причина) {
        return причина.append("\nPhrase with error: `")
            .append(rx::patternInReport(фраза.ключ))
            .append("`")
            .append(Место_в_словаре(фраза.ключ));
    };
    try {
        return rx::replaceAllFormatValidated(шаблон, строка, *фраза.значение) > 0;
    } catch (const rx::FormatError& ошибка) {
        throw Ошибка_записи_словаря(отчёт(ошибка.what()));
    } catch (const rx::BudgetExceeded& ошибка) {
        throw Слишком_дорогой_ключ(отчёт("the phrase key is too costly to match on this line (" +
                                         std::string(ошибка.what()) + ")"));
    }
}

void Перевод_фраз::Перевести_фразы(std::string& строка) {
    if (фразы_.empty()) return;
    if (поиск_литералов_) {
        Перевести_по_литералам(строка);
    } else {
        Перевести_первую_строку(строка);
    }
}

// Compiles the keys in list order as this line reaches them, so that a key that does not
// compile fails exactly where it would without the cache; then indexes their literals.
void Перевод_фраз::Перевести_первую_строку(std::string& строка) {
    for (Фраза& фраза : фразы_) {
        const rx::Regex& шаблон = Шаблон(фраза);
        if (Может_совпасть(шаблон, строка)) Применить(фраза, шаблон, строка);
    }
    std::vector<std::string_view> литералы;
    литералы.reserve(фразы_.size());
    for (std::size_t номер = 0; номер < фразы_.size(); ++номер) {
        литералы.push_back(фразы_[номер].шаблон->requiredLiteral());
        if (литералы.back().empty()) без_литерала_.push_back(static_cast<std::int32_t>(номер));
    }
    поиск_литералов_ = std::make_unique<Поиск_литералов>(литералы);
}

// The phrases from number `от` on that can match the line as last scanned, in list order:
// those whose literal occurs and those without one.
void Перевод_фраз::Собрать_кандидатов(std::size_t от) {
    кандидаты_.clear();
    for (const std::int32_t номер : поиск_литералов_->Встреченные()) {
        if (static_cast<std::size_t>(номер) >= от) кандидаты_.push_back(номер);
    }
    std::sort(кандидаты_.begin(), кандидаты_.end());
    const auto начало_без_литерала =
        std::lower_bound(без_литерала_.begin(), без_литерала_.end(), static_cast<std::int32_t>(от));
    const auto середина =
        кандидаты_.insert(кандидаты_.end(), начало_без_литерала, без_литерала_.end());
    std::inplace_merge(кандидаты_.begin(), середина, кандидаты_.end());
}

// A key whose literal is not in the line cannot match it. A replacement can bring a literal
// in, so after every change the line is scanned again for the keys still to come.
void Перевод_фраз::Перевести_по_литералам(std::string& строка) {
    std::size_t от = 0;
    for (bool изменена = true; изменена;) {
        изменена = false;
        поиск_литералов_->Просмотреть(строка);
        Собрать_кандидатов(от);
        for (const std::int32_t номер : кандидаты_) {
            Фраза& фраза = фразы_[static_cast<std::size_t>(номер)];
            if (Применить(фраза, *фраза.шаблон, строка)) {
                от = static_cast<std::size_t>(номер) + 1;
                изменена = true;
                break;
            }
        }
    }
}

std::string Чудо_слов(std::string_view найденное, const Словарь& словарь_слов) {
    const auto запись = словарь_слов.find(найденное);
    return запись != словарь_слов.end() ? запись->second : std::string(найденное);
}

std::string Чудо_слов(std::string_view найденное, const Указатель_слов& словарь_слов) {
    const auto запись = словарь_слов.find(найденное);
    return запись != словарь_слов.end() ? запись->second->second : std::string(найденное);
}

Перевод_слов::Перевод_слов(const Словарь& словарь_слов, const rx::Regex& шаблон_разделителей)
    : шаблон_разделителей_(шаблон_разделителей) {
    указатель_слов_.reserve(словарь_слов.size());
    for (const auto& запись : словарь_слов) указатель_слов_.emplace(запись.first, &запись);
}

// Pieces that are no word of the dictionary would leave the line unchanged, so only the
// dictionary's words among the pieces are applied, longest first, repeats included.
void Перевод_слов::Перевести_слова(std::string& строка) {
    if (указатель_слов_.empty()) return;
    слова_строки_.clear();
    rx::splitValidated(шаблон_разделителей_, строка, куски_);
    for (const std::string_view кусок : куски_) {
        if (кусок.empty()) continue;
        const auto запись = указатель_слов_.find(кусок);
        if (запись != указатель_слов_.end()) слова_строки_.push_back(запись->second);
    }
    std::stable_sort(слова_строки_.begin(), слова_строки_.end(), [](const auto* а, const auto* б) {
        return а->first.size() > б->first.size();
    });
    const auto чудо = [this](std::string_view найденное) {
        return Чудо_слов(найденное, указатель_слов_);
    };
    for (const auto* слово : слова_строки_) rx::replaceAllPlainWith(строка, слово->first, чудо);
}
