/*
 * Builds the N-kind-C sequence stamps and takes them apart. Each builder pads its numbers and
 * hands three texts to JoinStamp. The readers use 1-based text positions, where a position of 0
 * means no dash. RestampPlan carries the last primary's number from one Next call to the next, so
 * records must be fed in RDate order.
 */
#include "register/SequenceStamp.h"

#include <cctype>

#include "register/TextPieces.h"
#include "store/platform/CaseMapping.h"

namespace hadr {

std::string SequenceStamp(int32_t number, bool primary, int32_t count) {
    return JoinStamp(PadNumber(number, 5), primary ? kPrimaryKind : kSecondaryKind, PadNumber(count, 2));
}

std::string JoinStamp(const std::string& number, const std::string& kind, const std::string& count) {
    return number + "-" + kind + "-" + count;
}

std::string CheckQueryStamp(int32_t recno, int32_t dayCount) {
    // int64_t keeps recno + 1 from overflowing at the int32 maximum; recno 122 gives 00123.
    const int64_t number = recno <= 0 ? 2 : static_cast<int64_t>(recno) + 1;
    return JoinStamp(PadNumber(number, 5), kPrimaryKind, PadNumber(dayCount, 2));
}

bool IsCurrentStamp(const std::string& stamp) {
    const int64_t dash = PositionOf("-", stamp);
    if (dash == 6) return true;
    if (dash < 6 || !AllDigits(Characters(stamp, 1, dash - 1))) return false;
    // dash is a 1-based position, so as a 0-based index it skips the dash itself: for
    // 100000-PRIM-57, dash is 7, the six characters before it are digits, and rest is PRIM-57.
    const std::string rest = stamp.substr(static_cast<size_t>(dash));
    return rest.starts_with("PRIM-") || rest.starts_with("SEC-");
}

std::string StampNumberPart(const std::string& stamp) {
    return Characters(stamp, 1, PositionOf("-", stamp) - 1);
}

int StampCount(const std::string& stamp) {
    const std::string last = LastCharacters(stamp, 2);
    if (last.size() != 2 || !AllDigits(last))
        throw NumberConversionError("'" + last + "' is not a valid integer value");
    return (last[0] - '0') * 10 + (last[1] - '0');
}

std::string ChangedStamp(int32_t recno, bool secondary, const std::string& entryNumber) {
    return JoinStamp(PadNumber(recno, 5), secondary ? kSecondaryKind : kPrimaryKind,
                     PadText(Characters(entryNumber, 1, 2), 2));
}

bool MarksContinuation(const std::string& rawData) {
    return quorvane::UpperCase(rawData).find("CONTINUED") != std::string::npos;
}

std::optional<std::string> RestampPlan::Next(const std::string& stamp, int32_t recno,
                                             const std::function<bool()>& continued) {
    std::optional<std::string> result;
    if (!IsCurrentStamp(stamp)) {
        std::string number = PadNumber(recno, 5);
        std::string count = stamp;
        // An old 7-03 has its dash at 2 and gives 03. A stamp with no dash gives its last two
        // characters, and the second test leaves that two-character count as it is. A first dash
        // anywhere else keeps the whole stamp as the count.
        if (PositionOf("-", count) == 2) count = Characters(count, 3, 2);
        if (PositionOf("-", count) == 0) count = LastCharacters(count, 2);
        const char* kind;
        if (continued()) {
            kind = kSecondaryKind;
            m_continuation = true;
            if (!m_primaryNumber.empty()) number = m_primaryNumber;
        } else {
            kind = kPrimaryKind;
            m_continuation = false;
            m_primaryNumber = number;
        }
        m_lastNumber = number;
        result = JoinStamp(number, kind, count);
    }
    // While continuations run, the last number built is the one the next continuation takes (a first
    // continuation with no primary before it gives its own).
    if (m_continuation) m_primaryNumber = m_lastNumber;
    return result;
}

}  // namespace hadr
