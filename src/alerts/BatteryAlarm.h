#pragma once

#include <QtGlobal>

// The low-battery alarm of the main window.
struct BatteryAlarm {
    // Set once at start-up from the battery settings (bat_status_query, bat_alrm_setval).
    bool enabled = false;
    qint32 threshold = 0; // percent
    // The current low-battery episode has been acknowledged (bat_alrm_act).
    bool acknowledged = false;
    // The alert window carries the battery alert (bat_alrm_gen).
    bool raised = false;
};
