// swr-gallery OUT.png: draws every 2D operation of the painter onto one 640 x 480 picture
// (lines, clipped lines, ellipses, polygons, clipped quadrilaterals, keyed and mirrored copies,
// the four pixel operations, Latin and Korean text) and writes it in the format its extension
// names.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/font_paths.h"
#include "text/font.h"
#include "app/command_line.h"
#include "image/image_file.h"
#include "surface/painter.h"
#include "surface/surface.h"

namespace swr {
namespace {

// The picture is a grid of PANEL cells, 4 wide and 3 high: 4 * 160 = 640 and 3 * 160 = 480. The
// text panel in the last row spans all four columns.
constexpr int WIDTH = 640;
constexpr int HEIGHT = 480;
constexpr int PANEL = 160;

// loadFonts passes each path through fontPath and reports the resulting path if loading fails.
const char* const LATIN_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";  // fonts-dejavu-core
const char* const KOREAN_FONT = "/usr/share/fonts/truetype/nanum/NanumGothic.ttf"; // fonts-nanum

// Korean text arrives in code page 949.
// "Korean font: NanumGothic"
const char* const KOREAN_TITLE = "\xc7\xd1\xb1\xb9\xbe\xee\x20\xb1\xdb\xb2\xc3\x3a\x20\xb3\xaa\xb4\xae\xb0\xed\xb5\xf1";
// "Hello, software rasterizer"
const char* const KOREAN_GREETING = "\xbe\xc8\xb3\xe7\xc7\xcf\xbc\xbc\xbf\xe4\x2c\x20\xbc\xd2\xc7\xc1\xc6\xae\xbf\xfe"
                                    "\xbe\xee\x20\xb7\xa1\xbd\xba\xc5\xcd\xb6\xf3\xc0\xcc\xc0\xfa";
// A Korean pangram: "a squirrel wants to ride the old wheel"
const char* const KOREAN_PANGRAM = "\xb4\xd9\xb6\xf7\xc1\xe3\x20\xc7\xe5\x20\xc3\xc2\xb9\xd9\xc4\xfb\xbf\xa1\x20\xc5"
                                   "\xb8\xb0\xed\xc6\xc4";

const Color BACKGROUND(28, 32, 44, 255);
const Color PANEL_EDGE(70, 78, 100, 255);
const Color LABEL(210, 214, 226, 255);
const Color GUIDE(110, 110, 120, 255);
// The sprite is filled with KEY around its arrow, and drawBlits relies on the copies leaving the
// target untouched wherever the sprite shows this colour.
const Color KEY(255, 0, 255, 255);

// Holds one Font per size and script. Painters only point at these, so the Fonts in main must
// outlive every Painter that uses them.
struct Fonts {
    Font label;
    Font latin;
    Font latinLarge;
    Font korean;
    Font koreanLarge;
};

// A hue around the colour wheel, t in [0, 1).
Color hue(double t)
{
    // Three cosines a third of a turn apart give red, green and blue, and each value in [0, 1]
    // maps to 40..255. For t = 0, red is 0.5 + 0.5 * cos 0 = 1 -> 255, while green and blue are
    // 0.5 + 0.5 * cos(-2pi/3) = 0.25 -> 40 + 53.75, truncated to 93.
    const auto channel = [t](double offset) {
        const double value = 0.5 + 0.5 * std::cos(6.283185307179586 * (t - offset));
        return static_cast<uint8_t>(40 + 215 * value);
    };
    return Color(channel(0.0), channel(1.0 / 3.0), channel(2.0 / 3.0), 255);
}

Point onCircle(int cx, int cy, double radius, double angle)
{
    // lround rounds half away from zero, so points on opposite sides of the centre stay symmetric.
    // Because y grows downward, growing angles run clockwise on screen.
    return Point(cx + static_cast<int32_t>(std::lround(radius * std::cos(angle))),
                 cy + static_cast<int32_t>(std::lround(radius * std::sin(angle))));
}

void outline(Painter& painter, const Rect& r, const Color& color)
{
    painter.drawLine(Point(r.left(), r.top()), Point(r.right(), r.top()), color);
    painter.drawLine(Point(r.right(), r.top()), Point(r.right(), r.bottom()), color);
    painter.drawLine(Point(r.right(), r.bottom()), Point(r.left(), r.bottom()), color);
    painter.drawLine(Point(r.left(), r.bottom()), Point(r.left(), r.top()), color);
}

// A painter confined to one panel, with its title drawn at the top. Panels are laid out on a
// grid of PANEL-sized cells.
Painter panel(Surface& target, Fonts& fonts, int column, int row, int columns, const char* title)
{
    // The frame is drawn before the clip is set. The clip is then shrunk by one pixel on each
    // side, so nothing the panel draws, including its title, can overwrite the frame.
    Painter painter = target.makePainter();
    // Cell (column, row) starts at (column * PANEL, row * PANEL). For example, drawBlits's cell
    // (1, 1) starts at (160, 160), and columns widens the panel to the right.
    const Rect area(column * PANEL, row * PANEL, columns * PANEL, PANEL);
    outline(painter, area, PANEL_EDGE);
    painter.setClipRect(Rect(area.x + 1, area.y + 1, area.w - 2, area.h - 2));
    painter.font = &fonts.label;
    painter.color = LABEL;
    // The returned painter keeps this font and colour, so later text in a panel uses the label
    // look unless the caller changes it.
    painter.drawText(title, area.x + 5, area.y + 3);
    return painter;
}

void drawOctantLines(Surface& target, Fonts& fonts)
{
    Painter painter = panel(target, fonts, 0, 0, 1, "lines, all octants");
    const double pi = 3.141592653589793;
    // There are 32 spokes, 11.25 degrees apart, covering every octant with both steep and shallow
    // slopes. The inner radius of 12 keeps them from piling up at the centre.
    for (int i = 0; i < 32; ++i) {
        const double angle = 2.0 * pi * i / 32.0;
        painter.drawLine(onCircle(80, 90, 12, angle), onCircle(80, 90, 62, angle), hue(i / 32.0));
    }
}

void drawClippedLines(Surface& target, Fonts& fonts)
{
    Painter painter = panel(target, fonts, 1, 0, 1, "clipped lines");
    const Rect window(200, 50, 80, 70);
    const double pi = 3.141592653589793;
    // The whole segments faintly, then the parts inside the window brightly.
    for (int pass = 0; pass < 2; ++pass) {
        // This is taken at the start of each pass. On pass 0 it is the panel's own clip, which is
        // restored after the guides so the frame can be drawn outside the window.
        const Rect full = painter.clip();
        if (pass == 1) {
            // Pass 1 redraws the same segments clipped to the window, so the bright pixels should
            // fall on the faint guides and only inside the window.
            painter.setClipRect(window);
        }
        for (int i = 0; i < 12; ++i) {
            // Each of the 12 diameters spans half a turn through (240, 90) with radius 75,
            // reaching well past the 80 x 70 window on every side.
            const double angle = pi * i / 12.0 + 0.2;
            const Point a = onCircle(240, 90, 75, angle);
            const Point b = onCircle(240, 90, 75, angle + pi);
            painter.drawLine(a, b, pass == 0 ? GUIDE : hue(i / 12.0));
        }
        // Segments from the corner regions that cross the window.
        painter.drawLine(Point(180, 30), Point(300, 140), pass == 0 ? GUIDE : Color(255, 255, 255, 255));
        painter.drawLine(Point(185, 135), Point(296, 36), pass == 0 ? GUIDE : Color(255, 255, 255, 255));
        if (pass == 0) {
            painter.setClipRect(full);
            // The frame sits one pixel outside the window, so the clipped pass never covers it.
            outline(painter, Rect(window.x - 1, window.y - 1, window.w + 2, window.h + 2), Color(255, 220, 80, 255));
        }
    }
}

void drawEllipses(Surface& target, Fonts& fonts)
{
    Painter painter = panel(target, fonts, 2, 0, 1, "ellipses");
    for (int i = 0; i < 5; ++i) {
        // Each step moves the box 6 right and 5 down and shrinks it by 12 and 10, which keeps the
        // ellipses concentric. For example, i = 4 gives Rect(354, 42, 32, 20), still centred on
        // (370, 52).
        painter.drawEllipse(Rect(330 + 6 * i, 22 + 5 * i, 80 - 12 * i, 60 - 10 * i), hue(i / 5.0));
    }
    painter.fillEllipse(Rect(415, 24, 56, 56), Color(230, 90, 60, 255));
    painter.fillEllipse(Rect(422, 31, 42, 20), Color(250, 200, 80, 255));
    painter.fillEllipse(Rect(332, 94, 50, 50), Color(60, 170, 220, 255));
    // The outline uses the same box as the filled disc beneath it, so the two can be compared edge
    // pixel by edge pixel.
    painter.drawEllipse(Rect(332, 94, 50, 50), Color(255, 255, 255, 255));
    painter.fillEllipse(Rect(392, 100, 80, 36), Color(110, 200, 100, 255));
    painter.fillEllipse(Rect(440, 118, 60, 60), Color(200, 120, 220, 255)); // cut by the panel
}

void drawPolygons(Surface& target, Fonts& fonts)
{
    Painter painter = panel(target, fonts, 3, 0, 1, "convex polygons");
    const double pi = 3.141592653589793;
    // Vertices clockwise on screen (y grows downwards).
    Point hexagon[6];
    for (int i = 0; i < 6; ++i) {
        hexagon[i] = onCircle(530, 70, 38, -pi / 2 + 2 * pi * i / 6);
    }
    painter.fillConvexPolygon(hexagon, 6, Color(80, 160, 230, 255));
    const Point triangle[3] = {{590, 30}, {630, 110}, {560, 95}};
    painter.fillConvexPolygon(triangle, 3, Color(240, 180, 60, 255));
    // The painter keeps pixelOp and alpha for every later fill, so blending is switched on only
    // for the square. The square overlaps the hexagon's lower part, so the blend shows over both
    // the hexagon and the background.
    painter.pixelOp = pixelBlend;
    painter.alpha = 16;
    const Point square[4] = {{500, 90}, {560, 90}, {560, 150}, {500, 150}};
    painter.fillConvexPolygon(square, 4, Color(230, 70, 90, 255));
    painter.pixelOp = pixelCopy;
    Point octagon[8];
    for (int i = 0; i < 8; ++i) {
        // The pi/8 offset puts vertices at 22.5, 67.5 degrees and so on, which leaves flat edges
        // at the top, bottom and both sides.
        octagon[i] = onCircle(600, 135, 18, pi / 8 + 2 * pi * i / 8);
    }
    painter.fillConvexPolygon(octagon, 8, Color(120, 220, 140, 255));
}

void drawClippedQuads(Surface& target, Fonts& fonts)
{
    Painter painter = panel(target, fonts, 0, 1, 1, "clipped quads");
    const Rect window(20, 190, 120, 110);
    outline(painter, Rect(window.x - 1, window.y - 1, window.w + 2, window.h + 2), Color(255, 220, 80, 255));
    painter.setClipRect(window);
    const double pi = 3.141592653589793;
    for (int i = 0; i < 5; ++i) {
        const int cx = 30 + 28 * i;
        const int cy = 200 + 22 * i;
        Point quad[4];
        for (int k = 0; k < 4; ++k) {
            // The corners are a quarter turn apart on a radius-34 circle, giving a square turned
            // 0.3 rad further each step. The centres march from (30, 200) to (142, 288), so the
            // first and last squares cross the window's edges.
            quad[k] = onCircle(cx, cy, 34, 0.3 * i + pi / 2 * k);
        }
        painter.fillQuad(quad, hue(i / 5.0));
    }
    const Point outside[4] = {{0, 170}, {15, 170}, {15, 185}, {0, 185}}; // wholly clipped away
    painter.fillQuad(outside, Color(255, 0, 0, 255));
}

// A 24 x 24 arrow with a highlight, on the colour key.
void makeSprite(Surface& sprite)
{
    // The sprite is filled with KEY first, so only the arrow and its highlight differ from the key
    // colour.
    sprite.create(24, 24);
    Painter painter = sprite.makePainter();
    painter.fill(KEY);
    const Point shaft[4] = {{3, 9}, {13, 9}, {13, 15}, {3, 15}};
    painter.fillConvexPolygon(shaft, 4, Color(60, 200, 120, 255));
    const Point head[3] = {{12, 3}, {22, 12}, {12, 21}};
    painter.fillConvexPolygon(head, 3, Color(60, 200, 120, 255));
    painter.drawLine(Point(12, 3), Point(22, 12), Color(200, 255, 220, 255));
    painter.fillEllipse(Rect(2, 2, 6, 6), Color(250, 220, 60, 255));
}

void drawBlits(Surface& target, Fonts& fonts)
{
    Painter painter = panel(target, fonts, 1, 1, 1, "keyed, mirrored blits");
    Surface sprite;
    makeSprite(sprite);
    // A checker behind the copies shows that the key leaves the target alone.
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 7; ++x) {
            const Color shade = (x + y) % 2 == 0 ? Color(60, 60, 80, 255) : Color(90, 90, 115, 255);
            painter.fillRect(Rect(164 + 21 * x, 184 + 21 * y, 21, 21), shade);
        }
    }
    painter.font = &fonts.label;
    const char* const names[4] = {"plain", "flip H", "flip V", "both"};
    for (int i = 0; i < 4; ++i) {
        const int x = 172 + 36 * i;
        // Bit 0 of i chooses the horizontal flip and bit 1 the vertical one, so i = 0..3 lines up
        // with the names plain, flip H, flip V and both.
        painter.blit(sprite, x, 196, (i & 1) != 0, (i & 2) != 0);
        // These labels are drawn in the colour the panel left on the painter.
        painter.drawText(names[i], x - 4, 224);
    }
    painter.blit(sprite, 176, 262);
    painter.pixelOp = pixelBlend;
    // The blended copy sits beside an unblended copy of the same sprite. pixelCopy is restored
    // afterwards so that the label and the last copy are drawn plainly.
    painter.alpha = 12;
    painter.blit(sprite, 214, 262, true, false);
    painter.pixelOp = pixelCopy;
    painter.drawText("blend 12", 206, 290);
    painter.blit(sprite, 304, 262, true, true); // cut by the panel edge
}

