#pragma once

#include <functional>

// Whether the desktop has a notification area for the icon, and word when one
// starts. The toolkit settles for good on the kind of notification area it
// finds when the first tray icon is made, so the icon is made only once one
// is there.
class TrayPresence {
public:
    virtual ~TrayPresence() = default;
    // A notification area has been found; once found, it stays found.
    virtual bool available() const = 0;
    // Runs `appeared` once a notification area is there: at once when one is
    // already, otherwise from the event loop when one starts.
    virtual void whenAvailable(std::function<void()> appeared) = 0;
};
