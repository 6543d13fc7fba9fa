#pragma once

// The names this program's iCalendar files carry beyond RFC 5545.
namespace CalendarKeys {

// What the entry's text is for: Run (a program or file to start) or
// Message; another kind byte as its decimal code.
inline constexpr char Kind[] = "X-BELLNOTE-KIND";
inline constexpr char Run[] = "RUN";
inline constexpr char Message[] = "MESSAGE";
// A recurrence code without a step (6 to 9), kept as it is.
inline constexpr char RecurrenceCode[] = "X-BELLNOTE-RECURRENCE";

} // namespace CalendarKeys
