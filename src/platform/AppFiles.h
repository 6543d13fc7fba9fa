#pragma once

#include <QLatin1String>

// The application folder's two files, by name.
namespace AppFiles {
inline constexpr QLatin1String Schedule{"Bellnote.rsf"};
inline constexpr QLatin1String Sound{"MTP.wav"};
} // namespace AppFiles
