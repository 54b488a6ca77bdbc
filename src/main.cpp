// trelkova: a reference of three-terminal IC voltage regulators on an
// 80 x 25 colour text screen.
#include <unistd.h>

#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "app/end_services.hpp"
#include "app/program.hpp"
#include "platform/host_session.hpp"
#include "platform/posix_host_files.hpp"
#include "platform/standard_descriptors.hpp"
#include "runtime/program_end.hpp"

namespace {

// The run ends before its first screen: the text alone, no line end, no wait.
int endBeforeFirstScreen(std::string_view text) {
  [[maybe_unused]] auto written = ::write(STDOUT_FILENO, text.data(), text.size());
  return 0;
}

}  // namespace

int main() {
  using namespace trelkova;
  openClosedStandardDescriptors();

  std::string dataRoot;
  std::unique_ptr<HostSession> session;
  try {
    dataRoot = programDataRoot();
    if (dataRoot.empty()) {
      throw StartupFailure{"Error during run-time initialization: cannot find the executable's folder"};
    }
    session = HostSession::start();
  } catch (const StartupFailure& failure) {
    return endBeforeFirstScreen(failure.text);
  } catch (const std::bad_alloc&) {
    return endBeforeFirstScreen("Out of memory");
  }

  TextScreen screen(session->display(), session->redirectedStdout());
  Keyboard keyboard(screen, session->keys());
  PosixHostFiles hostFiles(dataRoot);
  FileTable files(hostFiles);
  ProgramVariables variables;
  Program program{screen, keyboard, files, variables};

  const EndServices end = consoleEndServices(
      screen, keyboard, files,
      ConsoleStreams{session->redirectedStdout(), session->stdinIsConsole(), session->stdoutIsConsole()});
  const int status = runToEnd(end, [&] { runProgram(program); });
  session->handBack(screen.cells(), screen.row(), screen.column());
  return status;
}
