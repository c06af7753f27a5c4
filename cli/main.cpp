#include <cstdio>
int main() { std::puts("hadr-cli: not built yet"); return 2; }
