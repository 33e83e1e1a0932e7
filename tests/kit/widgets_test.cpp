// Widgets in a window: action routing, lists, language changes, backgrounds, sizes, boxes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>
#include <QTreeView>

#include "internal.h"
#include "kit.h"
#include "message_box.h"
#include "test_support.h"

namespace {

using kit::Action;
using kit::UIString;
using kit::Widget;

// A window whose main widget is a frame; tests add their widgets under `column`.
class InWindow : public testing::Test {
  protected:
    // Gives each test a fresh 400 by 300 resizable window, whose main widget is a frame holding
    // one vertical layout. Tests create their kit widgets with new and do not delete them.
    void SetUp() override {
        window_ = kit::platform().createWindow(U"test", nullptr, kit::Resizable, 400, 300);
        main_ = new kit::FrameLayout("main");
        column_ = new kit::VerticalLayout("column");
        main_->addChild(column_);
        window_->mainWidget(main_);
        window_->show();
    }
    // Closing the window is the only cleanup; the next test gets a new window from SetUp.
    void TearDown() override { window_->close(); }

    kit::Window* window_ = nullptr;
    kit::FrameLayout* main_ = nullptr;
    kit::VerticalLayout* column_ = nullptr;
};

// Records which widgets were offered an action, and accepts it at `acceptor`.
struct Route {
    // Each entry is "id:actionId", in the order the handlers were called.
    std::vector<std::string> offered;
    std::string acceptor;
    // The handler records the widget it was made for, not the one passed in, and accepts only when
    // that widget's id equals acceptor. The lambda captures this, so the Route must outlive every
    // handler it made.
    kit::OnActionHandler handlerFor(Widget* widget) {
        return [this, widget](Widget*, const Action& action) {
            offered.push_back(widget->id() + ":" + std::to_string(action.id()));
            return widget->id() == acceptor;
        };
    }
};

class ActionRouting : public InWindow {
  protected:
    // Builds two branches under the column: row holds the button, and other holds a file-name
    // field that tests can focus. Handlers go on row, column, main and other, but not on the
    // button or the field, so a click is seen only as it climbs.
    void SetUp() override {
        InWindow::SetUp();
        row_ = new kit::HorizontalLayout("row");
        button_ = new kit::ImageTextButton(Action(5500, "ACTION_OK", "dialog-ok-apply"));
        column_->addChild(row_);
        row_->addChild(button_);
        other_ = new kit::HorizontalLayout("other");
        field_ = new kit::FileNameEditLine("field");
        column_->addChild(other_);
        other_->addChild(field_);
        for (Widget* widget : std::initializer_list<Widget*>{row_, column_, main_, other_})
            widget->onAction = route_.handlerFor(widget);
    }
    // With no position given, QTest clicks at the widget's centre.
    void clickButton() { QTest::mouseClick(button_->qtWidget(), Qt::LeftButton); }

