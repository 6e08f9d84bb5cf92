#include "window/GL.h"

#include <cstring>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace window {

#ifdef __EMSCRIPTEN__

namespace {
// clang-format off
EM_JS(char*, WebGlRendererName, (), {
    var gl = (typeof GL !== "undefined" && GL.currentContext) ? GL.currentContext.GLctx : null;
    var name = "";
    if (gl) {
        var info = gl.getExtension("WEBGL_debug_renderer_info");
        name = String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER) || "");
    }
    var size = lengthBytesUTF8(name) + 1;
    var text = _malloc(size);
    stringToUTF8(name, text, size);
    return text;
});
// clang-format on
}  // namespace

bool HasGlExtension(const char* name) {
    // Emscripten lists WebGL's extensions with OpenGL's prefix, each once,
    // separated by spaces.
    const auto* all = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (!all || !name || !*name) return false;
    const size_t n = std::strlen(name);
    for (const char* p = std::strstr(all, name); p; p = std::strstr(p + 1, name))
        if ((p == all || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}

std::string GlRendererName() {
    char* text = WebGlRendererName();
    std::string name = text ? text : "";
    free(text);
    return name;
}

#else

bool HasGlExtension(const char* name) { return epoxy_has_gl_extension(name); }

std::string GlRendererName() {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name ? name : "";
}

#endif

}  // namespace window
