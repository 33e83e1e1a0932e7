#pragma once
// The GUI kit: a small widget toolkit over Qt 6 Widgets.
//
// Code built on the kit includes this header only and never names a Qt type. Kit widgets are
// plain C++ objects that own a Qt widget each; classes derived from them need no Q_OBJECT, and
// every kit signal is a std::function (assigning a handler replaces the earlier one).
// Ownership: a group owns the children added to it, a window owns its main widget, and the
// platform object owns its windows.

#include <QImage>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace kit {

// ---------------------------------------------------------------------------------------------
// Text helpers: the kit keeps widget text as UTF-32 and everything else as UTF-8.

std::u32string toUTF32(std::string_view utf8);  // invalid bytes become U+FFFD
std::string toUTF8(std::u32string_view text);

// ---------------------------------------------------------------------------------------------
// Logger: messages on standard error, each of their lines prefixed "YYYY-MM-DD hh:mm:ss.mmm L  ".

enum class LogLevel { Fatal, Error, Warn, Info, Debug, Trace };

class Log {
  public:
    static void setLevel(LogLevel level);  // messages above it are dropped; Warn at start-up
    static LogLevel level();

    static void v(std::string_view message) { write(LogLevel::Trace, message); }
    static void d(std::string_view message) { write(LogLevel::Debug, message); }
    static void i(std::string_view message) { write(LogLevel::Info, message); }
    static void w(std::string_view message) { write(LogLevel::Warn, message); }
    static void e(std::string_view message) { write(LogLevel::Error, message); }
    static void f(std::string_view message) { write(LogLevel::Fatal, message); }
    static void write(LogLevel level, std::string_view message);

    // Routes Qt's own messages (qDebug, qWarning, ...) through the logger.
    static void captureQtMessages();
};

// ---------------------------------------------------------------------------------------------
// Interface strings.

// A text that keeps its key and is translated each time its value is asked for, or a plain
// text that never changes with the language.
class UIString {
  public:
    UIString() = default;
    static UIString fromId(std::string key, std::u32string defaultText = {});
    static UIString fromRaw(std::u32string text);
    static UIString fromRaw(std::string_view utf8Text);

    std::u32string value() const;  // translation in the current language, or the raw text
    const std::string& id() const { return id_; }  // empty for a raw text
    bool empty() const { return id_.empty() && text_.empty(); }

  private:
    std::string id_;
    std::u32string text_;  // the raw text, or the default text of a key
};

// A string table: key (UTF-8) to text (UTF-32).
class StringTable {
  public:
    // Reads a string file's bytes into the table; later keys replace earlier ones.
    void load(std::string_view fileBytes);
    // Reads a file from disk; false (and nothing added) when it cannot be read.
    bool loadFile(const std::string& fileName);
    void clear() { texts_.clear(); }
    const std::u32string* find(std::string_view key) const;
    void set(std::string key, std::u32string text) { texts_[std::move(key)] = std::move(text); }
    std::size_t size() const { return texts_.size(); }

  private:
    std::map<std::string, std::u32string, std::less<>> texts_;
};

// Translation of keys through the main and the fallback table of the current language:
// the main text if present and not empty, else the fallback text, else the default text,
// else "UNTRANSLATED: " + key.
class UIStringTranslator {
  public:
    static std::u32string get(std::string_view key, std::u32string_view defaultText = {});
    static StringTable& mainTable();
    static StringTable& fallbackTable();
};

// ---------------------------------------------------------------------------------------------
// Built-in files and images.

// One file built into the executable. The views point into the executable's read-only data.
struct EmbeddedResource {
    std::string_view name;  // last component of the listed path
    std::span<const std::uint8_t> data;
    std::string_view dir;  // folder part of the path, less a leading "res/"; "" for none
};

class EmbeddedResourceList {
  public:
    // Appends records after those already registered; the bytes are not copied.
    void addResources(std::span<const EmbeddedResource> resources);
    // The last registered file of exactly this name, or nullptr.
    const EmbeddedResource* findResource(std::string_view name) const;
    // Image and theme lookup: ".tiled" stripped, the name itself or with a known suffix,
    // "hdpi_" first on screens above 110 dpi.
    const EmbeddedResource* findImage(std::string_view name) const;
    std::span<const EmbeddedResource> records() const { return records_; }