    Route route_;
    kit::HorizontalLayout* row_ = nullptr;
    kit::HorizontalLayout* other_ = nullptr;
    kit::ImageTextButton* button_ = nullptr;
    kit::FileNameEditLine* field_ = nullptr;
};

// Since only main accepts, the action is offered to each ancestor from the button's parent up:
// row, column, then main.
TEST_F(ActionRouting, ClimbsToTheMainWidget) {
    route_.acceptor = "main";
    clickButton();
    EXPECT_EQ(route_.offered, (std::vector<std::string>{"row:5500", "column:5500", "main:5500"}));
}

// column accepts, so main is never offered the action.
TEST_F(ActionRouting, FirstAcceptingHandlerEndsTheSearch) {
    route_.acceptor = "column";
    clickButton();
    EXPECT_EQ(route_.offered, (std::vector<std::string>{"row:5500", "column:5500"}));
}

// Activating the window lets focus land on the Qt widget inside the field. The expected order is
// the source's ancestors up to column, then other on the focused branch, and main last.
TEST_F(ActionRouting, FocusedBranchComesBeforeTheMainWidget) {
    route_.acceptor = "main";
    QApplication::setActiveWindow(window_->qtWindow());
    field_->qtWidget()->findChild<QWidget*>()->setFocus();
    ASSERT_EQ(window_->focusedWidget(), field_);
    // Action id 9 with an empty label; dispatchAction reports true because main accepts.
    EXPECT_TRUE(window_->dispatchAction(Action(9, UIString()), button_));
    EXPECT_EQ(route_.offered, (std::vector<std::string>{"row:9", "column:9", "other:9", "main:9"}));
}

// An onClick handler that returns true takes the click: it runs once and no action reaches the
// layouts.
TEST_F(ActionRouting, ClickHandlerTakesThePlaceOfTheAction) {
    int clicks = 0;
    button_->onClick = [&clicks](Widget*) { return ++clicks > 0; };
    clickButton();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(route_.offered.empty());
}

// Clicking the link sends ACTION_OPEN_URL, whose id is 14. The address comes as stringParam and
// the shown text as the label value, with the non-ASCII host kept unchanged in both.
TEST_F(ActionRouting, LinkSendsOpenUrlWithItsAddress) {
    auto* link = new kit::UrlImageTextButton({}, U"пример.рф", "https://пример.рф/");
    row_->addChild(link);
    std::vector<Action> received;
    main_->onAction = [&received](Widget*, const Action& action) {
        received.push_back(action);
        return true;
    };
    QTest::mouseClick(link->qtWidget(), Qt::LeftButton);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].id(), kit::ACTION_OPEN_URL);
    EXPECT_EQ(received[0].id(), 14);
    EXPECT_EQ(received[0].stringParam(), "https://пример.рф/");
    EXPECT_EQ(received[0].labelValue(), U"пример.рф");
    EXPECT_EQ(link->text(), U"пример.рф");
}

// items() selects item 0 and reports it once to the handler set at that time, recorded as -100.
// After that only a change of index is reported. Setting 0 again reports nothing, and setting 2
// twice or 1 twice reports once each, whether through the kit or on the QComboBox as a user would.
TEST_F(InWindow, ComboBoxSignalsOnlyAChangeOfIndex) {
    auto* list = new kit::ComboBox;
    column_->addChild(list);
    std::vector<int> calls;
    // push_back returns void, so the comma operator is what makes the lambda return true.
    list->onItemSelected = [&calls](Widget*, int) { return calls.push_back(-100), true; };
    list->items({"ACTION_OK", "ACTION_OPEN", "TITLE_OPEN_FILE"});  // selects item 0
    EXPECT_EQ(list->selectedItemIndex(), 0);
    list->onItemSelected = [&calls](Widget*, int index) { return calls.push_back(index), true; };
    list->selectedItemIndex(0);
    EXPECT_TRUE(calls == std::vector<int>{-100}) << "items() announces the first selection";
    calls.clear();
    list->selectedItemIndex(2);
    list->selectedItemIndex(2);
    static_cast<QComboBox*>(list->qtWidget())->setCurrentIndex(1);  // as the user picks
    static_cast<QComboBox*>(list->qtWidget())->setCurrentIndex(1);
    EXPECT_EQ(calls, (std::vector<int>{2, 1}));
}

// A handler installed after items() misses the first selection. Selecting 0 again stays silent,
// and only the change to 1 is reported.
TEST_F(InWindow, HandlerInstalledAfterItemsHearsNothingUntilAChange) {
    auto* list = new kit::ComboBox;
    column_->addChild(list);
    list->items({"ACTION_OK", "ACTION_OPEN"});
    int calls = 0;
    list->onItemSelected = [&calls](Widget*, int) { return ++calls > 0; };
    list->selectedItemIndex(0);
    EXPECT_EQ(calls, 0);
    list->selectedItemIndex(1);
    EXPECT_EQ(calls, 1);
}

