// Reading themes and turning them into Qt's font, palette and style sheet.
#include "theme.h"

#include <QApplication>
#include <QFile>
#include <QStringList>
#include <QXmlStreamReader>

#include "internal.h"

namespace kit::detail {

namespace {

// Default-constructed until the first applyTheme, which replaces it whole.
Theme themeInUse;

Attributes readAttributes(const QXmlStreamReader& xml) {
    Attributes attributes;
    for (const QXmlStreamAttribute& attribute : xml.attributes())
        attributes[attribute.name().toString().toStdString()] =
            attribute.value().toString().toStdString();
    return attributes;
}

std::string valueOf(const Attributes& attributes, std::string_view name) {
    const auto found = attributes.find(name);
    // A missing attribute reads as an empty string, and the callers treat empty as unset.
    return found == attributes.end() ? std::string() : found->second;
}

// "l,t,r,b" (or one number for all four) to the CSS order "t r b l".
QString boxValue(const std::string& text) {
    // For example, "4,2,6,8" (left, top, right, bottom) becomes "2px 6px 8px 4px" and "5" becomes
    // "5px"; two or three parts give an empty string, which add() drops.
    QStringList parts = QString::fromStdString(text).split(',');
    for (QString& part : parts) part = part.trimmed();
    if (parts.size() == 1) return parts[0] + "px";
    if (parts.size() != 4) return {};
    return QString("%1px %2px %3px %4px").arg(parts[1], parts[2], parts[3], parts[0]);
}

QString pseudoState(const std::string& condition, const std::string& value) {
    static const std::map<std::string, QString, std::less<>> names = {
        {"state_pressed", "pressed"}, {"state_hovered", "hover"},     {"state_focused", "focus"},
        {"state_checked", "checked"}, {"state_selected", "selected"}, {"state_enabled", "enabled"}};
    const auto found = names.find(condition);
    // An unknown condition adds nothing, so that state's rule applies regardless of it.
    if (found == names.end()) return {};
    // Only the value "false" negates. For example, state_enabled="false" gives ":!enabled", while
    // any other value gives the plain pseudo-state.
    return (value == "false" ? ":!" : ":") + found->second;
}

void setColour(QPalette& palette, QPalette::ColorRole role, const std::string& value) {
    // An empty value leaves the palette's default colour for that role.
    if (!value.empty()) palette.setColor(role, QColor(QString::fromStdString(value)));
}

}  // namespace

std::optional<Theme> Theme::parse(const QByteArray& xml) {
    QXmlStreamReader reader(xml);
    // The root element must be <theme>; its attributes become the base settings used for the font,
    // the palette and percentage font sizes.
    if (!reader.readNextStartElement() || reader.name() != QLatin1String("theme"))
        return std::nullopt;
    Theme theme;
    theme.base_ = readAttributes(reader);
    theme.id_ = valueOf(theme.base_, "id");
    while (reader.readNextStartElement()) {
        const Attributes attributes = readAttributes(reader);
        const std::string id = valueOf(attributes, "id");
        if (reader.name() == QLatin1String("drawable")) {
            // A later drawable with the same id replaces the earlier one.
            theme.drawables_[id] = attributes;
            // Skipping moves past the drawable's end tag, so the next readNextStartElement reads a
            // sibling, not a child.
            reader.skipCurrentElement();
        } else if (reader.name() == QLatin1String("style")) {
            // A repeated style id reuses the entry: its attributes are replaced, but its states
            // are appended to the earlier ones.
            Style& style = theme.styles_[id];
            style.attributes = attributes;
            // This returns false at </style>, which ends the inner loop and leaves the reader
            // ready for the next sibling.
            while (reader.readNextStartElement()) {
                if (reader.name() == QLatin1String("state")) {
                    StyleState state;
                    // Attributes named "state_..." become selector conditions; all the others
                    // become declarations for that state.
                    for (const auto& [name, value] : readAttributes(reader))
                        (name.starts_with("state_") ? state.conditions : state.attributes)[name] =
                            value;
                    style.states.push_back(std::move(state));
                }
                // This runs for <state> too, to consume its end tag and any children; other child
                // elements are ignored.
                reader.skipCurrentElement();
            }
        } else {
            reader.skipCurrentElement();
        }
    }
    // Any XML error rejects the whole theme, even if some elements were read before it.
    if (reader.hasError()) return std::nullopt;
    return theme;
}

const Style* Theme::style(std::string_view name) const {
    const auto found = styles_.find(name);
    if (found != styles_.end()) return &found->second;
    // An unknown name is logged and gives nullptr, so callers must check the result.
    Log::e("Unknown style ID requested: " + std::string(name));
    return nullptr;
}

double Theme::basePointSize() const {
    // "12pt" gives 12; a missing, zero, negative or unreadable size gives 10.
    const double size = QString::fromStdString(valueOf(base_, "fontSize")).remove("pt").toDouble();
    return size > 0 ? size : 10;
}

QFont Theme::font() const {
    QFont font(QString::fromStdString(valueOf(base_, "fontFace")));
    // The point size always comes from basePointSize, so it is positive even when the theme gives
    // none.
    font.setPointSizeF(basePointSize());
    return font;
}

QPalette Theme::palette() const {
    // Roles the theme does not set keep the values of a default-constructed QPalette.
    QPalette palette;
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        setColour(palette, role, valueOf(base_, "textColor"));
    setColour(palette, QPalette::Window, valueOf(base_, "windowColor"));
    setColour(palette, QPalette::Base, valueOf(base_, "baseColor"));
    setColour(palette, QPalette::AlternateBase, valueOf(base_, "alternateBaseColor"));
    setColour(palette, QPalette::Button, valueOf(base_, "buttonColor"));
    setColour(palette, QPalette::Highlight, valueOf(base_, "highlightColor"));
    setColour(palette, QPalette::HighlightedText, valueOf(base_, "highlightedTextColor"));
    setColour(palette, QPalette::Link, valueOf(base_, "linkColor"));
    setColour(palette, QPalette::ToolTipBase, valueOf(base_, "baseColor"));
    setColour(palette, QPalette::ToolTipText, valueOf(base_, "textColor"));
    const std::string disabled = valueOf(base_, "disabledTextColor");
    // This runs after the group-less setColor calls above, which set every colour group; done
    // earlier, those calls would overwrite the disabled colour.
    if (!disabled.empty())
        for (QPalette::ColorRole role :
             {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            palette.setColor(QPalette::Disabled, role, QColor(QString::fromStdString(disabled)));
    return palette;
}

// Theme attribute names are turned into Qt style sheet declarations; unknown names and values that
// turn out empty produce nothing.
QString Theme::declarations(const Attributes& attributes) const {
    QStringList lines;
    const auto add = [&lines](const char* property, const QString& value) {
        if (!value.isEmpty()) lines << QString("%1: %2;").arg(property, value);
    };
    for (const auto& [name, text] : attributes) {
        const QString value = QString::fromStdString(text);
        if (name == "textColor")
            add("color", value);
        else if (name == "backgroundColor")
            add("background-color", value);
        else if (name == "fontFace")
            add("font-family", '"' + value + '"');
        else if (name == "fontWeight")
            add("font-weight", value);
        else if (name == "fontStyle")
            add("font-style", value);
        else if (name == "textDecoration")
            add("text-decoration", value);
        else if (name == "padding")
            add("padding", boxValue(text));
        else if (name == "margins")
            add("margin", boxValue(text));
        else if (name == "minWidth")
            add("min-width", value + "px");
        else if (name == "minHeight")
            add("min-height", value + "px");
        else if (name == "fontSize") {
            // A percentage scales the base size: "150%" with base 10 gives 15pt. Otherwise the
            // last two characters are dropped, as with "12pt", before the number is read.
            const double points = value.endsWith('%')
                                      ? basePointSize() * value.chopped(1).toDouble() / 100
                                      : value.chopped(2).toDouble();
            // A size that reads as zero or less adds no declaration.
            if (points > 0) add("font-size", QString::number(points) + "pt");
        } else if (name == "backgroundImageId") {
            const auto drawable = drawables_.find(text);
            // An unknown drawable id adds nothing for this attribute; the other attributes are
            // still processed.
            if (drawable == drawables_.end()) continue;
            const Attributes& look = drawable->second;
            add("background-color", QString::fromStdString(valueOf(look, "color")));
            const std::string border = valueOf(look, "border");
            if (!border.empty()) {
                const std::string width = valueOf(look, "borderWidth");
                // A border is written only when a border colour is given, with a width of 1 by
                // default. For example, border="#888" radius="4" gives "border: 1px solid #888;"
                // and "border-radius: 4px;".
                add("border", QString("%1px solid %2")
                                  .arg(QString::fromStdString(width.empty() ? "1" : width),
                                       QString::fromStdString(border)));
            }
            const std::string radius = valueOf(look, "radius");
            if (!radius.empty()) add("border-radius", QString::fromStdString(radius) + "px");
        }
    }
    return lines.join(' ');
}

QString Theme::styleRules(const std::string& name, const Style& style) const {
    // The selector matches any widget whose kitStyle property equals the style id. For example,
    // style "button" gives *[kitStyle="button"].
    const QString selector = QString("*[kitStyle=\"%1\"]").arg(QString::fromStdString(name));
    QString rules;
    const QString base = declarations(style.attributes);
    // A style with no usable declarations gets no base rule; its state rules are still written.
    if (!base.isEmpty()) rules += selector + " { " + base + " }\n";
    for (const StyleState& state : style.states) {
        QString pseudo;
        // Each condition appends its own pseudo-state, so a state with two conditions needs both
        // to hold.
        for (const auto& [condition, value] : state.conditions)
            pseudo += pseudoState(condition, value);
        const QString body = declarations(state.attributes);
        if (!body.isEmpty()) rules += selector + pseudo + " { " + body + " }\n";
    }
    return rules;
}

QString Theme::styleSheet() const {
    QString sheet;
    // All styles go into one application-wide sheet, in the iteration order of styles_.
    for (const auto& [name, style] : styles_) sheet += styleRules(name, style);
    return sheet;
}

std::optional<Theme> loadTheme(std::string_view name, const std::vector<std::string>& dirs) {
    // Resolving through findImage applies the image suffix rules, so "theme_default" can match
    // "theme_default.xml". A built-in match that is not XML returns nullopt without trying the
    // folders.
    if (const EmbeddedResource* builtIn = embeddedResourceList().findImage(name)) {
        if (!builtIn->name.ends_with(".xml")) return std::nullopt;
        return Theme::parse(
            QByteArray::fromRawData(reinterpret_cast<const char*>(builtIn->data.data()),
                                    static_cast<qsizetype>(builtIn->data.size())));
    }
    const std::string file = findResourceFile(name, dirs);
    // When no file is found the path is empty and fails this test, as does a matching image file.
    if (!file.ends_with(".xml")) return std::nullopt;
    QFile input(QString::fromStdString(file));
    if (!input.open(QIODevice::ReadOnly)) return std::nullopt;
    return Theme::parse(input.readAll());
}

const Theme& currentTheme() {
    return themeInUse;
}

void applyTheme(Theme theme) {
    // The theme is stored even before Qt exists, so currentTheme works early; the Qt settings are
    // applied only once a QApplication is running.
    themeInUse = std::move(theme);
    if (!qApp) return;
    QApplication::setFont(themeInUse.font());
    // The style sheet is set after the font and palette, and its declarations take precedence over
    // them for the widgets it matches.
    QApplication::setPalette(themeInUse.palette());
    qApp->setStyleSheet(themeInUse.styleSheet());
}

}  // namespace kit::detail
