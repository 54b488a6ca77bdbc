#include "app/end_services.hpp"

namespace trelkova {

EndServices consoleEndServices(TextScreen& screen, Keyboard& keyboard, FileTable& files, ConsoleStreams streams) {
  EndServices end;
  end.writeConsoleText = [&screen, sink = streams.redirectedStdout](std::string_view text) {
    if (sink != nullptr) {
      sink->write(text);
    } else {
      screen.writeConsoleText(text);
    }
  };
  end.closeAllFiles = [&files] { files.closeAllFiles(); };
  end.flush = [&screen, sink = streams.redirectedStdout] {
    if (sink != nullptr) sink->flush();
    screen.flush();
  };
  end.discardWaitingKeys = [&keyboard] { keyboard.discardWaiting(); };
  end.waitAnyKey = [&keyboard] { keyboard.waitAnyKey(); };
  end.waitsForKey = streams.stdinIsConsole && streams.stdoutIsConsole;
  return end;
}

}  // namespace trelkova
