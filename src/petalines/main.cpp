// Program entry of Petalines.
#include <cstdio>

int main(int, char**)
{
    // The application shell is not wired in yet: start and leave cleanly.
    std::puts("Petalines");
    return 0;
}
