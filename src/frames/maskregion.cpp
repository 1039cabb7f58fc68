#include "frames/maskregion.h"

#include <vector>

namespace xq {

QRegion SetMaskRegion(const QImage &picture, int key)
{
    if (picture.format() != QImage::Format_Indexed8)
        return {};
    const int width = picture.width();
    const int height = picture.height();
    const uchar hole = uchar(key);

    // The rectangles are collected in the banded y-x order QRegion keeps
    // internally, so the region is made in one go instead of one union per
    // run. A row whose runs equal those of the band above only makes that
    // band one pixel taller: this is the coalesced form a union would build,
    // so the result compares equal to it and stays small.
    std::vector<QRect> rects;
    std::vector<std::pair<int, int>> row; // runs of the current row, [x0, x1)
    size_t bandStart = 0;                 // first rectangle of the band above
    int bandBottom = -1;                  // last row of the band above

    for (int y = 0; y < height; ++y) {
        const uchar *pixels = picture.constScanLine(y);
        row.clear();
        for (int x = 0; x < width;) {
            while (x < width && pixels[x] == hole)
                ++x;
            const int x0 = x;
            while (x < width && pixels[x] != hole)
                ++x;
            if (x > x0)
                row.emplace_back(x0, x);
        }
        if (row.empty())
            continue;

        bool sameAsBand = bandBottom == y - 1 && rects.size() - bandStart == row.size();
        for (size_t i = 0; sameAsBand && i < row.size(); ++i) {
            const QRect &r = rects[bandStart + i];
            sameAsBand = r.left() == row[i].first && r.right() + 1 == row[i].second;
        }
        if (sameAsBand) {
            for (size_t i = bandStart; i < rects.size(); ++i)
                rects[i].setBottom(y);
        } else {
            bandStart = rects.size();
            for (const auto &[x0, x1] : row)
                rects.emplace_back(QPoint(x0, y), QPoint(x1 - 1, y));
        }
        bandBottom = y;
    }

    QRegion region;
    region.setRects(rects.data(), int(rects.size()));
    return region;
}

} // namespace xq
