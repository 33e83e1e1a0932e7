#pragma once
// The main widget of the window and its three pages: the converter, the donation request and
// the about page.

#include <cstdint>
#include <string>

#include "engine.h"
#include "kit.h"

// Key of the program's display name; the window caption is its translation.
inline constexpr const char* ИМЯ_ПРОГРАММЫ = "ИМЯ_ПРОГРАММЫ";

// Item indexes of the language list.
enum Коды_языков : std::uint64_t { Язык_русский = 0, Язык_английский = 1 };

// Item indexes of the outfit list.
enum Коды_нарядов : std::uint64_t {
    Наряд_тёмный = 0,
    Наряд_светлый = 1,
    Наряд_крупный = 2,
    Наряд_патриотичный = 3,
};

enum Коды_действий : std::uint64_t { Код_работать = 5500 };

// The working page: language and outfit lists, the three file names, the mode, five options,
// the start button and the link to the calendar program's download page.
class Класс_Толмачилка_переводчик : public kit::VerticalLayout {
  public:
    explicit Класс_Толмачилка_переводчик(const std::string& ID);

    virtual void Язык_программы(Коды_языков код);
    virtual void Наряд_программы(Коды_нарядов код);
    virtual bool Работаем_по_Бренниковски(kit::Widget* source);
    virtual bool Logo(const std::string& текст);
    virtual void Заполняем_словарь();
    virtual void Переводим();
    virtual void Собираем_слова_в_файл();

    // Item-selected handlers of the two lists: the item index is the code.
    bool Обработчик_выбора_языка(kit::Widget* source, int индекс);
    bool Обработчик_выбора_наряда(kit::Widget* source, int индекс);

    kit::TextWidget* Метка_языка = nullptr;
    kit::ComboBox* Выбор_языка = nullptr;
    kit::TextWidget* Метка_наряда = nullptr;
    kit::ComboBox* Выбор_наряда = nullptr;
    kit::TextWidget* Метка_входного_файла = nullptr;
    kit::TextWidget* Метка_выходного_файла = nullptr;
    kit::TextWidget* Метка_файла_словаря = nullptr;
    kit::TextWidget* Метка_что_делаем = nullptr;
    kit::TextWidget* Метка_работать = nullptr;
    kit::TextWidget* Метка_где_скачать = nullptr;
    kit::UrlImageTextButton* Ссылка_на_GCal = nullptr;
    kit::FileNameEditLine* Редактор_входного_файла = nullptr;
    kit::FileNameEditLine* Редактор_выходного_файла = nullptr;
    kit::FileNameEditLine* Редактор_файла_словаря = nullptr;
    kit::RadioButton* Выбор_Переводим = nullptr;
    kit::RadioButton* Выбор_Собираем_слова = nullptr;
    kit::CheckBox* Флажок_табуляции = nullptr;
    kit::CheckBox* Флажок_служебных_строк = nullptr;
    kit::CheckBox* Флажок_пустых_дней = nullptr;
    kit::CheckBox* Флажок_пустых_дней_окончания_поста = nullptr;
    kit::CheckBox* Флажок_комментария_экадаши = nullptr;
    kit::Action Действие_работать;
    kit::ImageTextButton* Кнопка_работать = nullptr;
    std::u32string Имя_загруженного_словаря;
    Словарь Словарь_слов;
    Словарь Словарь_фраз;
    Строки_словаря Строки_записей;  // the dictionary line of each entry, for reports

  private:
    void Построить_строку_языка_и_наряда();
    void Построить_строки_файлов();
    void Построить_строку_режима_и_опций();
    void Построить_строку_запуска_и_ссылки();
    void Доложить(kit::UIString сообщение);
    void Доложить_об_ошибке(const char* отчёт);
};

// The donation page: the coat of arms beside the request and the two links to the site.
class Класс_Пожертвование : public kit::HorizontalLayout {
  public:
    explicit Класс_Пожертвование(const std::string& ID);

    kit::TextWidget* Просьба = nullptr;
    kit::ImageWidget* Герб = nullptr;
    kit::UrlImageTextButton* Ссылка_на_сайт = nullptr;
    kit::UrlImageTextButton* Ссылка_на_сайт_рф = nullptr;
};

// The about page: name, version, author, the mail link and the licence.
class Класс_О_программе : public kit::VerticalLayout {
  public:
    explicit Класс_О_программе(const std::string& ID);
};

// The window's content: the tab set with the three pages, and the one action handler.
class Класс_Основной_Виджет : public kit::FrameLayout {
  public:
    explicit Класс_Основной_Виджет(const std::string& ID);

    kit::TabWidget* Виджет_закладок = nullptr;
    Класс_Толмачилка_переводчик* Страница_толмачилки = nullptr;
    Класс_Пожертвование* Страница_пожертвования = nullptr;
    Класс_О_программе* Страница_о_программе = nullptr;

    bool Обработчик_действий(kit::Widget* source, const kit::Action& a);
};
