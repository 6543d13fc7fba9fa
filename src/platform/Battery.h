#pragma once

// The battery charge in percent, 0..100, or 255 when it cannot be told.
class Battery {
public:
    virtual ~Battery() = default;
    static constexpr int Unknown = 255;
    virtual int percent() = 0;
};
