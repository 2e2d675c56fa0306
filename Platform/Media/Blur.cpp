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

// Lines are blurred side by side, `lanes` of them interleaved (sample i of lane k at
// [i * lanes + k]), so each step of a pass runs across all lanes at once instead of waiting on one
// running sum. Every lane sees exactly the arithmetic of a lone line.
constexpr int maxLanes = 64;

// One box pass: each sample becomes the mean of the 2r + 1 around it, the window's sum updated in
// place of being recomputed. Beyond the ends lie the end samples (repeat) or nothing.
void boxPass(const float* in, float* out, int n, int lanes, int r, BlurEdges edges) {
    const float scale = 1.0f / float(2.0 * r + 1);
    static constexpr float none[maxLanes] = {};
    const bool repeat = edges == BlurEdges::repeat;
    const float* before = repeat ? in : none;
    const float* after = repeat ? in + std::size_t(n - 1) * lanes : none;
    const int inside = std::min(r, n - 1);
    float sum[maxLanes];
    for (int k = 0; k < lanes; ++k) {
        sum[k] = float(r) * before[k] + float(r - inside) * after[k];
    }
    for (int i = 0; i <= inside; ++i) {
        for (int k = 0; k < lanes; ++k) {
            sum[k] += in[std::size_t(i) * lanes + k];
        }
    }
    for (int x = 0; x < n; ++x) {
        const float* add = x + r + 1 < n ? in + std::size_t(x + r + 1) * lanes : after;
        const float* drop = x - r >= 0 ? in + std::size_t(x - r) * lanes : before;
        float* to = out + std::size_t(x) * lanes;
        for (int k = 0; k < lanes; ++k) {
            to[k] = sum[k] * scale;
            sum[k] += add[k] - drop[k];
        }
    }
}

// Three passes over interleaved lines; the result is left in `lines`, `scratch` is the same size.
void boxPasses(float* lines, float* scratch, int n, int lanes, const std::array<int, 3>& radii,
               BlurEdges edges) {
    boxPass(lines, scratch, n, lanes, radii[0], edges);
    boxPass(scratch, lines, n, lanes, radii[1], edges);
    boxPass(lines, scratch, n, lanes, radii[2], edges);
    std::copy(scratch, scratch + std::size_t(n) * lanes, lines);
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
    constexpr int block = maxLanes / C; // columns, then rows, blurred side by side
    std::vector<float> lines(std::size_t(std::max(w, h)) * maxLanes);
    std::vector<float> scratch(lines.size());

    // Vertical passes over blocks of columns: each row of a block is one step of its lines.
    for (int x0 = 0; x0 < w; x0 += block) {
        const int lanes = std::min(block, w - x0) * C;
        for (int y = 0; y < h; ++y) {
            const std::uint8_t* row = px.data + std::size_t(y) * px.stride + std::size_t(x0) * C;
            std::copy(row, row + lanes, &lines[std::size_t(y) * lanes]);
        }
        boxPasses(lines.data(), scratch.data(), h, lanes, radii, edges);
        for (int y = 0; y < h; ++y) {
            const float* in = &lines[std::size_t(y) * lanes];
            std::uint16_t* out = &middle[(std::size_t(y) * w + x0) * C];
            for (int k = 0; k < lanes; ++k) {
                out[k] = std::uint16_t(in[k] * between + 0.5f);
            }
        }
    }

    // Horizontal passes over blocks of rows: each column of a block is one step of its lines.
    for (int y0 = 0; y0 < h; y0 += block) {
        const int rows = std::min(block, h - y0);
        const int lanes = rows * C;
        for (int j = 0; j < rows; ++j) {
            const std::uint16_t* in = &middle[std::size_t(y0 + j) * w * C];
            for (int x = 0; x < w; ++x) {
                for (int c = 0; c < C; ++c) {
                    lines[std::size_t(x) * lanes + j * C + c] = float(in[x * C + c]) / between;
                }
            }
        }
        boxPasses(lines.data(), scratch.data(), w, lanes, radii, edges);
        for (int j = 0; j < rows; ++j) {
            std::uint8_t* out = px.data + std::size_t(y0 + j) * px.stride;
            for (int x = 0; x < w; ++x) {
                for (int c = 0; c < C; ++c) {
                    out[x * C + c] = std::uint8_t(
                        std::clamp(lines[std::size_t(x) * lanes + j * C + c], 0.0f, 255.0f) + 0.5f);
                }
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
