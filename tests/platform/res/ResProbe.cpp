// res_probe LANGUAGE ID...: loads the language as the application does and
// prints the result of LoadLanguage, then each string on a line of its own
// (line feeds shown as "\n").
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/res/Language.h"

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    std::printf("%d\n", plat::res::LoadLanguage(std::atoi(argv[1])));
    for (int i = 2; i < argc; ++i) {
        std::string line;
        for (char c : plat::res::LoadString(plat::UINT(std::atoi(argv[i])))) line += c == '\n' ? std::string("\\n") : std::string(1, c);
        std::printf("%s\n", line.c_str());
    }
    plat::res::FreeLanguage();
    return 0;
}
