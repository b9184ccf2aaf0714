#include "scene.h"

#include "board.h"
#include "pieces.h"
#include "trig.h"

#include <map>
#include <utility>

namespace swr::chessgen {
namespace {

struct Placed {
    char piece; // FEN letter: upper case White, lower case Black
    const char* square;
    double turnDegrees; // extra turn about the vertical axis; the knights look toward the centre
};

// A quiet Italian middlegame after both sides castled: the bishop on g4 pins
// the knight on f3 against the queen on e2.
const Placed POSITION[] = {
    {'R', "a1", 0.0},  {'R', "f1", 0.0},  {'K', "g1", 0.0},   {'Q', "e2", 0.0},  {'B', "c4", 0.0},
    {'N', "f3", 90.0}, {'P', "a2", 0.0},  {'P', "b2", 0.0},   {'P', "c3", 0.0},  {'P', "e4", 0.0},
    {'P', "f2", 0.0},  {'P', "g2", 0.0},  {'P', "h2", 0.0},   {'r', "a8", 0.0},  {'r', "f8", 0.0},
    {'k', "g8", 0.0},  {'q', "e7", 0.0},  {'b', "g4", 0.0},   {'n', "c6", 90.0}, {'p', "a7", 0.0},
    {'p', "b7", 0.0},  {'p', "c7", 0.0},  {'p', "d6", 0.0},   {'p', "f7", 0.0},  {'p', "g7", 0.0},
    {'p', "h7", 0.0},
};

PieceKind kindOf(char letter) {
    switch (letter) {
    case 'p': case 'P': return PieceKind::Pawn;
    case 'r': case 'R': return PieceKind::Rook;
    case 'n': case 'N': return PieceKind::Knight;
    case 'b': case 'B': return PieceKind::Bishop;
    case 'q': case 'Q': return PieceKind::Queen;
    default: return PieceKind::King;
    }
}

const char* nameOf(PieceKind kind) {
    switch (kind) {
    case PieceKind::Pawn: return "pawn";
    case PieceKind::Rook: return "rook";
    case PieceKind::Knight: return "knight";
    case PieceKind::Bishop: return "bishop";
    case PieceKind::Queen: return "queen";
    case PieceKind::King: return "king";
    }
    return "piece";
}

} // namespace

std::vector<SceneMesh> buildScene() {
    std::vector<SceneMesh> scene;
    scene.push_back({"board", Vec3d(), buildBoard()});
    // Each kind and colour is built once; the ordered map keeps the build order fixed.
    std::map<std::pair<int, bool>, MeshBuilder> built;
    for (const Placed& placed : POSITION) {
        const bool white = placed.piece >= 'A' && placed.piece <= 'Z';
        const PieceKind kind = kindOf(placed.piece);
        const auto key = std::make_pair(static_cast<int>(kind), white);
        if (built.find(key) == built.end()) {
            built.emplace(key, buildPiece(kind, white ? atlas::LIGHT_PIECE : atlas::DARK_PIECE));
        }
        const int file = placed.square[0] - 'a';
        const int rank = placed.square[1] - '1';
        // Black's pieces face the other way.
        const double facing = degrees(placed.turnDegrees + (white ? 0.0 : 180.0));
        MeshBuilder piece;
        piece.append(built.at(key), Placement::turned(facing, Vec3d()));
        std::string name = std::string(white ? "white_" : "black_") + nameOf(kind) + "_" + placed.square;
        scene.push_back({std::move(name), squareCentre(file, rank), std::move(piece)});
    }
    return scene;
}

} // namespace swr::chessgen
