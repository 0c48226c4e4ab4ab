// The yardstick for tavrelon-cli's start-up: a C++ program that only prints
// a number, through the same standard library.
#include <iostream>

int main()
{
    std::cout << 505.812 << '\n';
    return 0;
}
