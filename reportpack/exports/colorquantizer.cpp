/*
 * Reduces an image to 8-bit indexed form. quantizeColors takes an opaque RGB32 copy and collects
 * its distinct colours; if they fit, they become the palette as they are. Otherwise pixels are
 * counted in a histogram with 32 levels per channel. medianCut splits the occupied colour space
 * into at most maximumColors boxes, and the pixel-weighted mean of each box becomes a palette
 * entry. Each occupied bin is matched once to its nearest entry, and indexed() writes the pixel
 * indices, keeping the source's resolution.
 */
#include "reportpack/exports/colorquantizer.h"

#include "reportpack/exports/opaqueimage.h"

#include <QHash>
#include <QImage>

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

namespace {

// Colours are counted in a 15-bit histogram, five bits per channel.
constexpr int channelBits = 5;
constexpr int channelLevels = 1 << channelBits;
constexpr int binCount = channelLevels * channelLevels * channelLevels;

int binOf(QRgb rgb)
{
    // Keeps the top five bits of each channel, with red highest: rgb(255, 128, 0) gives (31 << 10)
    // | (16 << 5) | 0 = 32256.
    return ((qRed(rgb) >> 3) << 10) | ((qGreen(rgb) >> 3) << 5) | (qBlue(rgb) >> 3);
}

int level(int bin, int channel)
{
    // Channel 0 is red, 1 green and 2 blue, matching the shifts in binOf.
    return (bin >> (10 - 5 * channel)) & (channelLevels - 1);
}

struct Bin {
    quint64 count = 0;
    std::array<quint64, 3> sum{};
};

struct Box {
    std::array<int, 3> low{};
    std::array<int, 3> high{};
    quint64 count = 0;

    int longestChannel() const
    {
        // On a tie the lower channel is kept, so red wins over green and green over blue.
        int best = 0;
        for (int channel = 1; channel < 3; ++channel) {
            if (high[channel] - low[channel] > high[best] - low[best])
                best = channel;
        }
        return best;
    }
    // Because boxes are shrunk to their occupied bins, an extent of zero on the longest channel
    // means the box holds a single bin.
    bool splittable() const { return high[longestChannel()] > low[longestChannel()]; }
};

template <typename Visit>
void forEachBin(const Box& box, Visit visit)
{
    for (int r = box.low[0]; r <= box.high[0]; ++r) {
        for (int g = box.low[1]; g <= box.high[1]; ++g) {
            for (int b = box.low[2]; b <= box.high[2]; ++b)
                visit((r << 10) | (g << 5) | b);
        }
    }
}

// The box shrunk to the bins it has pixels in.
Box shrunk(const std::vector<Bin>& bins, const Box& box)
{
    // The box starts inverted so that the first occupied bin sets both bounds. A box with no
    // pixels stays inverted, with count 0.
    Box result;
    result.low = {channelLevels, channelLevels, channelLevels};
    result.high = {-1, -1, -1};
    forEachBin(box, [&](int bin) {
        if (bins[std::size_t(bin)].count == 0)
            return;
        result.count += bins[std::size_t(bin)].count;
        for (int channel = 0; channel < 3; ++channel) {
            result.low[channel] = std::min(result.low[channel], level(bin, channel));
            result.high[channel] = std::max(result.high[channel], level(bin, channel));
        }
    });
    return result;
}

std::vector<Box> medianCut(const std::vector<Bin>& bins, int maximumColors)
{
    Box all;
    all.high = {channelLevels - 1, channelLevels - 1, channelLevels - 1};
    std::vector<Box> boxes{shrunk(bins, all)};
    // Each pass turns one box into two, so the loop ends at maximumColors boxes or when no box can
    // be cut.
    while (int(boxes.size()) < maximumColors) {
        // The most populous box that can still be cut.
        auto chosen = boxes.end();
        for (auto it = boxes.begin(); it != boxes.end(); ++it) {
            if (it->splittable() && (chosen == boxes.end() || it->count > chosen->count))
                chosen = it;
        }
        if (chosen == boxes.end())
            break;
        const int channel = chosen->longestChannel();
        std::vector<quint64> perLevel(channelLevels, 0);
        forEachBin(*chosen, [&](int bin) { perLevel[std::size_t(level(bin, channel))] += bins[std::size_t(bin)].count; });
        // Cut after the level where half of the pixels are reached, keeping
        // both halves non-empty.
        quint64 running = 0;
        // The loop stops before the box's top level, so the upper half keeps at least that level.
        // For levels 2 to 5 with counts 1, 1, 6, 2 (10 in all), the running count reaches 8 at
        // level 4, and 8 × 2 ≥ 10, so the cut falls after 4.
        int cut = chosen->low[channel];
        for (int value = chosen->low[channel]; value < chosen->high[channel]; ++value) {
            running += perLevel[std::size_t(value)];
            cut = value;
            if (running * 2 >= chosen->count)
                break;
        }
        Box lower = *chosen;
        Box upper = *chosen;
        lower.high[channel] = cut;
        upper.low[channel] = cut + 1;
        *chosen = shrunk(bins, lower);
        boxes.push_back(shrunk(bins, upper));
    }
    return boxes;
}

QImage indexed(const QImage& source, const QList<QRgb>& palette, auto indexOf)
{
    QImage result(source.size(), QImage::Format_Indexed8);
    result.setColorTable(palette);
    result.setDotsPerMeterX(source.dotsPerMeterX());
    result.setDotsPerMeterY(source.dotsPerMeterY());
    for (int y = 0; y < source.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        uchar* out = result.scanLine(y);
        for (int x = 0; x < source.width(); ++x)
            out[x] = uchar(indexOf(in[x] | 0xff000000u));
    }
    return result;
}

} // namespace

