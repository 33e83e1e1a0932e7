#pragma once
// The file names an operation starts with, checked before any file is opened.

#include <string>

// The outcome message key that refuses the names, or nullptr when the operation can start:
// a missing input or output name, a missing dictionary name when the operation needs one, an
// output that names the input or the dictionary. Writing the output replaces the file, so it must
// not be a file the operation reads or the user's dictionary; another path to a file counts as
// it.
const char* Отказ_по_именам(const std::string& входной_файл, const std::string& выходной_файл,
                            const std::string& файл_словаря, bool нужен_словарь);