void drawPixelOperations(Surface& target, Fonts& fonts)
{
    Painter wide = panel(target, fonts, 2, 1, 2, "pixel operations: copy, blend, add, modulate");
    // A gradient under each swatch, then the same disc and bar in each operation.
    struct Operation {
        const char* name;
        PixelOp op;
        uint8_t alpha;
    } const operations[4] = {
        {"copy", pixelCopy, 31},
        {"blend 16", pixelBlend, 16},
        {"add", pixelAdd, 31},
        {"modulate", pixelModulate, 31},
    };
    for (int i = 0; i < 4; ++i) {
        // The swatches are 76 px apart and 64 wide: x0 = 332, 408, 484 and 560, so the last one
        // ends at 623, inside the wide panel.
        const int x0 = 332 + 76 * i;
        for (int x = 0; x < 64; ++x) {
            // One-pixel columns, each with its own hue, form the gradient that the operation is
            // applied over.
            wide.fillRect(Rect(x0 + x, 184, 1, 100), hue(x / 64.0));
        }
        wide.pixelOp = operations[i].op;
        // Both settings are reset to pixelCopy and 31 before the label, so every swatch starts
        // from the same state and its name is drawn the same way.
        wide.alpha = operations[i].alpha;
        wide.fillEllipse(Rect(x0 + 8, 196, 48, 48), Color(240, 240, 240, 255));
        wide.fillRect(Rect(x0, 254, 64, 20), Color(40, 90, 200, 255));
        wide.pixelOp = pixelCopy;
        wide.alpha = 31;
        wide.font = &fonts.label;
        wide.color = LABEL;
        wide.drawText(operations[i].name, x0 + 2, 290);
    }
}