  private:
    std::vector<EmbeddedResource> records_;
};

EmbeddedResourceList& embeddedResourceList();

// A decoded picture. Null when its file was not found or could not be decoded.
class Image {
  public:
    Image() = default;
    explicit Image(QImage image) : image_(std::move(image)) {}
    bool isNull() const { return image_.isNull(); }
    int width() const { return image_.width(); }
    int height() const { return image_.height(); }
    const QImage& qImage() const { return image_; }

  private:
    QImage image_;
};

// Images by name, decoded on first use and cached. Built-in files first, then the resource
// folders. A name ending in ".tiled" means the image is to be repeated.
class DrawableCache {
  public:
    static Image getImage(std::string_view name);
    static bool isTiled(std::string_view name);
    static void clear();
};

// Folder of the running executable, ending in "/".
std::string exePath();
// Joins path items with "/" where the earlier item does not already end in one.
std::string appendPath(std::initializer_list<std::string_view> items);
template <typename... Items>
std::string appendPath(const Items&... items) {
    return appendPath({std::string_view(items)...});
}

// ---------------------------------------------------------------------------------------------
// Screen resolution used to turn points into pixels: the override when non-zero, else the
// detected DPI (96 when none was detected).

inline int PRIVATE_SCREEN_DPI = 96;
inline int PRIVATE_SCREEN_DPI_OVERRIDE = 0;
int screenDPI();

// ---------------------------------------------------------------------------------------------
// Actions.

inline constexpr int ACTION_OK = 1;
inline constexpr int ACTION_OPEN_URL = 14;

class Action {
  public:
    Action() = default;
    Action(int id, UIString label, std::string iconId = {})
        : id_(id), label_(std::move(label)), iconId_(std::move(iconId)) {}
    // Label given by its interface-string key.
    Action(int id, std::string labelKey, std::string iconId = {})
        : Action(id, UIString::fromId(std::move(labelKey)), std::move(iconId)) {}

    int id() const { return id_; }
    const UIString& label() const { return label_; }
    std::u32string labelValue() const { return label_.value(); }
    const std::string& iconId() const { return iconId_; }
    const std::string& stringParam() const { return stringParam_; }  // UTF-8
    Action& stringParam(std::string value) {
        stringParam_ = std::move(value);
        return *this;
    }

  private:
    int id_ = 0;
    UIString label_;
    std::string iconId_;
    std::string stringParam_;
};

class Widget;
class Window;

using OnActionHandler = std::function<bool(Widget* source, const Action& action)>;
using OnClickHandler = std::function<bool(Widget* source)>;
using OnItemSelectedHandler = std::function<bool(Widget* source, int itemIndex)>;
using MessageBoxHandler = std::function<bool(const Action& chosen)>;

// ---------------------------------------------------------------------------------------------
// Widgets.

inline constexpr int FILL_PARENT = 0x4000'0000;
inline constexpr int WRAP_CONTENT = 0x2000'0000;

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const Rect&) const = default;
};

enum class Align { Unspecified = 0, Left = 1, Right = 2, HCenter = 3, Top = 4, Bottom = 8 };

class Widget {
  public:
    explicit Widget(std::string id = {});
    virtual ~Widget();
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    const std::string& id() const { return id_; }
    Widget& id(std::string value);

    Widget* parent() const { return parent_; }
    Window* window() const;  // the window showing this widget, or nullptr

    Rect margins() const { return margins_; }  // pixels, outside the background
    Widget& margins(Rect value);
    Widget& margins(int all) { return margins(Rect{all, all, all, all}); }
    Rect padding() const { return padding_; }  // pixels, inside the background
    Widget& padding(Rect value);
    Widget& padding(int all) { return padding(Rect{all, all, all, all}); }

    int layoutWidth() const { return layoutWidth_; }  // pixels, FILL_PARENT or WRAP_CONTENT
    Widget& layoutWidth(int value);
    int layoutHeight() const { return layoutHeight_; }
    Widget& layoutHeight(int value);

