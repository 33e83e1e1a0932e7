// Built-in files, lookup of images and themes by name, the image cache and paths.
#include <QFileInfo>
#include <QImage>
#include <array>
#include <filesystem>
#include <map>

#include "internal.h"

namespace kit {

namespace {

// The order is the search order in findResourceFile; the empty suffix comes first, so a file named
// exactly like the request is found first.
constexpr std::array<std::string_view, 8> kSuffixes = {"",     ".xml",  ".png", ".9.png",
                                                       ".jpg", ".jpeg", ".xpm", ".tim"};

// Only these kinds get "hdpi_" variants; ".9.png" also ends in ".png", so it qualifies too.
bool hasHdpiKind(std::string_view name) {
    return name.ends_with(".png") || name.ends_with(".jpg") || name.ends_with(".jpeg");
}

bool isHighDensityScreen() {
    // For example, 96 DPI uses plain images and 144 DPI prefers "hdpi_" ones.
    return screenDPI() > 110;
}

// True when fileName is name itself or name followed by one of the known suffixes.
bool matchesWithSuffix(std::string_view fileName, std::string_view name) {
    // For name "icon", the names "icon", "icon.png" and "icon.9.png" match, but "icons.png" leaves
    // "s.png", which is not a listed suffix.
    if (!fileName.starts_with(name)) return false;
    const std::string_view rest = fileName.substr(name.size());
    return std::find(kSuffixes.begin(), kSuffixes.end(), rest) != kSuffixes.end();
}

// Keyed by the name without ".tiled"; the transparent comparator allows lookup by string_view.
// Only non-null images are stored, so a failed name is searched again on every call.
std::map<std::string, Image, std::less<>> imageCache;

Image decode(std::span<const std::uint8_t> bytes) {
    QImage image;
    // A failed decode leaves the QImage null, so the returned Image is null as well.
    image.loadFromData(bytes.data(), static_cast<int>(bytes.size()));
    return Image(std::move(image));
}

}  // namespace

void EmbeddedResourceList::addResources(std::span<const EmbeddedResource> resources) {
    // New records go at the end, and every search runs from the back, so resources added later
    // override earlier ones with the same name.
    records_.insert(records_.end(), resources.begin(), resources.end());
}

const EmbeddedResource* EmbeddedResourceList::findResource(std::string_view name) const {
    for (auto record = records_.rbegin(); record != records_.rend(); ++record)
        if (record->name == name) return &*record;
    return nullptr;
}

const EmbeddedResource* EmbeddedResourceList::findImage(std::string_view name) const {
    name = detail::withoutTiled(name);
    // On a high-density screen, every record is checked for an "hdpi_" match before any plain
    // match. For example, "hdpi_ok.png" wins over "ok.png" even when "ok.png" was added later.
    if (isHighDensityScreen()) {
        const std::string hdpiName = "hdpi_" + std::string(name);
        for (auto record = records_.rbegin(); record != records_.rend(); ++record)
            if (hasHdpiKind(record->name) && matchesWithSuffix(record->name, hdpiName))
                return &*record;
    }
    // Any listed suffix matches, including ".xml", which lets loadTheme find theme files through
    // this lookup.
    for (auto record = records_.rbegin(); record != records_.rend(); ++record)
        if (matchesWithSuffix(record->name, name)) return &*record;
    return nullptr;
}

EmbeddedResourceList& embeddedResourceList() {
    // A function-local static is built on first use, so resources can be registered before any
    // other global is ready.
    static EmbeddedResourceList list;
    return list;
}

Image DrawableCache::getImage(std::string_view name) {
    name = detail::withoutTiled(name);
    if (name.empty()) return {};
    if (const auto cached = imageCache.find(name); cached != imageCache.end())
        return cached->second;
    Image image;
    // Built-in resources win over files; the resource folders are searched only when no record
    // matches.
    if (const EmbeddedResource* builtIn = embeddedResourceList().findImage(name)) {
        image = decode(builtIn->data);
    } else {
        const std::string file =
            detail::findResourceFile(name, Platform::instance().resourceDirs());
        if (!file.empty()) image = Image(QImage(QString::fromStdString(file)));
    }
    if (!image.isNull()) imageCache.emplace(std::string(name), image);
    return image;
}

bool DrawableCache::isTiled(std::string_view name) {
    return name.ends_with(".tiled");
}

void DrawableCache::clear() {
    // Called from Startup's destructor so that no cached image outlives the QApplication.
    imageCache.clear();
}

std::string exePath() {
    std::error_code error;
    // This relies on Linux's /proc; when the link cannot be read, the relative "./" is returned.
    // Every result ends with '/'.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return "./";
    std::string folder = exe.parent_path().string();
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

std::string appendPath(std::initializer_list<std::string_view> items) {
    std::string path;
    for (std::string_view item : items) {
        // A separator is added only between items and only when the path does not already end in
        // '/'. For example, ("res/", "i18n", "en.ini") gives "res/i18n/en.ini".
        if (!path.empty() && path.back() != '/') path += '/';
        path += item;
    }
    return path;
}

int screenDPI() {
    // A nonzero override wins over the value Startup detects from the primary screen.
    if (PRIVATE_SCREEN_DPI_OVERRIDE != 0) return PRIVATE_SCREEN_DPI_OVERRIDE;
    return PRIVATE_SCREEN_DPI;
}

namespace detail {

std::string_view withoutTiled(std::string_view name) {
    // Only one trailing ".tiled" is removed: "a.tiled.tiled" becomes "a.tiled".
    if (DrawableCache::isTiled(name)) name.remove_suffix(std::string_view(".tiled").size());
    return name;
}

QIcon iconFor(std::string_view name) {
    const Image image = DrawableCache::getImage(name);
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image.qImage()));
}

std::string findResourceFile(std::string_view name, const std::vector<std::string>& dirs) {
    name = withoutTiled(name);
    std::vector<std::string> candidates;
    // For "bg" on a high-density screen, the candidates run "bg", "bg.xml", "hdpi_bg.png",
    // "bg.png", "hdpi_bg.9.png", "bg.9.png" and so on; "hdpi_" always comes just before its plain
    // form.
    for (std::string_view suffix : kSuffixes) {
        const std::string candidate = std::string(name) + std::string(suffix);
        if (isHighDensityScreen() && hasHdpiKind(candidate))
            candidates.push_back("hdpi_" + candidate);
        candidates.push_back(candidate);
    }
    // Folders form the outer loop, so any match in an earlier folder, even a plain one, beats an
    // "hdpi_" file in a later folder.
    for (const std::string& dir : dirs)
        for (const std::string& candidate : candidates) {
            const std::string path = appendPath(dir, candidate);
            if (QFileInfo(QString::fromStdString(path)).isFile()) return path;
        }
    return {};
}

}  // namespace detail

}  // namespace kit
