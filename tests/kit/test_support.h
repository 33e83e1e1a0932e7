/*
 * Gives the kit tests their shared helpers. It registers built-in files whose bytes outlive the
 * call, and turns an image into PNG bytes. It reads and writes whole files in binary mode. It also
 * captures what the logger writes to standard error, at a chosen level, while a LogCapture lives.
 */
#pragma once
// Helpers shared by the kit tests.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QTemporaryDir>
#include <fstream>
#include <string>
#include <string_view>

#include "kit.h"

namespace kit_test {

// Registers a built-in file whose bytes live as long as the test program.
inline void addBuiltIn(std::string_view name, std::string_view bytes, std::string_view dir = "") {
    // Each name, byte string and directory is kept on the heap behind a unique_ptr. The references
    // handed to the record therefore stay valid even when the vector grows and moves its pointers.
    static std::vector<std::unique_ptr<std::string>> storage;
    storage.push_back(std::make_unique<std::string>(name));
    const std::string& keptName = *storage.back();
    storage.push_back(std::make_unique<std::string>(bytes));
    const std::string& keptBytes = *storage.back();
    storage.push_back(std::make_unique<std::string>(dir));
    const std::string& keptDir = *storage.back();
    // The byte view reinterprets the kept string's chars as unsigned bytes over the same memory,
    // with the string's size as its length.
    const kit::EmbeddedResource record{
        keptName,
        {reinterpret_cast<const std::uint8_t*>(keptBytes.data()), keptBytes.size()},
        keptDir};
    kit::embeddedResourceList().addResources({&record, 1});
}

// The image as the bytes of a PNG file.
inline std::string pngBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// The default open mode creates or truncates the file. If the file cannot be opened, nothing is
// written and no error is reported.
inline void writeFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Reads every byte up to end of file. A file that cannot be opened gives an empty string.
inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Captures what the logger writes to standard error meanwhile.
class LogCapture {
  public:
    // Saves the current level first, so the destructor can restore it, and then starts gtest's
    // capture of stderr.
    explicit LogCapture(kit::LogLevel level = kit::LogLevel::Warn) : saved_(kit::Log::level()) {
        kit::Log::setLevel(level);
        testing::internal::CaptureStderr();
    }
    // When text() was never called, the capture is still ended here, so a later LogCapture can
    // start its own.
    ~LogCapture() {
        if (!taken_) testing::internal::GetCapturedStderr();
        kit::Log::setLevel(saved_);
    }
    // Ends the capture and returns everything written since construction. taken_ keeps the
    // destructor from ending it a second time.
    std::string text() {
        taken_ = true;
        return testing::internal::GetCapturedStderr();
    }

  private:
    kit::LogLevel saved_;
    bool taken_ = false;
};

}  // namespace kit_test