// Texts made from string ids are translated again when the language changes: label, check box,
// radio button, button, combo items and tab title. A raw text and the window caption keep what was
// set.
TEST_F(InWindow, KeyedTextsFollowTheLanguageButNotTheCaption) {
    auto* label = new kit::TextWidget({}, UIString::fromId("ACTION_OK"));
    auto* plain = new kit::TextWidget("version", U"1.0.5");
    auto* list = new kit::ComboBox;
    auto* box = new kit::CheckBox({}, "ACTION_OPEN");
    auto* radio = new kit::RadioButton({}, "ACTION_OPEN");
    auto* button = new kit::ImageTextButton(Action(1, "TITLE_OPEN_FILE"));
    auto* tabs = new kit::TabWidget("tabs");
    for (Widget* widget :
         std::initializer_list<Widget*>{label, plain, list, box, radio, button, tabs})
        column_->addChild(widget);
    list->items({"ACTION_OK", "ACTION_OPEN"});
    tabs->addTab(new kit::VerticalLayout("page"), "ACTION_OPEN");
    window_->windowCaption(U"caption");
    const auto shown = [](Widget* widget) -> QString {
        if (auto* l = qobject_cast<QLabel*>(widget->qtWidget())) return l->text();
        if (auto* b = qobject_cast<QAbstractButton*>(widget->qtWidget())) return b->text();
        return {};
    };

    // Switching to en first makes the switch to ru a real change, so the Russian texts below come
    // from retranslation.
    kit::platform().uiLanguage("en");
    kit::platform().uiLanguage("ru");
    EXPECT_EQ(shown(label), "ОК");
    EXPECT_EQ(shown(box), "Открыть");
    EXPECT_EQ(shown(radio), "Открыть");
    EXPECT_EQ(shown(button), "Открыть файл");
    EXPECT_EQ(static_cast<QComboBox*>(list->qtWidget())->itemText(1), "Открыть");
    EXPECT_EQ(tabs->qtWidget()->findChild<QTabBar*>()->tabText(0), "Открыть");

    // Back in English, both the Qt widgets and the kit accessors (text(), tabTitle()) give the
    // English texts, while the raw version text and the caption are unchanged.
    kit::platform().uiLanguage("en");
    EXPECT_EQ(shown(label), "Ok");
    EXPECT_EQ(label->text(), U"Ok");
    EXPECT_EQ(shown(plain), "1.0.5");
    EXPECT_EQ(shown(box), "Open");
    EXPECT_EQ(shown(radio), "Open");
    EXPECT_EQ(shown(button), "Open File");
    EXPECT_EQ(static_cast<QComboBox*>(list->qtWidget())->itemText(0), "Ok");
    EXPECT_EQ(tabs->tabTitle(0), U"Open");
    EXPECT_EQ(tabs->qtWidget()->findChild<QTabBar*>()->tabText(0), "Open");
    EXPECT_EQ(window_->windowCaption(), U"caption");
    // Leaves the language at ru for the tests that follow.
    kit::platform().uiLanguage("ru");
}

// Two radio buttons under one parent form an exclusive group: clicking the second unchecks the
// first.
TEST_F(InWindow, RadioButtonsUnderOneParentExcludeEachOther) {
    auto* first = new kit::RadioButton({}, "ACTION_OK");
    auto* second = new kit::RadioButton({}, "ACTION_OPEN");
    column_->addChild(first);
    column_->addChild(second);
    first->checked(true);
    QTest::mouseClick(second->qtWidget(), Qt::LeftButton, {},
                      QPoint(6, second->qtWidget()->height() / 2));
    EXPECT_TRUE(second->checked());
    EXPECT_FALSE(first->checked());
}

// Pages are children of the tab host, not of the tab widget, which has that host as its only
// child. The first page added is selected. A page reaches the window through the host, and
// selecting another page hides the previous one. addTab returns the tab widget, so calls chain.
TEST_F(InWindow, TabsHostTheirPagesAndSelectTheFirst) {
    auto* tabs = new kit::TabWidget("tabs", kit::Align::Top);
    column_->addChild(tabs);
    auto* one = new kit::VerticalLayout("one");
    auto* two = new kit::VerticalLayout("two");
    tabs->addTab(one, "ACTION_OK").addTab(two, "ACTION_OPEN");
    EXPECT_EQ(tabs->childCount(), 1);
    EXPECT_EQ(one->parent(), tabs->tabHost());
    EXPECT_EQ(two->parent(), tabs->tabHost());
    EXPECT_EQ(tabs->tabHost()->parent(), tabs);
    EXPECT_EQ(tabs->selectedTabId(), "one");
    EXPECT_EQ(one->window(), window_);
    EXPECT_TRUE(tabs->selectTab("two"));
    EXPECT_EQ(tabs->selectedTabId(), "two");
    EXPECT_TRUE(two->qtWidget()->isVisible());
    EXPECT_FALSE(one->qtWidget()->isVisible());
}

