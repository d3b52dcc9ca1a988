#include "ShapeIdCounter.h"

#include <atomic>

namespace {
std::atomic<int> shapeIdCounter{0};
}

int ShapeIdNext()
{
    return shapeIdCounter.fetch_add(1) + 1;
}

void ShapeIdReset()
{
    shapeIdCounter.store(0);
}

int ShapeIdRaise(int value)
{
    int current = shapeIdCounter.load();
    // Only ever raise: a concurrent ShapeIdNext that went past value wins.
    while (value >= current && !shapeIdCounter.compare_exchange_weak(current, value)) {
    }
    return current;
}
