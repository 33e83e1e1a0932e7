// Sizes that follow the language and the outfit: the texts fit after any sequence of switches,
// and the donation request shows exactly three whole lines in every outfit.
#include <QStyle>
#include <QStyleOptionComboBox>

#include "app_window.h"

namespace {

// Width of the text area of a list, as its style lays it out at the list's present size.
int Ширина_поля_списка(QComboBox* list) {
    QStyleOptionComboBox option;
    option.initFrom(list);
    option.editable = list->isEditable();
    option.subControls = QStyle::SC_All;
    return list->style()
        ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list)
        .width();
}

int Ширина_самого_длинного_пункта(QComboBox* list) {
    int widest = 0;
    for (int i = 0; i < list->count(); ++i)
        widest = std::max(widest, list->fontMetrics().horizontalAdvance(list->itemText(i)));
    return widest;
}

// The lists fit their longest item, and every tab title, label and button of the converter
// page is as wide as its text needs, as soon as the switch has returned.
void Проверить_ширины(Класс_Основной_Виджет* главный, const std::string& шаг) {
    Класс_Толмачилка_переводчик* страница = главный->Страница_толмачилки;
    auto* bar = главный->Виджет_закладок->qtWidget()->findChild<QTabBar*>();
    for (int i = 0; i < bar->count(); ++i)
        EXPECT_GE(bar->tabRect(i).width(), bar->fontMetrics().horizontalAdvance(bar->tabText(i)))
            << шаг << ": " << u8(bar->tabText(i));
    for (kit::ComboBox* list : {страница->Выбор_языка, страница->Выбор_наряда}) {
        auto* combo = qobject_cast<QComboBox*>(list->qtWidget());
        EXPECT_GE(Ширина_поля_списка(combo), Ширина_самого_длинного_пункта(combo))
            << шаг << ": " << u8(combo->currentText());
    }
    for (QLabel* label : страница->qtWidget()->findChildren<QLabel*>())
        EXPECT_GE(label->width(), label->sizeHint().width()) << шаг << ": " << u8(label->text());
    for (QAbstractButton* button : страница->qtWidget()->findChildren<QAbstractButton*>())
        EXPECT_GE(button->width(), button->sizeHint().width()) << шаг << ": " << u8(button->text());
}

// English, then an outfit, then Russian: everything is measured again for the Russian texts.
TEST_F(Окно_программы, TextsFitAfterEverySwitch) {
    for (int outfit : {Наряд_тёмный, Наряд_крупный, Наряд_патриотичный, Наряд_светлый}) {
        const std::string шаг = "outfit " + std::to_string(outfit);
        Выбрать_пункт(страница->Выбор_языка, Язык_английский);
        Проверить_ширины(главный, шаг + ", English");
        Выбрать_пункт(страница->Выбор_наряда, outfit);
        Проверить_ширины(главный, шаг + ", after the outfit");
        Выбрать_пункт(страница->Выбор_языка, Язык_русский);
        Проверить_ширины(главный, шаг + ", Russian");
    }
}

int Высота_трёх_строк(const QWidget* widget) {
    return widget->fontMetrics()
        .boundingRect(QRect(0, 0, 1000, 1000), Qt::AlignLeft, "x\nx\nx")
        .height();
}

// The request needs more than three lines at this width in both languages; whatever the outfit,
// it shows exactly three whole lines of the font in use, starting at the top.
TEST_F(Окно_программы, DonationRequestShowsThreeWholeLinesInEveryOutfit) {
    главный->Виджет_закладок->selectTab("Пожертвование");
    auto* request = qobject_cast<QLabel*>(главный->Страница_пожертвования->Просьба->qtWidget());
    for (int language : {Язык_английский, Язык_русский}) {
        Выбрать_пункт(страница->Выбор_языка, language);
        for (int outfit : {Наряд_тёмный, Наряд_крупный, Наряд_патриотичный, Наряд_светлый}) {
            Выбрать_пункт(страница->Выбор_наряда, outfit);
            QCoreApplication::processEvents();
            const std::string шаг =
                "language " + std::to_string(language) + ", outfit " + std::to_string(outfit);
            EXPECT_EQ(request->contentsRect().height(), Высота_трёх_строк(request)) << шаг;
            EXPECT_GT(request->heightForWidth(request->width()), request->height()) << шаг;
            EXPECT_EQ(request->alignment() & Qt::AlignVertical_Mask, Qt::AlignTop) << шаг;
        }
    }
}

}  // namespace
