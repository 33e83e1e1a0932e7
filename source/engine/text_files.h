#pragma once
// Files of the engine as RAII objects: a buffered line reader and a buffered writer.
// Every failure is a std::runtime_error naming the file and the system's reason.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A file opened by name for reading (mode "r"), read one line at a time.
class Входной_файл {
  public:
    // Only a regular file or a character device is opened, without waiting: a folder is
    // refused as a file that cannot be opened ("NAME: cannot open for reading: Is a
    // directory"), a named pipe or a socket with "NAME: not a regular file".
    explicit Входной_файл(std::string имя);
    ~Входной_файл();
    Входной_файл(const Входной_файл&) = delete;
    Входной_файл& operator=(const Входной_файл&) = delete;

    // The next line with its line feed (a carriage return before it stays), or the rest of
    // the file for a last line without one. False at the end of the file. A line too long for
    // the memory is a failure that names the file and the line.
    bool Прочитать_строку(std::string& строка);

    // Number of the line read last, from 1.
    std::size_t Номер_строки() const { return номер_строки_; }
    const std::string& Имя() const { return имя_; }

    void Закрыть();

  private:
    bool Пополнить_буфер();
    void Дочитать_строку(std::string& строка);

    std::string имя_;
    int дескриптор_ = -1;
    std::vector<char> буфер_;
    std::size_t начало_ = 0;
    std::size_t конец_ = 0;
    bool конец_файла_ = false;
    std::size_t номер_строки_ = 0;
};

// A file written by name. A regular file, or a name that does not exist yet, is written to a
// temporary file beside it (".NAME.XXXXXX") that takes its place only when Закрыть() succeeds,
// so a failed run leaves the old file as it was and creates no new one. The temporary file
// gets the old file's permission bits (a new file those that open() would give it); a name
// that is a symbolic link has the file it points to replaced and stays a link. A file that is
// not writable is refused as open() refuses it. A device, or a file in a folder that takes no
// new file, is written in place (created, or emptied when it exists). Writes are buffered;
// Закрыть() writes the rest and reports any failure. A file left unclosed (on the way out
// after an error) removes its temporary file, or in place writes what it holds and closes
// silently.
class Выходной_файл {
  public:
    explicit Выходной_файл(std::string имя);
    ~Выходной_файл();
    Выходной_файл(const Выходной_файл&) = delete;
    Выходной_файл& operator=(const Выходной_файл&) = delete;

    void Записать(std::string_view текст);
    void Закрыть();
    const std::string& Имя() const { return имя_; }

  private:
    void Убрать_временный();
    void Сбросить_буфер();
    void Записать_в_файл(const char* данные, std::size_t длина);

    std::string имя_;
    std::string цель_;       // the file the temporary file replaces
    std::string временный_;  // empty when the file is written in place
    int дескриптор_ = -1;
    std::string буфер_;
};

// True when both names exist and name the same file (the same device and inode), so that
// another path to a file counts as that file.
bool Один_и_тот_же_файл(const std::string& первый, const std::string& второй);

// The report of a file error: "NAME: cannot ACTION: REASON" with strerror as the reason.
std::string Отчёт_об_ошибке_файла(std::string_view действие, std::string_view имя,
                                  int номер_ошибки);

// "NAME: line N" for the line read last.
std::string Место_строки(const Входной_файл& файл);

// Throws a report naming the file and the number of the line read last when `строка` is not
// valid UTF-8.
void Проверить_utf8(std::string_view строка, const Входной_файл& файл);
