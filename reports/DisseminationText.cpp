/*
 * Writes each register record as a fixed text block to a file named from a checked MMDDYYYY date.
 * Blocks are built from Windows-1252 texts, converted to UTF-8, and written to a hidden part file
 * beside the target, which is synced and renamed over the target only after every record is
 * written.
 */
#include "reports/DisseminationText.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "register/RegisterContext.h"
#include "store/common/Dates.h"
#include "store/components/FieldText.h"
#include "store/components/TField.h"
#include "store/platform/Windows1252.h"

namespace hadr {

namespace {

std::string DateText(int32_t day) {
    // The framework's zero date, as an empty date always printed here.
    return quorvane::FormatShortDate(day == 0 ? quorvane::kDayNumberOffset : day);
}

}  // namespace

std::string DisseminationFileName(const std::string& compactDate, int32_t today) {
    // A wrong length or any non-digit fails before stoi runs, so stoi never sees text it cannot
    // parse; eight digits such as "99999999" still fail the civil-date check.
    bool valid = compactDate.size() == 8;
    for (char c : compactDate) valid = valid && c >= '0' && c <= '9';
    if (valid) {
        const int month = std::stoi(compactDate.substr(0, 2));
        const int day = std::stoi(compactDate.substr(2, 2));
        const int year = std::stoi(compactDate.substr(4, 4));
        valid = quorvane::IsValidCivilDate(year, month, day);
    }
    std::string date = compactDate;
    if (!valid) {
        // Today is formatted in the same MMDDYYYY layout, so both paths give DISM plus eight
        // digits.
        const quorvane::CivilDate now = quorvane::CivilFromDayNumber(today);
        char text[16];
        std::snprintf(text, sizeof text, "%02d%02d%04d", now.month, now.day, now.year);
        date = text;
    }
    return "DISM" + date + ".txt";
}

std::string DisseminationBlock(const DisseminationRecord& r) {
    const std::string crlf = "\r\n";
    std::string block;
    block += "Referrer: " + r.referrer;
    // Pads the referrer to 31 columns: a 10-character name gets 21 blanks, one of 31 or more gets
    // none, and an empty one is capped at 30.
    const int blanks = std::min(30, std::max(0, 31 - static_cast<int>(r.referrer.size())));
    block += std::string(static_cast<size_t>(blanks), ' ');
    block +=
        "   Refer Date: " + DateText(r.referDate) + "  (#" + r.sequenceStamp + std::to_string(r.recno) + ")" + crlf;
    block += r.referrerEmail + crlf;
    block += "DEA Indiced Check Begin: Date Notified " + DateText(r.notifyDate) + " DEA Notified " +
             (r.distributed ? "Yes" : " No") + crlf;
    block += "     Refer ID: " + r.referrerId + crlf;
    block += "      Subject: " + r.subject + crlf;
    block += r.disposition + crlf;
    block += "DEA Indices Item CHECK END" + crlf;
    block += std::string(55, '-') + crlf;
    for (int i = 0; i < 3; ++i) block += " " + crlf;
    return block;
}

int WriteDisseminationText(quorvane::TDataSet& view, const std::string& path) {
    const std::filesystem::path target(path);
    // The part file is a dot-named sibling tagged with the process id, e.g.
    // ".report.txt.1234.part" for report.txt, so it sits in the target's folder and the rename
    // replaces the target in one step.
    std::string partName = ".";
    partName += target.filename().string();
    partName += '.';
    partName += std::to_string(getpid());
    partName += ".part";
    const std::filesystem::path temporary = target.parent_path() / partName;
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) throw std::system_error(errno, std::generic_category(), "Cannot create " + path);
    int count = 0;
    try {
        ViewUpdatesOff off(view);
        const quorvane::TBookmark back = view.GetBookmark();
        quorvane::TField& referrer = view.FieldByName("REFERRER");
        quorvane::TField& email = view.FieldByName("ReferrerEmail");
        quorvane::TField& referrerId = view.FieldByName("REFERRERID");
        quorvane::TField& subject = view.FieldByName("REFERSUB");
        quorvane::TField& disposition = view.FieldByName("DISPOS");
        quorvane::TField& stamp = view.FieldByName("DayChkSq");
        quorvane::TField& referDate = view.FieldByName("REFERDATE");
        quorvane::TField& notifyDate = view.FieldByName("DISPNOTIFI");
        quorvane::TField& distributed = view.FieldByName("DEANotified");
        quorvane::TField& recno = view.FieldByName("RECNO");
        for (view.First(); !view.Eof(); view.Next()) {
            DisseminationRecord record;
            record.referrer = referrer.AsString();
            record.referrerEmail = email.AsString();
            record.referrerId = referrerId.AsString();
            record.subject = subject.AsString();
            record.disposition = disposition.AsString();
            record.sequenceStamp = stamp.AsString();
            record.referDate = referDate.IsNull() ? 0 : referDate.AsDate();
            record.notifyDate = notifyDate.IsNull() ? 0 : notifyDate.AsDate();
            record.distributed = distributed.AsBoolean();
            record.recno = recno.AsLargeInt();
            // Each block is assembled in Windows-1252 and converted as a whole just before
            // writing.
            const std::string block = quorvane::Windows1252ToUtf8(DisseminationBlock(record));
            if (std::fwrite(block.data(), 1, block.size(), file) != block.size())
                throw std::system_error(errno, std::generic_category(), "Cannot write " + path);
            ++count;
        }
        if (back && view.BookmarkValid(back)) view.GotoBookmark(back);
        // Flushing and syncing before the rename means the file under the target name holds every
        // block on disk.
        if (std::fflush(file) != 0 || fsync(fileno(file)) != 0)
            throw std::system_error(errno, std::generic_category(), "Cannot write " + path);
    } catch (...) {
        // On any failure the part file is closed and removed and the error rethrown, leaving the
        // target as it was.
        std::fclose(file);
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw;
    }
    // errno is saved first because remove may overwrite it.
    if (std::fclose(file) != 0) {
        const int error = errno;
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw std::system_error(error, std::generic_category(), "Cannot write " + path);
    }
    std::error_code renamed;
    // An existing file of the target name is replaced; on failure the part file is removed and the
    // target is untouched.
    std::filesystem::rename(temporary, target, renamed);
    if (renamed) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw std::system_error(renamed, "Cannot write " + path);
    }
    return count;
}

}  // namespace hadr
