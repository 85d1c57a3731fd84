#include "output/pack_runs.h"

std::vector<uint8_t> PackRuns(const uint8_t *input, size_t count) {
    std::vector<uint8_t> out;
    out.reserve(count / 2 * 3 + 3);
    size_t i = 0;
    while (i < count) {
        const size_t lengthAt = out.size();
        out.push_back(0);
        size_t literals = 0;
        while (literals < 255 && i < count && (i + 1 == count || input[i] != input[i + 1])) {
            out.push_back(input[i++]);
            ++literals;
        }
        out[lengthAt] = static_cast<uint8_t>(literals);
        if (i == count) { // input ended inside the literal run
            out.push_back(0);
            out.push_back(0);
            break;
        }
        const uint8_t value = input[i];
        size_t repeats = 0;
        while (repeats < 255 && i < count && input[i] == value) {
            ++i;
            ++repeats;
        }
        out.push_back(static_cast<uint8_t>(repeats));
        out.push_back(value);
    }
    return out;
}
