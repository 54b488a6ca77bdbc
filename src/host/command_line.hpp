#pragma once
// The command line of a Unix program: the screens take none, but -h/--help
// and -V/--version answer before the terminal is touched, and anything else
// is a usage error.
#include <string>
#include <string_view>
#include <vector>

namespace trelkova {

// What the command line asks for: the run itself, or an answer printed in its
// place (standard output, standard error) and this exit status.
struct CommandLineAnswer {
  bool runProgram = true;
  int status = 0;
  std::string standardOutput;
  std::string standardError;
};

inline constexpr int kExitUsageError = 2;
// The help or version text could not be written.
inline constexpr int kExitCannotWrite = 1;

// arguments are those after the program's name; catalogueFolder is the host
// folder the catalogue is read from ("" when it cannot be told), named in the help.
CommandLineAnswer answerCommandLine(const std::vector<std::string_view>& arguments, std::string_view catalogueFolder);

}  // namespace trelkova
