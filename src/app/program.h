#pragma once
// The demo's program-wide state. The five objects are declared in their order of construction
// (framebuffer, rasterizer, model, shaders), so they are destroyed in reverse: model, rasterizer,
// framebuffer. One Program lives for the whole run of the demo; tools and tests make their own.
#include <cstdint>
#include <string>
#include <vector>

#include "app/camera_controls.h"
#include "app/joined_meshes.h"
#include "math/mat4.h"
#include "model/model.h"
#include "shaders/phong_shaders.h"
#include "raster/rasterizer.h"
#include "surface/dib_surface.h"

namespace swr {

// What the scene loads and how large it draws. The defaults are the demo's.
struct SceneSettings {
    std::string modelPath = "chess.tmd";
    // Folder that texture names resolve against; empty means the working directory.
    std::string textureDirectory;
    int width = 320;
    int height = 200;
};

// The key table and the camera (keyDown, orbitAngle, orbitDistance, lastTick) come from
// CameraControls, so the frame loop drives them without knowing the rest of the program.
struct Program : CameraControls {
    DibSurface framebuffer;
    Rasterizer rasterizer;
    Model model;
    // The model's meshes as the scene draws them (joined when the model is loaded).
    std::vector<JoinedDraw> draws;
    PhongVertexShader phongVertexShader;
    PhongPixelShader phongPixelShader;

    Mat4 worldMatrix = identity();
    Mat4 viewMatrix = identity();
    Mat4 projectionMatrix = identity();

    SceneSettings settings;
    // Drawn with when the model's first material has no texture (or there is no material).
    Surface whiteTexture;
};

} // namespace swr
