// Converted models drawn by the demo scene: upright, not mirrored, textured the right way up,
// front faces outward, centred and in view.
#include <gtest/gtest.h>

#include <filesystem>

#include "import/converter.h"
#include "import_test_support.h"

namespace swr::import {
namespace {

using test::Frame;
using test::IMPORT_DATA_DIR;
using test::ScratchFolder;

// Runs the converter with only an input path and the scratch output folder set. Failure is checked
// with EXPECT rather than ASSERT because gtest's fatal assertions need a void function. The error
// text is printed, and the test carries on with whatever modelPath the result holds.
std::string convertFitted(const std::string& input, const ScratchFolder& folder)
{
    ModelOptions options;
    options.inputPath = input;
    options.outputDirectory = folder.path().string();
    ModelResult result;
    std::string error;
    EXPECT_TRUE(convertModel(options, result, error)) << error;
    return result.modelPath;
}

enum class Hue { Red, Green, Blue, Yellow };

// A hue counts only when its channel is more than twice each competing channel. Yellow instead
// needs both red and green above twice blue. For example, (200, 60, 40) is Red because 200 > 120
// and 200 > 80, but it is not Yellow because 60 < 80.
bool hasHue(const Color& c, Hue hue)
{
    switch (hue) {
    case Hue::Red:
        return c.red > 2 * c.green && c.red > 2 * c.blue;
    case Hue::Green:
        return c.green > 2 * c.red && c.green > 2 * c.blue;
    case Hue::Blue:
        return c.blue > 2 * c.red && c.blue > 2 * c.green;
    case Hue::Yellow:
        return c.red > 2 * c.blue && c.green > 2 * c.blue;
    }
    // Reached only for a value outside the four enumerators.
    return false;
}

// The first and last covered column of a row (-1, -1 when the row is empty).
void rowSpan(const Frame& frame, int y, int& first, int& last)
{
    // Starting at -1 lets a row with no covered pixel report (-1, -1).
    first = -1;
    last = -1;
    for (int x = 0; x < frame.width(); ++x) {
        if (frame.covered(x, y)) {
            // Only the first covered column sets first; last follows every covered column, so gaps
            // between them are ignored.
            first = first < 0 ? x : first;
            last = x;
        }
    }
}

TEST(ConvertedModelInScene, SignFacesTheViewerUprightAndUnmirrored)
{
    // A square facing the source's +z whose texture has red, green / blue, yellow quadrants.
    ScratchFolder folder;
    const std::string model = convertFitted(IMPORT_DATA_DIR + "/sign.obj", folder);
    const Frame front(model, 0.0f);
    int left, top, right, bottom;
    ASSERT_TRUE(front.coveredBounds(left, top, right, bottom));
    // The midpoint of the covered box must lie within 2 pixels of the expected centre column and
    // row.
    EXPECT_NEAR((left + right) / 2.0, 159.5, 2.0);
    EXPECT_NEAR((top + bottom) / 2.0, 99.5, 2.0);
    // About 33 units tall at 60 units from the eye.
    EXPECT_NEAR(bottom - top, 134, 4);

    // A quarter of the span in from each edge lands in the middle of a texture quadrant. For
    // example, left 93 and right 227 give 33, so the samples fall at 126 and 194.
    const int quarterX = (right - left) / 4;
    const int quarterY = (bottom - top) / 4;
    const struct {
        int x, y;
        Hue hue;
        const char* where;
    } quadrants[] = {
        {left + quarterX, top + quarterY, Hue::Red, "top left"},
        {right - quarterX, top + quarterY, Hue::Green, "top right"},
        {left + quarterX, bottom - quarterY, Hue::Blue, "bottom left"},
        {right - quarterX, bottom - quarterY, Hue::Yellow, "bottom right"},
    };
    // Red at top left and green at top right rule out a vertical flip, a horizontal mirror and a
    // swapped texture coordinate at once.
    for (const auto& q : quadrants) {
        const Color c = front.at(q.x, q.y);
        EXPECT_TRUE(hasHue(c, q.hue)) << q.where << ": " << int(c.red) << ", " << int(c.green) << ", "
                                      << int(c.blue);
    }
    // One-sided: from behind nothing is drawn.
    EXPECT_TRUE(Frame(model, 3.14159265f).empty());
    // The image is written only when an earlier check failed, so passing runs leave no files.
    if (HasFailure()) {
        front.save("sign_front");
    }
}

TEST(ConvertedModelInScene, GltfTriangleKeepsItsShapeAndEmbeddedTexture)
{
    // A right triangle twice as tall as wide, right angle at the bottom left, facing +z.
    ScratchFolder folder;
    const std::string model = convertFitted(IMPORT_DATA_DIR + "/triangle.gltf", folder);
    const Frame front(model, 0.0f);
    int left, top, right, bottom;
    ASSERT_TRUE(front.coveredBounds(left, top, right, bottom));
    // A height-to-width ratio of 2 shows the triangle kept its proportions through conversion.
    EXPECT_NEAR(double(bottom - top) / (right - left), 2.0, 0.1);
    int topFirst, topLast, bottomFirst, bottomLast;
    // A row a few pixels under the apex and the last row: the upper one should be a narrow run
    // against the left edge, the lower one nearly the full width. Together they place the right
    // angle at bottom left.
    rowSpan(front, top + 4, topFirst, topLast);
    rowSpan(front, bottom - 1, bottomFirst, bottomLast);
    EXPECT_LE(topFirst - left, 1);
    EXPECT_LE(bottomFirst - left, 1);
    EXPECT_LT(topLast - topFirst, 10);
    EXPECT_GT(bottomLast - bottomFirst, right - left - 10);
    // The image's bottom left quadrant (blue) lies at the right angle.
    const Color corner = front.at(left + 4, bottom - 4);
    EXPECT_TRUE(hasHue(corner, Hue::Blue)) << int(corner.red) << ", " << int(corner.green) << ", "
                                           << int(corner.blue);
    EXPECT_TRUE(Frame(model, 3.14159265f).empty());
    if (HasFailure()) {
        front.save("triangle_front");
    }
}

TEST(ConvertedModelInScene, MirroringNodeKeepsFrontFacesTowardTheViewer)
{
    // The triangle above placed by a node that scales x by -2: now as wide as tall with its right
    // angle at the bottom right, and, mirrored, still facing +z.
    ScratchFolder folder;
    const std::string model = convertFitted(IMPORT_DATA_DIR + "/mirrored.gltf", folder);
    const Frame front(model, 0.0f);
    int left, top, right, bottom;
    ASSERT_TRUE(front.coveredBounds(left, top, right, bottom));
    // The node doubles the width of a shape that was twice as tall as wide, so the ratio becomes
    // about 1.
    EXPECT_NEAR(double(bottom - top) / (right - left), 1.0, 0.05);
    int topFirst, topLast, bottomFirst, bottomLast;
    rowSpan(front, top + 4, topFirst, topLast);
    rowSpan(front, bottom - 1, bottomFirst, bottomLast);
    // Both sampled rows ending at the right edge puts the vertical leg, and so the right angle, on
    // the right.
    EXPECT_LE(right - topLast, 1);
    EXPECT_LE(right - bottomLast, 1);
    EXPECT_LT(topLast - topFirst, 10);
    // An empty back view shows the mirrored winding was handled: front faces still point at the
    // viewer and culling removes the back.
    EXPECT_TRUE(Frame(model, 3.14159265f).empty());
    if (HasFailure()) {
        front.save("mirrored_front");
    }
}

TEST(ConvertedModelInScene, CubeIsClosedAndInViewFromEveryAngle)
{
    ScratchFolder folder;
    // Both inputs convert into the same scratch folder.
    for (const char* input : {"cube.obj", "cube_plain.obj"}) {
        const std::string model = convertFitted(IMPORT_DATA_DIR + "/" + input, folder);
        for (int step = 0; step < 8; ++step) {
            // 0.785 is close to a quarter of pi, so steps 0 to 7 sweep from 0 to about 5.5
            // radians, nearly a full turn.
            const float angle = 0.785f * static_cast<float>(step);
            SCOPED_TRACE(std::string(input) + " at angle " + std::to_string(angle));
            const Frame frame(model, angle);
            int left, top, right, bottom;
            ASSERT_TRUE(frame.coveredBounds(left, top, right, bottom));
            // Strict bounds keep the silhouette off the frame's outermost pixels, so a touching
            // edge counts as clipped.
            EXPECT_GT(left, 0);
            EXPECT_GT(top, 0);
            EXPECT_LT(right, frame.width() - 1);
            EXPECT_LT(bottom, frame.height() - 1);
            EXPECT_NEAR((left + right) / 2.0, 159.5, 3.0);
            // The outline of a cube is convex: a gap inside a row is a face that was not drawn.
            int gaps = 0;
            for (int y = top; y <= bottom; ++y) {
                int first = -1;
                int last = -1;
                for (int x = left; x <= right; ++x) {
                    if (frame.covered(x, y)) {
                        first = first < 0 ? x : first;
                        last = x;
                    }
                }
                // Testing first >= 0 skips empty rows. Without it, a row with first and last at -1
                // would probe column -1.
                for (int x = first; first >= 0 && x <= last; ++x) {
                    gaps += frame.covered(x, y) ? 0 : 1;
                }
            }
            EXPECT_EQ(gaps, 0);
            // Stopping at the first failing view saves one image instead of a cascade across the
            // remaining angles and models.
            if (HasFailure()) {
                frame.save(std::string("cube_") + std::to_string(step));
                return;
            }
        }
    }
}

// Models from Assimp's own test collection, when it is installed.
TEST(ConvertedModelInScene, RealModelsStayInViewAndCentred)
{
    const std::string collection = "/usr/share/assimp/models";
    // Skipped, not failed, on machines without the collection.
    if (!std::filesystem::is_directory(collection)) {
        GTEST_SKIP() << collection << " is not installed (Debian package assimp-testmodels)";
    }
    const char* models[] = {"Collada/duck.dae", "glTF2/BoxTextured-glTF-Binary/BoxTextured.glb", "OBJ/spider.obj",
                            "PLY/Wuson.ply", "3DS/fels.3ds"};
    for (const char* name : models) {
        SCOPED_TRACE(name);
        ScratchFolder folder;
        const std::string model = convertFitted(collection + "/" + name, folder);
        Model loaded;
        test::loadModel(model, loaded);
        for (int32_t m = 0; m < loaded.meshCount; ++m) {
            // Each mesh must stay within 65535 vertices, the largest value a 16-bit unsigned
            // number holds.
            EXPECT_LE(loaded.meshes[m].vertexCount, 65535);
        }
        // Four views roughly a quarter turn apart: front, side, back and other side.
        for (float angle : {0.0f, 1.6f, 3.2f, 4.8f}) {
            const Frame frame(model, angle);
            int left, top, right, bottom;
            ASSERT_TRUE(frame.coveredBounds(left, top, right, bottom)) << "nothing drawn at angle " << angle;
            EXPECT_GT(left, 0);
            EXPECT_GT(top, 0);
            EXPECT_LT(right, frame.width() - 1);
            EXPECT_LT(bottom, frame.height() - 1);
            // A much looser centring tolerance than the cube's, since these models are not
            // symmetric about their centres.
            EXPECT_NEAR((left + right) / 2.0, 159.5, 40.0) << "angle " << angle;
        }
    }
}

TEST(ConvertedModelInScene, RealMultiMaterialModelsBakeEveryMaterialAndFindTheirImages)
{
    const std::string collection = "/usr/share/assimp/models";
    if (!std::filesystem::is_directory(collection)) {
        GTEST_SKIP() << collection << " is not installed (Debian package assimp-testmodels)";
    }
    const struct {
        const char* name;
        size_t materials;
    } models[] = {{"OBJ/spider.obj", 4}, {"Collada/teapots.DAE", 3}, {"3DS/fels.3ds", 1}};
    for (const auto& m : models) {
        SCOPED_TRACE(m.name);
        ScratchFolder folder;
        ModelOptions options;
        options.inputPath = collection + "/" + m.name;
        options.outputDirectory = folder.path().string();
        ModelResult result;
        std::string error;
        // ASSERT here, since the counts below would be meaningless after a failed conversion.
        ASSERT_TRUE(convertModel(options, result, error)) << error;
        // Each model must bake exactly as many materials as listed.
        EXPECT_EQ(result.materialsBaked, m.materials);
        for (const std::string& warning : result.warnings) {
            // Any warning containing "not found" fails the model: every referenced image must be
            // located.
            EXPECT_EQ(warning.find("not found"), std::string::npos) << warning;
        }
    }
}

} // namespace
} // namespace swr::import
