#pragma once
// Themes: the kit's XML theme format, mapped to the application font, palette and style sheet.
//
//   <theme id="..." fontFace="..." fontSize="10pt" textColor="#..." windowColor="#..." ...>
//     <drawable id="..." color="#..." border="#..." borderWidth="1" radius="2"/>
//     <style id="NAME" textColor="#..." backgroundImageId="drawable" padding="l,t,r,b" ...>
//       <state state_hovered="true" textColor="#..."/>
//     </style>
//   </theme>

#include <QByteArray>
#include <QFont>
#include <QPalette>
#include <QString>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit::detail {

using Attributes = std::map<std::string, std::string, std::less<>>;

struct StyleState {
    Attributes conditions;  // state_pressed="true" and the like
    Attributes attributes;
};

struct Style {
    Attributes attributes;
    std::vector<StyleState> states;
};

class Theme {
  public:
    // Parses the kit's theme XML; nothing when the root is not a "theme" element or the XML
    // is broken.
    static std::optional<Theme> parse(const QByteArray& xml);

    const std::string& id() const { return id_; }
    const Attributes& baseAttributes() const { return base_; }
    bool hasStyle(std::string_view name) const { return styles_.count(name) != 0; }
    // The style of that name; logs "Unknown style ID requested: " when there is none.
    const Style* style(std::string_view name) const;
    std::size_t styleCount() const { return styles_.size(); }

    QFont font() const;
    QPalette palette() const;
    QString styleSheet() const;

  private:
    QString styleRules(const std::string& name, const Style& style) const;
    QString declarations(const Attributes& attributes) const;
    double basePointSize() const;

    std::string id_;
    Attributes base_;
    std::map<std::string, Attributes, std::less<>> drawables_;
    std::map<std::string, Style, std::less<>> styles_;
};

// Loads a theme by name: built-in ".xml" files first, then the resource folders.
std::optional<Theme> loadTheme(std::string_view name, const std::vector<std::string>& dirs);

// The theme in use, and making a theme the one in use (font, palette and style sheet).
const Theme& currentTheme();
void applyTheme(Theme theme);

}  // namespace kit::detail
