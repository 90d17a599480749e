// Writes the program's icon, tarvello.ico, into the file given: one drawing (a
// red record dot with white sound waves on a dark-blue rounded square), drawn
// at 16, 20, 24, 32, 40, 48, 64 and 256 pixels. Each size is drawn from the
// shapes themselves, not scaled from another size, with 8 x 8 samples to a
// pixel for smooth edges. The sizes up to 40 are 32-bit bitmaps with an alpha
// channel, as every reader of icons takes them; from 48 pixels on they are
// stored PNG-compressed, which Windows reads at any size since Vista and which
// keeps the program file a fifth of the bitmaps' size smaller.

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr std::array kSizes{256, 64, 48, 40, 32, 24, 20, 16};
constexpr int kPngFrom = 48; // sizes from here on are stored as PNG
constexpr int kSamples = 8;  // per pixel and direction

struct Rgba {
  double r = 0, g = 0, b = 0, a = 0; // premultiplied, 0 to 1
};

Rgba Solid(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0, 1.0}; }

// Paints `top` over `bottom`.
Rgba Over(const Rgba &top, const Rgba &bottom) {
  const double keep = 1 - top.a;
  return {top.r + bottom.r * keep, top.g + bottom.g * keep, top.b + bottom.b * keep, top.a + bottom.a * keep};
}

bool InRoundedSquare(double x, double y, double inset, double radius) {
  const double low = inset + radius;
  const double high = 1 - inset - radius;
  const double dx = x < low ? low - x : (x > high ? x - high : 0);
  const double dy = y < low ? low - y : (y > high ? y - high : 0);
  return x >= inset && x <= 1 - inset && y >= inset && y <= 1 - inset && dx * dx + dy * dy <= radius * radius;
}

// The drawing, in coordinates from 0 to 1 across the icon (y downwards), for
// an icon of `size` pixels: strokes never get thinner than a pixel.
Rgba DrawingAt(double x, double y, int size) {
  const double pixel = 1.0 / size;
  Rgba colour;
  if (InRoundedSquare(x, y, 0.02, 0.2)) {
    colour = Solid(0x8C, 0xA2, 0xC8); // the light rim
  }
  if (InRoundedSquare(x, y, 0.02 + std::max(0.025, pixel), 0.18)) {
    colour = Solid(0x1F, 0x38, 0x6B); // the dark-blue face
  }
  const double cx = 0.4;
  const double cy = 0.5;
  const double dx = x - cx;
  const double dy = y - cy;
  const double distance = std::sqrt(dx * dx + dy * dy);
  // Two sound waves to the right of the dot.
  const double angle = std::atan2(dy, dx);
  const double wave = std::max(0.055, 1.1 * pixel);
  for (const double radius : {0.33, 0.45}) {
    if (std::abs(angle) <= std::numbers::pi * 0.23 && std::abs(distance - radius) <= wave / 2) {
      colour = Over(Solid(0xFF, 0xFF, 0xFF), colour);
    }
  }
  if (distance <= 0.24) {
    colour = Solid(0xE1, 0x24, 0x24); // the record dot
  }
  // A soft highlight on its upper left.
  const double hx = x - (cx - 0.08);
  const double hy = y - (cy - 0.08);
  if (distance <= 0.24 && hx * hx + hy * hy <= 0.07 * 0.07) {
    colour = Over(Rgba{0.35, 0.35, 0.35, 0.35}, colour);
  }
  return colour;
}

// Rows from the top, each pixel as 8-bit R, G, B, A (not premultiplied).
std::vector<std::uint8_t> Render(int size) {
  std::vector<std::uint8_t> pixels;
  pixels.reserve(static_cast<std::size_t>(size) * size * 4);
  for (int row = 0; row < size; ++row) {
    for (int column = 0; column < size; ++column) {
      Rgba sum;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const double x = (column + (sx + 0.5) / kSamples) / size;
          const double y = (row + (sy + 0.5) / kSamples) / size;
          const Rgba c = DrawingAt(x, y, size);
          sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b, sum.a + c.a};
        }
      }
      const double n = kSamples * kSamples;
      const double a = sum.a / n;
      const auto byte = [](double v) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
      };
      const double unpremultiply = a > 0 ? 1 / (a * n) : 0;
      pixels.push_back(byte(sum.r * unpremultiply));
      pixels.push_back(byte(sum.g * unpremultiply));
      pixels.push_back(byte(sum.b * unpremultiply));
      pixels.push_back(byte(a));
    }
  }
  return pixels;
}

