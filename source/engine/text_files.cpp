#include "text_files.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <new>
#include <stdexcept>

#include "platform/regex/regex.h"

namespace {

constexpr std::size_t Размер_буфера = 64 * 1024;

[[noreturn]] void Ошибка_файла(std::string_view действие, std::string_view имя, int номер) {
    throw std::runtime_error(Отчёт_об_ошибке_файла(действие, имя, номер));
}

int Открыть_или_минус_один(const std::string& имя, int флаги) {
    int дескриптор;
    do {
        дескриптор = ::open(имя.c_str(), флаги | O_CLOEXEC, 0666);
    } while (дескриптор < 0 && errno == EINTR);
    return дескриптор;
}

int Открыть(const std::string& имя, int флаги, std::string_view действие) {
    const int дескриптор = Открыть_или_минус_один(имя, флаги);
    if (дескриптор < 0) Ошибка_файла(действие, имя, errno);
    return дескриптор;
}

// close() is not retried on EINTR: on Linux the descriptor is released either way.
int Закрыть_дескриптор(int& дескриптор) {
    const int итог = ::close(дескриптор);
    дескриптор = -1;
    return итог == 0 || errno == EINTR ? 0 : errno;
}

// Only a regular file or a character device is read. Opening a folder for reading succeeds
// and only reading it fails, opening a named pipe waits for a writer, and a socket cannot be
// opened at all: each is refused at once, so that nothing (an output file above all) is
// touched after it. O_NONBLOCK lets the open of a pipe return; it is cleared for the reads.
int Открыть_для_чтения(const std::string& имя) {
    constexpr std::string_view Действие = "open for reading";
    const auto не_файл = [&имя] { return std::runtime_error(имя + ": not a regular file"); };
    struct stat сведения = {};
    int дескриптор = Открыть_или_минус_один(имя, O_RDONLY | O_NONBLOCK);
    if (дескриптор < 0) {
        const int номер = errno;
        if (номер == ENXIO && ::stat(имя.c_str(), &сведения) == 0 && S_ISSOCK(сведения.st_mode)) {
            throw не_файл();
        }
        Ошибка_файла(Действие, имя, номер);
    }
    int номер = ::fstat(дескриптор, &сведения) == 0 ? 0 : errno;
    if (номер == 0 && S_ISDIR(сведения.st_mode)) номер = EISDIR;
    if (номер == 0 && (S_ISREG(сведения.st_mode) || S_ISCHR(сведения.st_mode))) {
        const int флаги = ::fcntl(дескриптор, F_GETFL);
        if (флаги >= 0 && ::fcntl(дескриптор, F_SETFL, флаги & ~O_NONBLOCK) == 0) return дескриптор;
        номер = errno;
    }
    Закрыть_дескриптор(дескриптор);
    if (номер != 0) Ошибка_файла(Действие, имя, номер);
    throw не_файл();
}

// Opens a file to be written in place. A named pipe without a reader is refused at once
// instead of waiting for one (O_NONBLOCK, cleared for the writes).
int Открыть_на_месте(const std::string& имя) {
    const int дескриптор =
        Открыть(имя, O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK, "open for writing");
    const int флаги = ::fcntl(дескриптор, F_GETFL);
    if (флаги < 0 || ::fcntl(дескриптор, F_SETFL, флаги & ~O_NONBLOCK) != 0) {
        int копия = дескриптор;
        const int номер = errno;
        Закрыть_дескриптор(копия);
        Ошибка_файла("open for writing", имя, номер);
    }
    return дескриптор;
}

// The name of the file that `имя` leads to through symbolic links, or `имя` itself when it is
// no link. A relative link is read from the link's folder. A loop is left to open() to report.
std::string Конец_ссылок(std::string имя) {
    constexpr int Наибольшее_число_ссылок = 40;  // as the kernel follows
    for (int шаг = 0; шаг < Наибольшее_число_ссылок; ++шаг) {
        std::string цель(PATH_MAX, '\0');
        const ssize_t длина = ::readlink(имя.c_str(), цель.data(), цель.size());
        if (длина <= 0) break;
        цель.resize(static_cast<std::size_t>(длина));
        const std::size_t черта = имя.rfind('/');
        if (цель.front() != '/' && черта != std::string::npos) цель.insert(0, имя, 0, черта + 1);
        имя = std::move(цель);
    }
    return имя;
}

// The permission bits open() takes away from a new file. /proc tells them without the race of
// setting the mask to read it.
mode_t Маска_создания() {
    std::ifstream состояние("/proc/self/status");
    for (std::string строка; std::getline(состояние, строка);) {
        if (строка.starts_with("Umask:")) {
            return static_cast<mode_t>(std::strtoul(строка.c_str() + 6, nullptr, 8));
        }
    }
    const mode_t маска = ::umask(0);
    ::umask(маска);
    return маска;
}

// Creates ".NAME.XXXXXX" in the folder of `цель` with the permission bits `права`; returns its
// descriptor and sets `имя`, or returns -1 when the folder takes no new file.
int Создать_временный(const std::string& цель, mode_t права, std::string& имя) {
    const std::size_t начало_имени = цель.rfind('/') + 1;  // 0 without a folder
    constexpr std::size_t Длина_добавки = 8;               // the dot and ".XXXXXX"
    имя = цель.substr(0, начало_имени) + "." + цель.substr(начало_имени, NAME_MAX - Длина_добавки) +
          ".XXXXXX";
    const int дескриптор = ::mkostemp(имя.data(), O_CLOEXEC);
    if (дескриптор < 0) {
        имя.clear();
        return -1;
    }
    // mkstemp's 0600 stays where the folder's file system keeps no other bits.
    (void)::fchmod(дескриптор, права);
    return дескриптор;
}

}  // namespace

