// web: the code of stb's PNG writer (screenshots), which the desktop links
// from Debian's libstb.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
