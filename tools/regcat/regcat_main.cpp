#include <iostream>
#include <string>
#include <vector>

#include "regcat/regcat_commands.hpp"

int main(int argc, char** argv) {
  const std::vector<std::string> words(argv + 1, argv + argc);
  return trelkova::runRegcat(words, std::cout, std::cerr);
}