void drawText(Surface& target, Fonts& fonts)
{
    Painter painter = panel(target, fonts, 0, 2, 4, "text");

    painter.font = &fonts.latin;
    painter.color = Color(255, 255, 255, 255);
    painter.drawText("DejaVu Sans 16: The quick brown fox jumps over the lazy dog. 0123456789", 12, 340);
    painter.font = &fonts.latinLarge;
    painter.color = Color(250, 210, 90, 255);
    painter.drawText("Anti-aliased 28 px text, clipped at both edges of its panel", -14, 360);

    painter.font = &fonts.korean;
    painter.color = Color(140, 220, 255, 255);
    painter.drawText(KOREAN_TITLE, 12, 400);
    painter.color = Color(255, 255, 255, 255);
    // The pangram shares the title's row, starting 238 px to its right, so the title must fit in
    // that gap.
    painter.drawText(KOREAN_PANGRAM, 250, 400);
    painter.font = &fonts.koreanLarge;
    painter.color = Color(170, 240, 170, 255);
    painter.drawText(KOREAN_GREETING, 12, 434);

    // Text through a pixel operation: coverage scaled by alpha and added onto a dark gradient.
    for (int x = 0; x < 170; ++x) {
        // Each channel is the hue divided by three, which gives a dark gradient that leaves room
        // for pixelAdd to brighten.
        const Color shade = hue(x / 170.0);
        painter.fillRect(Rect(458 + x, 434, 1, 36),
                         Color(static_cast<uint8_t>(shade.red / 3), static_cast<uint8_t>(shade.green / 3),
                               static_cast<uint8_t>(shade.blue / 3), 255));
    }
    painter.font = &fonts.latin;
    // These settings come after the gradient is drawn, so only the text that follows goes through
    // pixelAdd.
    painter.textUsesPixelOp = true;
    painter.pixelOp = pixelAdd;
    painter.color = Color(255, 230, 160, 255);
    painter.drawText("added onto colour", 468, 442);
}