QImage quantizeColors(const QImage& image, int maximumColors)
{
    if (image.isNull())
        return {};
    // Colour counts outside 2 to 256 are brought into range; 256 is the most an 8-bit index can
    // address.
    maximumColors = std::clamp(maximumColors, 2, 256);
    const QImage source = opaqueImage(image, QImage::Format_RGB32);

    // Few colours: keep them exactly.
    QHash<QRgb, int> exact;
    // Counting stops as soon as one colour more than allowed is seen, so an image with many
    // colours is not scanned in full here.
    for (int y = 0; y < source.height() && exact.size() <= maximumColors; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        for (int x = 0; x < source.width() && exact.size() <= maximumColors; ++x) {
            const QRgb rgb = line[x] | 0xff000000u;
            if (!exact.contains(rgb))
                exact.insert(rgb, int(exact.size()));
        }
    }
    if (exact.size() <= maximumColors) {
        QList<QRgb> palette(exact.size());
        for (auto it = exact.cbegin(); it != exact.cend(); ++it)
            palette[it.value()] = it.key();
        return indexed(source, palette, [&](QRgb rgb) { return exact.value(rgb); });
    }

    std::vector<Bin> bins(binCount);
    for (int y = 0; y < source.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        for (int x = 0; x < source.width(); ++x) {
            // Summing the full channel values lets the means of bins and boxes use all 8 bits, not
            // just the binned top bits.
            Bin& bin = bins[std::size_t(binOf(line[x]))];
            ++bin.count;
            bin.sum[0] += quint64(qRed(line[x]));
            bin.sum[1] += quint64(qGreen(line[x]));
            bin.sum[2] += quint64(qBlue(line[x]));
        }
    }
    QList<QRgb> palette;
    for (const Box& box : medianCut(bins, maximumColors)) {
        std::array<quint64, 3> sum{};
        forEachBin(box, [&](int bin) {
            for (int channel = 0; channel < 3; ++channel)
                sum[std::size_t(channel)] += bins[std::size_t(bin)].sum[std::size_t(channel)];
        });
        // Rounded integer mean: channel sums of 510 over a count of 4 give (510 + 2) / 4 = 128.
        const auto mean = [&](int channel) { return int((sum[std::size_t(channel)] + box.count / 2) / box.count); };
        palette.append(qRgb(mean(0), mean(1), mean(2)));
    }
    // Each occupied bin maps to the palette colour nearest to its mean.
    std::vector<uchar> nearest(binCount, 0);
    for (int bin = 0; bin < binCount; ++bin) {
        const Bin& entry = bins[std::size_t(bin)];
        if (entry.count == 0)
            continue;
        const int r = int(entry.sum[0] / entry.count);
        const int g = int(entry.sum[1] / entry.count);
        const int b = int(entry.sum[2] / entry.count);
        int best = 0;
        int bestDistance = std::numeric_limits<int>::max();
        for (int index = 0; index < palette.size(); ++index) {
            const QRgb color = palette[index];
            const int dr = qRed(color) - r;
            const int dg = qGreen(color) - g;
            const int db = qBlue(color) - b;
            const int distance = dr * dr + dg * dg + db * db;
            // The strict comparison keeps the first palette entry on ties.
            if (distance < bestDistance) {
                bestDistance = distance;
                best = index;
            }
        }
        nearest[std::size_t(bin)] = uchar(best);
    }
    // Pixels are looked up by their bin, so every pixel in one bin gets the same index.
    return indexed(source, palette, [&](QRgb rgb) { return nearest[std::size_t(binOf(rgb))]; });
}
