#pragma once
// The real program window, opened for one test, and what the tests read of it through Qt.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QTabBar>
#include <QTest>
#include <QWidget>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Kellamiro_convert.h"
#include "app.h"
#include "kit.h"
#include "message_box.h"
#include "test_files.h"

inline std::string u8(const std::u32string& text) {
    return kit::toUTF8(text);
}
inline std::string u8(const QString& text) {
    return text.toStdString();
}

// What a widget shows on screen: a label's, a button's or a list's current text.
inline std::string Показанный_текст(const kit::Widget* widget) {
    QWidget* native = widget->qtWidget();
    if (auto* label = qobject_cast<QLabel*>(native)) return u8(label->text());
    if (auto* button = qobject_cast<QAbstractButton*>(native)) return u8(button->text());
    if (auto* list = qobject_cast<QComboBox*>(native)) return u8(list->currentText());
    return {};
}

inline std::vector<std::string> Пункты_списка(const kit::ComboBox* list) {
    auto* combo = qobject_cast<QComboBox*>(list->qtWidget());
    std::vector<std::string> items;
    for (int i = 0; i < combo->count(); ++i) items.push_back(u8(combo->itemText(i)));
    return items;
}

// Chooses an item the way the user does: through the Qt list itself.
inline void Выбрать_пункт(kit::ComboBox* list, int index) {
    qobject_cast<QComboBox*>(list->qtWidget())->setCurrentIndex(index);
}

inline void Нажать(kit::Widget* button) {
    QTest::mouseClick(button->qtWidget(), Qt::LeftButton);
    QCoreApplication::processEvents();
}

struct Сообщение {
    std::string заголовок;
    std::string текст;
};

class Окно_программы : public ::testing::Test {
  protected:
    void SetUp() override {
        kit::PRIVATE_SCREEN_DPI_OVERRIDE = 0;
        окно = Открыть_главное_окно();
        главный = static_cast<Класс_Основной_Виджет*>(окно->mainWidget());
        страница = главный->Страница_толмачилки;
        QCoreApplication::processEvents();
    }

    void TearDown() override {
        окно->close();
        QCoreApplication::processEvents();
    }

    // The message boxes this window has opened, oldest first.
    std::vector<Сообщение> Сообщения() const {
        std::vector<Сообщение> boxes;
        for (auto* box : окно->qtWindow()->findChildren<kit::detail::MessageBox*>()) {
            boxes.push_back({u8(box->windowTitle()), u8(box->text())});
        }
        return boxes;
    }

    std::vector<std::string> Заголовки_закладок() const {
        auto* bar = главный->Виджет_закладок->qtWidget()->findChild<QTabBar*>();
        std::vector<std::string> titles;
        for (int i = 0; i < bar->count(); ++i) titles.push_back(u8(bar->tabText(i)));
        return titles;
    }

    std::string Заголовок_окна() const { return u8(окно->windowCaption()); }

    kit::Window* окно = nullptr;
    Класс_Основной_Виджет* главный = nullptr;
    Класс_Толмачилка_переводчик* страница = nullptr;
};

// Points BROWSER at a script that records how many arguments it got and the first one.
class Запись_запуска_браузера {
  public:
    Запись_запуска_браузера() {
        const auto script = папка_ / "browser";
        Записать_файл(script, "#!/bin/sh\nprintf '%s\\n%s' \"$#\" \"$1\" > '" +
                                  папка_ / "args.tmp" + "'\nmv '" + папка_ / "args.tmp" + "' '" +
                                  папка_ / "args" + "'\n");
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        setenv("BROWSER", script.c_str(), 1);
    }
    ~Запись_запуска_браузера() { unsetenv("BROWSER"); }

    // "count\nfirst argument" once the launcher has run, or empty after five seconds.
    std::string Дождаться_аргументов() {
        const auto args = папка_ / "args";
        for (int i = 0; i < 100 && !Есть_файл(args); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        const std::string recorded = Прочитать_файл(args);
        std::filesystem::remove(args);
        return recorded;
    }

  private:
    Папка_теста папка_;
};
