#pragma once
// One stage of a Sutherland-Hodgman polygon clipper: the polygon is fed through it vertex by
// vertex and comes out cut at one edge of a rectangle, in the same order.
#include <cstdint>

#include "surface/rect.h"

namespace swr {

// Which edge, and which side of it is inside (edges are inclusive).
enum EdgeKind : int32_t {
    EDGE_TOP = 0,    // inside when y >= coordinate
    EDGE_BOTTOM = 1, // inside when y <= coordinate
    EDGE_LEFT = 2,   // inside when x >= coordinate
    EDGE_RIGHT = 3,  // inside when x <= coordinate
};

class EdgeClipper {
public:
    EdgeClipper();

    void setEdge(EdgeKind edgeKind, int32_t edgeCoordinate);
    // Forgets the previous vertex; the next clipStep begins a new polygon.
    void startPass();

    // Feeds one vertex and writes 0, 1 or 2 vertices to out: the previous vertex when it is
    // inside, then the crossing with the edge line when the edge from the previous vertex to
    // point crosses it. Feed the first vertex again at the end to close the polygon.
    int clipStep(Point point, Point* out);

    EdgeKind kind;
    int32_t coordinate;
    Point previousPoint;
    bool previousInside;
    bool firstVertex;

private:
    bool isInside(Point point) const;
    Point crossing(Point point) const;
};

} // namespace swr