TEST_F(InWindow, PaddingInsetsTheChildrenInsideTheBackground) {
    auto* tabs = new kit::TabWidget("tabs");
    tabs->layoutWidth(kit::FILL_PARENT).layoutHeight(kit::FILL_PARENT);
    column_->addChild(tabs);
    auto* page = new kit::VerticalLayout("page");
    page->layoutWidth(kit::FILL_PARENT);
    tabs->addTab(page, "ACTION_OK");
    // processEvents below lets the layout run before geometry is read.
    tabs->tabHost()->padding(13);
    QApplication::processEvents();
    EXPECT_EQ(tabs->tabHost()->padding(), (kit::Rect{13, 13, 13, 13}));
    // Padding 13 on the host puts the page's top-left at (13,13). It also makes the fill-parent
    // page 26 pixels narrower than the host, 13 on each side.
    EXPECT_EQ(page->qtWidget()->geometry().topLeft(), QPoint(13, 13));
    EXPECT_EQ(page->qtWidget()->width(), tabs->tabHost()->qtWidget()->width() - 26);
}

// A 2 by 2 image with a different colour in each pixel, red at (0,0) and yellow at (1,1). A tiled
// copy therefore shows red wherever x and y are both even and yellow where both are odd.
std::string checkerPng() {
    QImage image(2, 2, QImage::Format_RGB32);
    image.setPixelColor(0, 0, Qt::red);
    image.setPixelColor(1, 0, Qt::green);
    image.setPixelColor(0, 1, Qt::blue);
    image.setPixelColor(1, 1, Qt::yellow);
    return kit_test::pngBytes(image);
}

TEST_F(InWindow, TiledBackgroundRepeatsTheImage) {
    kit_test::addBuiltIn("checker.png", checkerPng(), "res");
    auto* area = new kit::VerticalLayout("area");
    area->layoutWidth(40).layoutHeight(30);
    column_->addChild(area);
    // The ".tiled" suffix asks for checker.png repeated over the 40 by 30 area. Red is expected at
    // each even point sampled, and yellow at (1,1) and at the far corner (39,29).
    area->backgroundImageId("checker.tiled");
    EXPECT_EQ(area->backgroundImageId(), "checker.tiled");
    const QImage shot = area->qtWidget()->grab().toImage();
    for (int x : {0, 2, 10, 38})
        for (int y : {0, 2, 28}) EXPECT_EQ(shot.pixelColor(x, y), QColor(Qt::red)) << x << "," << y;
    EXPECT_EQ(shot.pixelColor(1, 1), QColor(Qt::yellow));
    EXPECT_EQ(shot.pixelColor(39, 29), QColor(Qt::yellow));
    area->backgroundImageId("no_such_image.tiled");  // shows no background, and no failure
}

TEST_F(InWindow, TextLimitedToThreeLines) {
    auto* text = new kit::TextWidget({}, U"");
    text->maxLines(3);
    column_->addChild(text);
    std::u32string longText;
    // Sixty repetitions of "word word " wrap to far more than three lines.
    for (int i = 0; i < 60; ++i) longText += U"word word ";
    text->text(UIString::fromRaw(longText));
    QApplication::processEvents();
    const int lineHeight = text->qtWidget()->fontMetrics().lineSpacing();
    // A wrapped line starts on a whole pixel: up to one pixel lower than the spacing says.
    EXPECT_LE(text->qtWidget()->height(), 3 * (lineHeight + 1) + 4);
    EXPECT_GT(text->qtWidget()->height(), 2 * lineHeight);
}

