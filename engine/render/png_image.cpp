#include "engine/render/png_image.hpp"

#include <png.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace eng::render {
namespace {

constexpr size_t kSignatureBytes = 8;
// Deflate packs at most about 1032 bytes of data into one; the rows of a picture are never
// smaller than one filter byte and one bit per pixel.
constexpr uint64_t kMaxDeflateRatio = 1032;

constexpr size_t kHeaderEnd = 24;  // signature, chunk length and type, width, height

uint64_t SmallestRowData(uint64_t width, uint64_t height) {
    return height * (1 + (width + 7) / 8);
}

uint32_t BigEndian(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// The size a picture of `size` bytes may claim: at most kMaxSide a side, and no more pixels than
// its bytes could hold.
bool CheckSize(uint64_t w, uint64_t h, size_t size, std::string& why) {
    const std::string dims = std::to_string(w) + "x" + std::to_string(h);
    if (w == 0 || h == 0 || w > PngImage::kMaxSide || h > PngImage::kMaxSide)
        return why = "is " + dims + " pixels, more than " + std::to_string(PngImage::kMaxSide) +
                     " a side",
               false;
    if (SmallestRowData(w, h) > kMaxDeflateRatio * size)
        return why = "is damaged (its " + dims + " pixels cannot fit in " + std::to_string(size) +
                     " bytes)",
               false;
    return true;
}

// Frees libpng's reader on every path out of Decode.
struct ReaderGuard {
    png_image* image;
    ~ReaderGuard() { png_image_free(image); }
};

}  // namespace

bool PngImage::Decode(const uint8_t* data, size_t size, RgbaImage& out, std::string& why) {
    out = {};
    if (size == 0) return why = "is empty", false;
    if (size > kMaxFileBytes) return why = "is too large to be a sprite", false;
    if (size < kSignatureBytes || png_sig_cmp(data, 0, kSignatureBytes) != 0)
        return why = "is not a PNG file", false;
    // The header is checked here before libpng reads on and allocates for it.
    if (size >= kHeaderEnd && std::memcmp(data + 12, "IHDR", 4) == 0 &&
        !CheckSize(BigEndian(data + 16), BigEndian(data + 20), size, why))
        return false;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ReaderGuard guard{&image};
    if (!png_image_begin_read_from_memory(&image, data, size))
        return why = std::string("is damaged (") + image.message + ")", false;
    if (!CheckSize(image.width, image.height, size, why)) return false;
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        return why = std::string("is damaged (") + image.message + ")", false;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.pixels = std::move(pixels);
    return true;
}

bool PngImage::ReadFile(const std::string& path, RgbaImage& out, std::string& why) {
    out = {};
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return why = "is missing", false;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return why = "could not be read", false;
    if (size > kMaxFileBytes) return why = "is too large to be a sprite", false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return why = "could not be read", false;
    std::vector<uint8_t> bytes;
    bytes.reserve(static_cast<size_t>(size));
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    if (bytes.size() > kMaxFileBytes) return why = "is too large to be a sprite", false;
    return Decode(bytes.data(), bytes.size(), out, why);
}

}  // namespace eng::render
