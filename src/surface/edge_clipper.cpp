/*
 * Implements one clipping stage: setEdge picks the edge and startPass clears the vertex memory,
 * then clipStep is called once per vertex and compares it with the vertex before it. The stage
 * keeps only that previous vertex and whether it was inside, so its output can be fed into the
 * stage for the next edge.
 */
#include "surface/edge_clipper.h"

#include <cstdint>

#include "surface/wide_int.h"

namespace swr {

EdgeClipper::EdgeClipper()
    : kind(EDGE_TOP), coordinate(0), previousPoint(0, 0), previousInside(false), firstVertex(true)
{
}

void EdgeClipper::setEdge(EdgeKind edgeKind, int32_t edgeCoordinate)
{
    kind = edgeKind;
    coordinate = edgeCoordinate;
}

void EdgeClipper::startPass()
{
    firstVertex = true;
}

bool EdgeClipper::isInside(Point point) const
{
    switch (kind) {
    case EDGE_TOP:
        return point.y >= coordinate;
    case EDGE_BOTTOM:
        return point.y <= coordinate;
    case EDGE_LEFT:
        return point.x >= coordinate;
    case EDGE_RIGHT:
        return point.x <= coordinate;
    }
    // Reached only if kind holds a value outside the enum, in which case every vertex counts as
    // outside.
    return false;
}

// Called only when exactly one of previousPoint and point is inside, so the edge line lies
// between them: the divisor is not 0 and the result lies between their coordinates.
Point EdgeClipper::crossing(Point point) const
{
    const int64_t dx = int64_t{point.x} - previousPoint.x;
    const int64_t dy = int64_t{point.y} - previousPoint.y;
    if (kind == EDGE_TOP || kind == EDGE_BOTTOM) {
        return Point(stepAlong(previousPoint.x, int64_t{coordinate} - previousPoint.y, dx, dy), coordinate);
    }
    return Point(coordinate, stepAlong(previousPoint.y, int64_t{coordinate} - previousPoint.x, dy, dx));
}

int EdgeClipper::clipStep(Point point, Point* out)
{
    const bool inside = isInside(point);
    int written = 0;
    // The first vertex of a pass has no edge leading into it, so it only becomes previousPoint; an
    // edge with both ends outside writes nothing.
    if (!firstVertex && (previousInside || inside)) {
        if (previousInside) {
            out[written++] = previousPoint;
        }
        // Exactly one end is inside, so the edge enters or leaves across the line.
        if (!(previousInside && inside)) {
            out[written++] = crossing(point);
        }
    }
    previousPoint = point;
    previousInside = inside;
    firstVertex = false;
    return written;
}

} // namespace swr
