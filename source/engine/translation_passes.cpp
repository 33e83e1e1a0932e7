#include "translation_passes.h"

#include <algorithm>
#include <new>
#include <stdexcept>

#include "platform/regex/utf8.h"

namespace {

const auto По_убыванию_длины = [](std::string_view а, std::string_view б) {
    return а.size() > б.size();
};

constexpr std::size_t Наибольший_показ = 200;  // characters of a key in a report

// The place `знаков` characters on from `место`, or the end of the text.
std::size_t Вперёд(std::string_view текст, std::size_t место, std::size_t знаков) {
    for (; место < текст.size() && знаков > 0; --знаков) {
        место += rx::utf8::sequenceLength(static_cast<unsigned char>(текст[место]));
    }
    return std::min(место, текст.size());
}

// The place `знаков` characters back from `место`, or the start of the text.
std::size_t Назад(std::string_view текст, std::size_t место, std::size_t знаков) {
    for (; место > 0 && знаков > 0; --знаков) {
        do {
            --место;
        } while (место > 0 && (static_cast<unsigned char>(текст[место]) & 0xC0u) == 0x80u);
    }
    return место;
}

// The compile report of a key; a long key is shown around the fault only, with "…" where it is
// cut, so that the report stays readable and still marks the fault.
std::string Отчёт_о_шаблоне(const rx::CompileError& ошибка) {
    const std::string_view ключ = ошибка.pattern();
    if (Вперёд(ключ, 0, Наибольший_показ) == ключ.size()) return ошибка.what();
    const std::size_t место = std::min(ошибка.offset(), ключ.size());
    const std::size_t начало = Назад(ключ, место, Наибольший_показ / 2);
    const std::size_t конец = Вперёд(ключ, место, Наибольший_показ / 2);
    std::string показ = начало > 0 ? "…" : "";
    const std::size_t место_в_показе = показ.size() + (место - начало);
    показ.append(ключ.substr(начало, конец - начало));
    if (конец < ключ.size()) показ += "…";
    return rx::errorReport(ошибка.reason(), показ, место_в_показе);
}

}  // namespace

std::string Места_записей::Место(std::string_view ключ) const {
    if (строки == nullptr) return {};
    const auto строка = строки->find(ключ);
    if (строка == строки->end()) return {};
    return "\n" + имя_словаря + ": line " + std::to_string(строка->second);
}

std::string Показ_ключа(std::string_view ключ) {
    const std::size_t конец = Вперёд(ключ, 0, Наибольший_показ);
    std::string показ(ключ.substr(0, конец));
    if (конец < ключ.size()) показ += "…";
    return показ;
}

std::vector<std::string_view> Ключи_фраз(const Словарь& словарь_фраз) {
    std::vector<std::string_view> ключи;
    ключи.reserve(словарь_фраз.size());
    for (const auto& [ключ, значение] : словарь_фраз) ключи.push_back(ключ);
    std::stable_sort(ключи.begin(), ключи.end(), По_убыванию_длины);
    return ключи;
}

Перевод_фраз::Перевод_фраз(const Словарь& словарь_фраз, Места_записей места)
    : места_(std::move(места)) {
    for (const std::string_view ключ : Ключи_фраз(словарь_фраз)) {
        фразы_.push_back({ключ, &словарь_фраз.find(ключ)->second, std::nullopt});
    }
}

Перевод_фраз::~Перевод_фраз() = default;

// The report about a phrase entry: the reason, the key and the entry's place.
std::string Перевод_фраз::Отчёт(const Фраза& фраза, std::string причина) const {
    return причина.append("\nPhrase with error: `")
        .append(rx::patternInReport(Показ_ключа(фраза.ключ)))
        .append("`")
        .append(места_.Место(фраза.ключ));
}