    // Image name drawn behind the content; "name.tiled" repeats the image "name".
    const std::string& backgroundImageId() const { return backgroundImageId_; }
    Widget& backgroundImageId(std::string value);

    // Theme style; empty means the widget's own default style.
    const std::string& styleId() const { return styleId_; }
    Widget& styleId(std::string value);

    virtual bool checked() const { return checked_; }
    virtual Widget& checked(bool value);

    virtual std::u32string text() const { return {}; }

    int childCount() const { return static_cast<int>(children_.size()); }
    Widget* child(int index) const { return children_.at(static_cast<std::size_t>(index)).get(); }

    // Offered an action on its way up the widget tree; the first handler returning true
    // ends the search.
    OnActionHandler onAction;
    bool handleAction(const Action& action);
    // Dispatches through the window: this widget and its ancestors, the focused widget and its
    // ancestors, the main widget last. False when nothing accepted it or there is no window.
    bool dispatchAction(const Action& action);

    // The Qt widget behind this one (for tests and the kit itself).
    QWidget* qtWidget() const { return native_; }

    // Re-reads every interface string shown; called on a language change.
    virtual void languageChanged();

  protected:
    Widget(std::string id, QWidget* native);
    void adoptChild(std::unique_ptr<Widget> child);
    virtual QWidget* backgroundSurface() const { return native_; }

  private:
    friend class Window;
    friend class WidgetGroup;
    void applyStyleProperty();
    void applySizePolicy();
    void applyContentsMargins();

    std::string id_;
    Widget* parent_ = nullptr;
    Window* window_ = nullptr;  // set on the main widget only
    QWidget* native_ = nullptr;
    Rect margins_;
    Rect padding_;
    int layoutWidth_ = WRAP_CONTENT;
    int layoutHeight_ = WRAP_CONTENT;
    std::string backgroundImageId_;
    std::string styleId_;
    bool checked_ = false;
    std::vector<std::unique_ptr<Widget>> children_;
};

// A widget that holds children; addChild takes ownership and returns the child.
class WidgetGroup : public Widget {
  public:
    Widget* addChild(Widget* child);

  protected:
    WidgetGroup(std::string id, QWidget* native) : Widget(std::move(id), native) {}
    virtual void placeChild(Widget* child) = 0;
    // Re-applies the children's sizes to their places in this group (stretch, alignment).
    void updateChildPlacement();

  private:
    friend class Widget;
};

// Children stacked top to bottom in the order added.
class VerticalLayout : public WidgetGroup {
  public:
    explicit VerticalLayout(std::string id = {});

  protected:
    void placeChild(Widget* child) override;
};

// Children placed left to right in the order added.
class HorizontalLayout : public WidgetGroup {
  public:
    explicit HorizontalLayout(std::string id = {});

  protected:
    void placeChild(Widget* child) override;
};

// Children laid over each other, each filling the frame.
class FrameLayout : public WidgetGroup {
  public:
    explicit FrameLayout(std::string id = {});

  protected:
    void placeChild(Widget* child) override;
};

// The page area of a tab widget; its children are the pages, one shown at a time.
class TabHost : public WidgetGroup {
  public:
    explicit TabHost(std::string id = {});
    void showPage(Widget* page);

  protected:
    void placeChild(Widget* child) override;
};

// A strip of tab titles over (Align::Top) or under (Align::Bottom) its tab host.
class TabWidget : public Widget {
  public:
    explicit TabWidget(std::string id = {}, Align tabAlignment = Align::Top);
    // The page becomes a child of the tab host; the tab is known by the page's id. The first
    // tab added is selected.
    TabWidget& addTab(Widget* page, UIString title, std::string iconId = {},
                      bool enableCloseButton = false, UIString tooltip = {});
    TabWidget& addTab(Widget* page, std::string titleKey, std::string iconId = {},
                      bool enableCloseButton = false, UIString tooltip = {});
    TabHost* tabHost() const { return host_; }
    int tabCount() const { return static_cast<int>(titles_.size()); }
    std::u32string tabTitle(int index) const;
    std::string selectedTabId() const;
    bool selectTab(std::string_view pageId);
    void languageChanged() override;

  private:
    TabHost* host_ = nullptr;
    std::vector<UIString> titles_;
    std::vector<Widget*> pages_;
};

