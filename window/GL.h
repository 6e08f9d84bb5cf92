// window: the OpenGL headers of the renderer and the screens: OpenGL 3.3
// core through epoxy on the desktop, OpenGL ES 3.0 (WebGL 2) in a browser,
// and the few questions about the context whose answers differ between them.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
// Texture anisotropy is an extension on both.
#ifndef GL_TEXTURE_MAX_ANISOTROPY_EXT
#define GL_TEXTURE_MAX_ANISOTROPY_EXT 0x84FE
#define GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT 0x84FF
#endif
#else
#include <epoxy/gl.h>
#endif

#include <string>

namespace window {

// True on an OpenGL ES context (a browser's WebGL 2).
constexpr bool kGlEs =
#ifdef __EMSCRIPTEN__
    true;
#else
    false;
#endif

// The current context offers the extension, named as OpenGL names it
// ("GL_EXT_texture_filter_anisotropic").
bool HasGlExtension(const char* name);

// Who draws: the driver's renderer string. A browser masks it as its own
// name; there it is the one the page may see behind WebGL's mask.
std::string GlRendererName();

}  // namespace window
