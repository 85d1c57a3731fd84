// Segment extraction and the PCB text file; documented in padtrace/CPicToPCB.h.
#include "padtrace/CPicToPCB.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <new>

#if !defined(_WIN32)
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

#if defined(_WIN32)
const char *const kFixedPath = "D:\\POS.TXT";
#else
const char *const kFixedPath = "POS.TXT";
#endif

uint32_t RowBytes(uint32_t width) {
    return width / 8 + (width % 8 != 0 ? 1 : 0);
}

// Calls emit(x, y) for every segment start and every segment end, in file
// order. Bits beyond the width are cleared before they are looked at, so a
// run that reaches the last column ends at width - 1.
template <class Emit>
void TraceRows(const uint8_t *picture, uint32_t width, uint32_t height, Emit emit) {
    const uint32_t rowBytes = RowBytes(width);
    const uint8_t lastByteMask =
        width % 8 != 0 ? static_cast<uint8_t>(0xFF << (8 - width % 8)) : 0xFF;
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t *row = picture + static_cast<size_t>(y) * rowBytes;
        bool inRun = false;
        for (uint32_t c = 0; c < rowBytes; ++c) {
            const uint8_t byte = c + 1 == rowBytes ? row[c] & lastByteMask : row[c];
            // Bytes that change nothing: blank outside a run, full inside one.
            if (byte == (inRun ? 0xFF : 0x00))
                continue;
            for (uint32_t bit = 0; bit < 8; ++bit) {
                const bool set = (byte & (0x80u >> bit)) != 0;
                if (set == inRun)
                    continue;
                const uint32_t x = c * 8 + bit;
                emit(set ? x : x - 1, y);
                inRun = set;
            }
        }
        if (inRun)
            emit(width - 1, y);
    }
}

bool WriteLines(std::FILE *file, const uint32_t *values, uint32_t segments) {
    if (std::fputs("PCB FILE 6 VERSION 2.70\r\n0 1 0 0 0 0 0 0 0 0\r\n", file) < 0)
        return false;
    for (uint32_t s = 0; s < segments; ++s) {
        const uint32_t *v = values + static_cast<size_t>(s) * 4;
        if (std::fprintf(file,
                         "FT\r\n0 0 %" PRIu32 " %" PRIu32 " %" PRIu32 " %" PRIu32
                         " 1 1 0 0\r\n 0 0 1\r\n",
                         v[0], v[1], v[2], v[3]) < 0)
            return false;
    }
    return std::fputs("\r\nENDPCB\r\n", file) >= 0;
}

// The temporary file's name: `path` with `suffix` after it. Null when out of memory.
char *NameBeside(const char *path, const char *suffix) {
    const size_t length = std::strlen(path) + std::strlen(suffix) + 1;
    char *name = new (std::nothrow) char[length];
    if (name != nullptr)
        std::snprintf(name, length, "%s%s", path, suffix);
    return name;
}

#if defined(_WIN32)
// Writes beside the target and renames over it, so the target is either the
// old file or the whole new one.
bool WriteReplacing(const char *path, const uint32_t *values, uint32_t segments) {
    char *temporary = NameBeside(path, ".tmp");
    if (temporary == nullptr)
        return false;
    bool written = false;
    if (std::FILE *file = std::fopen(temporary, "wb")) {
        written = WriteLines(file, values, segments);
        written = std::fclose(file) == 0 && written;
        // rename() does not replace an existing file here.
        if (written)
            std::remove(path);
        written = written && std::rename(temporary, path) == 0;
        if (!written)
            std::remove(temporary);
    }
    delete[] temporary;
    return written;
}
#else
// A new file of a name of its own beside `path` (a file already there, of any
// name, is never opened), created with the permissions a new file gets. Sets
// `name` (to delete[]) when it returns a descriptor.
int CreateBeside(const char *path, char *&name) {
    for (unsigned attempt = 0; attempt < 1000; ++attempt) {
        char suffix[48];
        std::snprintf(suffix, sizeof suffix, ".%ld-%u.tmp", static_cast<long>(getpid()), attempt);
        name = NameBeside(path, suffix);
        if (name == nullptr)
            return -1;
        const int fd = open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
            return fd;
        const int error = errno;
        delete[] name;
        name = nullptr;
        if (error != EEXIST)
            return -1;
    }
    return -1;
}

// Writes beside the target, puts the bytes on the disk and renames over it, so
// the target is either the old file or the whole new one.
bool WriteReplacing(const char *path, const uint32_t *values, uint32_t segments) {
    char *temporary = nullptr;
    const int fd = CreateBeside(path, temporary);
    if (fd < 0)
        return false;
    bool written = false;
    if (std::FILE *file = fdopen(fd, "wb")) {
        written = WriteLines(file, values, segments);
        written = std::fflush(file) == 0 && fsync(fd) == 0 && written;
        written = std::fclose(file) == 0 && written;
    } else {
        close(fd);
    }
    written = written && std::rename(temporary, path) == 0;
    if (!written)
        std::remove(temporary);
    delete[] temporary;
    return written;
}
#endif

} // namespace

CPicToPCB::CPicToPCB() noexcept : LinesNum(0), LinesPos(nullptr) {}

CPicToPCB::~CPicToPCB() {
    delete[] LinesPos;
}

CPicToPCB::CPicToPCB(CPicToPCB &&other) noexcept
    : LinesNum(other.LinesNum), LinesPos(other.LinesPos) {
    other.LinesNum = 0;
    other.LinesPos = nullptr;
}

CPicToPCB &CPicToPCB::operator=(CPicToPCB &&other) noexcept {
    if (this != &other) {
        delete[] LinesPos;
        LinesNum = other.LinesNum;
        LinesPos = other.LinesPos;
        other.LinesNum = 0;
        other.LinesPos = nullptr;
    }
    return *this;
}

bool CPicToPCB::ExtractData(uint32_t width, uint32_t height, uint32_t size,
                            const uint8_t *picture) noexcept {
    // 64 bits: a 32-bit product wraps and lets a huge picture pass the check.
    const uint64_t needed = static_cast<uint64_t>(RowBytes(width)) * height;
    if (needed > size || (picture == nullptr && size != 0))
        return false;
    if (needed == 0)
        return true;

    // First pass counts, so the array is allocated once at its final size.
    uint64_t values = 0;
    TraceRows(picture, width, height, [&values](uint32_t, uint32_t) { values += 2; });
    if (values == 0)
        return true; // keeps what an earlier extraction found
    if (values > UINT32_MAX)
        return false;
    uint32_t *fresh = new (std::nothrow) uint32_t[values];
    if (fresh == nullptr)
        return false;
    uint32_t *out = fresh;
    TraceRows(picture, width, height, [&out](uint32_t x, uint32_t y) {
        *out++ = x;
        *out++ = y;
    });

    delete[] LinesPos;
    LinesPos = fresh;
    LinesNum = static_cast<uint32_t>(values);
    return true;
}

uint32_t CPicToPCB::GetLinesNum() const noexcept {
    return LinesNum;
}

const uint32_t *CPicToPCB::GetLinesPos() const noexcept {
    return LinesPos;
}

void CPicToPCB::CreateFileA() const noexcept {
    WritePcbFile(kFixedPath);
}

bool CPicToPCB::WritePcbFile(const char *path) const noexcept {
    if (path == nullptr)
        return false;
    return WriteReplacing(path, LinesPos, LinesNum / 4);
}
