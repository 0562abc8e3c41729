// Entry point of the game. The window and the headless runner grow here as they are built.
#include <cstdio>

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  std::puts("merge-game: the engine layer is being built; the window comes in a later step.");
  return 0;
}
