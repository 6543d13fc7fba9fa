#pragma once

#include <QString>

class InstanceLock;
class MessageBoxes;

// Takes the application folder's lock before anything is shown. When another
// copy holds it, says so and returns false: this copy must end (status 0).
// When no lock can be made at all, runs anyway: better two copies than none.
bool claimAppFolder(InstanceLock& lock, MessageBoxes& boxes);

QString alreadyRunningText();
