// Traces a 10 x 2 picture and prints the segments; exits non-zero on a wrong result.
#include <padtrace/CPicToPCB.h>

#include <cstdio>

int main() {
    const uint8_t picture[] = {0x3C, 0x00, 0x00, 0xC0}; // columns 2-5 in row 0, 8-9 in row 1
    CPicToPCB tracer;
    if (!tracer.ExtractData(10, 2, sizeof picture, picture) || tracer.GetLinesNum() != 8)
        return 1;
    const uint32_t *v = tracer.GetLinesPos();
    for (uint32_t i = 0; i < tracer.GetLinesNum(); i += 4)
        std::printf("%u %u %u %u\n", v[i], v[i + 1], v[i + 2], v[i + 3]);
    return v[0] == 2 && v[2] == 5 && v[4] == 8 && v[6] == 9 ? 0 : 1;
}
