// Built-in files: the records the embedding builds, lookup by name, images and paths.
#include <gtest/gtest.h>

#include <QImage>

#include "embeddedTestFiles.h"
#include "kit.h"
#include "test_support.h"

namespace {

// A solid-colour PNG, 2x2 unless sized, so a test can tell which copy was loaded by its pixel
// colour or width.
std::string filledPng(QColor colour, int width = 2, int height = 2) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return kit_test::pngBytes(image);
}

// Null gives "(none)" so failed lookups compare as plain strings.
std::string nameOf(const kit::EmbeddedResource* record) {
    return record ? std::string(record->name) : std::string("(none)");
}

// Records come in list order. A file directly in res/ gets dir "res", one in a subfolder of res/
// gets that subpath ("i18n", "sub/dir"), and top.txt, outside res/, gets an empty dir; each
// record's data equals the file's bytes.
TEST(Embedding, RecordsFollowTheListWithNameDirAndBytes) {
    const auto records = embeddedTestFiles();
    ASSERT_EQ(records.size(), 4u);
    const std::string data = KIT_TEST_DATA;
    const struct {
        const char* name;
        const char* dir;
        std::string path;
    } expected[] = {{"sample.ini", "i18n", data + "/res/i18n/sample.ini"},
                    {"pic_one.png", "res", data + "/res/pic_one.png"},
                    {"deep.txt", "sub/dir", data + "/res/sub/dir/deep.txt"},
                    {"top.txt", "", data + "/top.txt"}};
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].name, expected[i].name);
        EXPECT_EQ(records[i].dir, expected[i].dir);
        const std::string bytes(reinterpret_cast<const char*>(records[i].data.data()),
                                records[i].data.size());
        EXPECT_EQ(bytes, kit_test::readFile(expected[i].path)) << expected[i].name;
    }
}

// addResources appends after what is already registered, and the equal data pointers show the
// appended records share the same bytes; the kit's theme_default.xml stays findable.
TEST(Embedding, RegisteringAppendsWithoutCopyingBytes) {
    const auto records = embeddedTestFiles();
    const std::size_t before = kit::embeddedResourceList().records().size();
    kit::embeddedResourceList().addResources(records);
    const auto all = kit::embeddedResourceList().records();
    ASSERT_EQ(all.size(), before + records.size());
    EXPECT_EQ(all[before].name, "sample.ini");
    EXPECT_EQ(all[before + 1].data.data(), records[1].data.data());
    EXPECT_NE(kit::embeddedResourceList().findResource("theme_default.xml"), nullptr);
}

TEST(Lookup, LastRegisteredWins) {
    // With the same name registered twice, findResource returns the later one.
    kit_test::addBuiltIn("twice.txt", "first");
    kit_test::addBuiltIn("twice.txt", "second");
    const kit::EmbeddedResource* found = kit::embeddedResourceList().findResource("twice.txt");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(found->data.data()), found->data.size()),
              "second");
}

// findImage takes the exact file name, a bare name to which it adds .jpg, .9.png or .xml but not
// .txt, or ".tiled" in place of the extension. "sfx_c_more.png" does not stand in for "sfx_c", and
// the prefix "sfx" matches nothing.
TEST(Lookup, ImageNamesTakeKnownSuffixesAndTiled) {
    for (const char* name :
         {"sfx_a.jpg", "sfx_b.9.png", "sfx_c.xml", "sfx_c_more.png", "sfx_d.txt"})
        kit_test::addBuiltIn(name, "x", "res");
    const auto& list = kit::embeddedResourceList();
    EXPECT_EQ(nameOf(list.findImage("sfx_a")), "sfx_a.jpg");
    EXPECT_EQ(nameOf(list.findImage("sfx_a.jpg")), "sfx_a.jpg");
    EXPECT_EQ(nameOf(list.findImage("sfx_a.tiled")), "sfx_a.jpg");
    EXPECT_EQ(nameOf(list.findImage("sfx_b")), "sfx_b.9.png");
    EXPECT_EQ(nameOf(list.findImage("sfx_c")), "sfx_c.xml");
    EXPECT_EQ(nameOf(list.findImage("sfx_d")), "(none)");
    EXPECT_EQ(nameOf(list.findImage("sfx")), "(none)");
    EXPECT_EQ(list.findResource("sfx_a"), nullptr);  // string files need the exact name
}

// At 144 DPI the "hdpi_" copy is chosen and at 110 the plain one; the override is reset to 0 for
// later tests.
TEST(Lookup, HighDensityScreensTryHdpiFirst) {
    kit_test::addBuiltIn("hdpi_dense.png", "x");
    kit_test::addBuiltIn("dense.png", "x");
    const auto& list = kit::embeddedResourceList();
    kit::PRIVATE_SCREEN_DPI_OVERRIDE = 144;
    EXPECT_EQ(nameOf(list.findImage("dense")), "hdpi_dense.png");
    kit::PRIVATE_SCREEN_DPI_OVERRIDE = 110;
    EXPECT_EQ(nameOf(list.findImage("dense")), "dense.png");
    kit::PRIVATE_SCREEN_DPI_OVERRIDE = 0;
}

// The red built-in prio.png beats the blue copy on disk. disk_only.jpg, which holds PNG bytes, is
// loaded from the folder, and its width of 4 proves which file; an unknown name gives a null
// image.
TEST(Images, BuiltInFileWinsOverFileOnDisk) {
    QTemporaryDir folder;
    kit_test::addBuiltIn("prio.png", filledPng(Qt::red));
    kit_test::writeFile(folder.path().toStdString() + "/prio.png", filledPng(Qt::blue));
    kit_test::writeFile(folder.path().toStdString() + "/disk_only.jpg", filledPng(Qt::green, 4, 3));
    kit::platform().resourceDirs({folder.path().toStdString()});

    const kit::Image builtIn = kit::DrawableCache::getImage("prio.tiled");
    ASSERT_FALSE(builtIn.isNull());
    EXPECT_EQ(builtIn.qImage().pixelColor(0, 0), QColor(Qt::red));
    const kit::Image onDisk = kit::DrawableCache::getImage("disk_only");
    ASSERT_FALSE(onDisk.isNull());
    EXPECT_EQ(onDisk.width(), 4);
    EXPECT_TRUE(kit::DrawableCache::getImage("nowhere_at_all").isNull());
    // Clears the folders so later lookups do not reach this temporary folder.
    kit::platform().resourceDirs({});
}

TEST(Paths, ExecutableFolderAndJoining) {
    const std::string folder = kit::exePath();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    // A first part ending in '/' gets no second '/', several parts are joined with single slashes,
    // and ".." is kept as written.
    EXPECT_EQ(kit::appendPath(folder, "views/"), folder + "views/");
    EXPECT_EQ(kit::appendPath("/a", "b", "c.ini"), "/a/b/c.ini");
    EXPECT_EQ(kit::appendPath("/a/", "../views/res/"), "/a/../views/res/");
}

}  // namespace
