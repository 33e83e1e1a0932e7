// The message box: wrapped, selectable report text, sized to the text and the title.
#include "message_box.h"

#include <QBoxLayout>
#include <QEvent>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>
#include <QTextEdit>
#include <QtMath>
#include <algorithm>
#include <memory>

namespace kit::detail {

namespace {

// Readable lines: a report wraps at about this many average characters, unless the title
// needs more room.
constexpr int kLineLengthInCharacters = 60;

}  // namespace

MessageBox::MessageBox(QWidget* parent, const QString& title, const QString& message)
    : QDialog(parent) {
    setWindowTitle(title);
    auto* column = new QVBoxLayout(this);
    message_ = new QTextEdit;
    message_->setPlainText(message);
    message_->setReadOnly(true);
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    message_->setLineWrapMode(QTextEdit::WidgetWidth);
    message_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    message_->setFrameShape(QFrame::NoFrame);
    message_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    message_->viewport()->setAutoFillBackground(false);
    message_->document()->setDocumentMargin(0);
    column->addWidget(message_);
    buttonRow_ = new QHBoxLayout;
    buttonRow_->addStretch(1);
    column->addLayout(buttonRow_);
}

QPushButton* MessageBox::addButton(const QString& label, bool isDefault) {
    auto* button = new QPushButton(label);
    button->setDefault(isDefault);
    buttonRow_->addWidget(button);
    connect(button, &QPushButton::clicked, this, &QDialog::accept);
    buttons_.append(button);
    return button;
}

QString MessageBox::text() const {
    return message_->toPlainText();
}

void MessageBox::reject() {
    if (buttons_.size() == 1)
        buttons_.front()->click();
    else
        QDialog::reject();
}

void MessageBox::showEvent(QShowEvent* event) {
    fitToText();
    for (QPushButton* button : buttons_)
        if (button->isDefault()) button->setFocus();
    QDialog::showEvent(event);
}

void MessageBox::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) fitToText();
}

// The title with room for what a window manager puts beside it: decorations commonly centre
// the title over the whole width, between an icon on one side and up to three buttons on the
// other, and may draw it a little larger than the window's font.
int MessageBox::titleWidth() const {
    const QFontMetrics metrics(font());
    return metrics.horizontalAdvance(windowTitle()) * 5 / 4 + 12 * metrics.height();
}

// The text takes its natural width up to a readable line length (never more than two thirds
// of the screen), and at least the width that the title and the buttons need; it is then as
// tall as it wraps at that width, up to half the screen, beyond which it scrolls. A copy of the
// document is measured, so the view's own layout plays no part.
void MessageBox::fitToText() {
    const QRect screenArea = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    const QMargins margins = layout()->contentsMargins();
    const int sides = margins.left() + margins.right();
    const std::unique_ptr<QTextDocument> probe(message_->document()->clone());
    probe->setTextWidth(-1);
    const int natural = qCeil(probe->idealWidth());
    const int readable = qMin(kLineLengthInCharacters * message_->fontMetrics().averageCharWidth(),
                              screenArea.width() * 2 / 3 - sides);
    const int buttonsWidth = buttonRow_->sizeHint().width();
    const int width = std::max({qMin(natural, readable), titleWidth() - sides, buttonsWidth});
    probe->setTextWidth(width);
    const int height = qMin(qCeil(probe->size().height()), screenArea.height() / 2);
    message_->setFixedSize(width, height);
    layout()->activate();
    setFixedSize(layout()->totalSizeHint());
}

}  // namespace kit::detail