// At every font size a three-line text shows exactly three whole lines: as tall as three lines
// of the font in use take when drawn, from the top, with nothing of a fourth line. So a longer
// text looks exactly like its first three lines alone.
TEST_F(InWindow, ThreeLineTextShowsThreeWholeLinesAtEveryFontSize) {
    // Each line has glyphs that reach above capitals and below the baseline, so a clipped top or
    // bottom would show in the pictures.
    auto* longer = new kit::TextWidget({}, U"Йgy one\nЙgy two\nЙgy three\nЙgy four\nЙgy five");
    auto* three = new kit::TextWidget({}, U"Йgy one\nЙgy two\nЙgy three");
    for (kit::TextWidget* text : {longer, three}) {
        text->maxLines(3);
        column_->addChild(text);
    }
    for (int points : {8, 10, 11, 14, 20}) {
        QFont font = QApplication::font();
        font.setPointSize(points);
        for (kit::TextWidget* text : {longer, three}) text->qtWidget()->setFont(font);
        QApplication::processEvents();
        QWidget* label = longer->qtWidget();
        // The height of three lines as Qt lays them out, measured on three one-character lines in
        // an ample rectangle.
        const int threeLines = label->fontMetrics()
                                   .boundingRect(QRect(0, 0, 1000, 1000), Qt::AlignLeft, "x\nx\nx")
                                   .height();
        EXPECT_EQ(label->contentsRect().height(), threeLines) << points;
        EXPECT_GE(threeLines, 3 * label->fontMetrics().lineSpacing()) << points;
        // Equal sizes and identical pixels show that the fourth and fifth lines leave no trace.
        EXPECT_EQ(label->size(), three->qtWidget()->size()) << points;
        EXPECT_TRUE(label->grab().toImage() == three->qtWidget()->grab().toImage()) << points;
    }
}

// A Cyrillic path set as UTF-32 comes back unchanged. The dialog flags are kept as given and read
// back as an unsigned value.
TEST_F(InWindow, FileNameFieldTextIsUtf32) {
    auto* field = new kit::FileNameEditLine;
    field->fileDialogFlags(0x103);
    column_->addChild(field);
    EXPECT_EQ(field->text(), U"");
    field->text(U"/tmp/календарь.txt");
    EXPECT_EQ(field->text(), U"/tmp/календарь.txt");
    EXPECT_EQ(field->fileDialogFlags(), 0x103u);
}

// The themes' grid style dresses the dialog's file lists, while the list's column header keeps
// the height of one line of text.
TEST_F(InWindow, FileDialogHeaderKeepsItsHeightUnderTheGridStyle) {
    auto* field = new kit::FileNameEditLine;
    column_->addChild(field);
    // For each theme, the dialog is found among the children of the window's Qt window and deleted
    // at the end of the round, so the next findChild finds the new dialog.
    for (const char* theme : {"theme_default", "theme_dark"}) {
        kit::platform().uiTheme(theme);
        field->openFileDialog();
        auto* dialog = window_->qtWindow()->findChild<QFileDialog*>();
        ASSERT_NE(dialog, nullptr);
        QApplication::processEvents();
        auto* files = dialog->findChild<QTreeView*>();
        ASSERT_NE(files, nullptr);
        EXPECT_EQ(files->property("kitStyle").toString(), "FILE_DIALOG_GRID") << theme;
        QHeaderView* header = files->header();
        ASSERT_TRUE(header->isVisible()) << theme;
        // The header must stay under two line spacings tall, whatever the grid style sets on the
        // list.
        EXPECT_LT(header->height(), 2 * header->fontMetrics().lineSpacing()) << theme;
        delete dialog;
    }
    // Restores the default theme for later tests.
    kit::platform().uiTheme("theme_default");
}

