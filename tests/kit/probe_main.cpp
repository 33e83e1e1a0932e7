// A program on the kit's main(). Its first argument says what UIAppMain does:
// "close" shows a window and closes it from the loop; "throw" clicks a button whose action
// handler throws; "return-early" returns 7 without a window; "report" shows the window and logs
// what Qt made of the start (platform, layout direction, caption, size, and how many
// arguments UIAppMain got), then closes it.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <stdexcept>

#include "kit.h"

namespace {

void report(kit::Window* window, std::size_t argumentCount) {
    const QWindow* shown = window->qtWindow()->windowHandle();
    const bool reversed = QGuiApplication::layoutDirection() == Qt::RightToLeft;
    kit::Log::w(QString("%1 %2 \"%3\" %4x%5 arguments %6")
                    .arg(QGuiApplication::platformName(), reversed ? "rtl" : "ltr", shown->title())
                    .arg(shown->width())
                    .arg(shown->height())
                    .arg(argumentCount)
                    .toStdString());
}

}  // namespace

int UIAppMain(const std::vector<std::string>& args) {
    const std::string mode = args.size() > 1 ? args[1] : "";
    if (mode == "return-early") return 7;
    kit::Window* window = kit::platform().createWindow(U"probe", nullptr, kit::Resizable, 200, 100);
    auto* content = new kit::VerticalLayout("content");
    auto* button = new kit::ImageTextButton(kit::Action(77, kit::UIString::fromRaw("go")));
    content->addChild(button);
    content->onAction = [](kit::Widget*, const kit::Action&) -> bool {
        throw std::runtime_error("handler failed on purpose");
    };
    window->mainWidget(content);
    window->show();
    if (mode == "throw") QTimer::singleShot(0, [button] { button->click(); });
    if (mode == "close") QTimer::singleShot(0, [window] { window->close(); });
    if (mode == "report")
        QTimer::singleShot(0, [window, count = args.size()] {
            report(window, count);
            window->close();
        });
    return kit::platform().enterMessageLoop();
}
