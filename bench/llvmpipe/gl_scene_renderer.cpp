/*
 * Draws the demo scene through OpenGL as a yardstick for the software renderer. upload compiles
 * and links one shader program, widens the first material's texture to RGBA8 and copies each
 * joined draw into its own vertex array with vertex and index buffers, then sets depth, culling
 * and clear state once. drawFrame rebuilds the matrices from the orbit angle on each call, moves
 * the eye and light into model space and draws every stored mesh. upload must run once, with a
 * current context, before drawFrame; the destructor frees the names through whatever context is
 * current.
 */
#include "gl_scene_renderer.h"

#include <GL/glext.h>

#include <cstddef>
#include <cstdint>

#include "app/joined_meshes.h"
#include "math/mat4.h"
#include "math/vec.h"

namespace swr::llvmpipe {

namespace {

// The demo's camera, light and material constants.
constexpr float FIELD_OF_VIEW_Y = 0.7853982f;
// Near and far distances for perspectiveLH; depth is resolved between them.
constexpr float NEAR_PLANE = 1.0f;
constexpr float FAR_PLANE = 300.0f;
constexpr float MODEL_TURN_X = -1.5707964f;
constexpr float SPECULAR_POWER = 15.0f;
// The eye sits this far along negative z and looks at the origin.
constexpr float ORBIT_DISTANCE = 60.0f;
const Vec3 LIGHT_POSITION(100.0f, 100.0f, -200.0f);
const Vec3 MODEL_OFFSET(-25.0f, 0.0f, 0.0f);

// Fixed attribute slots, bound by name before linking in buildProgram and used again by the
// attribute pointers in upload, so the two places must agree.
constexpr GLuint POSITION_ATTRIBUTE = 0;
constexpr GLuint NORMAL_ATTRIBUTE = 1;
constexpr GLuint TEXCOORD_ATTRIBUTE = 2;

// Lighting in model space as in the software shaders. Our clip space keeps z in [0, w]; OpenGL
// clips z to [-w, w], so z is remapped to 2z - w, which gives the same depth and near plane.
const char VERTEX_SHADER[] = R"(
in vec3 position;
in vec3 normal;
in vec2 texCoord;
uniform mat4 worldViewProjection;
uniform vec3 eyePosition;
uniform vec3 lightPosition;
out vec3 toEye;
out vec3 toLight;
out vec3 surfaceNormal;
out vec2 surfaceTexCoord;
void main()
{
    vec4 clip = worldViewProjection * vec4(position, 1.0);
    gl_Position = vec4(clip.xy, 2.0 * clip.z - clip.w, clip.w);
    toEye = normalize(eyePosition - position);
    toLight = normalize(lightPosition - position);
    surfaceNormal = normal;
    surfaceTexCoord = texCoord;
}
)";

// Diffuse from the texture without ambient, plus white specular from R = 2 (N.L) N - L.
const char FRAGMENT_SHADER[] = R"(
in vec3 toEye;
in vec3 toLight;
in vec3 surfaceNormal;
in vec2 surfaceTexCoord;
uniform sampler2D diffuseTexture;
uniform float specularPower;
out vec4 fragColor;
void main()
{
    vec3 v = normalize(toEye);
    vec3 l = normalize(toLight);
    vec3 n = normalize(surfaceNormal);
    float diffuse = max(dot(l, n), 0.0);
    vec4 texel = texture(diffuseTexture, surfaceTexCoord);
    vec3 r = 2.0 * dot(n, l) * n - l;
    float specular = pow(max(dot(v, r), 0.0), specularPower);
    fragColor = vec4(min(texel.rgb * diffuse + vec3(specular), vec3(1.0)), texel.a);
}
)";

// Passes header and body as two source strings, so one GLSL body serves both version lines. The
// shader object is created before compiling, so on failure the caller still holds a name to
// delete.
bool compileShader(GLenum kind, const char* header, const char* body, GLuint& shader, std::string& error)
{
    shader = glCreateShader(kind);
    const char* sources[2] = {header, body};
    glShaderSource(shader, 2, sources, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE) {
        char log[1024] = {};
        // The log is cut to 1023 characters plus the terminator that glGetShaderInfoLog writes.
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
        return false;
    }
    return true;
}

} // namespace

// A renderer whose upload never ran holds no meshes and zero names, so it deletes nothing.
GlSceneRenderer::~GlSceneRenderer()
{
    for (const MeshBuffers& mesh : meshes_) {
        glDeleteVertexArrays(1, &mesh.vertexArray);
        glDeleteBuffers(1, &mesh.vertexBuffer);
        glDeleteBuffers(1, &mesh.indexBuffer);
    }
    if (texture_ != 0) {
        glDeleteTextures(1, &texture_);
    }
    if (program_ != 0) {
        glDeleteProgram(program_);
    }
}

