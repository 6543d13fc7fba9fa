#include "store/KeyRecovery.h"

#include "store/WrittenEntry.h"

#include <array>
#include <bit>
#include <cstdint>
#include <vector>

namespace KeyRecovery {

namespace {

// Key digits as bits 0 to 9.
using DigitMask = std::uint16_t;
constexpr DigitMask AnyDigit = 0x3ff;

// What a plain character at a position may be.
struct CharClass {
    unsigned char low;
    unsigned char high;
};

constexpr CharClass exactly(char c) {
    return {static_cast<unsigned char>(c), static_cast<unsigned char>(c)};
}
constexpr CharClass between(char low, char high) {
    return {static_cast<unsigned char>(low), static_cast<unsigned char>(high)};
}

constexpr CharClass Soh = exactly('\x01');
constexpr CharClass Text{32, 255}; // no control character

// The key digits that turn `stored` into a character of `plain`.
DigitMask digitsFor(unsigned char stored, CharClass plain) {
    DigitMask mask = 0;
    for (int d = 0; d <= 9; ++d) {
        const int code = stored - d;
        if (code >= plain.low && code <= plain.high)
            mask |= DigitMask(1) << d;
    }
    return mask;
}

// The head of a plain line up to and with the SOH after the recurrence:
// month and day of one or two digits.
std::vector<CharClass> headShape(bool twoDigitMonth, bool twoDigitDay) {
    std::vector<CharClass> shape;
    if (twoDigitMonth) {
        shape.push_back(exactly('1'));
        shape.push_back(between('0', '2'));
    } else {
        shape.push_back(between('1', '9'));
    }
    shape.push_back(exactly('/'));
    if (twoDigitDay) {
        shape.push_back(between('1', '3'));
        shape.push_back(between('0', '9'));
    } else {
        shape.push_back(between('1', '9'));
    }
    for (const CharClass c :
         {exactly('/'), between('0', '9'), between('0', '9'), exactly(' '), between('0', '2'),
          between('0', '9'), exactly(':'), between('0', '5'), between('0', '9'), exactly(':'),
          between('0', '5'), between('0', '9'), Soh, between('0', '5'), Soh})
        shape.push_back(c);
    return shape;
}

const std::array<std::vector<CharClass>, 4>& headShapes() {
    static const std::array<std::vector<CharClass>, 4> shapes{
        headShape(false, false), headShape(false, true), headShape(true, false),
        headShape(true, true)};
    return shapes;
}

// Per key position, the digits that one line allows with key length k;
// empty masks when no shape fits.
void lineAllows(QByteArrayView line, int k, std::array<DigitMask, LongestKey>& allowed) {
    allowed.fill(0);
    const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
    const qsizetype n = line.size();
    for (const std::vector<CharClass>& head : headShapes()) {
        const qsizetype headLength = static_cast<qsizetype>(head.size());
        // Head, at least one text character, SOH, kind.
        if (n < headLength + 3)
            continue;
        std::array<DigitMask, LongestKey> shape;
        shape.fill(AnyDigit);
        for (qsizetype p = 0; p < n; ++p) {
            CharClass plain = Text;
            if (p < headLength)
                plain = head[static_cast<size_t>(p)];
            else if (p == n - 2)
                plain = Soh;
            else if (p == n - 1)
                plain = between('0', '1');
            shape[static_cast<size_t>(p % k)] &= digitsFor(bytes[p], plain);
        }
        bool fits = true;
        for (int r = 0; r < k; ++r)
            fits = fits && shape[static_cast<size_t>(r)] != 0;
        if (!fits)
            continue;
        for (int r = 0; r < k; ++r)
            allowed[static_cast<size_t>(r)] |= shape[static_cast<size_t>(r)];
    }
}

// The lines looked at for the bounds; every line is read in the end.
constexpr qsizetype BoundingLines = 2000;
// More candidate keys of one length than this are not tried: so many
// readings could not be told apart anyway.
constexpr std::uint64_t MostCandidates = 200000;

// Two keys give the same reading of lines no longer than `length`.
bool sameReading(const QByteArray& a, const QByteArray& b, qsizetype length) {
    for (qsizetype p = 0; p < length; ++p) {
        if (a[p % a.size()] != b[p % b.size()])
            return false;
    }
    return true;
}

} // namespace

bool readsWith(const QList<QByteArray>& lines, const QByteArray& key) {
    if (key.isEmpty())
        return false;
    QByteArray plain;
    for (const QByteArray& line : lines) {
        plain.resize(line.size());
        for (qsizetype j = 0; j < line.size(); ++j) {
            const int code = static_cast<unsigned char>(line[j]) - (key[j % key.size()] - '0');
            if (code < 0)
                return false;
            plain[j] = static_cast<char>(code);
        }
        if (!WrittenEntry::read(plain))
            return false;
    }
    return true;
}

Result recover(const QList<QByteArray>& lines) {
    if (lines.isEmpty())
        return {};
    qsizetype longest = 0;
    for (const QByteArray& line : lines)
        longest = std::max(longest, line.size());

    QList<QByteArray> readings; // one key per reading found
    for (int k = 1; k <= LongestKey; ++k) {
        std::array<DigitMask, LongestKey> bounds;
        bounds.fill(AnyDigit);
        std::array<DigitMask, LongestKey> allowed{};
        bool possible = true;
        for (qsizetype i = 0; i < lines.size() && i < BoundingLines && possible; ++i) {
            lineAllows(lines[i], k, allowed);
            for (int r = 0; r < k; ++r) {
                bounds[static_cast<size_t>(r)] &= allowed[static_cast<size_t>(r)];
                possible = possible && bounds[static_cast<size_t>(r)] != 0;
            }
        }
        if (!possible)
            continue;
        std::uint64_t candidates = 1;
        for (int r = 0; r < k && candidates <= MostCandidates; ++r)
            candidates *= static_cast<std::uint64_t>(std::popcount(bounds[static_cast<size_t>(r)]));
        if (candidates > MostCandidates)
            return {Status::Ambiguous, {}};

        // Every key within the bounds, as an odometer over their digits.
        std::array<int, LongestKey> choice{};
        std::array<std::vector<char>, LongestKey> digits;
        for (int r = 0; r < k; ++r) {
            for (int d = 0; d <= 9; ++d) {
                if (bounds[static_cast<size_t>(r)] & (DigitMask(1) << d))
                    digits[static_cast<size_t>(r)].push_back(static_cast<char>('0' + d));
            }
        }
        while (true) {
            QByteArray key(k, '0');
            for (int r = 0; r < k; ++r)
                key[r] = digits[static_cast<size_t>(r)]
                               [static_cast<size_t>(choice[static_cast<size_t>(r)])];
            if (readsWith(lines, key)) {
                bool known = false;
                for (const QByteArray& reading : readings)
                    known = known || sameReading(reading, key, longest);
                if (!known)
                    readings << key;
                if (readings.size() > 1)
                    return {Status::Ambiguous, {}};
            }
            int r = 0;
            while (r < k && ++choice[static_cast<size_t>(r)] ==
                                static_cast<int>(digits[static_cast<size_t>(r)].size())) {
                choice[static_cast<size_t>(r)] = 0;
                ++r;
            }
            if (r == k)
                break;
        }
    }
    if (readings.isEmpty())
        return {};
    return {Status::Found, readings.first()};
}

} // namespace KeyRecovery
