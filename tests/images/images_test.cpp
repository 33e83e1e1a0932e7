// The built-in images: kind, pixel size and the format facts the GUI kit's decoders rely on
// (baseline 8-bit three-component JPEGs; a non-interlaced 8-bit RGBA PNG), read from the bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// A file that cannot be opened yields an empty vector, which the test reports as unreadable.
Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Joins count bytes from at, high byte first, e.g. 0x01 0x2C gives 300; the caller keeps at +
// count inside the vector and count at most 4.
std::uint32_t bigEndian(const Bytes& bytes, std::size_t at, std::size_t count) {
    std::uint32_t value = 0;
    for (std::size_t k = 0; k < count; ++k) value = value << 8 | bytes[at + k];
    return value;
}

// The frame header of a JPEG and every start-of-frame marker met before the first scan.
struct JpegFrame {
    // Every SOF marker met, so a second frame or a non-baseline one shows up in the check.
    std::vector<unsigned> frameMarkers;
    // This field and the next three hold the values of the last SOF segment read.
    unsigned precision = 0;
    unsigned height = 0;
    unsigned width = 0;
    unsigned components = 0;
};

// SOF0 to SOF15; C4 (DHT), C8 (JPG) and CC (DAC) share the range but start no frame.
bool isStartOfFrame(unsigned marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Markers with no length field that the walk steps over: TEM (0x01) and RST0 to RST7 (0xD0 to
// 0xD7).
bool isStandalone(unsigned marker) {
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

// Walks the marker segments from SOI to the first SOS; nullopt when the stream is malformed.
std::optional<JpegFrame> readJpegFrame(const Bytes& bytes) {
    // At least SOI plus one marker byte pair; data not starting with FF D8 is not a JPEG.
    if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) return std::nullopt;
    JpegFrame frame;
    std::size_t at = 2;
    while (at + 1 < bytes.size()) {
        if (bytes[at] != 0xFF) return std::nullopt;
        const unsigned marker = bytes[at + 1];
        // Repeated 0xFF bytes are fill before a marker; moving one byte re-reads the next pair.
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        if (isStandalone(marker)) {
            at += 2;
            continue;
        }
        // Room is needed for the marker and its two-byte length.
        if (at + 4 > bytes.size()) return std::nullopt;
        // The length counts its own two bytes but not the marker, so a segment spans 2 + length
        // bytes: with length 17 at offset 2, the next marker sits at 21.
        const std::size_t length = bigEndian(bytes, at + 2, 2);
        if (length < 2 || at + 2 + length > bytes.size()) return std::nullopt;
        // Entropy-coded data follows SOS, so the walk stops and returns the frame gathered so far.
        if (marker == 0xDA) return frame;
        if (isStartOfFrame(marker)) {
            // After the length come precision (1), height (2), width (2) and component count (1),
            // so a usable SOF has length at least 8.
            if (length < 8) return std::nullopt;
            frame.frameMarkers.push_back(marker);
            frame.precision = bytes[at + 4];
            frame.height = bigEndian(bytes, at + 5, 2);
            frame.width = bigEndian(bytes, at + 7, 2);
            frame.components = bytes[at + 9];
        }
        at += 2 + length;
    }
    // Running out of bytes before SOS counts as malformed.
    return std::nullopt;
}

struct PngHeader {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    unsigned bitDepth = 0;
    unsigned colourType = 0;
    unsigned interlace = 0;
};

constexpr std::array<unsigned char, 8> pngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// The IHDR chunk, which must follow the signature; nullopt when it does not.
std::optional<PngHeader> readPngHeader(const Bytes& bytes) {
    // 8 signature bytes, 8 for the chunk length and type, and 13 IHDR data bytes must all be
    // present.
    constexpr std::size_t headerEnd = 8 + 8 + 13;
    if (bytes.size() < headerEnd) return std::nullopt;
    if (!std::equal(pngSignature.begin(), pngSignature.end(), bytes.begin())) return std::nullopt;
    // IHDR must be the first chunk, with length exactly 13.
    if (bigEndian(bytes, 8, 4) != 13 ||
        std::string(bytes.begin() + 12, bytes.begin() + 16) != "IHDR")
        return std::nullopt;
    // IHDR data starts at 16: width and height take 4 bytes each, then bit depth (24) and colour
    // type (25); compression and filter at 26 and 27 are skipped, and interlace is at 28.
    return PngHeader{bigEndian(bytes, 16, 4), bigEndian(bytes, 20, 4), bytes[24], bytes[25],
                     bytes[28]};
}

// Compares from the back; a tail longer than the data never matches.
bool endsWith(const Bytes& bytes, const Bytes& tail) {
    return bytes.size() >= tail.size() && std::equal(tail.rbegin(), tail.rend(), bytes.rbegin());
}

enum class Kind { jpeg, png };

struct ImageCase {
    const char* file;
    Kind kind;
    unsigned width;
    unsigned height;
};

// Lets gtest print a parameter as its file name instead of raw bytes.
void PrintTo(const ImageCase& image, std::ostream* out) {
    *out << image.file;
}

class BuiltInImage : public testing::TestWithParam<ImageCase> {
  protected:
    // The file is reread on each call, from IMAGES_DIR joined with the case's name.
    Bytes bytes() const { return readFile(std::string(IMAGES_DIR) + "/" + GetParam().file); }
};

void expectBaselineJpeg(const Bytes& bytes, const ImageCase& image) {
    const auto frame = readJpegFrame(bytes);
    ASSERT_TRUE(frame.has_value()) << "no well-formed JPEG header up to the first scan";
    EXPECT_EQ(frame->frameMarkers, std::vector<unsigned>{0xC0}) << "one baseline frame (SOF0)";
    EXPECT_EQ(frame->precision, 8u);
    EXPECT_EQ(frame->components, 3u);
    EXPECT_EQ(frame->width, image.width);
    EXPECT_EQ(frame->height, image.height);
    // Only the last two bytes are checked; nothing between the first scan and EOI is parsed.
    EXPECT_TRUE(endsWith(bytes, {0xFF, 0xD9})) << "the stream ends with EOI";
}

void expectRgbaPng(const Bytes& bytes, const ImageCase& image) {
    const auto header = readPngHeader(bytes);
    ASSERT_TRUE(header.has_value()) << "no PNG signature followed by IHDR";
    EXPECT_EQ(header->width, image.width);
    EXPECT_EQ(header->height, image.height);
    EXPECT_EQ(header->bitDepth, 8u);
    EXPECT_EQ(header->colourType, 6u) << "RGBA";
    EXPECT_EQ(header->interlace, 0u);
    // A zero-length IEND chunk is 12 bytes (length, type and CRC), so the file must end exactly
    // with it.
    const Bytes iend{0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    EXPECT_TRUE(endsWith(bytes, iend)) << "the file ends with IEND";
}

TEST_P(BuiltInImage, HasItsKindSizeAndFormat) {
    const Bytes data = bytes();
    ASSERT_FALSE(data.empty()) << "cannot read " << GetParam().file;
    if (GetParam().kind == Kind::jpeg)
        expectBaselineJpeg(data, GetParam());
    else
        expectRgbaPng(data, GetParam());
}

// Turns each character that is not a letter or digit into '_', since gtest test names cannot hold
// them: "tx_fabric.jpg" gives "tx_fabric_jpg".
std::string caseName(const testing::TestParamInfo<ImageCase>& info) {
    std::string name;
    for (const char* c = info.param.file; *c != '\0'; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

// Each listed width and height must match the SOF or IHDR values exactly.
INSTANTIATE_TEST_SUITE_P(
    Images, BuiltInImage,
    testing::Values(ImageCase{"tx_fabric.jpg", Kind::jpeg, 139, 134},
                    ImageCase{"tx_fabric_dark.jpg", Kind::jpeg, 139, 134},
                    ImageCase{"tx_fabric_large.jpg", Kind::jpeg, 150, 150},
                    ImageCase{"gerb_tavreney_ostreliny.png", Kind::png, 364, 364},
                    ImageCase{"gerb_tavreney_ostreliny_jpg.jpg", Kind::jpeg, 200, 200},
                    ImageCase{"gerb_tavreney_ostreliny_small.jpg", Kind::jpeg, 32, 32}),
    caseName);

}  // namespace
