#include "Platform/Media/Blur.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <memory>
#include <vector>

namespace platform::media {

namespace {

// Half-widths of three boxes whose combined variance matches sigma² as closely as whole widths allow.
std::array<int, 3> boxRadii(double sigma) {
    constexpr int n = 3;
    const double ideal = std::sqrt(12 * sigma * sigma / n + 1);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0) {
        --lower;
    }
    const double l = lower;
    const double countLower = (12 * sigma * sigma - n * l * l - 4 * n * l - 3 * n) / (-4 * l - 4);
    const int m = int(std::lround(countLower));
    std::array<int, 3> radii{};
    for (int i = 0; i < n; ++i) {
        radii[i] = ((i < m ? lower : lower + 2) - 1) / 2;
    }
    return radii;
}

// One box pass over a line of `n` interleaved pixels of C channels. All channels move together,
// and the window's sum is updated in place of being recomputed. Beyond the ends lie the end
// pixels (repeat) or nothing.
template <int C>
void boxLine(const float* in, float* out, int n, int r, BlurEdges edges) {
    const float scale = 1.0f / float(2.0 * r + 1);
    static constexpr float none[C] = {};
    const bool repeat = edges == BlurEdges::repeat;
    const float* before = repeat ? in : none;
    const float* after = repeat ? in + std::size_t(n - 1) * C : none;
    const int inside = std::min(r, n - 1);
    float sum[C];
    for (int c = 0; c < C; ++c) {
        sum[c] = float(r) * before[c] + float(r - inside) * after[c];
    }
    for (int i = 0; i <= inside; ++i) {
        for (int c = 0; c < C; ++c) {
            sum[c] += in[i * C + c];
        }
    }
    for (int x = 0; x < n; ++x) {
        const float* add = x + r + 1 < n ? in + std::size_t(x + r + 1) * C : after;
        const float* drop = x - r >= 0 ? in + std::size_t(x - r) * C : before;
        for (int c = 0; c < C; ++c) {
            out[x * C + c] = sum[c] * scale;
            sum[c] += add[c] - drop[c];
        }
    }
}

// Three passes over one line, in place; `scratch` holds a line of the same length.
template <int C>
void boxLines(float* line, float* scratch, int n, const std::array<int, 3>& radii, BlurEdges edges) {
    boxLine<C>(line, scratch, n, radii[0], edges);
    boxLine<C>(scratch, line, n, radii[1], edges);
    boxLine<C>(line, scratch, n, radii[2], edges);
    std::copy(scratch, scratch + std::size_t(n) * C, line);
}

// Between the vertical and the horizontal passes the pixels are held at 1/128 of a level: finer
// than the output needs, at half the memory of floats (allocation dominates at wallpaper sizes).
constexpr float between = 128;

// The alpha byte of a native-endian ARGB32 word.
constexpr int alphaByte = std::endian::native == std::endian::little ? 3 : 0;

template <int C>
void blur(PixelRows px, double sigma, BlurEdges edges) {
    // Far beyond the picture's size the result is flat anyway; the bound keeps the arithmetic sane.
    const auto radii = boxRadii(std::min(sigma, 1e6));
    const int w = px.width;
    const int h = px.height;
    auto middle = std::make_unique_for_overwrite<std::uint16_t[]>(std::size_t(w) * h * C);

    // Vertical passes over blocks of columns gathered into lines, so each pass reads memory in order.
    constexpr int block = 64 / C;
    std::vector<float> lines(std::size_t(block) * h * C);
    std::vector<float> scratch(std::size_t(std::max(w, h)) * C);
    for (int x0 = 0; x0 < w; x0 += block) {
        const int count = std::min(block, w - x0);
        for (int y = 0; y < h; ++y) {
            const std::uint8_t* row = px.data + std::size_t(y) * px.stride + std::size_t(x0) * C;
            for (int j = 0; j < count; ++j) {
                float* out = &lines[(std::size_t(j) * h + y) * C];
                for (int c = 0; c < C; ++c) {
                    out[c] = row[j * C + c];
                }
            }
        }
        for (int j = 0; j < count; ++j) {
            boxLines<C>(&lines[std::size_t(j) * h * C], scratch.data(), h, radii, edges);
        }
        for (int y = 0; y < h; ++y) {
            for (int j = 0; j < count; ++j) {
                const float* in = &lines[(std::size_t(j) * h + y) * C];
                std::uint16_t* out = &middle[(std::size_t(y) * w + x0 + j) * C];
                for (int c = 0; c < C; ++c) {
                    out[c] = std::uint16_t(in[c] * between + 0.5f);
                }
            }
        }
    }

    std::vector<float> line(std::size_t(w) * C);
    for (int y = 0; y < h; ++y) {
        const std::uint16_t* in = &middle[std::size_t(y) * w * C];
        for (std::size_t i = 0; i < line.size(); ++i) {
            line[i] = float(in[i]) / between;
        }
        boxLines<C>(line.data(), scratch.data(), w, radii, edges);
        std::uint8_t* out = px.data + std::size_t(y) * px.stride;
        for (std::size_t i = 0; i < line.size(); ++i) {
            out[i] = std::uint8_t(std::clamp(line[i], 0.0f, 255.0f) + 0.5f);
        }
        if constexpr (C == 4) {
            // Premultiplied colour never exceeds its alpha, whatever the rounding did.
            for (int x = 0; x < w; ++x) {
                std::uint8_t* p = out + std::size_t(x) * 4;
                for (int c = 0; c < 4; ++c) {
                    p[c] = std::min(p[c], p[alphaByte]);
                }
            }
        }
    }
}

} // namespace

void gaussianBlurInPlace(PixelRows pixels, double sigma, BlurEdges edges) {
    if (!(sigma > 0) || !pixels.data || pixels.width <= 0 || pixels.height <= 0) {
        return;
    }
    if (pixels.channels == 1) {
        blur<1>(pixels, sigma, edges);
    } else if (pixels.channels == 4) {
        blur<4>(pixels, sigma, edges);
    }
}

Picture gaussianBlur(const Picture& picture, double radius) {
    Picture result = picture;
    if (!result.isEmpty()) {
        gaussianBlurInPlace({reinterpret_cast<std::uint8_t*>(result.pixels().data()), result.width(),
                             result.height(), result.width() * 4, 4},
                            radius, BlurEdges::repeat);
    }
    return result;
}

} // namespace platform::media