std::string Отчёт_об_ошибке_файла(std::string_view действие, std::string_view имя, int номер) {
    std::string отчёт(имя);
    отчёт.append(": cannot ").append(действие).append(": ").append(std::strerror(номер));
    return отчёт;
}

Входной_файл::Входной_файл(std::string имя)
    : имя_(std::move(имя)), дескриптор_(Открыть_для_чтения(имя_)) {
    буфер_.resize(Размер_буфера);
}

Входной_файл::~Входной_файл() {
    if (дескриптор_ >= 0) Закрыть_дескриптор(дескриптор_);
}

bool Входной_файл::Пополнить_буфер() {
    if (конец_файла_) return false;
    ssize_t прочитано;
    do {
        прочитано = ::read(дескриптор_, буфер_.data(), буфер_.size());
    } while (прочитано < 0 && errno == EINTR);
    if (прочитано < 0) Ошибка_файла("read", имя_, errno);
    начало_ = 0;
    конец_ = static_cast<std::size_t>(прочитано);
    конец_файла_ = прочитано == 0;
    return !конец_файла_;
}

bool Входной_файл::Прочитать_строку(std::string& строка) {
    строка.clear();
    try {
        Дочитать_строку(строка);
    } catch (const std::bad_alloc&) {
        std::string().swap(строка);
        throw std::runtime_error(имя_ + ": line " + std::to_string(номер_строки_ + 1) +
                                 ": not enough memory to read the line");
    }
    if (строка.empty()) return false;
    ++номер_строки_;
    return true;
}

void Входной_файл::Дочитать_строку(std::string& строка) {
    for (;;) {
        if (начало_ == конец_ && !Пополнить_буфер()) break;
        const char* откуда = буфер_.data() + начало_;
        const std::size_t есть = конец_ - начало_;
        const auto* перевод = static_cast<const char*>(std::memchr(откуда, '\n', есть));
        const std::size_t взять = перевод ? static_cast<std::size_t>(перевод - откуда) + 1 : есть;
        строка.append(откуда, взять);
        начало_ += взять;
        if (перевод) break;
    }
}

void Входной_файл::Закрыть() {
    if (дескриптор_ < 0) return;
    if (const int номер = Закрыть_дескриптор(дескриптор_)) Ошибка_файла("close", имя_, номер);
}