bool GlSceneRenderer::buildProgram(bool coreProfile, std::string& error)
{
    // The core profile needs "#version 330 core"; the compatibility fallback gets GLSL 1.30, which
    // also accepts the in/out declarations in the bodies.
    const char* header = coreProfile ? "#version 330 core\n" : "#version 130\n";
    GLuint vertexShader = 0;
    GLuint fragmentShader = 0;
    // Short-circuit: a failed vertex shader skips the fragment shader, so fragmentShader stays 0,
    // which glDeleteShader ignores.
    const bool compiled = compileShader(GL_VERTEX_SHADER, header, VERTEX_SHADER, vertexShader, error) &&
                          compileShader(GL_FRAGMENT_SHADER, header, FRAGMENT_SHADER, fragmentShader, error);
    if (compiled) {
        program_ = glCreateProgram();
        glAttachShader(program_, vertexShader);
        glAttachShader(program_, fragmentShader);
        // Attribute and output locations take effect only at link time, so they are bound before
        // glLinkProgram.
        glBindAttribLocation(program_, POSITION_ATTRIBUTE, "position");
        glBindAttribLocation(program_, NORMAL_ATTRIBUTE, "normal");
        glBindAttribLocation(program_, TEXCOORD_ATTRIBUTE, "texCoord");
        glBindFragDataLocation(program_, 0, "fragColor");
        glLinkProgram(program_);
    }
    // Deleting right after linking is allowed: attached shaders live on until the program itself
    // is deleted.
    glDeleteShader(vertexShader);
    glDeleteShader(fragmentShader);
    if (!compiled) {
        return false;
    }
    GLint linked = GL_FALSE;
    glGetProgramiv(program_, GL_LINK_STATUS, &linked);
    // On a link failure program_ keeps its name, and the destructor frees it.
    if (linked != GL_TRUE) {
        char log[1024] = {};
        glGetProgramInfoLog(program_, sizeof(log), nullptr, log);
        error = std::string("link: ") + log;
        return false;
    }
    // Looked up once. A uniform the linker dropped gets -1, and glUniform calls on location -1 are
    // ignored.
    worldViewProjectionLocation_ = glGetUniformLocation(program_, "worldViewProjection");
    eyePositionLocation_ = glGetUniformLocation(program_, "eyePosition");
    lightPositionLocation_ = glGetUniformLocation(program_, "lightPosition");
    specularPowerLocation_ = glGetUniformLocation(program_, "specularPower");
    textureLocation_ = glGetUniformLocation(program_, "diffuseTexture");
    return true;
}

// The first material's 16-bit texture widened to RGBA8 (white when there is none), sampled
// nearest with repeat like the software pixel shader.
void GlSceneRenderer::uploadTexture(const Model& model)
{
    // A model without materials, or whose first material has no pixels, gets a 1x1 white texel, so
    // the diffuse term then shows the plain light.
    const Surface* source = model.materialCount > 0 && model.materials[0].pixels() != nullptr ? &model.materials[0]
                                                                                               : nullptr;
    const int width = source != nullptr ? source->width() : 1;
    const int height = source != nullptr ? source->height() : 1;
    // Filled with 255 so the fallback texel is opaque white without another write.
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 255);
    if (source != nullptr) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const Color c = source->getPixel(x, y);
                // Byte offset (y * width + x) * 4; for example x = 2, y = 1 on a 4-wide texture
                // gives byte 24.
                uint8_t* out = rgba.data() + (static_cast<size_t>(y) * static_cast<size_t>(width) + x) * 4;
                out[0] = c.red;
                out[1] = c.green;
                out[2] = c.blue;
                out[3] = c.alpha;
            }
        }
    }
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // RGBA8 rows are width * 4 bytes and already 4-aligned, so alignment 1 only makes the tight
    // packing explicit.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // No mipmaps are built, so the minification filter must not use mipmaps, or the texture would
    // be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

