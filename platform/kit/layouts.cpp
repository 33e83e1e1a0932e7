// Layouts: vertical, horizontal and frame groups, and the tab widget with its tab host.
#include <QBoxLayout>
#include <QGridLayout>
#include <QStackedLayout>
#include <QTabBar>

#include "internal.h"

namespace kit {

namespace {

constexpr int kSpacing = 4;

// A box layout ends in a spacer that takes the room no FILL_PARENT child takes, so that
// WRAP_CONTENT children keep their natural size.
QBoxLayout* makeBox(QWidget* native, QBoxLayout::Direction direction) {
    auto* box = new QBoxLayout(direction, native);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(kSpacing);
    box->addStretch(1);
    return box;
}

bool isGroup(const Widget* widget) {
    return dynamic_cast<const WidgetGroup*>(widget) != nullptr;
}

// Whether a child takes the free room along a direction: FILL_PARENT does, and so does text
// that wraps (it is as wide as it is allowed to be), and a group holding such a child.
bool grows(const Widget* widget, bool vertically) {
    if ((vertically ? widget->layoutHeight() : widget->layoutWidth()) == FILL_PARENT) return true;
    if (auto* text = dynamic_cast<const TextWidget*>(widget))
        return !vertically && text->maxLines() > 1;
    if (!isGroup(widget)) return false;
    for (int i = 0; i < widget->childCount(); ++i)
        if (grows(widget->child(i), vertically)) return true;
    return false;
}

// Stretch along the box, alignment across it: growing children share the free room; plain
// widgets that wrap their content keep their size across the box.
void placeInBox(QBoxLayout* box, const Widget* group) {
    const bool vertical = box->direction() == QBoxLayout::TopToBottom;
    bool anyGrows = false;
    for (int i = 0; i < group->childCount(); ++i) {
        const Widget* child = group->child(i);
        const bool growsAlong = grows(child, vertical);
        anyGrows = anyGrows || growsAlong;
        box->setStretchFactor(child->qtWidget(), growsAlong ? 1 : 0);
        const bool keepsSize = !grows(child, !vertical) && !isGroup(child);
        const Qt::Alignment alignment = vertical ? Qt::AlignLeft : Qt::AlignVCenter;
        box->setAlignment(child->qtWidget(), keepsSize ? alignment : Qt::Alignment());
    }
    box->setStretch(box->count() - 1, anyGrows ? 0 : 1);
}

QBoxLayout* boxOf(const Widget* group) {
    return static_cast<QBoxLayout*>(group->qtWidget()->layout());
}

// A child added to a group already on screen is shown at once, not when Qt next gets round to it.
void showWithGroup(const Widget* group, Widget* child) {
    if (group->qtWidget()->isVisible()) child->qtWidget()->show();
}

// The box's closing spacer stays last; addChild then sets the child's stretch and alignment.
void insertBeforeSpacer(const Widget* group, Widget* child) {
    QBoxLayout* box = boxOf(group);
    box->insertWidget(box->count() - 1, child->qtWidget());
    showWithGroup(group, child);
}

}  // namespace

VerticalLayout::VerticalLayout(std::string id) : WidgetGroup(std::move(id), new detail::Panel) {
    makeBox(qtWidget(), QBoxLayout::TopToBottom);
}

void VerticalLayout::placeChild(Widget* child) {
    insertBeforeSpacer(this, child);
}

HorizontalLayout::HorizontalLayout(std::string id) : WidgetGroup(std::move(id), new detail::Panel) {
    makeBox(qtWidget(), QBoxLayout::LeftToRight);
}

void HorizontalLayout::placeChild(Widget* child) {
    insertBeforeSpacer(this, child);
}

void WidgetGroup::updateChildPlacement() {
    if (auto* box = dynamic_cast<QBoxLayout*>(qtWidget()->layout())) placeInBox(box, this);
}

FrameLayout::FrameLayout(std::string id) : WidgetGroup(std::move(id), new detail::Panel) {
    auto* grid = new QGridLayout(qtWidget());
    grid->setContentsMargins(0, 0, 0, 0);
}

void FrameLayout::placeChild(Widget* child) {
    static_cast<QGridLayout*>(qtWidget()->layout())->addWidget(child->qtWidget(), 0, 0);
    showWithGroup(this, child);
}

TabHost::TabHost(std::string id) : WidgetGroup(std::move(id), new detail::Panel) {
    auto* stack = new QStackedLayout(qtWidget());
    stack->setContentsMargins(0, 0, 0, 0);
    detail::applyStyleName(qtWidget(), "TAB_HOST");
}

void TabHost::placeChild(Widget* child) {
    static_cast<QStackedLayout*>(qtWidget()->layout())->addWidget(child->qtWidget());
}

void TabHost::showPage(Widget* page) {
    static_cast<QStackedLayout*>(qtWidget()->layout())->setCurrentWidget(page->qtWidget());
}

TabWidget::TabWidget(std::string id, Align tabAlignment)
    : Widget(std::move(id), new detail::Panel) {
    auto* column = new QVBoxLayout(qtWidget());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new QTabBar;
    bar->setShape(tabAlignment == Align::Bottom ? QTabBar::RoundedSouth : QTabBar::RoundedNorth);
    bar->setExpanding(false);
    detail::applyStyleName(bar, "TAB_UP");
    auto host = std::make_unique<TabHost>();
    host_ = host.get();
    adoptChild(std::move(host));
    host_->layoutWidth(FILL_PARENT).layoutHeight(FILL_PARENT);
    column->addWidget(bar);
    column->addWidget(host_->qtWidget(), 1);
    if (tabAlignment == Align::Bottom) column->setDirection(QBoxLayout::BottomToTop);
    QObject::connect(bar, &QTabBar::currentChanged, bar, [this](int index) {
        if (index >= 0 && index < static_cast<int>(pages_.size())) host_->showPage(pages_[index]);
    });
}

static QTabBar* tabBarOf(const TabWidget* tabs) {
    return tabs->qtWidget()->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly);
}

