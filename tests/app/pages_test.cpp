// The donation and about pages: their trees, their texts in both languages, and every link
// handing its full address to the browser launcher.
#include "addresses.h"
#include "app_window.h"

namespace {

// Casts a child to the expected widget type, recording a non-fatal failure that names the widget's
// id when the type differs. Callers follow with ASSERT_NE so the test stops before dereferencing
// null.
template <typename T>
T* As(kit::Widget* widget) {
    auto* typed = dynamic_cast<T*>(widget);
    EXPECT_NE(typed, nullptr) << "widget " << (widget ? widget->id() : "null");
    return typed;
}

// The page is a row of two children: the coat-of-arms image, then a column holding the request and
// the two links.
TEST_F(Окно_программы, DonationPageHasTheCoatOfArmsBesideTheRequestAndTwoLinks) {
    Класс_Пожертвование* page = главный->Страница_пожертвования;
    EXPECT_EQ(page->margins(), (kit::Rect{0, 0, 0, 0}));
    EXPECT_EQ(page->layoutWidth(), kit::FILL_PARENT);
    EXPECT_EQ(page->layoutHeight(), kit::FILL_PARENT);
    ASSERT_EQ(page->childCount(), 2);

    auto* arms = As<kit::ImageWidget>(page->child(0));
    ASSERT_NE(arms, nullptr);
    EXPECT_EQ(arms, page->Герб);
    EXPECT_EQ(arms->id(), "Герб_Тавреней_Острелины");
    EXPECT_EQ(arms->drawableId(), "gerb_tavreney_ostreliny");
    // The image is checked through the drawable cache as loaded: 364 pixels wide, with an alpha
    // channel.
    const kit::Image picture = kit::DrawableCache::getImage("gerb_tavreney_ostreliny");
    EXPECT_EQ(picture.width(), 364);
    EXPECT_TRUE(picture.qImage().hasAlphaChannel());

    auto* column = As<kit::VerticalLayout>(page->child(1));
    ASSERT_NE(column, nullptr);
    EXPECT_TRUE(column->id().empty());
    EXPECT_EQ(column->margins(), (kit::Rect{4, 4, 4, 4}));
    ASSERT_EQ(column->childCount(), 3);
    EXPECT_EQ(column->child(0), page->Просьба);
    EXPECT_EQ(column->child(1), page->Ссылка_на_сайт);
    EXPECT_EQ(column->child(2), page->Ссылка_на_сайт_рф);
    EXPECT_EQ(page->Просьба->maxLines(), 3);
    // Each link shows only the host but carries the full address as its url.
    EXPECT_EQ(Показанный_текст(page->Ссылка_на_сайт), Адреса::Хост_сайта);
    EXPECT_EQ(Показанный_текст(page->Ссылка_на_сайт_рф), Адреса::Хост_сайта_рф);
    EXPECT_EQ(page->Ссылка_на_сайт->url(), Адреса::Адрес_сайта);
    EXPECT_EQ(page->Ссылка_на_сайт_рф->url(), Адреса::Адрес_сайта_рф);
}

// One row of the about page: the ids of its label and value, and their texts in each language.
struct Строка_сведений {
    std::string label_id, value_id, russian_label, russian_value, english_label, english_value;
};

TEST_F(Окно_программы, AboutPageListsItsRowsWithTheMailLinkBeforeTheLicence) {
    Класс_О_программе* page = главный->Страница_о_программе;
    EXPECT_EQ(page->margins(), (kit::Rect{0, 0, 0, 0}));
    ASSERT_EQ(page->childCount(), 5);
    // Rows sit at positions 0, 1, 2 and 4. Position 3 is the mail button, checked separately,
    // which is why each row carries its position.
    const std::vector<std::pair<int, Строка_сведений>> rows = {
        {0,
         {"Программа", "ИМЯ_ПРОГРАММЫ", "Программа :", "Толмачилка-переводчик - Келламиро",
          "Program :", "Dezazid-Iravaderav Kellamiro"}},
        {1, {"Версия", "Номер версии", "Версия :", "1.0.5", "Version :", "1.0.5"}},
        {2,
         {"Автор_программы", "АВТОР_ПРОГРАММЫ", "Автор программы :", "Острелна Меровин дор",
          "Author of the program :", "Ostrelina Merovin dor"}},
        {4, {"Метка_Лицензия", "Лицензия", "Лицензия :", "boost 1.0", "License :", "boost 1.0"}},
    };
    // A failed ASSERT inside this lambda ends only the current call, not the whole test.
    const auto check = [&](bool english) {
        for (const auto& [position, row] : rows) {
            auto* line = As<kit::HorizontalLayout>(page->child(position));
            ASSERT_NE(line, nullptr);
            ASSERT_EQ(line->childCount(), 2);
            kit::Widget* label = line->child(0);
            kit::Widget* value = line->child(1);
            EXPECT_EQ(label->id(), row.label_id);
            EXPECT_EQ(value->id(), row.value_id);
            EXPECT_TRUE(label->styleId().empty());
            // Only the value carries a style id; the label has none.
            EXPECT_EQ(value->styleId(), "POPUP_MENU");
            EXPECT_EQ(Показанный_текст(label), english ? row.english_label : row.russian_label);
            EXPECT_EQ(Показанный_текст(value), english ? row.english_value : row.russian_value);
        }
    };
    check(false);
    auto* mail = As<kit::UrlImageTextButton>(page->child(3));
    ASSERT_NE(mail, nullptr);
    EXPECT_EQ(mail->id(), "Почта_автора");
    EXPECT_EQ(Показанный_текст(mail), Адреса::Почта_автора);
    // The button shows the bare address but opens it with a "mailto:" prefix. The shown address
    // stays the same after the switch to English.
    EXPECT_EQ(mail->url(), std::string("mailto:") + Адреса::Почта_автора);

    Выбрать_пункт(страница->Выбор_языка, Язык_английский);
    check(true);
    EXPECT_EQ(Показанный_текст(mail), Адреса::Почта_автора);
}

TEST_F(Окно_программы, DonationRequestFollowsTheLanguageWithItsBackslashes) {
    kit::TextWidget* request = главный->Страница_пожертвования->Просьба;
    // rfind with position 0 tests only whether the Russian text starts with this prefix.
    EXPECT_EQ(Показанный_текст(request).rfind("Если Вы хотите отблагодарить", 0), 0u);
    Выбрать_пункт(страница->Выбор_языка, Язык_английский);
    // The C++ literal "\\n" is a backslash followed by n, so the shown English text keeps these
    // pairs as characters rather than breaking lines at them.
    EXPECT_EQ(Показанный_текст(request),
              "If You want to thank the author of program,\\nplease help our community "
              "Tavrenaya Ostrelina!\\nThank You Very Much! Hare Krishna!");
    // The .рф host text is the same in both languages.
    EXPECT_EQ(Показанный_текст(главный->Страница_пожертвования->Ссылка_на_сайт_рф),
              Адреса::Хост_сайта_рф);
}

// A click on each link reaches the main widget's handler, which hands the address (never the
// label) to the launcher; the Cyrillic address arrives in UTF-8.
TEST_F(Окно_программы, EveryLinkClickHandsItsFullAddressToTheLauncher) {
    Запись_запуска_браузера browser;
    kit::Widget* mail = главный->Страница_о_программе->child(3);
    // Each link is paired with the tab that must be selected first and the full address the
    // launcher must receive.
    const struct {
        const char* tab;
        kit::Widget* link;
        std::string address;
    } links[] = {
        {"ТаблицаТолмачилка", страница->Ссылка_на_GCal, Адреса::Страница_загрузки_GCal},
        {"Пожертвование", главный->Страница_пожертвования->Ссылка_на_сайт, Адреса::Адрес_сайта},
        {"Пожертвование", главный->Страница_пожертвования->Ссылка_на_сайт_рф,
         Адреса::Адрес_сайта_рф},
        {"О_программе", mail, Адреса::Ссылка_почты_автора},
    };
    for (const auto& link : links) {
        ASSERT_TRUE(главный->Виджет_закладок->selectTab(link.tab));
        // Processing events after selecting the tab lets its page be shown before the click is
        // sent.
        QCoreApplication::processEvents();
        Нажать(link.link);
        // Each click waits for its own record. Reading removes the file, so the next link cannot
        // see the previous one's arguments.
        EXPECT_EQ(browser.Дождаться_аргументов(), "1\n" + link.address);
    }
    // No click raises a message box.
    EXPECT_TRUE(Сообщения().empty());
}

}  // namespace
