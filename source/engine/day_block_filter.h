#pragma once
// The day-block filter: the only writer of a translation's output. It groups the lines into
// day blocks and can leave out an empty day and the day line of a fast-breaking-only day.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "line_kinds.h"
#include "text_files.h"

class Класс_Хитрый_накопитель {
  public:
    Класс_Хитрый_накопитель(bool оставлять_пустые_дни, bool оставлять_пустые_дни_окончания_поста,
                            std::shared_ptr<Выходной_файл> файл_вывода);
    virtual ~Класс_Хитрый_накопитель();

    virtual void Запомнить_длину_первой_строки();
    virtual void Опорожнение_копилки(std::string_view строка, Тип_строки тип);
    virtual void В_копилку(std::string_view строка, Тип_строки тип);

  private:
    void Записать(std::string_view текст);

    std::string Копилка;
    std::int64_t Число_строк = 0;
    bool Оставлять_пустые_дни;
    bool Оставлять_пустые_дни_окончания_поста;
    std::shared_ptr<Выходной_файл> Файл_вывода;
    Тип_строки Тип_последней_строки = Тип_строки::Прочая_строка;
    bool Есть_окончание_поста = false;
    std::int64_t Длина_первой_строки = 0;
};
