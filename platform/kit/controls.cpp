// Leaf widgets: text, list, check box, radio button, file name field, image, buttons.
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTextLayout>

#include "internal.h"
#include "theme.h"

namespace kit {

namespace {

// A label that shows at most a number of whole lines of the font in use. Its height is capped
// at the height those lines take as Qt lays them out (each line starts on a whole pixel, so
// that is more than the font's line spacing times the lines) plus its frame and margins; it is
// measured again whenever the font or the style (and so the frame) changes. Wrapped text starts
// at the top, so the first line is never cut, and only the lines within the limit are drawn:
// nothing of a further line shows under the last one.
class LineLimitedLabel : public QLabel {
  public:
    void setMaxLines(int lines) {
        maxLines_ = lines;
        setWordWrap(lines > 1);
        setAlignment(lines > 1 ? Qt::AlignLeft | Qt::AlignTop : Qt::AlignLeft | Qt::AlignVCenter);
        applyLimit();
    }

  protected:
    bool event(QEvent* event) override {
        const bool handled = QLabel::event(event);
        const QEvent::Type type = event->type();
        if (type == QEvent::Polish || type == QEvent::FontChange || type == QEvent::StyleChange)
            applyLimit();
        return handled;
    }

    void paintEvent(QPaintEvent* event) override {
        if (maxLines_ <= 1) {
            QLabel::paintEvent(event);
            return;
        }
        QPainter painter(this);
        drawFrame(&painter);
        const QRect area = contentsRect();
        painter.setClipRect(area);
        QStyleOption option;
        option.initFrom(this);
        const auto flags =
            static_cast<int>(QStyle::visualAlignment(layoutDirection(), alignment()));
        style()->drawItemText(&painter, area, flags | Qt::TextWordWrap, option.palette, isEnabled(),
                              visibleText(area.width()), foregroundRole());
    }

  private:
    // The height that the limit's lines take when drawn.
    int linesHeight() const {
        const QString lines = QString("x\n").repeated(maxLines_ - 1) + "x";
        return fontMetrics()
            .boundingRect(QRect(0, 0, 1 << 16, 1 << 16), Qt::AlignLeft, lines)
            .height();
    }

    // Height minus the contents' height: the style's frame and padding, and the margins.
    int frameHeight() const { return height() - contentsRect().height(); }

    void applyLimit() { setMaximumHeight(linesHeight() + frameHeight()); }

    // The text of the lines within the limit, wrapped at the width as the painter wraps it.
    QString visibleText(int width) const {
        QString wrapped = text();
        wrapped.replace('\n', QChar::LineSeparator);
        QTextLayout layout(wrapped, font());
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        int end = 0;
        for (int line = 0; line < maxLines_; ++line) {
            QTextLine next = layout.createLine();
            if (!next.isValid()) break;
            next.setLineWidth(width);
            end = next.textStart() + next.textLength();
        }
        layout.endLayout();
        return text().left(end);
    }

