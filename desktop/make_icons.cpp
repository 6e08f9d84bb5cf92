// Writes the game's icon at the sizes a desktop looks for, in the layout of
// the icon theme: make_icons OUT 256 48 writes OUT/256x256/apps/truckgame.png
// and OUT/48x48/apps/truckgame.png.
#include <stb_image_write.h>

#include <charconv>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "desktop/IconPainter.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: make_icons OUTPUT_FOLDER SIZE...\n";
        return 2;
    }
    for (int i = 2; i < argc; ++i) {
        const std::string edge = argv[i];
        int size = 0;
        const auto [end, error] = std::from_chars(edge.data(), edge.data() + edge.size(), size);
        if (error != std::errc() || end != edge.data() + edge.size() || size < 16 || size > 1024) {
            std::cerr << "not an icon size from 16 to 1024: " << edge << "\n";
            return 2;
        }
        const std::filesystem::path folder =
            std::filesystem::path(argv[1]) / (edge + "x" + edge) / "apps";
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        const std::string file = (folder / "truckgame.png").string();
        if (ec || !stbi_write_png(file.c_str(), size, size, 4, desktop::PaintIcon(size).data(),
                                  size * 4)) {
            std::cerr << "cannot write " << file << "\n";
            return 1;
        }
    }
    return 0;
}
