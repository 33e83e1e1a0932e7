// Windows: the top-level Qt widget, its content, message boxes and action routing.
#include <QApplication>
#include <QPushButton>
#include <QVBoxLayout>
#include <set>

#include "internal.h"
#include "message_box.h"

namespace kit {

// Holds the Qt top-level widget, which is destroyed with the Window.
struct Window::Native {
    std::unique_ptr<QWidget> top;
};

// A parent window makes the new top-level a Qt child of the parent's widget. The size is used only
// when width and height are both positive. A window without Resizable is also fixed at that size,
// so with a zero dimension it stays resizable.
Window::Window(std::u32string_view caption, Window* parent, unsigned flags, int width, int height)
    : native_(std::make_unique<Native>()) {
    native_->top = std::make_unique<QWidget>(parent ? parent->qtWindow() : nullptr, Qt::Window);
    QWidget* top = native_->top.get();
    // A layout with no margins, so the main widget fills the whole window.
    auto* content = new QVBoxLayout(top);
    content->setContentsMargins(0, 0, 0, 0);
    top->setWindowTitle(detail::toQString(caption));
    if (width > 0 && height > 0) top->resize(width, height);
    if (!(flags & WindowFlag::Resizable) && width > 0 && height > 0)
        top->setFixedSize(width, height);
    if (flags & WindowFlag::Modal) top->setWindowModality(Qt::ApplicationModal);
    if (flags & WindowFlag::Fullscreen) top->setWindowState(Qt::WindowFullScreen);
}

Window::~Window() {
    main_.reset();  // its Qt widget leaves the window before the window goes
}

// Replacing the main widget destroys the previous one, and null leaves the window empty. Setting
// window_ lets dispatchAction from anywhere in the new tree reach this window.
Window& Window::mainWidget(Widget* widget) {
    main_.reset(widget);
    if (widget) {
        widget->window_ = this;
        native_->top->layout()->addWidget(widget->qtWidget());
    }
    return *this;
}

std::u32string Window::windowCaption() const {
    return detail::fromQString(native_->top->windowTitle());
}

Window& Window::windowCaption(std::u32string_view caption) {
    native_->top->setWindowTitle(detail::toQString(caption));
    return *this;
}

Window& Window::windowIcon(const Image& icon) {
    if (icon.isNull()) {
        Log::e("Trying to set null icon for window");
        return *this;
    }
    native_->top->setWindowIcon(QIcon(QPixmap::fromImage(icon.qImage())));
    return *this;
}

void Window::show() {
    native_->top->show();
}

void Window::close() {
    native_->top->close();
}

// The box is a child of this window and deletes itself when closed. Each button's slot copies its
// action and the handler, so the caller's vector need not outlive the call. Only the button whose
// index equals defaultActionIndex becomes the default, so an index out of range makes none.
void Window::showMessageBox(UIString title, UIString message, std::vector<Action> actions,
                            int defaultActionIndex, MessageBoxHandler handler) {
    auto* box = new detail::MessageBox(native_->top.get(), detail::toQString(title.value()),
                                       detail::toQString(message.value()));
    box->setAttribute(Qt::WA_DeleteOnClose);
    for (std::size_t i = 0; i < actions.size(); ++i) {
        QPushButton* button = box->addButton(detail::toQString(actions[i].labelValue()),
                                             static_cast<int>(i) == defaultActionIndex);
        QObject::connect(button, &QPushButton::clicked, box, [action = actions[i], handler] {
            if (handler) Platform::instance().guard(false, [&] { return handler(action); });
        });
    }
    box->open();
}

// The action goes first up from the source, then up from the focused widget, and last to the main
// widget. The set asks a widget shared by both chains only once. The chains skip the main widget
// so that it always comes last. With source A under B under main, and focus C under B, the order
// is A, B, C, main.
bool Window::dispatchAction(const Action& action, Widget* source) {
    std::set<Widget*> offered;
    const auto offerUpFrom = [&](Widget* start) {
        for (Widget* widget = start; widget; widget = widget->parent()) {
            if (widget == main_.get() || !offered.insert(widget).second) continue;
            if (widget->handleAction(action)) return true;
        }
        return false;
    };
    if (offerUpFrom(source) || offerUpFrom(focusedWidget())) return true;
    return main_ && main_->handleAction(action);
}

// Null when focus is in another window or nowhere.
Widget* Window::focusedWidget() const {
    QWidget* focus = QApplication::focusWidget();
    if (!focus || focus->window() != native_->top.get()) return nullptr;
    return detail::kitWidgetOf(focus);
}

QWidget* Window::qtWindow() const {
    return native_->top.get();
}

// After a language or theme change every text may need another size. Qt would settle the
// layouts one posted event per level; here each group is measured at once from its children's
// new sizes, the innermost first (the reversed tree order puts every widget before its parent).
void Window::relayout() {
    const QList<QWidget*> widgets = native_->top->findChildren<QWidget*>();
    for (auto widget = widgets.rbegin(); widget != widgets.rend(); ++widget)
        if (QLayout* layout = (*widget)->layout()) layout->activate();
    if (QLayout* layout = native_->top->layout()) layout->activate();
    native_->top->update();
}

}  // namespace kit
