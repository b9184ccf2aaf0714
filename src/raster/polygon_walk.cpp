/*
 * Finds a polygon's drawn rows with the walk's own snapping.
 */
#include "raster/polygon_walk.h"

namespace swr {

bool polygonRows(const float* vertices, int count, int vertexSize, int32_t& firstRow, int32_t& endRow)
{
    SnappedPolygon polygon;
    if (!snapPolygon(vertices, count, vertexSize, polygon)) {
        return false;
    }
    firstRow = polygon.minY;
    endRow = polygon.maxY;
    // A polygon snapped to one row draws nothing.
    return firstRow < endRow;
}

} // namespace swr
