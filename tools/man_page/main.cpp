// man_page: writes the installed program's manual page, made from the flag
// table (as --help and the README's table are). Usage: man_page PROGRAM PRODUCT VERSION OUT.1
#include <cstdio>
#include <fstream>

#include "app/help_text.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: man_page PROGRAM PRODUCT VERSION OUT.1\n");
    return 2;
  }
  std::ofstream out(argv[4], std::ios::binary);
  out << app::manPage(argv[1], argv[2], argv[3]);
  out.close();
  if (!out) {
    std::fprintf(stderr, "man_page: cannot write %s\n", argv[4]);
    return 1;
  }
  return 0;
}