void Put16(std::string &out, unsigned value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

void Put32(std::string &out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

void PutBigEndian32(std::string &out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    out += static_cast<char>((value >> shift) & 0xFF);
  }
}

void PngChunk(std::string &out, const char *type, const std::string &data) {
  PutBigEndian32(out, static_cast<std::uint32_t>(data.size()));
  const std::string typed = std::string(type, 4) + data;
  out += typed;
  PutBigEndian32(out, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef *>(typed.data()),
                                                       static_cast<uInt>(typed.size()))));
}

// An RGBA PNG of the pixels, each row with the filter "Sub" (the difference to
// the pixel on its left), which suits large even areas.
std::string Png(const std::vector<std::uint8_t> &pixels, int size) {
  std::string raw;
  const std::size_t stride = static_cast<std::size_t>(size) * 4;
  for (int row = 0; row < size; ++row) {
    raw += '\1';
    const std::uint8_t *line = pixels.data() + row * stride;
    for (std::size_t i = 0; i < stride; ++i) {
      raw += static_cast<char>(i < 4 ? line[i] : static_cast<std::uint8_t>(line[i] - line[i - 4]));
    }
  }
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(packedSize, '\0');
  if (compress2(reinterpret_cast<Bytef *>(packed.data()), &packedSize,
                reinterpret_cast<const Bytef *>(raw.data()), static_cast<uLong>(raw.size()),
                Z_BEST_COMPRESSION) != Z_OK) {
    throw std::runtime_error("compression failed");
  }
  packed.resize(packedSize);

  std::string header;
  PutBigEndian32(header, static_cast<std::uint32_t>(size));
  PutBigEndian32(header, static_cast<std::uint32_t>(size));
  header += std::string("\x08\x06\x00\x00\x00", 5); // 8 bits, RGBA, deflate, adaptive filters, no interlace
  std::string png = "\x89PNG\r\n\x1A\n";
  PngChunk(png, "IHDR", header);
  PngChunk(png, "IDAT", packed);
  PngChunk(png, "IEND", "");
  return png;
}

// A 32-bit bitmap as icons hold it: the header with twice the height, the
// pixels from the bottom row up in B, G, R, A, then the 1-bit mask (set where
// the pixel is fully transparent), rows padded to 4 bytes.
std::string IconBitmap(const std::vector<std::uint8_t> &pixels, int size) {
  std::string out;
  const std::size_t maskStride = ((static_cast<std::size_t>(size) + 31) / 32) * 4;
  Put32(out, 40);
  Put32(out, static_cast<std::uint32_t>(size));
  Put32(out, static_cast<std::uint32_t>(size * 2));
  Put16(out, 1);  // planes
  Put16(out, 32); // bits per pixel
  Put32(out, 0);  // no compression
  Put32(out, static_cast<std::uint32_t>(size * size * 4 + maskStride * size));
  for (int i = 0; i < 4; ++i) {
    Put32(out, 0);
  }
  for (int row = size - 1; row >= 0; --row) {
    for (int column = 0; column < size; ++column) {
      const std::uint8_t *p = pixels.data() + (static_cast<std::size_t>(row) * size + column) * 4;
      out += {static_cast<char>(p[2]), static_cast<char>(p[1]), static_cast<char>(p[0]),
              static_cast<char>(p[3])};
    }
  }
  for (int row = size - 1; row >= 0; --row) {
    std::string mask(maskStride, '\0');
    for (int column = 0; column < size; ++column) {
      if (pixels[(static_cast<std::size_t>(row) * size + column) * 4 + 3] == 0) {
        mask[static_cast<std::size_t>(column / 8)] |= static_cast<char>(0x80 >> (column % 8));
      }
    }
    out += mask;
  }
  return out;
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_icon OUTPUT.ico\n");
    return 2;
  }
  std::vector<std::string> images;
  for (const int size : kSizes) {
    const auto pixels = Render(size);
    images.push_back(size >= kPngFrom ? Png(pixels, size) : IconBitmap(pixels, size));
  }
  std::string ico;
  Put16(ico, 0);
  Put16(ico, 1); // an icon
  Put16(ico, static_cast<unsigned>(images.size()));
  std::size_t offset = 6 + 16 * images.size();
  for (std::size_t i = 0; i < images.size(); ++i) {
    const int size = kSizes[i];
    ico += static_cast<char>(size >= 256 ? 0 : size); // 0 stands for 256
    ico += static_cast<char>(size >= 256 ? 0 : size);
    ico += '\0'; // no palette
    ico += '\0';
    Put16(ico, 1);
    Put16(ico, 32);
    Put32(ico, static_cast<std::uint32_t>(images[i].size()));
    Put32(ico, static_cast<std::uint32_t>(offset));
    offset += images[i].size();
  }
  for (const auto &image : images) {
    ico += image;
  }
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(ico.data(), static_cast<std::streamsize>(ico.size()));
  if (!out) {
    std::fprintf(stderr, "make_icon: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
