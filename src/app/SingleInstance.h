#pragma once

#include <QString>

#include <functional>

class InstanceLock;
class MessageBoxes;

// Takes the application folder's lock before anything is shown. When another
// copy holds it, asks that copy to come forward (`handOver`, true when it
// did), says it is running only when it did not, and returns false: this
// copy must end (status 0). When no lock can be made at all, runs anyway:
// better two copies than none.
bool claimAppFolder(InstanceLock& lock, MessageBoxes& boxes,
                    const std::function<bool()>& handOver = {});

QString alreadyRunningText();
