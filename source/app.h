#pragma once
// Opening the program's window, shared by the entry function and the window tests.

#include "kit.h"

// Points the kit at the resource folders and the built-in files, selects the Russian
// interface and the light theme, and shows the window with the main widget in it.
kit::Window* Открыть_главное_окно();
