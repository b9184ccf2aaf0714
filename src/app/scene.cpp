#include "app/scene.h"

#include "surface/painter.h"

namespace swr {

namespace {

const Color FRAME_CLEAR_COLOR(155, 155, 155, 255);
constexpr float DEPTH_CLEAR_VALUE = 1.0f;
constexpr float FIELD_OF_VIEW_Y = 0.7853982f; // pi / 4
constexpr float NEAR_PLANE = 1.0f;
constexpr float FAR_PLANE = 300.0f;
constexpr float MODEL_TURN_X = -1.5707964f;   // -pi / 2: the model's -z axis points up
constexpr float SPECULAR_POWER = 15.0f;
constexpr int32_t VERTEX_STRIDE = 32;

const Vec3 LIGHT_POSITION(100.0f, 100.0f, -200.0f);
const Vec3 MODEL_OFFSET(-25.0f, 0.0f, 0.0f);
const Vec3 LOOK_AT_TARGET(0.0f, 0.0f, 0.0f);
const Vec3 UP_VECTOR(0.0f, 1.0f, 0.0f);

// Every mesh is drawn with the first material's texture; a model without one is drawn white.
const Surface& sceneTexture(Program& program)
{
    if (program.model.materialCount > 0 && program.model.materials[0].pixels() != nullptr) {
        return program.model.materials[0];
    }
    if (program.whiteTexture.pixels() == nullptr) {
        program.whiteTexture.create(1, 1);
        if (program.whiteTexture.pixels() != nullptr) {
            *program.whiteTexture.pixelAddress(0, 0) = Color(255, 255, 255, 255).pack();
        }
    }
    return program.whiteTexture;
}

} // namespace

bool initScene(Program& program, std::string& error)
{
    const SceneSettings& settings = program.settings;
    program.rasterizer.init(settings.width, settings.height);
    if (program.rasterizer.colorSurface().pixels() == nullptr) {
        error = "cannot allocate a " + std::to_string(settings.width) + "x" + std::to_string(settings.height) +
                " frame";
        return false;
    }
    // The x scale is the height-to-width ratio (0.625 for 320 x 200).
    const float xScale = static_cast<float>(settings.height) / static_cast<float>(settings.width);
    program.projectionMatrix = perspectiveLH(xScale, FIELD_OF_VIEW_Y, NEAR_PLANE, FAR_PLANE);
    program.viewMatrix = identity();
    program.worldMatrix = identity();

    const bool loaded = settings.textureDirectory.empty()
                            ? program.model.load(settings.modelPath.c_str())
                            : program.model.load(settings.modelPath.c_str(), settings.textureDirectory);
    // A failed load may have kept the model or emptied it: the draws follow it either way.
    program.draws = joinMeshes(program.model);
    if (!loaded) {
        error = program.model.errorMessage();
        if (error.empty()) {
            error = settings.modelPath + ": cannot load the model";
        }
        return false;
    }
    return true;
}

void renderFrame(Program& program, Painter& painter)
{
    program.rasterizer.clear(CLEAR_COLOR | CLEAR_DEPTH, FRAME_CLEAR_COLOR, DEPTH_CLEAR_VALUE);

    const Vec3 eye(0.0f, 0.0f, -program.orbitDistance);

    // Row vectors: the model is moved first, then stood up, then turned about the vertical axis.
    program.worldMatrix = translation(MODEL_OFFSET) * rotationX(MODEL_TURN_X) * rotationY(program.orbitAngle);
    program.viewMatrix = lookAtLH(eye, LOOK_AT_TARGET, UP_VECTOR);

    // Lighting is computed in model space, so the eye and the light are taken there. The world
    // matrix is a rotation and a translation: always invertible.
    Mat4 inverseWorld = program.worldMatrix;
    inverseWorld.invert();
    PhongVertexShader& vertexShader = program.phongVertexShader;
    vertexShader.eyePosition = transformPoint(eye, inverseWorld);
    vertexShader.lightPosition = transformPoint(LIGHT_POSITION, inverseWorld);
    vertexShader.worldViewProjection = program.worldMatrix * program.viewMatrix * program.projectionMatrix;

    PhongPixelShader& pixelShader = program.phongPixelShader;
    pixelShader.specularPower = SPECULAR_POWER;
    pixelShader.texture = &sceneTexture(program);

    Rasterizer& rasterizer = program.rasterizer;
    rasterizer.setVertexShader(&vertexShader);
    rasterizer.setPixelShader(&pixelShader);
    // The meshes in order, joined into few draws (joined_meshes.h).
    for (const JoinedDraw& draw : program.draws) {
        rasterizer.draw(draw.vertices.data(), VERTEX_STRIDE, draw.indices.data(),
                        static_cast<int32_t>(draw.indices.size()));
    }
    // The window is black wherever the frame holds the colour key: the fill and the copy in
    // one pass.
    rasterizer.presentOver(painter, 0);
}

} // namespace swr
