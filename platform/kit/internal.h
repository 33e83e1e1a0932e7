#pragma once
// Parts of the kit shared between its sources; code built on the kit does not include this.

#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <string>
#include <string_view>
#include <vector>

#include "kit.h"

namespace kit::detail {

// Values that are no code point become U+FFFD; a leading byte-order mark is kept.
QString toQString(std::u32string_view text);
inline QString toQString(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}
inline std::u32string fromQString(const QString& text) {
    const QList<uint> codes = text.toUcs4();
    return std::u32string(codes.begin(), codes.end());
}

// Links a Qt widget to the kit widget it stands for, and back.
void bindNative(QWidget* native, Widget* owner);
Widget* kitWidgetOf(QWidget* native);  // nearest kit widget at or above native

// Splits a string file's text into entries as the string tables read them.
void parseStringFile(std::string_view bytes, StringTable& table);
// Fills the main and fallback tables for a language code from the built-in files and the
// "i18n/" folders under the resource folders.
void loadLanguageTables(std::string_view code, const std::vector<std::string>& resourceDirs);

// Finds an image or theme file in the resource folders; empty when none.
std::string findResourceFile(std::string_view name, const std::vector<std::string>& dirs);

// The image of that name as an icon; a null icon when there is no such image.
QIcon iconFor(std::string_view name);

// The name with ".tiled" removed, if it ends so.
std::string_view withoutTiled(std::string_view name);

// A container that draws its background image (tiled or stretched) inside its margins.
class Panel : public QWidget {
  public:
    explicit Panel(QWidget* parent = nullptr) : QWidget(parent) {}
    void setBackground(const QPixmap& image, bool tiled);
    void setBackgroundInset(QMargins inset);  // the margins, outside the background

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QPixmap background_;
    bool tiled_ = false;
    QMargins inset_;
};

// Whether an X server answers at $DISPLAY.
bool xServerReachable();
// Whether something accepts a connection on the Unix socket at path.
bool unixSocketAccepts(const std::string& path);

// The Qt platform to start: QT_QPA_PLATFORM's first platform that can start when the variable is
// set, else Wayland where the session names a compositor that answers, else X11.
struct PlatformChoice {
    std::string platform;  // empty when none can start
    std::string problem;   // one line saying why none can
};
PlatformChoice choosePlatform();

// Sets a widget's theme style name; a widget already polished is restyled at once, any other
// takes the name at its first polish.
void applyStyleName(QWidget* native, const std::string& styleName);

}  // namespace kit::detail
