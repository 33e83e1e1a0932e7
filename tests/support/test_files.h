#pragma once
// Scratch files for the engine's and the window's tests: one fresh folder per test, and whole
// files written and read as bytes.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// A fresh folder under the system's temporary folder, named after the running test and removed
// with the object.
class Папка_теста {
  public:
    Папка_теста() {
        const auto* тест = testing::UnitTest::GetInstance()->current_test_info();
        std::string имя = std::string("kr_") + тест->test_suite_name() + "_" + тест->name();
        for (char& знак : имя) {
            if (знак == '/') знак = '_';
        }
        std::string образец = (std::filesystem::temp_directory_path() / (имя + "_XXXXXX")).string();
        путь_ = mkdtemp(образец.data());
    }
    ~Папка_теста() { std::filesystem::remove_all(путь_); }
    Папка_теста(const Папка_теста&) = delete;
    Папка_теста& operator=(const Папка_теста&) = delete;

    std::string operator/(const std::string& имя) const { return (путь_ / имя).string(); }

    // The names in the folder, sorted: a test compares them before and after a run to see that
    // nothing was left behind.
    std::vector<std::string> Имена() const {
        std::vector<std::string> имена;
        for (const auto& запись : std::filesystem::directory_iterator(путь_)) {
            имена.push_back(запись.path().filename().string());
        }
        std::sort(имена.begin(), имена.end());
        return имена;
    }

  private:
    std::filesystem::path путь_;
};

inline void Записать_файл(const std::string& имя, const std::string& содержимое) {
    std::ofstream файл(имя, std::ios::binary);
    файл << содержимое;
}

inline std::string Прочитать_файл(const std::string& имя) {
    std::ifstream файл(имя, std::ios::binary);
    return {std::istreambuf_iterator<char>(файл), std::istreambuf_iterator<char>()};
}

inline bool Есть_файл(const std::string& имя) {
    return std::filesystem::exists(имя);
}

inline std::filesystem::perms Права(const std::string& имя) {
    return std::filesystem::status(имя).permissions();
}
