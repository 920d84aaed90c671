#include <cstdio>

// Stands in for the uninstaller until it is built, so the payload is complete.
int main() {
    std::fputs("Erasel: not built yet\n", stderr);
    return 1;
}