const rx::Regex& Перевод_фраз::Шаблон(Фраза& фраза) {
    if (фраза.шаблон) return *фраза.шаблон;
    try {
        фраза.шаблон.emplace(фраза.ключ);
    } catch (const rx::CompileError& ошибка) {
        throw Ошибка_записи_словаря(Отчёт_о_шаблоне(ошибка) + места_.Место(фраза.ключ));
    } catch (const std::bad_alloc&) {
        throw Слишком_дорогой_ключ(Отчёт(фраза, "not enough memory to compile the phrase key"));
    }
    return *фраза.шаблон;
}

bool Перевод_фраз::Применить(Фраза& фраза, const rx::Regex& шаблон, std::string& строка) {
    try {
        return rx::replaceAllFormatValidated(шаблон, строка, *фраза.значение) > 0;
    } catch (const rx::FormatError& ошибка) {
        throw Ошибка_записи_словаря(Отчёт(фраза, ошибка.what()));
    } catch (const rx::BudgetExceeded& ошибка) {
        throw Слишком_дорогой_ключ(
            Отчёт(фраза, "the phrase key is too costly to match on this line (" +
                             std::string(ошибка.what()) + ")"));
    } catch (const std::bad_alloc&) {
        throw Слишком_дорогой_ключ(
            Отчёт(фраза, "not enough memory to match the phrase key on this line"));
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

Перевод_слов::Перевод_слов(const Словарь& словарь_слов, const rx::Regex& шаблон_разделителей,
                           Места_записей места)
    : шаблон_разделителей_(шаблон_разделителей), места_(std::move(места)) {
    указатель_слов_.reserve(словарь_слов.size());
    for (const auto& запись : словарь_слов) указатель_слов_.emplace(запись.first, &запись);
}

// Pieces that are no word of the dictionary would leave the line unchanged, so only the
// dictionary's words among the pieces are applied, longest first, repeats included. A repeat
// of a word that left the line unchanged, while the line has not changed since, would leave it
// unchanged again, and is skipped: so a line of one word repeated costs linear time.
void Перевод_слов::Перевести_слова(std::string& строка) {
    if (указатель_слов_.empty()) return;
    бюджет_строки_ = rx::budgetSteps(строка.size());
    std::uint64_t осталось = бюджет_строки_;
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
    без_перемен_.clear();
    std::size_t версия = 0;
    for (const Запись* слово : слова_строки_) {
        const auto известно = без_перемен_.find(слово);
        if (известно != без_перемен_.end() && известно->second == версия) continue;
        if (Заменить(*слово, строка, осталось)) {
            ++версия;
        } else {
            без_перемен_[слово] = версия;
        }
    }
}

// Every occurrence of the word in the line by its translation; false when the line stays as it
// was. The occurrences are counted first, so that the work of building the new line is charged
// before it is done.
bool Перевод_слов::Заменить(const Запись& слово, std::string& строка, std::uint64_t& осталось) {
    const std::string_view ключ = слово.first;
    const std::string_view значение = слово.second;
    const auto списать = [&](std::uint64_t работа) {
        if (работа > осталось) {
            Отказ(слово,
                  "the word is too costly to translate on this line (the word pass "
                  "needs more than " +
                      std::to_string(бюджет_строки_) + " steps)");
        }
        осталось -= работа;
    };
    списать(строка.size());
    std::uint64_t число = 0;
    for (std::size_t место = rx::findPlain(строка, ключ); место != rx::npos;
         место = rx::findPlain(строка, ключ, место + ключ.size())) {
        ++число;
    }
    if (число == 0 || значение == ключ) return false;
    const std::uint64_t новая_длина = строка.size() - число * ключ.size() + число * значение.size();
    списать(строка.size() + новая_длина);
    try {
        rx::replaceAllPlainWith(строка, ключ, [значение](std::string_view) { return значение; });
    } catch (const std::bad_alloc&) {
        Отказ(слово, "not enough memory to translate the word on this line");
    }
    return true;
}

void Перевод_слов::Отказ(const Запись& слово, const std::string& причина) const {
    throw Слишком_дорогой_ключ(причина + "\nWord with error: `" +
                               rx::patternInReport(Показ_ключа(слово.first)) + "`" +
                               места_.Место(слово.first));
}
