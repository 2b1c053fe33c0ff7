#include <cstdio>

// Placeholder until the player window lands: the engine, GPS and window layers
// are built and tested as libraries, but nothing opens the player's window yet.
int main() {
    std::puts("Ostrel: the player window is not built yet (recordings list, transport buttons, "
              "map page, gauges and skin).\n"
              "Built so far: the window layer, the playback engine with its GStreamer media graph, "
              "and the GPS readers; run tools/test.sh to exercise them.");
    return 0;
}
