#include "Simulator/Host/Canvas.h"

#include "Simulator/Machine/Fatal.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Host {

namespace {

constexpr uint32_t BytesPerPixel = 4;

// sRGB's channels as linear light, for each of the 256 values.
const std::array<double, 256>& LinearTable()
{
    static const std::array<double, 256> table = [] {
        std::array<double, 256> values{};
        for (size_t i = 0; i < values.size(); ++i) {
            double c = double(i) / 255.0;
            values[i] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        }
        return values;
    }();
    return table;
}

double Luminance(const Rgb& colour)
{
    const std::array<double, 256>& linear = LinearTable();
    return 0.2126 * linear[colour.R] + 0.7152 * linear[colour.G] + 0.0722 * linear[colour.B];
}

uint8_t Mix(uint8_t under, uint8_t over, uint8_t coverage)
{
    return static_cast<uint8_t>((under * (255 - coverage) + over * coverage + 127) / 255);
}

// FreeType's library and face, given back on every way out.
struct FaceHolder {
    FT_Library Library = nullptr;
    FT_Face Face = nullptr;
    ~FaceHolder()
    {
        if (Face)
            FT_Done_Face(Face);
        if (Library)
            FT_Done_FreeType(Library);
    }
};

} // namespace

double ContrastRatio(const Rgb& a, const Rgb& b)
{
    double la = Luminance(a);
    double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Font::Font(const std::string& path, int pixelSize, const std::string& setting, const std::string& package)
{
    FaceHolder holder;
    if (FT_Init_FreeType(&holder.Library) != 0 || FT_New_Face(holder.Library, path.c_str(), 0, &holder.Face) != 0 ||
        FT_Set_Pixel_Sizes(holder.Face, 0, FT_UInt(pixelSize)) != 0)
        Sim::Fatal(Sim::ExitCode::BadSettings, setting + ": the font " + path + " cannot be read; the package " +
                                                   package + " has it (Tools/install-packages installs it)");
    AscentPixels = int(holder.Face->size->metrics.ascender >> 6);
    for (int c = First; c <= Last; ++c) {
        Glyph& glyph = Glyphs[size_t(c - First)];
        if (FT_Load_Char(holder.Face, FT_ULong(c), FT_LOAD_RENDER) != 0)
            Sim::Fatal(Sim::ExitCode::BadSettings,
                       setting + ": the font " + path + " has no character '" + char(c) + "'");
        const FT_GlyphSlot slot = holder.Face->glyph;
        glyph.Left = slot->bitmap_left;
        glyph.Top = slot->bitmap_top;
        glyph.Columns = int(slot->bitmap.width);
        glyph.Rows = int(slot->bitmap.rows);
        glyph.Advance = int(slot->advance.x >> 6);
        for (int row = 0; row < glyph.Rows; ++row) {
            const uint8_t* line = slot->bitmap.buffer + row * slot->bitmap.pitch;
            glyph.Coverage.insert(glyph.Coverage.end(), line, line + glyph.Columns);
        }
    }
}

const Font::Glyph& Font::Of(char c) const
{
    int code = static_cast<unsigned char>(c);
    return Glyphs[size_t((code >= First && code <= Last ? code : '?') - First)];
}

int Font::Width(const std::string& text) const
{
    int width = 0;
    for (char c : text)
        width += Of(c).Advance;
    return width;
}

Canvas::Canvas(uint32_t width, uint32_t height)
    : Columns(width), Rows(height), Bytes(size_t(width) * height * BytesPerPixel, 255)
{
}

WindowImage Canvas::Image() const
{
    return WindowImage{Bytes.data(), Columns, Rows, Columns * BytesPerPixel};
}

Rgb Canvas::At(int x, int y) const
{
    const uint8_t* pixel = &Bytes[(size_t(y) * Columns + size_t(x)) * BytesPerPixel];
    return Rgb{pixel[0], pixel[1], pixel[2]};
}

void Canvas::Fill(int x, int y, int width, int height, const Rgb& colour)
{
    int left = std::max(x, 0);
    int right = std::min(x + width, int(Columns));
    int top = std::max(y, 0);
    int bottom = std::min(y + height, int(Rows));
    if (left >= right)
        return;
    uint8_t opaque[BytesPerPixel] = {colour.R, colour.G, colour.B, 255};
    for (int row = top; row < bottom; ++row) {
        uint8_t* first = &Bytes[(size_t(row) * Columns + size_t(left)) * BytesPerPixel];
        std::memcpy(first, opaque, BytesPerPixel);
        // Each copy doubles what is filled.
        for (size_t done = 1, wanted = size_t(right - left); done < wanted; done *= 2)
            std::memcpy(first + done * BytesPerPixel, first, std::min(done, wanted - done) * BytesPerPixel);
    }
}

// Bresenham's line, both ends included.
void Canvas::Line(int x0, int y0, int x1, int y1, const Rgb& colour)
{
    int dx = std::abs(x1 - x0);
    int dy = -std::abs(y1 - y0);
    int stepX = x0 < x1 ? 1 : -1;
    int stepY = y0 < y1 ? 1 : -1;
    int error = dx + dy;
    for (;;) {
        Fill(x0, y0, 1, 1, colour);
        if (x0 == x1 && y0 == y1)
            return;
        int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x0 += stepX;
        }
        if (twice <= dx) {
            error += dx;
            y0 += stepY;
        }
    }
}

void Canvas::Blend(int x, int y, const Rgb& colour, uint8_t coverage)
{
    if (x < 0 || y < 0 || x >= int(Columns) || y >= int(Rows) || coverage == 0)
        return;
    uint8_t* pixel = &Bytes[(size_t(y) * Columns + size_t(x)) * BytesPerPixel];
    Lowest = std::min(Lowest, ContrastRatio(colour, Rgb{pixel[0], pixel[1], pixel[2]}));
    pixel[0] = Mix(pixel[0], colour.R, coverage);
    pixel[1] = Mix(pixel[1], colour.G, coverage);
    pixel[2] = Mix(pixel[2], colour.B, coverage);
}

int Canvas::Text(const Font& font, int x, int baseline, const std::string& text, const Rgb& colour)
{
    for (char c : text) {
        const Font::Glyph& glyph = font.Of(c);
        for (int row = 0; row < glyph.Rows; ++row)
            for (int column = 0; column < glyph.Columns; ++column)
                Blend(x + glyph.Left + column, baseline - glyph.Top + row, colour,
                      glyph.Coverage[size_t(row) * size_t(glyph.Columns) + size_t(column)]);
        x += glyph.Advance;
    }
    return x;
}

} // namespace Host
