/* Draws code points with a generated GFXfont header the way firmware does: the pen
 * sits on the baseline, a glyph's ink box starts at pen + (xOffset, yOffset), its
 * bits run MSB first across the rows without padding, and the pen then moves by
 * xAdvance. Built by the tests with the header as "font.h" and FONT_GLYPH naming its
 * lookup function.
 *
 * usage: gfx_draw WIDTH HEIGHT PEN_X BASELINE CODE...
 * Prints HEIGHT rows of '#' (ink) and '.'; exits 3 when a code has no glyph. */
#include "font.h"

#include <stdio.h>
#include <stdlib.h>

static void DrawGlyph(unsigned char *canvas, int width, int height, const GFXfont *font,
                      const GFXglyph *glyph, int penX, int baseline) {
    const uint8_t *bits = font->bitmap + glyph->bitmapOffset;
    unsigned long bit = 0;
    int x, y;
    for (y = 0; y < glyph->height; ++y) {
        for (x = 0; x < glyph->width; ++x, ++bit) {
            const int cx = penX + glyph->xOffset + x;
            const int cy = baseline + glyph->yOffset + y;
            if (!(bits[bit / 8] & (0x80u >> (bit % 8))))
                continue;
            if (cx >= 0 && cx < width && cy >= 0 && cy < height)
                canvas[cy * width + cx] = 1;
        }
    }
}

int main(int argc, char **argv) {
    int width, height, penX, baseline, i, x, y;
    unsigned char *canvas;
    if (argc < 5)
        return 2;
    width = atoi(argv[1]);
    height = atoi(argv[2]);
    penX = atoi(argv[3]);
    baseline = atoi(argv[4]);
    canvas = calloc((size_t)width * (size_t)height + 1, 1);
    if (canvas == NULL)
        return 2;
    for (i = 5; i < argc; ++i) {
        const GFXfont *font = NULL;
        const GFXglyph *glyph = FONT_GLYPH((uint32_t)strtoul(argv[i], NULL, 0), &font);
        if (glyph == NULL || font == NULL) {
            free(canvas);
            return 3;
        }
        DrawGlyph(canvas, width, height, font, glyph, penX, baseline);
        penX += glyph->xAdvance;
    }
    for (y = 0; y < height; ++y) {
        for (x = 0; x < width; ++x)
            putchar(canvas[y * width + x] ? '#' : '.');
        putchar('\n');
    }
    free(canvas);
    return 0;
}