    int maxLines_ = 1;
};

// The lists of a file dialog that the grid style is for: its views of files and places. Not
// the column headers (item views too, which the style's height would stretch) nor the lists
// that drop down from its combo boxes (separate popup windows).
std::vector<QAbstractItemView*> fileListsOf(QFileDialog* dialog) {
    std::vector<QAbstractItemView*> lists;
    for (QAbstractItemView* view : dialog->findChildren<QAbstractItemView*>())
        if (!qobject_cast<QHeaderView*>(view) && view->window() == dialog) lists.push_back(view);
    return lists;
}

QWidget* makeFileNameField() {
    auto* field = new detail::Panel;
    auto* row = new QHBoxLayout(field);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    auto* line = new QLineEdit;
    auto* browse = new QPushButton("...");
    detail::applyStyleName(line, "EDIT_LINE");
    detail::applyStyleName(browse, "BUTTON");
    row->addWidget(line, 1);
    row->addWidget(browse);
    return field;
}

}  // namespace

// ----- TextWidget

TextWidget::TextWidget(std::string id, UIString text)
    : Widget(std::move(id), new LineLimitedLabel) {
    detail::applyStyleName(qtWidget(), "TEXT");
    this->text(std::move(text));
}

TextWidget::TextWidget(std::string id, std::u32string rawText)
    : TextWidget(std::move(id), UIString::fromRaw(std::move(rawText))) {}

std::u32string TextWidget::text() const {
    return text_.value();
}

TextWidget& TextWidget::text(UIString value) {
    text_ = std::move(value);
    static_cast<QLabel*>(qtWidget())->setText(detail::toQString(text_.value()));
    return *this;
}

TextWidget& TextWidget::maxLines(int value) {
    maxLines_ = value;
    static_cast<LineLimitedLabel*>(qtWidget())->setMaxLines(value);
    layoutWidth(layoutWidth());  // wrapping text takes the free width: let the parent know
    return *this;
}

void TextWidget::languageChanged() {
    static_cast<QLabel*>(qtWidget())->setText(detail::toQString(text_.value()));
}

// ----- ComboBox

ComboBox::ComboBox(std::string id, std::vector<UIString> items)
    : Widget(std::move(id), new QComboBox) {
    auto* combo = static_cast<QComboBox*>(qtWidget());
    detail::applyStyleName(combo, "COMBO_BOX");
    // Measured again whenever an item's text changes, so a language switch resizes the list
    // (by default Qt measures a list once and keeps that size).
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    QObject::connect(combo, &QComboBox::currentIndexChanged, combo,
                     [this](int index) { selectionChanged(index); });
    if (!items.empty()) this->items(std::move(items));
}

ComboBox& ComboBox::items(std::vector<UIString> values) {
    items_ = std::move(values);
    auto* combo = static_cast<QComboBox*>(qtWidget());
    {
        const QSignalBlocker quiet(combo);  // the new selection is reported below, once
        combo->clear();
        for (const UIString& item : items_) combo->addItem(detail::toQString(item.value()));
    }
    selected_ = -1;
    return selectedItemIndex(items_.empty() ? -1 : 0);
}

ComboBox& ComboBox::items(const std::vector<std::string>& keys) {
    std::vector<UIString> values;
    for (const std::string& key : keys) values.push_back(UIString::fromId(key));
    return items(std::move(values));
}

std::u32string ComboBox::itemText(int index) const {
    return items_.at(static_cast<std::size_t>(index)).value();
}

ComboBox& ComboBox::selectedItemIndex(int index) {
    auto* combo = static_cast<QComboBox*>(qtWidget());
    if (combo->currentIndex() != index) {
        combo->setCurrentIndex(index);  // notifies through selectionChanged
    } else {
        selectionChanged(index);
    }
    return *this;
}

void ComboBox::selectionChanged(int index) {
    if (index == selected_) return;
    selected_ = index;
    if (onItemSelected)
        Platform::instance().guard(false, [&] { return onItemSelected(this, index); });
}

std::u32string ComboBox::text() const {
    return selected_ < 0 ? std::u32string() : itemText(selected_);
}

void ComboBox::languageChanged() {
    auto* combo = static_cast<QComboBox*>(qtWidget());
    for (std::size_t i = 0; i < items_.size(); ++i)
        combo->setItemText(static_cast<int>(i), detail::toQString(items_[i].value()));
}

// ----- CheckBox and RadioButton

CheckableButton::CheckableButton(std::string id, QWidget* native, UIString label,
                                 const char* styleName)
    : Widget(std::move(id), native), label_(std::move(label)) {
    detail::applyStyleName(qtWidget(), styleName);
    languageChanged();
}

bool CheckableButton::checked() const {
    return static_cast<QAbstractButton*>(qtWidget())->isChecked();
}

Widget& CheckableButton::checked(bool value) {
    static_cast<QAbstractButton*>(qtWidget())->setChecked(value);
    return *this;
}

void CheckableButton::languageChanged() {
    static_cast<QAbstractButton*>(qtWidget())->setText(detail::toQString(label_.value()));
}

CheckBox::CheckBox(std::string id, UIString label)
    : CheckableButton(std::move(id), new QCheckBox, std::move(label), "CHECKBOX") {}

RadioButton::RadioButton(std::string id, UIString label)
    : CheckableButton(std::move(id), new QRadioButton, std::move(label), "RADIOBUTTON") {}

// ----- FileNameEditLine

FileNameEditLine::FileNameEditLine(std::string id) : Widget(std::move(id), makeFileNameField()) {
    auto* browse = qtWidget()->findChild<QPushButton*>();
    QObject::connect(browse, &QPushButton::clicked, browse, [this] { openFileDialog(); });
    languageChanged();
}

FileNameEditLine& FileNameEditLine::fileDialogFlags(unsigned flags) {
    flags_ = flags;
    return *this;
}

std::u32string FileNameEditLine::text() const {
    return detail::fromQString(qtWidget()->findChild<QLineEdit*>()->text());
}

FileNameEditLine& FileNameEditLine::text(std::u32string_view value) {
    qtWidget()->findChild<QLineEdit*>()->setText(detail::toQString(value));
    return *this;
}

void FileNameEditLine::openFileDialog() {
    const auto tr = [](const char* key) { return detail::toQString(UIStringTranslator::get(key)); };
    QWidget* owner = qtWidget()->window();
    auto* dialog = new QFileDialog(owner, tr("TITLE_OPEN_FILE"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode((flags_ & FileMustExist) ? QFileDialog::ExistingFile
                                                 : QFileDialog::AnyFile);
    dialog->setWindowModality((flags_ & FileDialogModal) ? Qt::ApplicationModal : Qt::NonModal);
    dialog->setSizeGripEnabled((flags_ & FileDialogResizable) != 0);
    dialog->setLabelText(QFileDialog::Accept, tr("ACTION_OPEN"));
    dialog->setLabelText(QFileDialog::Reject, tr("ACTION_CANCEL"));
    dialog->setLabelText(QFileDialog::LookIn, tr("FILE_DIALOG_LOOK_IN"));
    dialog->setLabelText(QFileDialog::FileName, tr("FILE_DIALOG_FILE_NAME"));
    dialog->setLabelText(QFileDialog::FileType, tr("FILE_DIALOG_FILE_TYPE"));
    const QString current = qtWidget()->findChild<QLineEdit*>()->text();
    if (!current.isEmpty()) dialog->selectFile(current);
    if (detail::currentTheme().style("FILE_DIALOG_GRID"))
        for (QAbstractItemView* view : fileListsOf(dialog))
            detail::applyStyleName(view, "FILE_DIALOG_GRID");
    QObject::connect(dialog, &QFileDialog::fileSelected, qtWidget(), [this](const QString& file) {
        qtWidget()->findChild<QLineEdit*>()->setText(file);
    });
    dialog->open();
}

void FileNameEditLine::languageChanged() {
    qtWidget()->findChild<QPushButton*>()->setToolTip(
        detail::toQString(UIStringTranslator::get("TITLE_OPEN_FILE")));
}

// ----- ImageWidget

ImageWidget::ImageWidget(std::string id, std::string drawableId)
    : Widget(std::move(id), new QLabel) {
    this->drawableId(std::move(drawableId));
}

ImageWidget& ImageWidget::drawableId(std::string value) {
    drawableId_ = std::move(value);
    const Image image = DrawableCache::getImage(drawableId_);
    static_cast<QLabel*>(qtWidget())->setPixmap(QPixmap::fromImage(image.qImage()));
    return *this;
}

// ----- ImageTextButton and UrlImageTextButton

ImageTextButton::ImageTextButton(const Action& action) : ImageTextButton(action, std::string()) {}

ImageTextButton::ImageTextButton(std::string id, std::string iconId, UIString label)
    : ImageTextButton(Action(0, std::move(label), std::move(iconId)), std::move(id)) {}

ImageTextButton::ImageTextButton(const Action& action, std::string id)
    : Widget(std::move(id), new QPushButton), action_(action) {
    auto* button = static_cast<QPushButton*>(qtWidget());
    detail::applyStyleName(button, "BUTTON");
    button->setIcon(detail::iconFor(action_.iconId()));
    QObject::connect(button, &QPushButton::clicked, button, [this] { click(); });
    languageChanged();
}

void ImageTextButton::click() {
    if (onClick) {
        Platform::instance().guard(false, [&] { return onClick(this); });
        return;
    }
    dispatchAction(action_);
}

void ImageTextButton::languageChanged() {
    static_cast<QPushButton*>(qtWidget())->setText(detail::toQString(action_.labelValue()));
}

UrlImageTextButton::UrlImageTextButton(std::string id, std::u32string label, std::string url,
                                       std::string iconId)
    : ImageTextButton(
          Action(ACTION_OPEN_URL, UIString::fromRaw(std::move(label)), std::move(iconId))
              .stringParam(std::move(url)),
          std::move(id)) {
    auto* button = static_cast<QPushButton*>(qtWidget());
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    detail::applyStyleName(button, "LINK");
}

}  // namespace kit
