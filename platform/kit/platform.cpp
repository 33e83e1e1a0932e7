// The platform object: resource folders, language, theme, links, windows and the message loop.
#include <QApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QProcess>
#include <QTranslator>

#include "internal.h"
#include "theme.h"

namespace kit {

namespace {

// Created by the first call to instance() and deleted by destroy(), which also resets the pointer,
// so a later instance() call builds a fresh Platform.
Platform* platformObject = nullptr;

// Qt's own texts (file dialog, message box buttons) in the interface language.
std::unique_ptr<QTranslator> qtTexts;

// The translator is unregistered before it is deleted, so Qt is never left holding a pointer to
// the destroyed object.
void removeQtTranslation() {
    if (qtTexts) QCoreApplication::removeTranslator(qtTexts.get());
    qtTexts.reset();
}

// The locale decides the file types' descriptions and the sizes and dates in the file dialog.
// English is the language of Qt's source texts, so it needs no file.
void loadQtTranslation(std::string_view code) {
    // The default locale changes even for English and even when the translation file below fails
    // to load.
    QLocale::setDefault(QLocale(detail::toQString(code)));
    // At most one Qt translation is installed at a time: the previous one goes first, so English
    // ends with none.
    removeQtTranslation();
    if (code == "en") return;
    // For code "de" this is "qtbase_de", looked up in Qt's own translations folder;
    // QTranslator::load adds the ".qm" suffix itself.
    const QString fileName = "qtbase_" + detail::toQString(code);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto translator = std::make_unique<QTranslator>();
    // On failure the old translator has already been removed, so Qt's texts fall back to its
    // English source texts.
    if (!translator->load(fileName, folder)) {
        Log::w("Cannot load Qt's translation " + fileName.toStdString() + " from " +
               folder.toStdString());
        return;
    }
    // The translator is installed before ownership moves into qtTexts; moving the unique_ptr keeps
    // the same object, so the pointer Qt holds stays valid.
    QCoreApplication::installTranslator(translator.get());
    qtTexts = std::move(translator);
}

// BROWSER is used as a single program name, never split into arguments; when it is unset or empty,
// xdg-open is started.
std::string browserCommand() {
    const QByteArray browser = qgetenv("BROWSER");
    return browser.isEmpty() ? std::string("xdg-open") : browser.toStdString();
}

detail::Theme defaultTheme() {
    // An empty folder list means only the built-in resources are searched; if even that fails, a
    // default-constructed Theme is used.
    if (auto theme = detail::loadTheme("theme_default", {})) return std::move(*theme);
    return {};
}

}  // namespace

Platform::Platform() = default;

Platform::~Platform() {
    while (!windows_.empty()) windows_.pop_back();  // child windows go before their parents
    removeQtTranslation();
}

Platform& Platform::instance() {
    if (!platformObject) platformObject = new Platform;
    return *platformObject;
}

void Platform::destroy() {
    delete platformObject;
    platformObject = nullptr;
}

// The previous list is replaced; only paths that are folders at the time of the call are kept, in
// the given order. That order is the search order of findResourceFile and the load order of string
// files, so set the folders before uiLanguage and uiTheme.
Platform& Platform::resourceDirs(std::vector<std::string> dirs) {
    resourceDirs_.clear();
    for (std::string& dir : dirs)
        if (QFileInfo(QString::fromStdString(dir)).isDir()) resourceDirs_.push_back(std::move(dir));
    return *this;
}

Platform& Platform::uiLanguage(std::string_view code) {
    // A call with the current code does nothing, even if the resource folders changed since the
    // last load.
    if (code == language_) return *this;
    language_ = code;
    detail::loadLanguageTables(code, resourceDirs_);
    loadQtTranslation(code);
    // After the tables change, each window's main widget reloads its texts and the window is laid
    // out again, because text lengths change sizes.
    for (const auto& window : windows_) {
        if (Widget* content = window->mainWidget()) content->languageChanged();
        window->relayout();
    }
    return *this;
}

Platform& Platform::uiTheme(std::string_view name) {
    if (name == theme_) return *this;
    std::optional<detail::Theme> theme = detail::loadTheme(name, resourceDirs_);
    // When loading fails, theme_ still records the requested name, so asking for the same name
    // again is a no-op.
    if (!theme) {
        Log::e("Cannot load theme from resource " + std::string(name) +
               " - will use default theme");
        theme = defaultTheme();
    }
    theme_ = name;
    detail::applyTheme(std::move(*theme));
    // Windows are laid out again because the theme sets the application font, which changes widget
    // sizes.
    for (const auto& window : windows_) window->relayout();
    return *this;
}

bool Platform::openURL(std::string_view url) {
    const std::string program = browserCommand();
    // startDetached does not wait, so the result only tells whether the program started, not
    // whether the URL opened.
    const bool started =
        QProcess::startDetached(QString::fromStdString(program), {detail::toQString(url)});
    if (!started) Log::w("Cannot start " + program + " to open " + std::string(url));
    return started;
}

Window* Platform::createWindow(std::u32string_view caption, Window* parent, unsigned flags,
                               int width, int height) {
    // The platform owns every window; the returned pointer stays valid until the Platform is
    // destroyed.
    windows_.push_back(std::unique_ptr<Window>(new Window(caption, parent, flags, width, height)));
    return windows_.back().get();
}

int Platform::enterMessageLoop() {
    // QCoreApplication::exit does nothing while no loop runs, so a failure recorded before exec
    // must be checked here.
    if (failed_) return 1;  // a handler already failed before the loop began
    const int result = QApplication::exec();
    // A failure inside the loop makes exec return 1 through exit(1), but failed_ is checked again
    // in case the loop ended for another reason.
    return failed_ ? 1 : result;
}

void Platform::handlerFailed(std::string_view report) {
    Log::e(report);
    failed_ = true;
    QCoreApplication::exit(1);
}

}  // namespace kit
