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

// Drops the part of a pixel instead of rounding. The main window was laid out
// this way, and its alert keeps those pixels.
inline QRect toPixelsTruncated(int left, int top, int width, int height) {
    return {left / PerPixel, top / PerPixel, width / PerPixel, height / PerPixel};
}

// Fractional conversions, for drawing that is worked out in twips.
constexpr double toPixelsF(double twips) {
    return twips / PerPixel;
}

constexpr double fromPixels(double pixels) {
    return pixels * PerPixel;
}

} // namespace Twips