// A text label.
class TextWidget : public Widget {
  public:
    explicit TextWidget(std::string id = {}, UIString text = {});
    TextWidget(std::string id, std::u32string rawText);
    std::u32string text() const override;
    TextWidget& text(UIString value);
    int maxLines() const { return maxLines_; }
    TextWidget& maxLines(int value);  // at most that many lines; longer text wraps and is cut
    void languageChanged() override;

  private:
    UIString text_;
    int maxLines_ = 1;
};

// A drop-down list of interface strings.
class ComboBox : public Widget {
  public:
    explicit ComboBox(std::string id = {}, std::vector<UIString> items = {});
    // Replaces the items and selects item 0.
    ComboBox& items(std::vector<UIString> values);
    ComboBox& items(const std::vector<std::string>& keys);
    ComboBox& items(std::initializer_list<std::string> keys) {
        return items(std::vector<std::string>(keys));
    }
    int itemCount() const { return static_cast<int>(items_.size()); }
    std::u32string itemText(int index) const;
    int selectedItemIndex() const { return selected_; }
    ComboBox& selectedItemIndex(int index);
    std::u32string text() const override;
    void languageChanged() override;

    // Called only when the selected index changes, by the user or by code.
    OnItemSelectedHandler onItemSelected;

  private:
    void selectionChanged(int index);

    std::vector<UIString> items_;
    int selected_ = -1;
};

// A button with a keyed label and a checked state: the common part of the check box and the
// radio button.
class CheckableButton : public Widget {
  public:
    bool checked() const override;
    Widget& checked(bool value) override;
    std::u32string text() const override { return label_.value(); }
    void languageChanged() override;

  protected:
    CheckableButton(std::string id, QWidget* native, UIString label, const char* styleName);

  private:
    UIString label_;
};

// Check box and radio button; radio buttons with the same parent exclude each other.
class CheckBox : public CheckableButton {
  public:
    explicit CheckBox(std::string id = {}, UIString label = {});
    CheckBox(std::string id, std::string labelKey)
        : CheckBox(std::move(id), UIString::fromId(std::move(labelKey))) {}
};

class RadioButton : public CheckableButton {
  public:
    explicit RadioButton(std::string id = {}, UIString label = {});
    RadioButton(std::string id, std::string labelKey)
        : RadioButton(std::move(id), UIString::fromId(std::move(labelKey))) {}
};

// Flags of the file dialog opened by a FileNameEditLine.
enum FileDialogFlag : unsigned {
    FileDialogModal = 1,
    FileDialogResizable = 2,
    FileMustExist = 0x100,
};

// An editable file name with a browse button that opens the kit's file-open dialog; a file
// chosen there replaces the text with its full name.
class FileNameEditLine : public Widget {
  public:
    explicit FileNameEditLine(std::string id = {});
    unsigned fileDialogFlags() const { return flags_; }
    FileNameEditLine& fileDialogFlags(unsigned flags);
    std::u32string text() const override;
    FileNameEditLine& text(std::u32string_view value);
    void openFileDialog();  // what the browse button does
    void languageChanged() override;

  private:
    unsigned flags_ = FileDialogModal | FileDialogResizable;
};

// A picture.
class ImageWidget : public Widget {
  public:
    explicit ImageWidget(std::string id = {}, std::string drawableId = {});
    const std::string& drawableId() const { return drawableId_; }
    ImageWidget& drawableId(std::string value);

  private:
    std::string drawableId_;
};

// A button with an icon and a label. A click calls onClick when set, else dispatches the
// button's action up the widget tree.
class ImageTextButton : public Widget {
  public:
    explicit ImageTextButton(const Action& action);
    ImageTextButton(std::string id, std::string iconId, UIString label);
    const Action& action() const { return action_; }
    std::u32string text() const override { return action_.labelValue(); }
    void click();
    void languageChanged() override;

    OnClickHandler onClick;

  protected:
    ImageTextButton(const Action& action, std::string id);

  private:
    Action action_;
};

