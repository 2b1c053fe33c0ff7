#include <cstdio>

// Placeholder until the player window lands: the engine, GPS and window layers
// are built and tested as libraries, but nothing opens a window yet.
int main() {
    std::puts("Ostrel: the player window is not built yet. "
              "The libraries and their tests are; run tools/test.sh to exercise them.");
    return 0;
}
