#pragma once
// The demo scene drawn with OpenGL: the model's triangles, its first material's texture and the
// same per-pixel Phong lighting, camera and light as the software renderer's demo frame.
#include <GL/gl.h>

#include <string>
#include <vector>

#include "model/model.h"

namespace swr::llvmpipe {

class GlSceneRenderer {
public:
    GlSceneRenderer() = default;
    ~GlSceneRenderer();
    GlSceneRenderer(const GlSceneRenderer&) = delete;
    GlSceneRenderer& operator=(const GlSceneRenderer&) = delete;

    // Compiles the shaders (GLSL 3.30 core or 1.30) and uploads the model's meshes and texture
    // into the current context.
    bool upload(const Model& model, bool coreProfile, std::string& error);

    // Clears and draws one frame of width x height with the model turned by orbitAngle.
    // Returns without waiting for the drawing to finish.
    void drawFrame(int width, int height, float orbitAngle) const;

private:
    struct MeshBuffers {
        GLuint vertexArray = 0;
        GLuint vertexBuffer = 0;
        GLuint indexBuffer = 0;
        GLsizei indexCount = 0;
    };

    bool buildProgram(bool coreProfile, std::string& error);
    void uploadTexture(const Model& model);

    GLuint program_ = 0;
    GLuint texture_ = 0;
    GLint worldViewProjectionLocation_ = -1;
    GLint eyePositionLocation_ = -1;
    GLint lightPositionLocation_ = -1;
    GLint specularPowerLocation_ = -1;
    GLint textureLocation_ = -1;
    std::vector<MeshBuffers> meshes_;
};

} // namespace swr::llvmpipe
