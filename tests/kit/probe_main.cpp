// A program on the kit's main(). Its first argument says what UIAppMain does:
// "close" shows a window and closes it from the loop; "throw" clicks a button whose action
// handler throws; "return-early" returns 7 without a window.
#include <QTimer>
#include <stdexcept>

#include "kit.h"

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
    return kit::platform().enterMessageLoop();
}
