// The window as it opens, the language and outfit switches, and the main widget's action handler.
#include "app_window.h"

namespace {

// The caption expected in each language. The about page's first row shows the same texts as its
// value.
const char* const Название_рус = "Толмачилка-переводчик - Келламиро";
const char* const Название_англ = "Dezazid-Iravaderav Kellamiro";

TEST_F(Окно_программы, OpensOnTheConverterPageWithTheDefaults) {
    EXPECT_EQ(Заголовок_окна(), Название_рус);
    EXPECT_EQ(окно->qtWindow()->size(), QSize(670, 450));
    // A fixed-size window would have equal minimum and maximum sizes, so inequality stands for
    // resizable.
    EXPECT_NE(окно->qtWindow()->minimumSize(), окно->qtWindow()->maximumSize()) << "resizable";
    EXPECT_FALSE(окно->qtWindow()->windowIcon().isNull());
    EXPECT_EQ(главный->id(), "Толмачилка Келламиро");

    EXPECT_EQ(главный->childCount(), 1);
    EXPECT_EQ(главный->child(0), главный->Виджет_закладок);
    EXPECT_EQ(главный->Виджет_закладок->id(), "Закладки");
    EXPECT_EQ(Заголовки_закладок(),
              (std::vector<std::string>{"Толмачилка-переводчик", "Пожертвование", "О программе"}));
    // The window opens on the converter tab, and only that page is visible.
    EXPECT_EQ(главный->Виджет_закладок->selectedTabId(), "ТаблицаТолмачилка");
    kit::TabHost* host = главный->Виджет_закладок->tabHost();
    ASSERT_EQ(host->childCount(), 3);
    EXPECT_EQ(host->child(0)->id(), "ТаблицаТолмачилка");
    EXPECT_EQ(host->child(1)->id(), "Пожертвование");
    EXPECT_EQ(host->child(2)->id(), "О_программе");
    EXPECT_TRUE(страница->qtWidget()->isVisible());
    EXPECT_FALSE(главный->Страница_пожертвования->qtWidget()->isVisible());

    EXPECT_EQ(kit::platform().uiLanguage(), "ru");
    EXPECT_EQ(kit::platform().uiTheme(), "theme_default");
    EXPECT_EQ(host->backgroundImageId(), "tx_fabric.tiled");
    EXPECT_EQ(страница->parent(), host);

    EXPECT_EQ(страница->Выбор_языка->selectedItemIndex(), 0);
    // The outfit list starts at index 1, shown as "Светлый".
    // ChoosingTheSelectedItemAgainChangesNothing relies on this being the light outfit.
    EXPECT_EQ(страница->Выбор_наряда->selectedItemIndex(), 1);
    EXPECT_EQ(Показанный_текст(страница->Выбор_наряда), "Светлый");
    EXPECT_TRUE(страница->Выбор_Переводим->checked());
    EXPECT_FALSE(страница->Выбор_Собираем_слова->checked());
    for (kit::CheckBox* box :
         {страница->Флажок_табуляции, страница->Флажок_служебных_строк,
          страница->Флажок_пустых_дней, страница->Флажок_пустых_дней_окончания_поста,
          страница->Флажок_комментария_экадаши}) {
        EXPECT_TRUE(box->checked()) << Показанный_текст(box);
    }
    for (kit::FileNameEditLine* field :
         {страница->Редактор_входного_файла, страница->Редактор_выходного_файла,
          страница->Редактор_файла_словаря}) {
        EXPECT_TRUE(field->text().empty());
        // The flags are compared as a raw value.
        EXPECT_EQ(field->fileDialogFlags(), 0x103u);
    }
    EXPECT_TRUE(страница->Словарь_слов.empty());
    EXPECT_TRUE(страница->Словарь_фраз.empty());
    EXPECT_TRUE(страница->Имя_загруженного_словаря.empty());
    // Opening the window raises no message box.
    EXPECT_TRUE(Сообщения().empty());
}

// Padding of the tab host: 10 points, from the override DPI when set, else the detected one.
TEST(TabHostPadding, IsTenPointsInPixelsAtTheScreenDpi) {
    // Expected pixels are 10 points at the chosen DPI, that is 10 × dpi / 72. For example, 96 dpi
    // gives 13.33, expected as 13; 144 gives 20. A nonzero override wins over the detected value:
    // 96 with override 144 gives 20, and 144 with override 72 gives 10.
    struct Case {
        int detected, override_dpi, pixels;
    };
    // This test has no fixture, so it saves the detected DPI and restores it at the end. The
    // fixture's SetUp resets only the override.
    const int saved = kit::PRIVATE_SCREEN_DPI;
    for (const Case c : {Case{96, 0, 13}, Case{72, 0, 10}, Case{144, 0, 20}, Case{96, 144, 20},
                         Case{144, 72, 10}}) {
        kit::PRIVATE_SCREEN_DPI = c.detected;
        kit::PRIVATE_SCREEN_DPI_OVERRIDE = c.override_dpi;
        // Each case opens its own window, so the padding read belongs to that case's DPI values.
        kit::Window* window = Открыть_главное_окно();
        auto* main = static_cast<Класс_Основной_Виджет*>(window->mainWidget());
        const kit::Rect padding = main->Виджет_закладок->tabHost()->padding();
        EXPECT_EQ(padding, (kit::Rect{c.pixels, c.pixels, c.pixels, c.pixels}))
            << c.detected << " dpi, override " << c.override_dpi;
        window->close();
    }
    kit::PRIVATE_SCREEN_DPI = saved;
    kit::PRIVATE_SCREEN_DPI_OVERRIDE = 0;
}

TEST_F(Окно_программы, LanguageListSwitchesEveryKeyedTextAndTheCaption) {
    // Collects the shown texts in a fixed order, so the two languages can be compared item by
    // item.
    const auto texts = [&] {
        std::vector<std::string> shown;
        for (const kit::Widget* widget : std::initializer_list<const kit::Widget*>{
                 страница->Метка_языка, страница->Метка_наряда, страница->Метка_входного_файла,
                 страница->Метка_выходного_файла, страница->Метка_файла_словаря,
                 страница->Метка_что_делаем, страница->Метка_работать, страница->Метка_где_скачать,
                 страница->Выбор_Переводим, страница->Выбор_Собираем_слова,
                 страница->Флажок_табуляции, страница->Флажок_служебных_строк,
                 страница->Флажок_пустых_дней, страница->Флажок_пустых_дней_окончания_поста,
                 страница->Флажок_комментария_экадаши, страница->Кнопка_работать,
                 страница->Ссылка_на_GCal}) {
            shown.push_back(Показанный_текст(widget));
        }
        return shown;
    };
    const std::vector<std::string> russian = texts();
    EXPECT_EQ(russian.front(), "Язык программы");

    Выбрать_пункт(страница->Выбор_языка, Язык_английский);
    EXPECT_EQ(kit::platform().uiLanguage(), "en");
    EXPECT_EQ(Заголовок_окна(), Название_англ);
    const std::vector<std::string> english = texts();
    // The last entry is the Russian one: the GCal link text is the same in both languages.
    const std::vector<std::string> expected = {"Language of program",
                                               "Outfit program",
                                               "Input file",
                                               "Output file",
                                               "File dictionary",
                                               "What are You doing?",
                                               "To work like Brennikov!",
                                               "Download Vaishnava calendar GCal",
                                               "Translated",
                                               "Putting words in the file",
                                               "Prepare tabs for book",
                                               "Remove service line",
                                               "Remove empty days",
                                               "Remove empty days break fast",
                                               "Remove comment Ekadasi",
                                               "Yes to work like Brennikov!",
                                               russian.back()};
    EXPECT_EQ(english, expected);
    // The list items are expected with their spellings exactly as they stand.
    EXPECT_EQ(Пункты_списка(страница->Выбор_языка),
              (std::vector<std::string>{"Russian", "Engleesh"}));
    EXPECT_EQ(Пункты_списка(страница->Выбор_наряда),
              (std::vector<std::string>{"Dark", "Lite", "Large", "Patriotic"}));
    EXPECT_EQ(Заголовки_закладок(),
              (std::vector<std::string>{"Dezazid-Iravaderav", "Donation", "About program"}));

    // Switching back must restore every text exactly, not merely change it.
    Выбрать_пункт(страница->Выбор_языка, Язык_русский);
    EXPECT_EQ(kit::platform().uiLanguage(), "ru");
    EXPECT_EQ(Заголовок_окна(), Название_рус);
    EXPECT_EQ(texts(), russian);
    EXPECT_EQ(Пункты_списка(страница->Выбор_языка),
              (std::vector<std::string>{"Русский", "Английский"}));
}

// Every text on every page resolves in both languages: no key is missing from a string file.
TEST_F(Окно_программы, NoTextIsLeftUntranslatedInEitherLanguage) {
    // English comes first because choosing Russian while it is already selected would change
    // nothing; the second pass then checks Russian after a real switch.
    for (int language : {Язык_английский, Язык_русский}) {
        Выбрать_пункт(страница->Выбор_языка, language);
        std::vector<std::string> shown = Заголовки_закладок();
        for (QLabel* label : окно->qtWindow()->findChildren<QLabel*>()) {
            shown.push_back(u8(label->text()));
        }
        for (QAbstractButton* button : окно->qtWindow()->findChildren<QAbstractButton*>()) {
            shown.push_back(u8(button->text()));
        }
        for (QComboBox* list : окно->qtWindow()->findChildren<QComboBox*>()) {
            for (int i = 0; i < list->count(); ++i) shown.push_back(u8(list->itemText(i)));
        }
        for (const std::string& text : shown) {
            // A text containing "UNTRANSLATED" counts as a key missing from a string file.
            EXPECT_EQ(text.find("UNTRANSLATED"), std::string::npos) << text;
        }
    }
}

// The page itself has no background: the tab host carries it behind all pages. The large outfit
// appears twice, so that returning to it from the patriotic outfit, which shares its theme, still
// swaps the background. The table ends on the light outfit, the window's starting state.
TEST_F(Окно_программы, OutfitListSetsThemeAndBackgroundBehindThePages) {
    struct Case {
        Коды_нарядов code;
        const char* theme;
        const char* background;
    };
    kit::TabHost* host = главный->Виджет_закладок->tabHost();
    for (const Case c :
         {Case{Наряд_тёмный, "theme_dark", "tx_fabric_dark.tiled"},
          Case{Наряд_крупный, "theme_large", "tx_fabric_large.tiled"},
          Case{Наряд_патриотичный, "theme_large", "gerb_tavreney_ostreliny_jpg.tiled"},
          Case{Наряд_крупный, "theme_large", "tx_fabric_large.tiled"},
          Case{Наряд_светлый, "theme_default", "tx_fabric.tiled"}}) {
        Выбрать_пункт(страница->Выбор_наряда, static_cast<int>(c.code));
        EXPECT_EQ(kit::platform().uiTheme(), c.theme) << c.code;
        EXPECT_EQ(host->backgroundImageId(), c.background) << c.code;
        EXPECT_TRUE(страница->backgroundImageId().empty());
        // The named background must also load from the drawable cache, not just be set by id.
        EXPECT_FALSE(kit::DrawableCache::getImage(c.background).isNull()) << c.background;
    }
}

// Choosing the item already selected calls neither setter: the marks left here stay.
TEST_F(Окно_программы, ChoosingTheSelectedItemAgainChangesNothing) {
    // The marks are set directly. Choosing the light outfit and Russian, which are already
    // selected, must fire neither setter, so the marks survive.
    kit::TabHost* host = главный->Виджет_закладок->tabHost();
    host->backgroundImageId("mark");
    окно->windowCaption(U"mark");
    Выбрать_пункт(страница->Выбор_наряда, Наряд_светлый);
    Выбрать_пункт(страница->Выбор_языка, Язык_русский);
    EXPECT_EQ(host->backgroundImageId(), "mark");
    EXPECT_EQ(Заголовок_окна(), "mark");
    EXPECT_EQ(kit::platform().uiLanguage(), "ru");
}

// The setters are called directly, bypassing the lists.
TEST_F(Окно_программы, SettersIgnoreUnknownCodesAndAPageWithoutParent) {
    kit::TabHost* host = главный->Виджет_закладок->tabHost();
    окно->windowCaption(U"mark");
    // A language code the setter does not recognise leaves the language at "ru". Yet the caption
    // is still rewritten, replacing the mark.
    страница->Язык_программы(static_cast<Коды_языков>(7));
    EXPECT_EQ(kit::platform().uiLanguage(), "ru");
    EXPECT_EQ(Заголовок_окна(), Название_рус) << "the caption is set again";

    // An unrecognised outfit code leaves both the theme and the background as they were.
    страница->Наряд_программы(static_cast<Коды_нарядов>(4));
    EXPECT_EQ(kit::platform().uiTheme(), "theme_default");
    EXPECT_EQ(host->backgroundImageId(), "tx_fabric.tiled");

    // A page with no parent still changes the platform-wide theme but has no tab host to reach, so
    // the window's background stays unchanged.
    Класс_Толмачилка_переводчик alone("alone");
    alone.Наряд_программы(Наряд_крупный);
    EXPECT_EQ(kit::platform().uiTheme(), "theme_large");
    EXPECT_EQ(host->backgroundImageId(), "tx_fabric.tiled");
    EXPECT_TRUE(alone.Logo("a debug line"));
}

TEST_F(Окно_программы, ActionHandlerAnswersOpenUrlAndStartAndNothingElse) {
    Запись_запуска_браузера browser;
    // Any text reaches the launcher as one argument, untouched by a shell.
    const std::string address = "https://пример.рф/a b?q='$(x)'&y=1";
    kit::Action open(kit::ACTION_OPEN_URL, kit::UIString::fromRaw(std::string_view("link")));
    open.stringParam(address);
    EXPECT_TRUE(главный->Обработчик_действий(nullptr, open));
    // The record is the argument count, a newline, then the first argument, so "1\n" plus the
    // address means exactly one argument arrived intact.
    EXPECT_EQ(browser.Дождаться_аргументов(), "1\n" + address);

    // Starting work with no input file chosen is handled, returning true, and raises exactly one
    // message box saying so.
    EXPECT_TRUE(главный->Обработчик_действий(nullptr, страница->Действие_работать));
    ASSERT_EQ(Сообщения().size(), 1u);
    EXPECT_EQ(Сообщения()[0].текст, "Входной файл не выбран");

    // An action code the handler does not know returns false and opens no further box.
    EXPECT_FALSE(главный->Обработчик_действий(nullptr, kit::Action(77, std::string("x"))));
    EXPECT_EQ(Сообщения().size(), 1u);
}

}  // namespace
