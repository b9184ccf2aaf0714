#pragma once
// The demo's program-wide state. The five objects are declared in their order of construction
// (framebuffer, rasterizer, model, shaders), so they are destroyed in reverse: model, rasterizer,
// framebuffer. One Program lives for the whole run of the demo; tools and tests make their own.
#include <cstdint>
#include <string>

#include "math/mat4.h"
#include "model/model.h"
#include "raster/phong_shaders.h"
#include "raster/rasterizer.h"
#include "surface/dib_surface.h"

namespace swr {

enum KeyIndex : int {
    KEY_LEFT = 0,
    KEY_RIGHT = 1,
    KEY_UP = 2,
    KEY_DOWN = 3,
    KEY_SPACE = 4,
    KEY_COUNT = 5,
};

// What the scene loads and how large it draws. The defaults are the demo's.
struct SceneSettings {
    std::string modelPath = "chess.tmd";
    // Folder that texture names resolve against; empty means the working directory.
    std::string textureDirectory;
    int width = 320;
    int height = 200;
};

struct Program {
    DibSurface framebuffer;
    Rasterizer rasterizer;
    Model model;
    PhongVertexShader phongVertexShader;
    PhongPixelShader phongPixelShader;

    // Key-state table, indexed by KeyIndex; each entry 0 or 1.
    int32_t keyDown[KEY_COUNT] = {0, 0, 0, 0, 0};
    float orbitAngle = 0.0f;
    float orbitDistance = 60.0f;
    uint32_t lastTick = 0;
    Mat4 worldMatrix = identity();
    Mat4 viewMatrix = identity();
    Mat4 projectionMatrix = identity();

    SceneSettings settings;
    // Drawn with when the model's first material has no texture (or there is no material).
    Surface whiteTexture;
};

} // namespace swr
