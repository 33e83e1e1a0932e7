#include "Kellamiro_convert.h"

#include <new>
#include <stdexcept>
#include <string_view>

#include "addresses.h"

namespace {

// A row of the converter page; rows without margins keep the kit's default.
kit::HorizontalLayout* Новая_строка() {
    return new kit::HorizontalLayout();
}

kit::HorizontalLayout* Новая_строка(int поля) {
    auto* строка = Новая_строка();
    строка->margins(поля);
    return строка;
}

kit::TextWidget* Новая_метка(std::string ключ) {
    return new kit::TextWidget({}, kit::UIString::fromId(std::move(ключ)));
}

kit::FileNameEditLine* Новый_редактор_файла() {
    auto* редактор = new kit::FileNameEditLine();
    редактор->layoutWidth(kit::FILL_PARENT);
    // Modal, resizable, and only an existing regular file can be chosen.
    редактор->fileDialogFlags(kit::FileDialogModal | kit::FileDialogResizable | kit::FileMustExist);
    return редактор;
}

kit::CheckBox* Новый_флажок(std::string ключ) {
    auto* флажок = new kit::CheckBox({}, std::move(ключ));
    флажок->checked(true);
    return флажок;
}

// What each outfit sets: its debug log line, its theme and the background behind the pages.
struct Наряд {
    const char* Строка_журнала;
    const char* Тема;
    const char* Фон;
};

constexpr Наряд Наряды[] = {
    {"Одеваемся в тёмный наряд", "theme_dark", "tx_fabric_dark.tiled"},
    {"Одеваемся в светлый наряд", "theme_default", "tx_fabric.tiled"},
    {"Одеваемся в весёлый наряд", "theme_large", "tx_fabric_large.tiled"},
    {"Одеваемся в патриотический наряд", "theme_large", "gerb_tavreney_ostreliny_jpg.tiled"},
};

Журнал_движка Журнал_в_логгер() {
    return {[](const std::string& строка) { kit::Log::d(строка); },
            [](const std::string& строка) { kit::Log::i(строка); }};
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Converter page.

Класс_Толмачилка_переводчик::Класс_Толмачилка_переводчик(const std::string& ID)
    : kit::VerticalLayout(ID) {
    margins(0);
    layoutWidth(kit::FILL_PARENT);
    layoutHeight(kit::WRAP_CONTENT);
    Построить_строку_языка_и_наряда();

    Метка_входного_файла = Новая_метка("Входной файл");
    Метка_выходного_файла = Новая_метка("Выходной файл");
    Метка_файла_словаря = Новая_метка("Файл словарь");
    Метка_что_делаем = Новая_метка("Что делаем?");
    Метка_работать = Новая_метка("Работать_по_Бренниковски");

    Редактор_входного_файла = Новый_редактор_файла();
    Редактор_выходного_файла = Новый_редактор_файла();
    Редактор_файла_словаря = Новый_редактор_файла();

    Действие_работать = kit::Action(static_cast<int>(Код_работать),
                                    "Есть работать по Бренниковски!", "dialog-ok-apply");
    Кнопка_работать = new kit::ImageTextButton(Действие_работать);

    Метка_где_скачать = Новая_метка("Где_скачать_GCal");
    Ссылка_на_GCal =
        new kit::UrlImageTextButton({}, kit::toUTF32(Адреса::Страница_загрузки_GCal),
                                    Адреса::Страница_загрузки_GCal, "applications-internet");

    Построить_строки_файлов();
    Построить_строку_режима_и_опций();
    Построить_строку_запуска_и_ссылки();
}

// The handlers are installed after the items are set, so building the page switches nothing.
void Класс_Толмачилка_переводчик::Построить_строку_языка_и_наряда() {
    Метка_языка = Новая_метка("ЯЗЫК_ПРОГРАММЫ");
    Выбор_языка = new kit::ComboBox();
    Выбор_языка->items(std::vector<std::string>{"Русский", "Английский"});
    Выбор_языка->onItemSelected = [this](kit::Widget* source, int индекс) {
        return Обработчик_выбора_языка(source, индекс);
    };
    Выбор_языка->selectedItemIndex(Язык_русский);

    Метка_наряда = Новая_метка("Наряд программы");
    Выбор_наряда = new kit::ComboBox();
    Выбор_наряда->items(std::vector<std::string>{"Тёмный", "Светлый", "Крупный", "Патриотичный"});
    Выбор_наряда->onItemSelected = [this](kit::Widget* source, int индекс) {
        return Обработчик_выбора_наряда(source, индекс);
    };

    auto* строка = Новая_строка(4);
    строка->addChild(Метка_языка);
    строка->addChild(Выбор_языка);
    строка->addChild(Метка_наряда);
    строка->addChild(Выбор_наряда);
    addChild(строка);
}

void Класс_Толмачилка_переводчик::Построить_строки_файлов() {
    const std::pair<kit::TextWidget*, kit::FileNameEditLine*> строки[] = {
        {Метка_входного_файла, Редактор_входного_файла},
        {Метка_выходного_файла, Редактор_выходного_файла},
        {Метка_файла_словаря, Редактор_файла_словаря},
    };
    for (const auto& [метка, редактор] : строки) {
        auto* строка = Новая_строка(4);
        строка->addChild(метка);
        строка->addChild(редактор);
        addChild(строка);
    }
}

void Класс_Толмачилка_переводчик::Построить_строку_режима_и_опций() {
    auto* режимы = new kit::VerticalLayout();
    Выбор_Переводим = new kit::RadioButton({}, "Переводим");
    Выбор_Собираем_слова = new kit::RadioButton({}, "Собираем слова в файл");
    режимы->addChild(Выбор_Переводим);
    режимы->addChild(Выбор_Собираем_слова);
    Выбор_Переводим->checked(true);

    auto* опции = new kit::VerticalLayout();
    Флажок_табуляции = Новый_флажок("ПРОБЕЛЫ_В_ТАБУЛЯЦИЮ");
    Флажок_служебных_строк = Новый_флажок("УДАЛЯТЬ_СЛУЖЕБНЫЕ_СТРОКИ");
    Флажок_пустых_дней = Новый_флажок("УДАЛЯТЬ_ПУСТЫЕ_ДНИ");
    Флажок_пустых_дней_окончания_поста = Новый_флажок("УДАЛЯТЬ_ПУСТЫЕ_ДНИ_ОКОНЧАНИЯ_ПОСТА");
    Флажок_комментария_экадаши = Новый_флажок("УДАЛЯТЬ_КОММЕНТАРИЙ_ЭКАДАШИ");
    const std::initializer_list<kit::Widget*> флажки = {
        Флажок_табуляции, Флажок_служебных_строк, Флажок_пустых_дней,
        Флажок_пустых_дней_окончания_поста, Флажок_комментария_экадаши};
    for (kit::Widget* флажок : флажки) {
        опции->addChild(флажок);
    }

    auto* строка = Новая_строка();
    строка->addChild(Метка_что_делаем);
    строка->addChild(режимы);
    строка->addChild(опции);
    addChild(строка);
}

void Класс_Толмачилка_переводчик::Построить_строку_запуска_и_ссылки() {
    auto* строка_запуска = Новая_строка();
    строка_запуска->addChild(Метка_работать);
    строка_запуска->addChild(Кнопка_работать);
    addChild(строка_запуска);

    auto* строка_ссылки = Новая_строка();
    строка_ссылки->addChild(Метка_где_скачать);
    строка_ссылки->addChild(Ссылка_на_GCal);
    addChild(строка_ссылки);
}

// The list's item index, widened with its sign, is the code.
bool Класс_Толмачилка_переводчик::Обработчик_выбора_языка(kit::Widget*, int индекс) {
    Язык_программы(static_cast<Коды_языков>(static_cast<std::int64_t>(индекс)));
    return true;
}

bool Класс_Толмачилка_переводчик::Обработчик_выбора_наряда(kit::Widget*, int индекс) {
    Наряд_программы(static_cast<Коды_нарядов>(static_cast<std::int64_t>(индекс)));
    return true;
}

// The kit re-translates the widgets by itself but not the caption, which is set here again.
void Класс_Толмачилка_переводчик::Язык_программы(Коды_языков код) {
    if (код == Язык_русский) {
        kit::Log::d("Переключаемся на русский");
        kit::platform().uiLanguage("ru");
    } else if (код == Язык_английский) {
        kit::Log::d("Переключаемся на английский");
        kit::platform().uiLanguage("en");
    }
    if (kit::Window* окно = window()) {
        окно->windowCaption(kit::UIStringTranslator::get(ИМЯ_ПРОГРАММЫ, U""));
    }
}

// The background goes on the parent (the tab host), so it lies behind every page.
void Класс_Толмачилка_переводчик::Наряд_программы(Коды_нарядов код) {
    kit::Widget* родитель = parent();
    if (код > Наряд_патриотичный) return;
    const Наряд& наряд = Наряды[код];
    kit::Log::d(наряд.Строка_журнала);
    kit::platform().uiTheme(наряд.Тема);
    if (родитель != nullptr) родитель->backgroundImageId(наряд.Фон);
}

// A failed operation (a file that cannot be opened, bad UTF-8, a bad phrase, a key too costly to
// match, a lack of memory) is reported and logged, and the window stays open with everything the
// user set in it. The operations report such failures as std::runtime_error, and a lack of memory
// that they did not name as std::bad_alloc; any other exception is a fault of the program and
// goes on to the kit, which ends the message loop with status 1.
bool Класс_Толмачилка_переводчик::Работаем_по_Бренниковски(kit::Widget*) {
    try {
        if (Выбор_Переводим->checked()) {
            Переводим();
        } else if (Выбор_Собираем_слова->checked()) {
            Собираем_слова_в_файл();
        }
    } catch (const std::runtime_error& ошибка) {
        Доложить_об_ошибке(ошибка.what());
    } catch (const std::bad_alloc&) {
        Доложить_об_ошибке("not enough memory to finish the operation");
    }
    return true;
}

bool Класс_Толмачилка_переводчик::Logo(const std::string& текст) {
    kit::Log::d(текст);
    return true;
}

// The translation core loads the dictionary itself, after both files are open and only when
// the dictionary's name differs from the one loaded last; Переводим hands it the page's
// dictionaries for that. So this step of a run has nothing left to do on its own.
void Класс_Толмачилка_переводчик::Заполняем_словарь() {}

void Класс_Толмачилка_переводчик::Переводим() {
    const Опции_перевода опции{
        Флажок_табуляции->checked(),           Флажок_служебных_строк->checked(),
        Флажок_пустых_дней->checked(),         Флажок_пустых_дней_окончания_поста->checked(),
        Флажок_комментария_экадаши->checked(),
    };
    const std::string ключ = Выполнить_перевод(
        kit::toUTF8(Редактор_входного_файла->text()), kit::toUTF8(Редактор_выходного_файла->text()),
        kit::toUTF8(Редактор_файла_словаря->text()), опции,
        Словари_страницы{Словарь_слов, Словарь_фраз, Имя_загруженного_словаря, Строки_записей},
        Журнал_в_логгер());
    Доложить(kit::UIString::fromId(ключ));
}

void Класс_Толмачилка_переводчик::Собираем_слова_в_файл() {
    const std::string ключ = Выполнить_сбор_слов(kit::toUTF8(Редактор_входного_файла->text()),
                                                 kit::toUTF8(Редактор_выходного_файла->text()),
                                                 kit::toUTF8(Редактор_файла_словаря->text()));
    Доложить(kit::UIString::fromId(ключ));
}

void Класс_Толмачилка_переводчик::Доложить_об_ошибке(const char* отчёт) {
    kit::Log::e(отчёт);
    Доложить(kit::UIString::fromRaw(std::string_view(отчёт)));
}

// A message box with one OK button under "ЧЕСТЬ_ИМЕЮ_ДОЛОЖИТЬ"; it does not wait for the user.
void Класс_Толмачилка_переводчик::Доложить(kit::UIString сообщение) {
    if (kit::Window* окно = window()) {
        окно->showMessageBox(kit::UIString::fromId("ЧЕСТЬ_ИМЕЮ_ДОЛОЖИТЬ"), std::move(сообщение));
    }
}

// ---------------------------------------------------------------------------------------------
// Main widget.

Класс_Основной_Виджет::Класс_Основной_Виджет(const std::string& ID) : kit::FrameLayout(ID) {
    Страница_толмачилки = new Класс_Толмачилка_переводчик("ТаблицаТолмачилка");
    Страница_пожертвования = new Класс_Пожертвование("Пожертвование");
    Страница_о_программе = new Класс_О_программе("О_программе");

    Виджет_закладок = new kit::TabWidget("Закладки", kit::Align::Top);
    Виджет_закладок->layoutWidth(kit::FILL_PARENT);
    Виджет_закладок->layoutHeight(kit::FILL_PARENT);
    Виджет_закладок->addTab(Страница_толмачилки, "ЗАКЛАДКА_ТОЛМАЧИЛКА_ПЕРЕВОДЧИК");
    Виджет_закладок->addTab(Страница_пожертвования, "ЗАКЛАДКА_ПОЖЕРТВОВАНИЕ");
    Виджет_закладок->addTab(Страница_о_программе, "ЗАКЛАДКА_О_ПРОГРАММЕ");

    // 10 points on each side, turned into pixels once.
    Виджет_закладок->tabHost()->padding((10 * kit::screenDPI()) / 72);
    addChild(Виджет_закладок);

    // The list stands at item 0, so this is a change: it applies the light outfit.
    Страница_толмачилки->Выбор_наряда->selectedItemIndex(Наряд_светлый);
    onAction = [this](kit::Widget* source, const kit::Action& a) {
        return Обработчик_действий(source, a);
    };
}

bool Класс_Основной_Виджет::Обработчик_действий(kit::Widget*, const kit::Action& a) {
    switch (a.id()) {
        case kit::ACTION_OPEN_URL:
            kit::platform().openURL(a.stringParam());
            return true;
        case static_cast<int>(Код_работать):
            return Страница_толмачилки->Работаем_по_Бренниковски(nullptr);
        default:
            return false;
    }
}