// A link: a click dispatches ACTION_OPEN_URL whose stringParam is the address.
class UrlImageTextButton : public ImageTextButton {
  public:
    UrlImageTextButton(std::string id, std::u32string label, std::string url,
                       std::string iconId = "applications-internet");
    const std::string& url() const { return action().stringParam(); }
};

// ---------------------------------------------------------------------------------------------
// Windows and the platform object.

enum WindowFlag : unsigned { Resizable = 1, Modal = 2, Fullscreen = 4 };

class Window {
  public:
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    Widget* mainWidget() const { return main_.get(); }
    Window& mainWidget(Widget* widget);  // takes ownership

    std::u32string windowCaption() const;
    Window& windowCaption(std::u32string_view caption);
    Window& windowIcon(const Image& icon);  // a null image is logged and ignored

    void show();
    void close();

    // Opens a message box and returns at once; the handler gets the chosen action.
    void showMessageBox(UIString title, UIString message,
                        std::vector<Action> actions = {Action(ACTION_OK, "ACTION_OK")},
                        int defaultActionIndex = 0, MessageBoxHandler handler = {});

    // Source and its ancestors, then the focused widget and its ancestors, then the main
    // widget; the first handler returning true ends the search.
    bool dispatchAction(const Action& action, Widget* source = nullptr);
    Widget* focusedWidget() const;

    QWidget* qtWindow() const;
    void relayout();

  private:
    friend class Platform;
    Window(std::u32string_view caption, Window* parent, unsigned flags, int width, int height);
    struct Native;
    std::unique_ptr<Native> native_;
    std::unique_ptr<Widget> main_;
};

class Platform {
  public:
    static Platform& instance();  // created on first use; ended by ~Startup

    const std::vector<std::string>& resourceDirs() const { return resourceDirs_; }
    Platform& resourceDirs(std::vector<std::string> dirs);  // keeps the existing folders

    const std::string& uiLanguage() const { return language_; }
    // Loads the string tables and Qt's own translations; nothing happens for the current code.
    Platform& uiLanguage(std::string_view code);

    const std::string& uiTheme() const { return theme_; }
    Platform& uiTheme(std::string_view name);  // nothing happens for the current name

    // Starts $BROWSER, else xdg-open, with the address as its one argument; does not wait.
    bool openURL(std::string_view url);

    Window* createWindow(std::u32string_view caption, Window* parent,
                         unsigned flags = WindowFlag::Resizable, int width = 0, int height = 0);
    const std::vector<std::unique_ptr<Window>>& windows() const { return windows_; }

    // Runs until the last window closes (0) or a handler fails (1).
    int enterMessageLoop();

    // Runs a call into code built on the kit; an exception is reported through the logger
    // and ends the message loop with status 1.
    template <typename Result, typename Call>
    Result guard(Result onFailure, Call&& call) {
        try {
            return call();
        } catch (const std::exception& error) {
            handlerFailed(error.what());
        } catch (...) {
            handlerFailed("unknown exception");
        }
        return onFailure;
    }
    bool failed() const { return failed_; }

  private:
    friend class Startup;
    Platform();
    ~Platform();
    void handlerFailed(std::string_view report);
    static void destroy();

    std::vector<std::string> resourceDirs_;
    std::string language_;
    std::string theme_;
    std::vector<std::unique_ptr<Window>> windows_;
    bool failed_ = false;
};

inline Platform& platform() {
    return Platform::instance();
}

// ---------------------------------------------------------------------------------------------
// Start-up. The kit's main() sets up the logger, chooses the platform whose display answers,
// creates a Startup and calls UIAppMain. Tests create a Startup themselves.

class Startup {
  public:
    // Creates the Qt application unless one exists, on the given platform (else on Qt's own
    // choice) and with none of the arguments but the program's name argv[0]; then the platform
    // object, registers the kit's built-in files, selects the theme "theme_default" and reads
    // the screen DPI.
    Startup(int& argc, char** argv, std::string_view platform = {});
    ~Startup();
    Startup(const Startup&) = delete;
    Startup& operator=(const Startup&) = delete;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// The kit's main(): returns the process exit status.
int runMain(int argc, char** argv);

}  // namespace kit

// The entry function of the program built on the kit; its result is the exit status.
int UIAppMain(const std::vector<std::string>& args);
