#include "cli/CalendarImport.h"

#include "cli/CalendarKeys.h"
#include "cli/EntryText.h"
#include "cli/IsoTime.h"
#include "store/Recurrence.h"

#include <libical/ical.h>

#include <memory>
#include <optional>

namespace CalendarImport {

namespace {

struct ComponentFree {
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

struct IteratorFree {
    void operator()(icalrecur_iterator* iterator) const { icalrecur_iterator_free(iterator); }
};
using Iterator = std::unique_ptr<icalrecur_iterator, IteratorFree>;

bool nameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

void upperCase(QByteArray& line, qsizetype from, qsizetype to) {
    for (qsizetype i = from; i < to; ++i) {
        if (line[i] >= 'a' && line[i] <= 'z')
            line[i] = static_cast<char>(line[i] - 'a' + 'A');
    }
}

// Reads "NAME *(;PARAM=VALUE) :" of a content line; the name on success.
// Names are written in capitals here, as libical takes them only so,
// though any case is the same name.
std::optional<QByteArray> lineName(QByteArray& line) {
    qsizetype p = 0;
    while (p < line.size() && nameChar(line[p]))
        ++p;
    if (p == 0)
        return std::nullopt;
    upperCase(line, 0, p);
    const QByteArray name = line.left(p);
    while (p < line.size() && line[p] == ';') {
        const qsizetype start = ++p;
        while (p < line.size() && nameChar(line[p]))
            ++p;
        if (p == start || p >= line.size() || line[p] != '=')
            return std::nullopt;
        upperCase(line, start, p);
        ++p;
        while (true) { // values, comma separated, quoted or not
            if (p < line.size() && line[p] == '"') {
                const qsizetype close = line.indexOf('"', p + 1);
                if (close < 0)
                    return std::nullopt;
                p = close + 1;
            } else {
                while (p < line.size() && line[p] != ';' && line[p] != ':' && line[p] != ',')
                    ++p;
            }
            if (p < line.size() && line[p] == ',') {
                ++p;
                continue;
            }
            break;
        }
    }
    if (p >= line.size() || line[p] != ':')
        return std::nullopt;
    return name;
}

// The checks libical does not make, with the line where it fails: the
// content lines' form and the nesting of BEGIN and END. Gives the first
// line of each VEVENT and VTODO, in file order, and the text unfolded
// with its names in capitals, for libical.
QString checkShape(const QByteArray& text, QList<int>& itemLines, QByteArray& normalized) {
    const QList<QByteArray> physical = text.split('\n');
    QList<QByteArray> stack;
    bool anyCalendar = false;
    QByteArray logical;
    int logicalStart = 0;
    const auto finish = [&]() -> QString {
        if (logical.isEmpty())
            return {};
        const QString where = QStringLiteral("line %1").arg(logicalStart);
        // Folding may split a character, so the unfolded line is checked.
        if (QString::fromUtf8(logical).toUtf8() != logical)
            return where + QStringLiteral(": not UTF-8 text");
        const QByteArray asWritten = logical;
        const std::optional<QByteArray> name = lineName(logical);
        if (!name)
            return where + QStringLiteral(": not a content line (NAME:value): \"%1\"")
                               .arg(EntryText::printable(QString::fromUtf8(asWritten.left(60))));
        const QByteArray value = logical.mid(logical.indexOf(':') + 1).trimmed().toUpper();
        if (*name == "BEGIN") {
            if (stack.isEmpty() && value != "VCALENDAR")
                return where + QStringLiteral(": BEGIN:%1 outside a VCALENDAR")
                                   .arg(QString::fromUtf8(value));
            if (value == "VCALENDAR" && !stack.isEmpty())
                return where + QStringLiteral(": a VCALENDAR inside another");
            if (value == "VEVENT" || value == "VTODO")
                itemLines << logicalStart;
            anyCalendar = anyCalendar || value == "VCALENDAR";
            stack << value;
        } else if (*name == "END") {
            if (stack.isEmpty() || stack.last() != value)
                return where + (stack.isEmpty() ? QStringLiteral(": END:%1 without its BEGIN")
                                                      .arg(QString::fromUtf8(value))
                                                : QStringLiteral(": END:%1 where END:%2 belongs")
                                                      .arg(QString::fromUtf8(value),
                                                           QString::fromUtf8(stack.last())));
            stack.removeLast();
        } else if (stack.isEmpty()) {
            return where + QStringLiteral(": %1 outside a VCALENDAR").arg(QString::fromUtf8(*name));
        }
        normalized += logical + "\r\n";
        logical.clear();
        return {};
    };
    for (int i = 0; i < physical.size(); ++i) {
        QByteArray line = physical[i];
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.isEmpty() && (line[0] == ' ' || line[0] == '\t')) {
            if (logical.isEmpty())
                return QStringLiteral("line %1: a continued line with nothing before it")
                    .arg(i + 1);
            logical += line.mid(1);
            continue;
        }
        if (const QString error = finish(); !error.isEmpty())
            return error;
        logical = line;
        logicalStart = i + 1;
    }
    if (const QString error = finish(); !error.isEmpty())
        return error;
    if (!stack.isEmpty())
        return QStringLiteral("the end: BEGIN:%1 has no END").arg(QString::fromUtf8(stack.last()));
    if (!anyCalendar)
        return QStringLiteral("line 1: no BEGIN:VCALENDAR");
    return {};
}

QString textOf(const char* text) {
    return text ? QString::fromUtf8(text) : QString();
}

// A local wall-clock time of libical's time: zoned and UTC times through
// the epoch, floating ones as they are.
std::optional<DateTime> localTime(const icaltimetype& t) {
    const QDate date(t.year, t.month, t.day);
    const QTime time = t.is_date ? QTime(0, 0) : QTime(t.hour, t.minute, t.second);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    if (t.is_date || !t.zone)
        return DateTime(date, time);
    const time_t epoch = icaltime_as_timet_with_zone(t, t.zone);
    return DateTime::fromQDateTime(QDateTime::fromSecsSinceEpoch(epoch).toLocalTime());
}

// The schedule's recurrence that an RRULE names; nullopt when none does.
std::optional<Recurrence> recurrenceNamed(const icalrecurrencetype& rule) {
    switch (rule.freq) {
    case ICAL_DAILY_RECURRENCE:
        if (rule.interval == 1)
            return Recurrence::Daily;
        if (rule.interval == 15)
            return Recurrence::Fortnightly;
        return std::nullopt;
    case ICAL_WEEKLY_RECURRENCE:
        return rule.interval == 1 ? std::optional(Recurrence::Weekly) : std::nullopt;
    case ICAL_MONTHLY_RECURRENCE:
        return rule.interval == 1 ? std::optional(Recurrence::Monthly) : std::nullopt;
    case ICAL_YEARLY_RECURRENCE:
        return rule.interval == 1 ? std::optional(Recurrence::Yearly) : std::nullopt;
    default:
        return std::nullopt;
    }
}

// How many occurrences are compared: two daylight-saving changes, months
// of every length, three leap years.
int occurrencesToCompare(Recurrence recurrence) {
    switch (recurrence) {
    case Recurrence::Daily:
        return 800;
    case Recurrence::Weekly:
        return 110;
    case Recurrence::Fortnightly:
        return 60;
    case Recurrence::Monthly:
        return 50;
    default:
        return 13;
    }
}

struct Event {
    icalcomponent* component;
    int line;
    QString summary;
    icaltimetype start;
    icalproperty* startProperty;
};

QString describe(const Event& event) {
    if (event.summary.isEmpty())
        return QStringLiteral("the %1 of line %2")
            .arg(QString::fromLatin1(
                icalcomponent_kind_to_string(icalcomponent_isa(event.component))))
            .arg(event.line);
    return QStringLiteral("\"%1\" (line %2)")
        .arg(EntryText::printable(event.summary))
        .arg(event.line);
}

// Whether the RRULE repeats from `first` exactly as the schedule's steps do.
bool repeatsAs(const icalrecurrencetype& rule, const icaltimetype& start, Recurrence recurrence) {
    Iterator it(icalrecur_iterator_new(rule, start));
    if (!it)
        return false;
    std::optional<DateTime> expected;
    for (int i = 0; i < occurrencesToCompare(recurrence); ++i) {
        const icaltimetype next = icalrecur_iterator_next(it.get());
        if (icaltime_is_null_time(next))
            return false;
        const std::optional<DateTime> local = localTime(next);
        if (!local || (expected && *local != *expected))
            return false;
        // The first occurrence must be the start itself.
        if (!expected && icaltime_compare(next, start) != 0)
            return false;
        expected = stepOn(*local, recurrence);
    }
    return true;
}

// The first occurrence at or after `now`, RDATEs and EXDATEs taken in.
std::optional<DateTime> nextOccurrence(const Event& event, const icalrecurrencetype* rule,
                                       const DateTime& now) {
    QList<icaltimetype> excluded;
    for (icalproperty* p = icalcomponent_get_first_property(event.component, ICAL_EXDATE_PROPERTY);
         p; p = icalcomponent_get_next_property(event.component, ICAL_EXDATE_PROPERTY))
        excluded << icalproperty_get_exdate(p);
    const auto isExcluded = [&excluded](const icaltimetype& t) {
        for (const icaltimetype& x : excluded) {
            if (icaltime_compare(x, t) == 0 || (x.is_date && icaltime_compare_date_only(x, t) == 0))
                return true;
        }
        return false;
    };
    std::optional<DateTime> best;
    const auto consider = [&](const icaltimetype& t) {
        const std::optional<DateTime> local = localTime(t);
        if (local && !(*local < now) && (!best || *local < *best))
            best = local;
    };
    if (rule) {
        Iterator it(icalrecur_iterator_new(*rule, event.start));
        // Bounded: a rule that never reaches `now` (ended, or hourly for
        // years) stops here.
        for (int i = 0; it && i < 200000; ++i) {
            const icaltimetype next = icalrecur_iterator_next(it.get());
            if (icaltime_is_null_time(next))
                break;
            if (isExcluded(next))
                continue;
            const std::optional<DateTime> local = localTime(next);
            if (local && !(*local < now)) {
                consider(next);
                break;
            }
        }
    } else if (!isExcluded(event.start)) {
        consider(event.start);
    }
    for (icalproperty* p = icalcomponent_get_first_property(event.component, ICAL_RDATE_PROPERTY);
         p; p = icalcomponent_get_next_property(event.component, ICAL_RDATE_PROPERTY)) {
        const icaldatetimeperiodtype rdate = icalproperty_get_rdate(p);
        if (!icaltime_is_null_time(rdate.time) && !isExcluded(rdate.time))
            consider(rdate.time);
        else if (!icalperiodtype_is_null_period(rdate.period))
            consider(rdate.period.start);
    }
    return best;
}

QString ruleText(const icalrecurrencetype& rule) {
    char* text = icalrecurrencetype_as_string_r(const_cast<icalrecurrencetype*>(&rule));
    const QString result = QStringLiteral("RRULE:") + QString::fromUtf8(text);
    icalmemory_free_buffer(text);
    return result;
}

// What the X- properties of this program's own files say; nullopt for
// another program's item.
struct OwnMarks {
    TaskKind kind = TaskKind::Message;
    std::optional<Recurrence> recurrenceCode;
};
std::optional<OwnMarks> ownMarks(icalcomponent* component) {
    std::optional<OwnMarks> marks;
    for (icalproperty* p = icalcomponent_get_first_property(component, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(component, ICAL_X_PROPERTY)) {
        const QByteArray name = QByteArray(icalproperty_get_x_name(p)).toUpper();
        const QByteArray value = QByteArray(icalproperty_get_x(p)).trimmed().toUpper();
        if (name == CalendarKeys::Kind) {
            if (!marks)
                marks.emplace();
            bool numeric = false;
            const int code = value.toInt(&numeric);
            if (value == CalendarKeys::Run)
                marks->kind = TaskKind::Run;
            else if (numeric && code >= 32 && code <= 246)
                marks->kind = static_cast<TaskKind>(code);
        } else if (name == CalendarKeys::RecurrenceCode) {
            if (!marks)
                marks.emplace();
            const int code = value.toInt();
            if (code >= 6 && code <= 9)
                marks->recurrenceCode = static_cast<Recurrence>(code);
        }
    }
    return marks;
}

// Line breaks and other control characters in a summary become blanks.
QString plainSummary(const QString& summary) {
    QString out;
    bool blank = false;
    for (const QChar c : summary) {
        if (c.unicode() < 32 || c.unicode() == 127) {
            if (!blank && !out.isEmpty())
                out += u' ';
            blank = true;
            continue;
        }
        out += c;
        blank = false;
    }
    return out.trimmed().isEmpty() ? QString() : out;
}

} // namespace

Result read(const QByteArray& text, const QDateTime& nowTime) {
    Result result;
    QList<int> itemLines;
    QByteArray normalized;
    result.broken = checkShape(text, itemLines, normalized);
    if (!result.broken.isEmpty())
        return result;
    Component root(icalparser_parse_string(normalized.constData()));
    if (!root) {
        result.broken = QStringLiteral("line 1: not an iCalendar file");
        return result;
    }
    QList<icalcomponent*> calendars;
    if (icalcomponent_isa(root.get()) == ICAL_XROOT_COMPONENT) {
        for (icalcomponent* c =
                 icalcomponent_get_first_component(root.get(), ICAL_VCALENDAR_COMPONENT);
             c; c = icalcomponent_get_next_component(root.get(), ICAL_VCALENDAR_COMPONENT))
            calendars << c;
    } else {
        calendars << root.get();
    }

    QList<Event> events;
    for (icalcomponent* calendar : calendars) {
        for (icalcomponent* c = icalcomponent_get_first_component(calendar, ICAL_ANY_COMPONENT); c;
             c = icalcomponent_get_next_component(calendar, ICAL_ANY_COMPONENT)) {
            const icalcomponent_kind kind = icalcomponent_isa(c);
            if (kind != ICAL_VEVENT_COMPONENT && kind != ICAL_VTODO_COMPONENT)
                continue;
            Event event{c, itemLines.value(events.size()), {}, {}, nullptr};
            // What libical could not read in it: the file is broken there.
            if (icalproperty* error =
                    icalcomponent_get_first_property(c, ICAL_XLICERROR_PROPERTY)) {
                result.broken = QStringLiteral("the %1 of line %2: %3")
                                    .arg(QString::fromLatin1(icalcomponent_kind_to_string(kind)))
                                    .arg(event.line)
                                    .arg(textOf(icalproperty_get_xlicerror(error)).trimmed());
                return result;
            }
            event.summary = plainSummary(textOf(icalcomponent_get_summary(c)));
            icalproperty_kind timeKind = ICAL_DTSTART_PROPERTY;
            if (kind == ICAL_VTODO_COMPONENT &&
                icalcomponent_get_first_property(c, ICAL_DUE_PROPERTY))
                timeKind = ICAL_DUE_PROPERTY;
            event.startProperty = icalcomponent_get_first_property(c, timeKind);
            if (event.startProperty) {
                event.start = timeKind == ICAL_DUE_PROPERTY ? icalcomponent_get_due(c)
                                                            : icalcomponent_get_dtstart(c);
                if (!localTime(event.start)) {
                    result.broken =
                        QStringLiteral("the %1 of line %2: %3 \"%4\" is no date and time")
                            .arg(QString::fromLatin1(icalcomponent_kind_to_string(kind)))
                            .arg(event.line)
                            .arg(QString::fromLatin1(icalproperty_kind_to_string(timeKind)),
                                 textOf(icalproperty_get_value_as_string(event.startProperty)));
                    return result;
                }
            }
            events << event;
        }
    }

    // Changed occurrences of a repeating event, by the UID they belong to.
    QList<QByteArray> changedSeries;
    for (const Event& event : events) {
        if (icalcomponent_get_first_property(event.component, ICAL_RECURRENCEID_PROPERTY))
            changedSeries << QByteArray(icalcomponent_get_uid(event.component));
    }

    const DateTime now = DateTime::fromQDateTime(nowTime);
    const auto pass = [&result](const Event& event, const QString& why) {
        result.passed << QStringLiteral("Not added: %1: %2").arg(describe(event), why);
    };
    for (const Event& event : events) {
        icalcomponent* c = event.component;
        if (event.summary.isEmpty()) {
            pass(event, QStringLiteral("it has no summary (Task cannot be empty)"));
            continue;
        }
        if (!event.startProperty) {
            pass(event, QStringLiteral("it has no start or due time"));
            continue;
        }
        if (icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY)) {
            pass(event, QStringLiteral("it changes one occurrence of a repeating event"));
            continue;
        }
        const icalproperty_status status = icalcomponent_get_status(c);
        if (status == ICAL_STATUS_CANCELLED) {
            pass(event, QStringLiteral("it is cancelled"));
            continue;
        }
        if (status == ICAL_STATUS_COMPLETED ||
            icalcomponent_get_first_property(c, ICAL_COMPLETED_PROPERTY)) {
            pass(event, QStringLiteral("it is done"));
            continue;
        }
        if (icalproperty_get_first_parameter(event.startProperty, ICAL_TZID_PARAMETER) &&
            !event.start.zone) {
            pass(event, QStringLiteral("its time zone \"%1\" is neither in the file nor known here")
                            .arg(textOf(icalparameter_get_tzid(icalproperty_get_first_parameter(
                                event.startProperty, ICAL_TZID_PARAMETER)))));
            continue;
        }

        Item item;
        item.entry.text = event.summary.toUtf8();
        const std::optional<OwnMarks> own = ownMarks(c);
        if (own)
            item.entry.kind = own->kind;
        const DateTime start = *localTime(event.start);
        QList<icalrecurrencetype> rules;
        for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_RRULE_PROPERTY); p;
             p = icalcomponent_get_next_property(c, ICAL_RRULE_PROPERTY))
            rules << icalproperty_get_rrule(p);

