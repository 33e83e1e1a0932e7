// UTF-8 <-> UTF-32 conversion for widget text, through Qt's codecs. Both directions keep a
// leading byte-order mark as a character (Qt's plain conversions drop it) and replace what is
// not text with U+FFFD.
#include <QStringDecoder>
#include <QSysInfo>
#include <algorithm>

#include "internal.h"

namespace kit {

namespace {

constexpr auto kAsText = QStringConverter::Flag::Stateless |  // a cut-off sequence is replaced
                         QStringConverter::Flag::ConvertInitialBom;

bool isCodePoint(char32_t code) {
    return code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
}

// Qt's UTF-32 decoder lets surrogates through, to be paired with their neighbours.
std::u32string withValidCodePoints(std::u32string_view text) {
    std::u32string valid(text);
    std::replace_if(
        valid.begin(), valid.end(), [](char32_t code) { return !isCodePoint(code); }, U'\uFFFD');
    return valid;
}

QString fromValidUTF32(std::u32string_view text) {
    QStringDecoder decoder(QSysInfo::ByteOrder == QSysInfo::LittleEndian
                               ? QStringConverter::Utf32LE
                               : QStringConverter::Utf32BE,
                           kAsText);
    return decoder(QByteArrayView(reinterpret_cast<const char*>(text.data()),
                                  static_cast<qsizetype>(text.size() * sizeof(char32_t))));
}

}  // namespace

QString detail::toQString(std::u32string_view text) {
    if (std::all_of(text.begin(), text.end(), isCodePoint)) return fromValidUTF32(text);
    return fromValidUTF32(withValidCodePoints(text));
}

std::u32string toUTF32(std::string_view utf8) {
    QStringDecoder decoder(QStringConverter::Utf8, kAsText);
    return detail::fromQString(
        decoder(QByteArrayView(utf8.data(), static_cast<qsizetype>(utf8.size()))));
}

std::string toUTF8(std::u32string_view text) {
    return detail::toQString(text).toStdString();
}

}  // namespace kit
