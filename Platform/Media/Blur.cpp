#include "Platform/Media/Blur.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace platform::media {

namespace {

constexpr int channels = 4;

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

// One box pass over a line of `n` interleaved pixels, edge pixels repeated outward. All four
// channels move together, and the window's sum is updated in place of being recomputed.
void boxLine(const float* in, float* out, int n, int r) {
    const float scale = 1.0f / float(2.0 * r + 1);
    const float* first = in;
    const float* last = in + std::size_t(n - 1) * channels;
    const int inside = std::min(r, n - 1);
    float sum[channels];
    for (int c = 0; c < channels; ++c) {
        sum[c] = float(r + 1.0) * first[c] + float(r - inside) * last[c];
    }
    for (int i = 1; i <= inside; ++i) {
        for (int c = 0; c < channels; ++c) {
            sum[c] += in[i * channels + c];
        }
    }
    for (int x = 0; x < n; ++x) {
        const float* add = x + r + 1 < n ? in + std::size_t(x + r + 1) * channels : last;
        const float* drop = x - r > 0 ? in + std::size_t(x - r) * channels : first;
        for (int c = 0; c < channels; ++c) {
            out[x * channels + c] = sum[c] * scale;
            sum[c] += add[c] - drop[c];
        }
    }
}

// Three passes over one line, in place; `scratch` holds a line of the same length.
void boxLines(float* line, float* scratch, int n, const std::array<int, 3>& radii) {
    boxLine(line, scratch, n, radii[0]);
    boxLine(scratch, line, n, radii[1]);
    boxLine(line, scratch, n, radii[2]);
    std::copy(scratch, scratch + std::size_t(n) * channels, line);
}

// Between the vertical and the horizontal passes the picture is held at 1/128 of a level: finer
// than the output needs, at half the memory of floats (allocation dominates at wallpaper sizes).
constexpr float between = 128;

std::uint32_t packed(const float* p) {
    const auto channel = [](float v) { return std::uint32_t(std::clamp(v, 0.0f, 255.0f) + 0.5f); };
    const std::uint32_t a = channel(p[0]);
    // Premultiplied colour never exceeds its alpha.
    return argb(a, std::min(a, channel(p[1])), std::min(a, channel(p[2])), std::min(a, channel(p[3])));
}

} // namespace

Picture gaussianBlur(const Picture& picture, double radius) {
    if (!(radius > 0) || picture.isEmpty()) {
        return picture;
    }
    // Far beyond the picture's size the result is flat anyway; the bound keeps the arithmetic sane.
    const auto radii = boxRadii(std::min(radius, 1e6));
    const int w = picture.width();
    const int h = picture.height();
    auto middle = std::make_unique_for_overwrite<std::uint16_t[]>(std::size_t(w) * h * channels);

    // Vertical passes over blocks of columns gathered into lines, so each pass reads memory in order.
    constexpr int block = 16;
    std::vector<float> lines(std::size_t(block) * h * channels);
    std::vector<float> scratch(std::size_t(std::max(w, h)) * channels);
    for (int x0 = 0; x0 < w; x0 += block) {
        const int count = std::min(block, w - x0);
        for (int y = 0; y < h; ++y) {
            const auto row = picture.row(y);
            for (int j = 0; j < count; ++j) {
                const std::uint32_t p = row[x0 + j];
                float* out = &lines[(std::size_t(j) * h + y) * channels];
                out[0] = float(alphaOf(p));
                out[1] = float(redOf(p));
                out[2] = float(greenOf(p));
                out[3] = float(blueOf(p));
            }
        }
        for (int j = 0; j < count; ++j) {
            boxLines(&lines[std::size_t(j) * h * channels], scratch.data(), h, radii);
        }
        for (int y = 0; y < h; ++y) {
            for (int j = 0; j < count; ++j) {
                const float* in = &lines[(std::size_t(j) * h + y) * channels];
                std::uint16_t* out = &middle[(std::size_t(y) * w + x0 + j) * channels];
                for (int c = 0; c < channels; ++c) {
                    out[c] = std::uint16_t(in[c] * between + 0.5f);
                }
            }
        }
    }

    Picture result(w, h);
    std::vector<float> line(std::size_t(w) * channels);
    for (int y = 0; y < h; ++y) {
        const std::uint16_t* in = &middle[std::size_t(y) * w * channels];
        for (std::size_t i = 0; i < line.size(); ++i) {
            line[i] = float(in[i]) / between;
        }
        boxLines(line.data(), scratch.data(), w, radii);
        auto out = result.row(y);
        for (int x = 0; x < w; ++x) {
            out[x] = packed(&line[std::size_t(x) * channels]);
        }
    }
    return result;
}

} // namespace platform::media