        QString notMapped; // why the recurrence is not taken
        std::optional<Recurrence> recurrence;
        if (rules.size() > 1) {
            notMapped = QStringLiteral("it has %1 RRULEs").arg(rules.size());
        } else if (rules.size() == 1) {
            const icalrecurrencetype& rule = rules.first();
            recurrence = recurrenceNamed(rule);
            if (rule.count > 0)
                notMapped = QStringLiteral("%1 ends after %2 times (COUNT)")
                                .arg(ruleText(rule))
                                .arg(rule.count);
            else if (!icaltime_is_null_time(rule.until))
                notMapped = QStringLiteral("%1 ends (UNTIL)").arg(ruleText(rule));
            else if (icalcomponent_get_first_property(c, ICAL_EXDATE_PROPERTY))
                notMapped = QStringLiteral("it leaves out occurrences (EXDATE)");
            else if (icalcomponent_get_first_property(c, ICAL_RDATE_PROPERTY))
                notMapped = QStringLiteral("it adds occurrences (RDATE)");
            else if (changedSeries.contains(QByteArray(icalcomponent_get_uid(c))))
                notMapped = QStringLiteral("some of its occurrences are changed (RECURRENCE-ID)");
            else if (!recurrence)
                notMapped = QStringLiteral("%1 is no recurrence of Bellnote's (once, every day, "
                                           "week, fifteen days, month or year)")
                                .arg(ruleText(rule));
            else if (!repeatsAs(rule, event.start, *recurrence))
                notMapped = QStringLiteral("%1 does not fall on the times that Bellnote's "
                                           "\"every %2\" steps to")
                                .arg(ruleText(rule))
                                .arg(*recurrence == Recurrence::Fortnightly
                                         ? QStringLiteral("fifteen days")
                                         : EntryText::recurrenceName(*recurrence));
        } else if (icalcomponent_get_first_property(c, ICAL_RDATE_PROPERTY)) {
            notMapped = QStringLiteral("it adds occurrences (RDATE)");
        }

