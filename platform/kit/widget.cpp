// The widget base: identity, tree, sizes, background, style and action routing.
#include <QBoxLayout>
#include <QPainter>
#include <QStyle>

#include "internal.h"
#include "theme.h"

namespace kit {

namespace {

// The Qt property through which each native widget points back to its kit owner; bindNative writes
// it and kitWidgetOf reads it, so both must use this one name.
constexpr const char* kOwnerProperty = "kitWidget";

// Any size other than FILL_PARENT or WRAP_CONTENT counts as an exact pixel size: 120, for example,
// gives Fixed, and applySizePolicy then pins the widget at 120.
QSizePolicy::Policy policyFor(int size) {
    if (size == FILL_PARENT) return QSizePolicy::Expanding;
    if (size == WRAP_CONTENT) return QSizePolicy::Preferred;
    return QSizePolicy::Fixed;
}

}  // namespace

// Without a native widget of its own, a widget gets a Panel, which paints the background image
// inside the margins.
Widget::Widget(std::string id) : Widget(std::move(id), new detail::Panel) {}

// This object owns the native widget and deletes it in its destructor. Tagging the native widget
// with this pointer lets kitWidgetOf map Qt focus back into the kit tree.
Widget::Widget(std::string id, QWidget* native) : id_(std::move(id)), native_(native) {
    detail::bindNative(native_, this);
}

Widget::~Widget() {
    children_.clear();  // their Qt widgets leave ours before ours goes
    delete native_;
}

Widget& Widget::id(std::string value) {
    id_ = std::move(value);
    return *this;
}

// Only the root of the kit tree holds the window. Window::mainWidget sets it, so a tree never
// handed to a window gives whatever the root's window_ holds.
Window* Widget::window() const {
    const Widget* root = this;
    while (root->parent_) root = root->parent_;
    return root->window_;
}

Widget& Widget::margins(Rect value) {
    margins_ = value;
    applyContentsMargins();
    return *this;
}

Widget& Widget::padding(Rect value) {
    padding_ = value;
    applyContentsMargins();
    return *this;
}

// Margins lie outside the background, padding inside it; both keep the content away from the
// widget's edges.
void Widget::applyContentsMargins() {
    // Qt sees the sum of margin and padding. With a left margin of 4 and left padding of 6,
    // content starts 10 pixels in, while the Panel background starts 4 pixels in.
    native_->setContentsMargins(margins_.left + padding_.left, margins_.top + padding_.top,
                                margins_.right + padding_.right, margins_.bottom + padding_.bottom);
    if (auto* panel = dynamic_cast<detail::Panel*>(native_))
        panel->setBackgroundInset(
            QMargins(margins_.left, margins_.top, margins_.right, margins_.bottom));
}

Widget& Widget::layoutWidth(int value) {
    layoutWidth_ = value;
    applySizePolicy();
    return *this;
}

Widget& Widget::layoutHeight(int value) {
    layoutHeight_ = value;
    applySizePolicy();
    return *this;
}

// A fixed size makes the minimum equal the maximum. When the size later becomes FILL_PARENT or
// WRAP_CONTENT, those equal bounds are released; otherwise the old fixed size would keep holding
// the widget.
void Widget::applySizePolicy() {
    QSizePolicy policy = native_->sizePolicy();
    policy.setHorizontalPolicy(policyFor(layoutWidth_));
    policy.setVerticalPolicy(policyFor(layoutHeight_));
    native_->setSizePolicy(policy);
    if (policyFor(layoutWidth_) == QSizePolicy::Fixed) {
        native_->setFixedWidth(layoutWidth_);
    } else if (native_->minimumWidth() == native_->maximumWidth()) {
        native_->setMinimumWidth(0);
        native_->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    if (policyFor(layoutHeight_) == QSizePolicy::Fixed) {
        native_->setFixedHeight(layoutHeight_);
    } else if (native_->minimumHeight() == native_->maximumHeight()) {
        native_->setMinimumHeight(0);
        native_->setMaximumHeight(QWIDGETSIZE_MAX);
    }
    // The parent group places this child again, because its stretch and alignment follow the
    // policies just set.
    if (auto* group = dynamic_cast<WidgetGroup*>(parent_)) group->updateChildPlacement();
}

Widget& Widget::backgroundImageId(std::string value) {
    backgroundImageId_ = std::move(value);
    // The image comes from the drawable cache by id. A null image clears the background: a Panel
    // paints nothing, and any other surface drops its Window brush and stops filling itself.
    const QPixmap image = QPixmap::fromImage(DrawableCache::getImage(backgroundImageId_).qImage());
    const bool tiled = DrawableCache::isTiled(backgroundImageId_);
    if (auto* panel = dynamic_cast<detail::Panel*>(backgroundSurface())) {
        panel->setBackground(image, tiled);
    } else {
        QWidget* surface = backgroundSurface();
        QPalette palette = surface->palette();
        palette.setBrush(QPalette::Window, image.isNull() ? QBrush() : QBrush(image));
        surface->setPalette(palette);
        surface->setAutoFillBackground(!image.isNull());
    }
    return *this;
}

// An unknown id is still stored and set as the style property; only the theme's log line marks it.
Widget& Widget::styleId(std::string value) {
    styleId_ = std::move(value);
    if (!styleId_.empty()) detail::currentTheme().style(styleId_);  // reports an unknown name
    applyStyleProperty();
    return *this;
}

void Widget::applyStyleProperty() {
    if (!styleId_.empty()) detail::applyStyleName(native_, styleId_);
}

Widget& Widget::checked(bool value) {
    checked_ = value;
    return *this;
}

// The handler runs inside Platform::guard. The result tells whether the action was consumed.
bool Widget::handleAction(const Action& action) {
    if (!onAction) return false;
    return Platform::instance().guard(true, [&] { return onAction(this, action); });
}

// Inside a window, the window sets the order of handlers. A widget outside any window offers the
// action to itself and then to each ancestor until one returns true.
bool Widget::dispatchAction(const Action& action) {
    if (Window* window = this->window()) return window->dispatchAction(action, this);
    for (Widget* widget = this; widget; widget = widget->parent())
        if (widget->handleAction(action)) return true;
    return false;
}

void Widget::languageChanged() {
    for (const auto& child : children_) child->languageChanged();
}

// The parent owns its children from here on, and its destructor destroys them before its own
// native widget.
void Widget::adoptChild(std::unique_ptr<Widget> child) {
    child->parent_ = this;
    children_.push_back(std::move(child));
}

// Takes ownership of the raw pointer and returns it for chaining.
Widget* WidgetGroup::addChild(Widget* child) {
    adoptChild(std::unique_ptr<Widget>(child));
    placeChild(child);
    child->applySizePolicy();  // also sets the child's stretch and alignment in this group
    return child;
}

namespace detail {

void bindNative(QWidget* native, Widget* owner) {
    native->setProperty(kOwnerProperty, QVariant::fromValue(static_cast<void*>(owner)));
}

// Climbs the Qt parents to the nearest widget tagged with an owner. A Qt widget created inside a
// kit widget therefore maps to that kit widget; if no widget on the way is tagged, the result is
// null.
Widget* kitWidgetOf(QWidget* native) {
    for (QWidget* widget = native; widget; widget = widget->parentWidget()) {
        const QVariant owner = widget->property(kOwnerProperty);
        if (owner.isValid()) return static_cast<Widget*>(owner.value<void*>());
    }
    return nullptr;
}

// The style sheet selects on this property, but Qt applies property selectors only at polish time.
// An already polished widget is therefore unpolished and polished again, while an unpolished one
// picks up the rules at its first polish.
void applyStyleName(QWidget* native, const std::string& styleName) {
    native->setProperty("kitStyle", QString::fromStdString(styleName));
    if (!native->testAttribute(Qt::WA_WState_Polished)) return;
    native->style()->unpolish(native);
    native->style()->polish(native);
    native->update();
}

void Panel::setBackground(const QPixmap& image, bool tiled) {
    background_ = image;
    tiled_ = tiled;
    update();
}

void Panel::setBackgroundInset(QMargins inset) {
    inset_ = inset;
    update();
}

// Drawing only inside the inset keeps the margins outside the background. A tiled image repeats;
// otherwise the pixmap is scaled to fill the area.
void Panel::paintEvent(QPaintEvent*) {
    if (background_.isNull()) return;
    QPainter painter(this);
    const QRect area = rect().marginsRemoved(inset_);
    if (tiled_)
        painter.drawTiledPixmap(area, background_);
    else
        painter.drawPixmap(area, background_);
}

}  // namespace detail

}  // namespace kit
