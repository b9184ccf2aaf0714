#include "board.h"

#include "noise.h"

#include <vector>

namespace swr::chessgen {
namespace {

// The frame's cross-section, from the edge of the squares outwards and down:
// (distance outward from the playing area, height).
struct SectionPoint {
    double out;
    double height;
};
const SectionPoint FRAME_SECTION[] = {
    {0.0, 0.0}, {0.16, 0.16}, {board::FRAME_WIDTH - 0.2, 0.16}, {board::FRAME_WIDTH, -0.04},
    {board::FRAME_WIDTH, -board::THICKNESS},
};
constexpr int SECTION_SIZE = sizeof(FRAME_SECTION) / sizeof(FRAME_SECTION[0]);

void addSquares(MeshBuilder& mesh) {
    Random random(20240611u);
    const Vec3d up(0.0, 0.0, 1.0);
    const double window = 0.34; // share of the region one square shows
    for (int rank = 0; rank < 8; ++rank) {
        for (int file = 0; file < 8; ++file) {
            // a1 is dark.
            const AtlasRegion& region = (file + rank) % 2 == 0 ? atlas::DARK_SQUARE : atlas::LIGHT_SQUARE;
            const double s0 = random.range(0.0, 1.0 - window);
            const double t0 = random.range(0.0, 1.0 - window);
            const double x0 = -board::HALF_PLAY + file * board::SQUARE;
            const double y0 = -board::HALF_PLAY + rank * board::SQUARE;
            const double x1 = x0 + board::SQUARE;
            const double y1 = y0 + board::SQUARE;
            mesh.addQuad({{x0, y0, 0.0}, up, regionPoint(region, s0, t0 + window)},
                         {{x1, y0, 0.0}, up, regionPoint(region, s0 + window, t0 + window)},
                         {{x1, y1, 0.0}, up, regionPoint(region, s0 + window, t0)},
                         {{x0, y1, 0.0}, up, regionPoint(region, s0, t0)});
        }
    }
}

// One side of the frame, built for the side at -y and turned into place. Cut
// into eight pieces along its length so that its edges meet the squares' corners.
void addFrameSide(MeshBuilder& mesh, int side) {
    MeshBuilder piece;
    double sectionLength[SECTION_SIZE] = {0.0};
    for (int k = 1; k < SECTION_SIZE; ++k) {
        const double dOut = FRAME_SECTION[k].out - FRAME_SECTION[k - 1].out;
        const double dh = FRAME_SECTION[k].height - FRAME_SECTION[k - 1].height;
        sectionLength[k] = sectionLength[k - 1] + length(Vec3d(dOut, dh, 0.0));
    }
    const double sectionTotal = sectionLength[SECTION_SIZE - 1];
    // Each side takes its own stretch of the border wood.
    const bool reversed = side % 2 == 1;
    for (int k = 0; k + 1 < SECTION_SIZE; ++k) {
        const SectionPoint& a = FRAME_SECTION[k];
        const SectionPoint& b = FRAME_SECTION[k + 1];
        // Outward on this side is -y: the strip faces along its section direction turned a quarter up.
        const double dOut = b.out - a.out;
        const double dh = b.height - a.height;
        const Vec3d normal = normalized({0.0, dh, dOut});
        const double ta = sectionLength[k] / sectionTotal;
        const double tb = sectionLength[k + 1] / sectionTotal;
        for (int i = 0; i < 8; ++i) {
            // Mitred corners: a point `out` beyond the squares reaches HALF_PLAY + out along x.
            auto at = [](const SectionPoint& p, double s) {
                const double reach = board::HALF_PLAY + p.out;
                return Vec3d(-reach + 2.0 * reach * s, -reach, p.height);
            };
            const double s0 = i / 8.0;
            const double s1 = (i + 1) / 8.0;
            const double u0 = reversed ? 1.0 - s0 : s0;
            const double u1 = reversed ? 1.0 - s1 : s1;
            piece.addQuad({at(a, s1), normal, regionPoint(atlas::BORDER, u1, ta)},
                          {at(a, s0), normal, regionPoint(atlas::BORDER, u0, ta)},
                          {at(b, s0), normal, regionPoint(atlas::BORDER, u0, tb)},
                          {at(b, s1), normal, regionPoint(atlas::BORDER, u1, tb)});
        }
    }
    // Sides in order -y, +x, +y, -x: quarter turns counter-clockwise.
    const double turns[4][2] = {{1.0, 0.0}, {0.0, 1.0}, {-1.0, 0.0}, {0.0, -1.0}};
    Placement placement;
    placement.axisX = {turns[side][0], turns[side][1], 0.0};
    placement.axisY = {-turns[side][1], turns[side][0], 0.0};
    mesh.append(piece, placement);
}

void addBottom(MeshBuilder& mesh) {
    const double reach = board::HALF_PLAY + board::FRAME_WIDTH;
    const Vec3d down(0.0, 0.0, -1.0);
    for (int j = 0; j < 8; ++j) {
        for (int i = 0; i < 8; ++i) {
            const double x0 = -reach + 2.0 * reach * i / 8.0;
            const double x1 = -reach + 2.0 * reach * (i + 1) / 8.0;
            const double y0 = -reach + 2.0 * reach * j / 8.0;
            const double y1 = -reach + 2.0 * reach * (j + 1) / 8.0;
            const double z = -board::THICKNESS;
            mesh.addQuad({{x0, y1, z}, down, regionPoint(atlas::BORDER, i / 8.0, 0.9)},
                         {{x1, y1, z}, down, regionPoint(atlas::BORDER, (i + 1) / 8.0, 0.9)},
                         {{x1, y0, z}, down, regionPoint(atlas::BORDER, (i + 1) / 8.0, 1.0)},
                         {{x0, y0, z}, down, regionPoint(atlas::BORDER, i / 8.0, 1.0)});
        }
    }
}

} // namespace

Vec3d squareCentre(int file, int rank) {
    return {-board::HALF_PLAY + (file + 0.5) * board::SQUARE, -board::HALF_PLAY + (rank + 0.5) * board::SQUARE, 0.0};
}

MeshBuilder buildBoard() {
    MeshBuilder mesh;
    addSquares(mesh);
    for (int side = 0; side < 4; ++side) {
        addFrameSide(mesh, side);
    }
    addBottom(mesh);
    return mesh;
}

} // namespace swr::chessgen
