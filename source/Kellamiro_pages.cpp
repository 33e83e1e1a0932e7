// The donation page and the about page: static trees built by their constructors.

#include "Kellamiro_convert.h"
#include "addresses.h"

namespace {

// The caption is `подпись` converted to UTF-32, and `адрес` is passed as the button's address,
// with the applications-internet icon.
kit::UrlImageTextButton* Новая_ссылка(std::string ID, const char* подпись, const char* адрес) {
    return new kit::UrlImageTextButton(std::move(ID), kit::toUTF32(подпись), адрес,
                                       "applications-internet");
}

// A label and a value side by side; the value in the theme's "POPUP_MENU" style.
kit::HorizontalLayout* Новая_строка_сведений(std::string ID_метки, std::string ключ_метки,
                                             kit::TextWidget* значение) {
    auto* строка = new kit::HorizontalLayout();
    строка->addChild(
        new kit::TextWidget(std::move(ID_метки), kit::UIString::fromId(std::move(ключ_метки))));
    // The style is set on the widget the caller passed, which then becomes the row's second child.
    значение->styleId("POPUP_MENU");
    строка->addChild(значение);
    return строка;
}

// Rows whose label and value show keys, each widget's ID being its key.
kit::HorizontalLayout* Новая_строка_ключей(const std::string& ключ_метки,
                                           const std::string& ключ_значения) {
    // For example, ("Программа", "ИМЯ_ПРОГРАММЫ") gives a label whose ID and key are "Программа",
    // beside a value whose ID and key are both "ИМЯ_ПРОГРАММЫ".
    return Новая_строка_сведений(
        ключ_метки, ключ_метки,
        new kit::TextWidget(ключ_значения, kit::UIString::fromId(ключ_значения)));
}

}  // namespace

Класс_Пожертвование::Класс_Пожертвование(const std::string& ID) : kit::HorizontalLayout(ID) {
    margins(0);
    layoutWidth(kit::FILL_PARENT);
    layoutHeight(kit::FILL_PARENT);

    // The coat of arms is added to the row first, so it sits left of this column, which holds the
    // request above the two site links.
    auto* столбец = new kit::VerticalLayout();
    столбец->margins(4);

    Просьба = new kit::TextWidget({}, kit::UIString::fromId("ПРОСЬБА_О_ПОЖЕРТВОВАНИЕ"));
    Просьба->maxLines(3);
    Герб = new kit::ImageWidget("Герб_Тавреней_Острелины", "gerb_tavreney_ostreliny");
    Ссылка_на_сайт = Новая_ссылка({}, Адреса::Хост_сайта, Адреса::Адрес_сайта);
    Ссылка_на_сайт_рф = Новая_ссылка({}, Адреса::Хост_сайта_рф, Адреса::Адрес_сайта_рф);

    столбец->addChild(Просьба);
    столбец->addChild(Ссылка_на_сайт);
    столбец->addChild(Ссылка_на_сайт_рф);
    addChild(Герб);
    addChild(столбец);
}

Класс_О_программе::Класс_О_программе(const std::string& ID) : kit::VerticalLayout(ID) {
    margins(0);
    layoutWidth(kit::FILL_PARENT);
    layoutHeight(kit::FILL_PARENT);

    // The rows run top to bottom: program name, version, author, mail link and licence. The
    // version and licence values are given as literal text rather than by key.
    addChild(Новая_строка_ключей("Программа", "ИМЯ_ПРОГРАММЫ"));
    addChild(
        Новая_строка_сведений("Версия", "Версия", new kit::TextWidget("Номер версии", U"1.0.5")));
    addChild(Новая_строка_ключей("Автор_программы", "АВТОР_ПРОГРАММЫ"));
    // Its caption is Адреса::Почта_автора, while the address it carries is
    // Адреса::Ссылка_почты_автора.
    addChild(Новая_ссылка("Почта_автора", Адреса::Почта_автора, Адреса::Ссылка_почты_автора));
    addChild(Новая_строка_сведений("Метка_Лицензия", "Лицензия",
                                   new kit::TextWidget("Лицензия", U"boost 1.0")));
}