TabWidget& TabWidget::addTab(Widget* page, UIString title, std::string iconId, bool,
                             UIString tooltip) {
    host_->addChild(page);
    titles_.push_back(std::move(title));
    pages_.push_back(page);
    QTabBar* bar = tabBarOf(this);
    const QSignalBlocker quiet(bar);  // the first tab is shown below, once
    const int index = bar->addTab(detail::toQString(titles_.back().value()));
    bar->setTabIcon(index, detail::iconFor(iconId));
    if (!tooltip.empty()) bar->setTabToolTip(index, detail::toQString(tooltip.value()));
    if (index == 0) {
        bar->setCurrentIndex(0);
        host_->showPage(page);
    }
    return *this;
}

TabWidget& TabWidget::addTab(Widget* page, std::string titleKey, std::string iconId,
                             bool enableCloseButton, UIString tooltip) {
    return addTab(page, UIString::fromId(std::move(titleKey)), std::move(iconId), enableCloseButton,
                  std::move(tooltip));
}

std::u32string TabWidget::tabTitle(int index) const {
    return titles_.at(static_cast<std::size_t>(index)).value();
}

std::string TabWidget::selectedTabId() const {
    const int index = tabBarOf(this)->currentIndex();
    return index < 0 ? std::string() : pages_[static_cast<std::size_t>(index)]->id();
}

bool TabWidget::selectTab(std::string_view pageId) {
    for (std::size_t i = 0; i < pages_.size(); ++i)
        if (pages_[i]->id() == pageId) {
            tabBarOf(this)->setCurrentIndex(static_cast<int>(i));
            return true;
        }
    return false;
}

void TabWidget::languageChanged() {
    QTabBar* bar = tabBarOf(this);
    for (std::size_t i = 0; i < titles_.size(); ++i)
        bar->setTabText(static_cast<int>(i), detail::toQString(titles_[i].value()));
    Widget::languageChanged();
}

}  // namespace kit