bool loadFonts(Fonts& fonts, std::string& error)
{
    // Each entry binds a Font by reference, so loading writes straight into the caller's Fonts.
    // One Latin file is loaded at three sizes and one Korean file at two.
    const struct {
        Font& font;
        const char* path;
        int32_t size;
    } wanted[] = {
        {fonts.label, LATIN_FONT, 12},   {fonts.latin, LATIN_FONT, 16},   {fonts.latinLarge, LATIN_FONT, 28},
        {fonts.korean, KOREAN_FONT, 20}, {fonts.koreanLarge, KOREAN_FONT, 28},
    };
    for (const auto& w : wanted) {
        const std::string path = fontPath(w.path);
        // Loading stops at the first font that fails and leaves the later ones unloaded; main then
        // exits with status 1 before drawing anything.
        if (!w.font.load(path.c_str(), w.size)) {
            error = "cannot open the font " + path + " (install fonts-dejavu-core and fonts-nanum)";
            return false;
        }
    }
    return true;
}

} // namespace
} // namespace swr

int main(int argc, char** argv)
{
    using namespace swr;
    CLI::App app("", "swr-gallery");
    describeProgram(app, "Draws every 2D operation of the painter (lines, ellipses, polygons, keyed and mirrored\n"
                         "copies, pixel operations, Latin and Korean text) into one 640x480 picture.");
    std::string outPath;
    app.add_option("OUT", outPath, std::string("the picture to write (") + IMAGE_EXTENSIONS + ")")
        ->required()
        ->check(IMAGE_OUTPUT_CHECK)
        ->type_name("");
    const int status = parseCommandLine(app, argc, argv);
    // A non-negative status means parseCommandLine has finished the run and that status becomes
    // the exit code. A negative status means drawing goes ahead.
    if (status >= 0) {
        return status;
    }
    Fonts fonts;
    std::string error;
    if (!loadFonts(fonts, error)) {
        std::fprintf(stderr, "swr-gallery: %s\n", error.c_str());
        return 1;
    }
    Surface picture;
    picture.create(WIDTH, HEIGHT);
    // A null pixel buffer after create is treated as a failed allocation.
    if (picture.pixels() == nullptr) {
        std::fprintf(stderr, "swr-gallery: out of memory\n");
        return 1;
    }
    // The background is filled first, since each panel only paints its frame, title and contents
    // over it.
    picture.makePainter().fill(BACKGROUND);
    drawOctantLines(picture, fonts);
    drawClippedLines(picture, fonts);
    drawEllipses(picture, fonts);
    drawPolygons(picture, fonts);
    drawClippedQuads(picture, fonts);
    drawBlits(picture, fonts);
    drawPixelOperations(picture, fonts);
    drawText(picture, fonts);
    // error is the same string that loadFonts would have filled, reused here for the write
    // failure.
    if (!writeImage(picture, outPath, error)) {
        std::fprintf(stderr, "swr-gallery: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
