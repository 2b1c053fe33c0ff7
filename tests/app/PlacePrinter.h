#pragma once

// Places read as "(x, y, width x height)" in test failures.

#include <ostream>

#include "app/WindowLayout.h"

namespace ostrel::app {

inline void PrintTo(const Place& p, std::ostream* os) {
    *os << "(" << p.x << ", " << p.y << ", " << p.width << " x " << p.height << ")";
}

}  // namespace ostrel::app