        if (own && (rules.isEmpty() || (rules.size() == 1 && recurrence))) {
            // This program's own entry: as it was, even when it is due already;
            // its RRULE means the schedule's step, whatever a calendar makes of it.
            item.entry.due = start;
            item.entry.recurrence =
                recurrence ? *recurrence : own->recurrenceCode.value_or(Recurrence::Once);
        } else if (notMapped.isEmpty() && recurrence) {
            DateTime due = start;
            while (due < now)
                due = *stepOn(due, *recurrence);
            item.entry.due = due;
            item.entry.recurrence = *recurrence;
            if (due != start)
                item.note = QStringLiteral("from its next occurrence on; it started %1")
                                .arg(IsoTime::format(start));
        } else if (notMapped.isEmpty()) {
            if (start < now) {
                pass(event, QStringLiteral("it was due %1").arg(IsoTime::format(start)));
                continue;
            }
            item.entry.due = start;
        } else {
            const std::optional<DateTime> next =
                nextOccurrence(event, rules.isEmpty() ? nullptr : &rules.first(), now);
            if (!next) {
                pass(event, notMapped + QStringLiteral(", and it has no occurrence ahead"));
                continue;
            }
            item.entry.due = *next;
            item.entry.recurrence = Recurrence::Once;
            item.note = QStringLiteral("added once, at its next occurrence: ") + notMapped;
        }
        if (event.start.is_date && item.note.isEmpty())
            item.note = QStringLiteral("a whole day: at its start, 00:00");
        if (!item.entry.due.inFileRange()) {
            pass(event, QStringLiteral("%1 lies outside what the schedule can hold")
                            .arg(IsoTime::format(item.entry.due)));
            continue;
        }
        result.items << item;
    }
    return result;
}

} // namespace CalendarImport
