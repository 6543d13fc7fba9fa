#include "cli/CalendarExport.h"

#include "BellnoteConfig.h"
#include "cli/CalendarKeys.h"
#include "store/EntryLine.h"

#include <QCryptographicHash>
#include <QHash>

#include <libical/ical.h>

#include <memory>

namespace {

struct ComponentFree {
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

icaltimetype floating(const DateTime& due) {
    icaltimetype t = icaltime_null_time();
    const QDate d = due.date();
    const QTime time = due.time();
    t.year = d.year();
    t.month = d.month();
    t.day = d.day();
    t.hour = time.hour();
    t.minute = time.minute();
    t.second = time.second();
    t.is_date = 0;
    t.zone = nullptr;
    return t;
}

void addRecurrence(icalcomponent* event, Recurrence recurrence) {
    icalrecurrencetype rule;
    icalrecurrencetype_clear(&rule);
    rule.interval = 1;
    switch (recurrence) {
    case Recurrence::Once:
        return;
    case Recurrence::Daily:
        rule.freq = ICAL_DAILY_RECURRENCE;
        break;
    case Recurrence::Weekly:
        rule.freq = ICAL_WEEKLY_RECURRENCE;
        break;
    case Recurrence::Fortnightly:
        rule.freq = ICAL_DAILY_RECURRENCE;
        rule.interval = 15;
        break;
    case Recurrence::Monthly:
        rule.freq = ICAL_MONTHLY_RECURRENCE;
        break;
    case Recurrence::Yearly:
        rule.freq = ICAL_YEARLY_RECURRENCE;
        break;
    default: {
        // A code without a step: kept for the way back, repeated by nothing.
        icalproperty* code =
            icalproperty_new_x(QByteArray::number(static_cast<int>(recurrence)).constData());
        icalproperty_set_x_name(code, CalendarKeys::RecurrenceCode);
        icalcomponent_add_property(event, code);
        return;
    }
    }
    icalcomponent_add_property(event, icalproperty_new_rrule(rule));
}

QByteArray kindValue(TaskKind kind) {
    switch (kind) {
    case TaskKind::Run:
        return CalendarKeys::Run;
    case TaskKind::Message:
        return CalendarKeys::Message;
    }
    return QByteArray::number(static_cast<unsigned char>(kind));
}

} // namespace

namespace CalendarExport {

QByteArray productId() {
    return QByteArrayLiteral("-//Bellnote//Bellnote " BELLNOTE_VERSION "//EN");
}

QByteArray write(const QList<Entry>& entries, const QDateTime& stamp) {
    Component calendar(icalcomponent_new_vcalendar());
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid(productId().constData()));
    icalcomponent_add_property(calendar.get(), icalproperty_new_calscale("GREGORIAN"));
    const QDateTime utc = stamp.toUTC();
    icaltimetype dtstamp = floating(DateTime(utc.date(), utc.time()));
    dtstamp.zone = icaltimezone_get_utc_timezone();
    // The same entry gets the same UID on every export, so a calendar that
    // takes the file again updates instead of doubling it.
    QHash<QByteArray, int> seen;
    for (const Entry& entry : entries) {
        const QByteArray line = EntryLine::compose(entry);
        const int copy = seen[line]++;
        const QByteArray uid =
            QCryptographicHash::hash(line, QCryptographicHash::Sha1).toHex().left(24) + '-' +
            QByteArray::number(copy) + "@bellnote";
        const QByteArray text = EntryLine::toDisplay(entry.text).toUtf8();

        icalcomponent* event = icalcomponent_new_vevent();
        icalcomponent_add_property(event, icalproperty_new_uid(uid.constData()));
        icalcomponent_add_property(event, icalproperty_new_dtstamp(dtstamp));
        icalcomponent_add_property(event, icalproperty_new_dtstart(floating(entry.due)));
        addRecurrence(event, entry.recurrence);
        icalcomponent_add_property(event, icalproperty_new_summary(text.constData()));
        icalproperty* kind = icalproperty_new_x(kindValue(entry.kind).constData());
        icalproperty_set_x_name(kind, CalendarKeys::Kind);
        icalcomponent_add_property(event, kind);

        icalcomponent* alarm = icalcomponent_new_valarm();
        icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
        icaltriggertype trigger{};
        trigger.time = icaltime_null_time();
        trigger.duration = icaldurationtype_null_duration();
        icalcomponent_add_property(alarm, icalproperty_new_trigger(trigger));
        icalcomponent_add_property(alarm, icalproperty_new_description(text.constData()));
        icalcomponent_add_component(event, alarm);

        icalcomponent_add_component(calendar.get(), event);
    }
    char* text = icalcomponent_as_ical_string_r(calendar.get());
    QByteArray result(text);
    icalmemory_free_buffer(text);
    return result;
}

} // namespace CalendarExport