bool GlSceneRenderer::upload(const Model& model, bool coreProfile, std::string& error)
{
    if (!buildProgram(coreProfile, error)) {
        return false;
    }
    uploadTexture(model);
    // The meshes joined into draws as the software renderer's scene draws them.
    for (const JoinedDraw& draw : joinMeshes(model)) {
        MeshBuffers mesh;
        // drawFrame draws these indices as GL_UNSIGNED_SHORT, to match the uint16_t element buffer
        // filled below.
        mesh.indexCount = static_cast<GLsizei>(draw.indices.size());
        glGenVertexArrays(1, &mesh.vertexArray);
        // The vertex array is bound first so that the element buffer binding and the attribute
        // pointers below are recorded in it.
        glBindVertexArray(mesh.vertexArray);
        glGenBuffers(1, &mesh.vertexBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, mesh.vertexBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(Vertex) * draw.vertices.size()),
                     draw.vertices.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &mesh.indexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(uint16_t) * draw.indices.size()),
                     draw.indices.data(), GL_STATIC_DRAW);
        // With a buffer bound to GL_ARRAY_BUFFER, the pointer argument is read as a byte offset
        // into that buffer, so offsetof values are cast to pointers.
        const auto offset = [](size_t bytes) { return reinterpret_cast<const void*>(bytes); };
        glVertexAttribPointer(POSITION_ATTRIBUTE, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), offset(offsetof(Vertex, position)));
        glVertexAttribPointer(NORMAL_ATTRIBUTE, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), offset(offsetof(Vertex, normal)));
        glVertexAttribPointer(TEXCOORD_ATTRIBUTE, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), offset(offsetof(Vertex, texCoord)));
        glEnableVertexAttribArray(POSITION_ATTRIBUTE);
        glEnableVertexAttribArray(NORMAL_ATTRIBUTE);
        glEnableVertexAttribArray(TEXCOORD_ATTRIBUTE);
        meshes_.push_back(mesh);
    }
    // Unbound so that later buffer calls cannot change the last mesh's vertex array.
    glBindVertexArray(0);

    // The software renderer's states: depth 0 nearest with a pass on less-or-equal, and front
    // faces clockwise on the screen (OpenGL's window y grows upward, as the picture does).
    glEnable(GL_DEPTH_TEST);
    // With LEQUAL and a clear depth of 1.0, the far plane still passes, and a later draw at equal
    // depth wins.
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    // The clear colour is grey, 155 of 255 in each colour channel.
    glClearColor(155.0f / 255.0f, 155.0f / 255.0f, 155.0f / 255.0f, 1.0f);
    glClearDepth(1.0);

    // One check after all the setup calls: any error recorded during upload fails it.
    const GLenum status = glGetError();
    if (status != GL_NO_ERROR) {
        error = "OpenGL error " + std::to_string(status) + " while uploading the model";
        return false;
    }
    return true;
}

// Needs the context that upload used to be current, and that context's buffer to be at least width
// x height.
void GlSceneRenderer::drawFrame(int width, int height, float orbitAngle) const
{
    // xScale is height / width; for example 1280 x 800 gives 0.625.
    const float xScale = static_cast<float>(height) / static_cast<float>(width);
    const Mat4 projection = perspectiveLH(xScale, FIELD_OF_VIEW_Y, NEAR_PLANE, FAR_PLANE);
    const Vec3 eye(0.0f, 0.0f, -ORBIT_DISTANCE);
    // With row vectors the orbit turn about y applies first, then the turn about x, then the
    // offset.
    const Mat4 world = translation(MODEL_OFFSET) * rotationX(MODEL_TURN_X) * rotationY(orbitAngle);
    const Mat4 view = lookAtLH(eye, Vec3(0.0f, 0.0f, 0.0f), Vec3(0.0f, 1.0f, 0.0f));
    // The shaders light untransformed vertex positions, so the eye and the light are moved into
    // model space with the inverse world matrix.
    Mat4 inverseWorld = world;
    inverseWorld.invert();
    const Vec3 eyeInModel = transformPoint(eye, inverseWorld);
    const Vec3 lightInModel = transformPoint(LIGHT_POSITION, inverseWorld);
    // Row-vector matrices (v * M) read as column-major are exactly the transposed matrices that
    // column vectors need (M^T * v), so they upload without transposing.
    const Mat4 worldViewProjection = world * view * projection;

    // Set on every frame because the context can be resized between calls.
    glViewport(0, 0, width, height);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glUseProgram(program_);
    glUniformMatrix4fv(worldViewProjectionLocation_, 1, GL_FALSE, worldViewProjection.m);
    glUniform3f(eyePositionLocation_, eyeInModel.x, eyeInModel.y, eyeInModel.z);
    glUniform3f(lightPositionLocation_, lightInModel.x, lightInModel.y, lightInModel.z);
    glUniform1f(specularPowerLocation_, SPECULAR_POWER);
    // The sampler reads texture unit 0, which is where the texture is bound next.
    glUniform1i(textureLocation_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    for (const MeshBuffers& mesh : meshes_) {
        glBindVertexArray(mesh.vertexArray);
        // The null pointer is offset 0 into the element buffer recorded in the bound vertex array.
        glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr);
    }
    glBindVertexArray(0);
}

} // namespace swr::llvmpipe
