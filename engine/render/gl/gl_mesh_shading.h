#pragma once
#include "engine/core/math.h"
#include "engine/render/gl/gl_api.h"
#include "engine/render/gl/gl_program.h"

namespace engine {

/// How every lit mesh is shaded, whichever way its vertices reach the GPU: the fragment
/// shader and the uniforms it reads.
inline constexpr const char* kMeshFragmentShader = R"(#version 300 es
precision highp float;
in vec3 vNormal;
in vec4 vColor;
in vec3 vWorld;
uniform vec3 uCameraPos;
uniform vec3 uLightDir;
uniform vec3 uFogColor;
uniform vec2 uFog;
out vec4 outColor;
void main() {
    float len = length(vNormal);
    vec3 n = len > 1e-6 ? vNormal / len : vec3(0.0, 1.0, 0.0);
    // Sky above, a warm bounce from below, a key light from over the player's shoulder.
    vec3 ambient = mix(vec3(0.46, 0.40, 0.52), vec3(0.78, 0.80, 0.92), n.y * 0.5 + 0.5);
    float key = max(dot(n, uLightDir), 0.0);
    vec3 lit = vColor.rgb * (ambient * 0.62 + key * 0.50 * vec3(1.0, 0.96, 0.90));
    vec3 toEye = normalize(uCameraPos - vWorld);
    lit += pow(1.0 - max(dot(n, toEye), 0.0), 3.0) * 0.12;
    float f = smoothstep(uFog.x, uFog.y, distance(uCameraPos, vWorld)) * 0.9;
    outColor = vec4(mix(lit, uFogColor, f), vColor.a);
}
)";

/// The camera, the light and the fog of a frame, as the mesh shaders take them.
struct MeshLighting {
    Mat4 viewProj;
    Vec3 cameraPos;
    Vec3 lightDir;
    Color fogColor;
    float fogNear = 0, fogFar = 1;
};

/// A mesh program's lighting uniforms.
class MeshShadingUniforms {
public:
    void Locate(const GlProgram& program) {
        viewProj_ = program.Uniform("uViewProj");
        cameraPos_ = program.Uniform("uCameraPos");
        light_ = program.Uniform("uLightDir");
        fogColor_ = program.Uniform("uFogColor");
        fog_ = program.Uniform("uFog");
    }
    /// Sets them on the program in use.
    void Set(const MeshLighting& l) const {
        glUniformMatrix4fv(viewProj_, 1, GL_FALSE, l.viewProj.m);
        glUniform3f(cameraPos_, l.cameraPos.x, l.cameraPos.y, l.cameraPos.z);
        glUniform3f(light_, l.lightDir.x, l.lightDir.y, l.lightDir.z);
        glUniform3f(fogColor_, l.fogColor.r, l.fogColor.g, l.fogColor.b);
        glUniform2f(fog_, l.fogNear, l.fogFar);
    }

private:
    GLint viewProj_ = -1, cameraPos_ = -1, light_ = -1, fogColor_ = -1, fog_ = -1;
};

}  // namespace engine
