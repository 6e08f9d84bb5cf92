#include <string>

#include "engine/log.h"
#include "window/render/RendererImpl.h"
#include "window/render/Shaders.h"

namespace window::render {

namespace {

GLuint Compile(GLenum kind, const std::string& src) {
    GLuint s = glCreateShader(kind);
    const char* text = src.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        engine::Log("window: shader does not compile: " + std::string(log));
    }
    return s;
}

}  // namespace

// The same shader files serve OpenGL 3.3 core and OpenGL ES 3.0 (WebGL 2);
// ES has no default precision for floats in fragment shaders nor for these
// samplers anywhere.
std::string ShaderSource(const char* body, const std::string& defines) {
    const char* version = kGlEs ? "#version 300 es\n"
                                  "precision highp float;\n"
                                  "precision highp int;\n"
                                  "precision highp sampler2DArray;\n"
                                  "precision highp sampler2DShadow;\n"
                                : "#version 330 core\n";
    return std::string(version) + defines + shaders::common_glsl + body;
}

GLuint Program(const std::string& vs, const std::string& fs) {
    GLuint p = glCreateProgram();
    GLuint v = Compile(GL_VERTEX_SHADER, vs), f = Compile(GL_FRAGMENT_SHADER, fs);
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        engine::Log("window: shader does not link: " + std::string(log));
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

float Hash(uint32_t i, uint32_t k) {
    uint32_t h = i * 0x9E3779B1u ^ (k + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0x1000000u);
}

}  // namespace window::render