// showMessageBox returns without waiting, and the box is already visible. The title is raw, while
// the message and the button label are translated into Russian. Clicking the button passes the
// action's id to the handler.
TEST_F(InWindow, MessageBoxReturnsAtOnceAndReportsTheChosenAction) {
    kit::platform().uiLanguage("ru");
    std::vector<int> chosen;
    window_->showMessageBox(
        UIString::fromRaw("Title"), UIString::fromId("ACTION_OPEN"),
        {Action(kit::ACTION_OK, "ACTION_OK")}, 0,
        [&chosen](const Action& action) { return chosen.push_back(action.id()), true; });
    auto* box = window_->qtWindow()->findChild<kit::detail::MessageBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->windowTitle(), "Title");
    EXPECT_EQ(box->text(), "Открыть");
    ASSERT_EQ(box->buttons().size(), 1);
    EXPECT_EQ(box->buttons()[0]->text(), "ОК");
    box->buttons()[0]->click();
    EXPECT_EQ(chosen, std::vector<int>{kit::ACTION_OK});
}

// A long report wraps inside its box, a run too long for a line included, and can be selected
// and copied; the box is at least as wide as its title. Escape answers with the only button.
TEST_F(InWindow, MessageBoxFitsItsReportAndItsTitle) {
    // Twelve copies of a 23-character run make one 276-character word with no space, and it must
    // still wrap inside the box.
    const QString unbroken = QString("Sri_Krishna_Janmastami_").repeated(12);
    const QString report = "parenthesis not closed\nPattern with error: `" + unbroken +
                           " (fasting` <--HERE-- ``\n" + QString("word ").repeated(20);
    const QString longTitle = "Честь имею доложить о завершении очень долгой работы";
    // Two rounds: a short title with the long report, then a long title with a one-word message,
    // so that the box has to widen for its title.
    for (const auto& [title, message] :
         {std::pair{QString("Честь имею доложить"), report}, std::pair{longTitle, QString("Ок")}}) {
        std::vector<int> chosen;
        window_->showMessageBox(
            UIString::fromRaw(kit::detail::fromQString(title)),
            UIString::fromRaw(kit::detail::fromQString(message)),
            {Action(kit::ACTION_OK, "ACTION_OK")}, 0,
            [&chosen](const Action& action) { return chosen.push_back(action.id()), true; });
        auto* box = window_->qtWindow()->findChild<kit::detail::MessageBox*>();
        ASSERT_NE(box, nullptr);
        QApplication::processEvents();
        EXPECT_EQ(box->text(), message);
        EXPECT_GE(box->width(), box->fontMetrics().horizontalAdvance(title)) << title.toStdString();
        // Each visible part, mapped into box coordinates, must lie inside the box.
        for (QWidget* part : box->findChildren<QWidget*>()) {
            if (!part->isVisible()) continue;
            const QRect place(part->mapTo(box, QPoint(0, 0)), part->size());
            EXPECT_TRUE(box->rect().contains(place)) << part->metaObject()->className();
        }
        QTextEdit* view = box->textView();
        // The document must fit the viewport both ways, so no scrolling is needed to read it.
        EXPECT_LE(view->document()->size().width(), view->viewport()->width());
        EXPECT_LE(view->document()->size().height(), view->viewport()->height());
        EXPECT_TRUE(view->textInteractionFlags().testFlags(Qt::TextSelectableByMouse |
                                                           Qt::TextSelectableByKeyboard));
        view->selectAll();
        view->copy();
        EXPECT_EQ(QApplication::clipboard()->text(), message);

        // Escape chooses the only button's action. The box is deleted later, so DeferredDelete
        // events are sent here to make findChild return null before the next round.
        QTest::keyClick(box, Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_EQ(chosen, std::vector<int>{kit::ACTION_OK});
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(window_->qtWindow()->findChild<kit::detail::MessageBox*>(), nullptr);
    }
}

// A null image logs the error once. The second call, with a named icon, must not log it again, so
// "null icon" occurs just once in the text.
TEST_F(InWindow, NullIconIsLogged) {
    kit_test::LogCapture log;
    window_->windowIcon(kit::DrawableCache::getImage("no_such_icon"));
    window_->windowIcon(kit::DrawableCache::getImage("applications-internet"));
    const std::string text = log.text();
    EXPECT_NE(text.find("E  Trying to set null icon for window\n"), std::string::npos);
    EXPECT_EQ(text.find("null icon", text.find("null icon") + 1), std::string::npos);
}

}  // namespace
