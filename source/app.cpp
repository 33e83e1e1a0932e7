// The entry function: the kit calls it once, after starting itself.

#include "app.h"

#include "Kellamiro_convert.h"
#include "kellamiroResources.h"

namespace {

void Задать_папки_ресурсов() {
    const std::string папка_программы = kit::exePath();
    kit::platform().resourceDirs({kit::appendPath(папка_программы, "views/"),
                                  kit::appendPath(папка_программы, "../views/res/")});
}

// The nine built-in files go after the kit's own, once for the whole process.
void Зарегистрировать_встроенные_файлы() {
    static const bool зарегистрированы = [] {
        kit::embeddedResourceList().addResources(kellamiroResources());
        return true;
    }();
    (void)зарегистрированы;
}

}  // namespace

kit::Window* Открыть_главное_окно() {
    Задать_папки_ресурсов();
    Зарегистрировать_встроенные_файлы();
    kit::platform().uiLanguage("ru");
    kit::platform().uiTheme("theme_default");
    const std::u32string заголовок = kit::UIStringTranslator::get(ИМЯ_ПРОГРАММЫ, U"");
    kit::Window* окно = kit::platform().createWindow(заголовок, nullptr, kit::Resizable, 670, 450);
    окно->mainWidget(new Класс_Основной_Виджет("Толмачилка Келламиро"));
    окно->windowIcon(kit::DrawableCache::getImage("gerb_tavreney_ostreliny_small"));
    окно->show();
    return окно;
}

// The command-line arguments are not read.
int UIAppMain(const std::vector<std::string>&) {
    Открыть_главное_окно();
    return kit::platform().enterMessageLoop();
}
