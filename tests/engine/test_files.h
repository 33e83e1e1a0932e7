/*
 * Gives each test its own scratch folder under the system temp directory, named from the process
 * id, the suite name and the test name. The folder is emptied on construction and removed on
 * destruction. Byte-exact helpers write, read and test for files inside it.
 */
#pragma once
// Scratch files for the engine's tests: one fresh folder per test.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class Папка_теста {
  public:
    Папка_теста() {
        const auto* тест = testing::UnitTest::GetInstance()->current_test_info();
        std::string имя = "kr_engine_" + std::to_string(::getpid()) + "_" +
                          тест->test_suite_name() + "_" + тест->name();
        for (char& знак : имя) {
            // Parameterized test names contain '/', which is replaced so the name stays a single
            // path component.
            if (знак == '/') знак = '_';
        }
        путь_ = std::filesystem::temp_directory_path() / имя;
        // Clears leftovers of an earlier run with the same process id and test name before
        // recreating the folder.
        std::filesystem::remove_all(путь_);
        std::filesystem::create_directories(путь_);
    }
    ~Папка_теста() { std::filesystem::remove_all(путь_); }

    // Joins a name onto the folder and returns it as a string. An empty name yields the folder
    // path itself with a trailing separator.
    std::string operator/(const std::string& имя) const { return (путь_ / имя).string(); }

  private:
    std::filesystem::path путь_;
};

inline void Записать_файл(const std::string& имя, const std::string& содержимое) {
    // Binary mode keeps "\r\n" and any raw bytes exactly as given, in both directions.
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
