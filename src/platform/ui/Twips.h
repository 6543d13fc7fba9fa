#pragma once

#include <QRect>
#include <QSize>
#include <QtMath>

// Window geometry is designed in twips, 15 to a pixel at 96 dots per inch.
namespace Twips {

constexpr int PerPixel = 15;

inline int toPixels(int twips) {
    return qRound(static_cast<double>(twips) / PerPixel);
}

inline QRect toPixels(int left, int top, int width, int height) {
    return {toPixels(left), toPixels(top), toPixels(width), toPixels(height)};
}

inline QSize toPixels(int width, int height) {
    return {toPixels(width), toPixels(height)};
}

} // namespace Twips
