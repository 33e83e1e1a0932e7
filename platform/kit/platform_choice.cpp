// The choice of Qt's platform before Qt starts. Qt aborts when the platform it is given cannot
// start, so the kit hands it only a platform whose plugin is installed and whose display answers.
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QPluginLoader>
#include <cstdlib>

#include "internal.h"

namespace kit::detail {

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::vector<std::string> splitAt(std::string_view text, char separator) {
    std::vector<std::string> items;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(separator, start), text.size());
        if (end > start) items.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

std::string joined(const std::vector<std::string>& items, std::string_view separator) {
    std::string text;
    for (const std::string& item : items) {
        if (!text.empty()) text += separator;
        text += item;
    }
    return text;
}

// The folders Qt loads platform plugins from.
QStringList platformPluginFolders() {
    QStringList folders;
    const QString platformsOnly = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
    if (!platformsOnly.isEmpty()) folders << platformsOnly;
    for (const QString& folder :
         qEnvironmentVariable("QT_PLUGIN_PATH").split(':', Qt::SkipEmptyParts))
        folders << folder + "/platforms";
    folders << QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms";
    return folders;
}

// Reads the keys from each plugin's metadata; the plugins themselves are not loaded.
bool pluginInstalled(const QString& key) {
    for (const QString& folder : platformPluginFolders()) {
        const QDir dir(folder);
        for (const QString& file : dir.entryList(QDir::Files)) {
            const QJsonObject metaData =
                QPluginLoader(dir.filePath(file)).metaData().value("MetaData").toObject();
            for (const QJsonValue pluginKey : metaData.value("Keys").toArray())
                if (pluginKey.toString().compare(key, Qt::CaseInsensitive) == 0) return true;
        }
    }
    return false;
}

// The socket path as the Wayland client library finds it.
std::string waylandProblem() {
    if (!environment("WAYLAND_SOCKET").empty()) return {};  // handed over already connected
    std::string path = environment("WAYLAND_DISPLAY");
    if (path.empty()) path = "wayland-0";
    if (path.front() != '/') {
        const std::string runtimeDir = environment("XDG_RUNTIME_DIR");
        if (runtimeDir.empty()) return "no Wayland compositor (XDG_RUNTIME_DIR is not set)";
        path = runtimeDir + "/" + path;
    }
    if (unixSocketAccepts(path)) return {};
    return "no Wayland compositor at \"" + path + "\"";
}

std::string xProblem() {
    const std::string display = environment("DISPLAY");
    if (display.empty()) return "no X server (DISPLAY is not set)";
    if (xServerReachable()) return {};
    return "no X server at DISPLAY \"" + display + "\"";
}

// Why the platform ("name" or "name:options") cannot start; empty when it can, as far as the
// kit can tell before Qt tries.
std::string platformProblem(const std::string& platform) {
    const std::string key = platform.substr(0, platform.find(':'));
    if (!pluginInstalled(QString::fromStdString(key)))
        return "no Qt platform plugin \"" + key + "\"";
    if (key.starts_with("wayland")) return waylandProblem();
    if (key == "xcb") return xProblem();
    return {};
}

}  // namespace

PlatformChoice choosePlatform() {
    const std::string forced = environment("QT_QPA_PLATFORM");
    std::vector<std::string> candidates = splitAt(forced, ';');  // Qt tries them in this order
    std::vector<std::string> problems;
    const bool sessionDecides = candidates.empty();
    if (sessionDecides) {
        if (environment("WAYLAND_DISPLAY").empty())
            problems.push_back("no Wayland compositor (WAYLAND_DISPLAY is not set)");
        else
            candidates.push_back("wayland");
        candidates.push_back("xcb");
    }
    for (const std::string& candidate : candidates) {
        std::string problem = platformProblem(candidate);
        if (problem.empty()) return {candidate, {}};
        problems.push_back(std::move(problem));
    }
    const std::string what = sessionDecides
                                 ? std::string("Cannot open a window: ")
                                 : "Cannot open a window on QT_QPA_PLATFORM \"" + forced + "\": ";
    return {{}, what + joined(problems, "; ")};
}

}  // namespace kit::detail
