#pragma once
// The kit's message box: a report that wraps to the box (anywhere in a run too long for a
// line), can be selected and copied, in a box at least as wide as its title.

#include <QDialog>
#include <QList>

class QHBoxLayout;
class QPushButton;
class QTextEdit;

namespace kit::detail {

class MessageBox : public QDialog {
    Q_OBJECT

  public:
    MessageBox(QWidget* parent, const QString& title, const QString& message);

    // Adds a button after those already added; a click closes the box.
    QPushButton* addButton(const QString& label, bool isDefault);
    const QList<QPushButton*>& buttons() const { return buttons_; }
    QString text() const;
    QTextEdit* textView() const { return message_; }

    // Closing the box by its window or Escape counts as the only button when there is one.
    void reject() override;

  protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void fitToText();
    int titleWidth() const;

    QTextEdit* message_ = nullptr;
    QHBoxLayout* buttonRow_ = nullptr;
    QList<QPushButton*> buttons_;
};

}  // namespace kit::detail
