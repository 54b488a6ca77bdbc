// quit_peer: the least a full-screen program does to quit, timed by
// session_probe beside the program's own quit. It puts its terminal in raw
// mode, says it is ready with one character, reads keys until 3 and Enter,
// puts the modes back and ends; what the probe measures of it is the floor
// under every quit: the pseudo-terminal, the wake-up, the exit and the
// harness noticing it.
#include <termios.h>
#include <unistd.h>

int main() {
  termios original{};
  if (::tcgetattr(STDIN_FILENO, &original) != 0) return 1;
  termios raw = original;
  ::cfmakeraw(&raw);
  if (::tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) return 1;
  if (::write(STDOUT_FILENO, "x", 1) != 1) return 1;
  char key = 0;
  char previous = 0;
  while (::read(STDIN_FILENO, &key, 1) == 1 && !(previous == '3' && key == '\r')) previous = key;
  // As the program does: what was sent is drained, keys left unread dropped.
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &original);
  return 0;
}
