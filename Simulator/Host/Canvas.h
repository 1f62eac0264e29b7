// A picture drawn in software, the same bytes on every machine with the same font: filled
// rectangles, lines a pixel wide and text in a font that FreeType reads. It keeps the lowest
// contrast ratio of any text drawn against what lay under it, so that every text can be held to
// a contrast a reader needs.
#pragma once

#include "Simulator/Host/HostWindow.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Host {

struct Rgb {
    uint8_t R = 0;
    uint8_t G = 0;
    uint8_t B = 0;
    bool operator==(const Rgb&) const = default;
};

// The contrast ratio of two colours as WCAG 2 defines it, from 1 (the same) to 21 (black on white).
double ContrastRatio(const Rgb& a, const Rgb& b);

// A font at one pixel size, its printable ASCII characters rendered once, in greys of coverage.
class Font {
public:
    // Reads the font file at `path`; on failure stops the run with exit code 64, naming `setting`,
    // the variable that asked for what needs the font, and `package`, where the file comes from.
    Font(const std::string& path, int pixelSize, const std::string& setting, const std::string& package);

    int Width(const std::string& text) const;
    int Ascent() const { return AscentPixels; }

    struct Glyph {
        int Left = 0; // from the pen to the bitmap's left edge
        int Top = 0;  // from the baseline up to the bitmap's top edge
        int Columns = 0;
        int Rows = 0;
        int Advance = 0;
        std::vector<uint8_t> Coverage; // Rows x Columns, 0 to 255
    };
    // A character outside printable ASCII draws as '?'.
    const Glyph& Of(char c) const;

private:
    static constexpr int First = 32;
    static constexpr int Last = 126;
    std::array<Glyph, Last - First + 1> Glyphs;
    int AscentPixels = 0;
};

class Canvas {
public:
    Canvas(uint32_t width, uint32_t height);

    uint32_t Width() const { return Columns; }
    uint32_t Height() const { return Rows; }
    // R8G8B8A8 rows, as the screen's image is, opaque.
    WindowImage Image() const;
    Rgb At(int x, int y) const;

    // Parts outside the canvas are left out.
    void Fill(int x, int y, int width, int height, const Rgb& colour);
    void Line(int x0, int y0, int x1, int y1, const Rgb& colour);
    // Text with its baseline at `baseline`; the pen's position after it.
    int Text(const Font& font, int x, int baseline, const std::string& text, const Rgb& colour);

    // The lowest contrast ratio of any text's colour against a pixel its glyphs covered, since
    // the last ForgetContrast; 21 before any text.
    double LowestTextContrast() const { return Lowest; }
    void ForgetContrast() { Lowest = 21.0; }

private:
    void Blend(int x, int y, const Rgb& colour, uint8_t coverage);

    const uint32_t Columns;
    const uint32_t Rows;
    std::vector<uint8_t> Bytes;
    double Lowest = 21.0;
};

} // namespace Host
