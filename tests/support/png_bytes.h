// PNG files as bytes, for tests of the image loader: one written by stb_image_write, and the same
// file with its header declaring another size (the header's checksum made to match), as a
// hostile file would.
#pragma once

#include <cstdint>
#include <string>

namespace testkit {

std::string pngFile(int w, int h, int comp);  // w x h pixels of comp channels
std::string withDeclaredSize(std::string png, std::uint32_t w, std::uint32_t h);

}  // namespace testkit