// stat() follows the links, so a link to a device is written in place too, and so is a link
// whose text does not lead to the file it opens (a deleted file under /proc/self/fd).
Выходной_файл::Выходной_файл(std::string имя) : имя_(std::move(имя)) {
    struct stat сведения = {};
    const bool есть = ::stat(имя_.c_str(), &сведения) == 0;
    if (!есть || S_ISREG(сведения.st_mode)) цель_ = Конец_ссылок(имя_);
    if (есть && !цель_.empty() && !Один_и_тот_же_файл(цель_, имя_)) цель_.clear();
    if (!цель_.empty()) {
        if (есть && ::faccessat(AT_FDCWD, имя_.c_str(), W_OK, AT_EACCESS) != 0) {
            Ошибка_файла("open for writing", имя_, errno);
        }
        // Read, write and execute bits only: a set-user-ID bit does not pass to new content.
        const mode_t права = есть ? сведения.st_mode & 0777 : 0666 & ~Маска_создания();
        дескриптор_ = Создать_временный(цель_, права, временный_);
    }
    if (дескриптор_ < 0) дескриптор_ = Открыть_на_месте(имя_);
    буфер_.reserve(Размер_буфера);
}

Выходной_файл::~Выходной_файл() {
    if (дескриптор_ < 0) return;
    if (временный_.empty()) {
        try {
            Сбросить_буфер();
        } catch (const std::exception&) {
            // Already leaving after another error: the first report stands.
        }
    }
    Закрыть_дескриптор(дескриптор_);
    Убрать_временный();
}

void Выходной_файл::Убрать_временный() {
    if (временный_.empty()) return;
    ::unlink(временный_.c_str());
    временный_.clear();
}

void Выходной_файл::Записать(std::string_view текст) {
    if (текст.size() > буфер_.capacity() - буфер_.size()) {
        Сбросить_буфер();
        if (текст.size() >= буфер_.capacity()) {
            Записать_в_файл(текст.data(), текст.size());
            return;
        }
    }
    буфер_.append(текст);
}

void Выходной_файл::Сбросить_буфер() {
    if (буфер_.empty()) return;
    try {
        Записать_в_файл(буфер_.data(), буфер_.size());
    } catch (...) {
        буфер_.clear();  // what failed is not written again on the way out
        throw;
    }
    буфер_.clear();
}

void Выходной_файл::Записать_в_файл(const char* данные, std::size_t длина) {
    while (длина > 0) {
        const ssize_t записано = ::write(дескриптор_, данные, длина);
        if (записано < 0) {
            if (errno == EINTR) continue;
            Ошибка_файла("write", имя_, errno);
        }
        данные += записано;
        длина -= static_cast<std::size_t>(записано);
    }
}

// The temporary file reaches the disk before it replaces the old one, so that the name never
// leads to a file cut short by a crash.
void Выходной_файл::Закрыть() {
    if (дескриптор_ < 0) return;
    try {
        Сбросить_буфер();
        if (!временный_.empty() && ::fsync(дескриптор_) != 0) Ошибка_файла("write", имя_, errno);
    } catch (...) {
        Закрыть_дескриптор(дескриптор_);
        Убрать_временный();
        throw;
    }
    if (const int номер = Закрыть_дескриптор(дескриптор_)) {
        Убрать_временный();
        Ошибка_файла("close", имя_, номер);
    }
    if (временный_.empty()) return;
    if (::rename(временный_.c_str(), цель_.c_str()) != 0) {
        const int номер = errno;
        Убрать_временный();
        Ошибка_файла("replace", имя_, номер);
    }
    временный_.clear();
}

bool Один_и_тот_же_файл(const std::string& первый, const std::string& второй) {
    struct stat сведения_первого = {};
    struct stat сведения_второго = {};
    if (::stat(первый.c_str(), &сведения_первого) != 0) return false;
    if (::stat(второй.c_str(), &сведения_второго) != 0) return false;
    return сведения_первого.st_dev == сведения_второго.st_dev &&
           сведения_первого.st_ino == сведения_второго.st_ino;
}

std::string Место_строки(const Входной_файл& файл) {
    return файл.Имя() + ": line " + std::to_string(файл.Номер_строки());
}

void Проверить_utf8(std::string_view строка, const Входной_файл& файл) {
    try {
        rx::validateUtf8(строка);
    } catch (const rx::Utf8Error& ошибка) {
        throw std::runtime_error(Место_строки(файл) + ": invalid UTF-8 at byte " +
                                 std::to_string(ошибка.offset() + 1));
    }
}
