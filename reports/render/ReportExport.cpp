/*
 * Writes a prepared report to a file or to bytes in memory. The xlsx writer takes a file name, so
 * it writes under a hidden temporary name that is then renamed, or into a temporary folder that is
 * then read back. Every other format is streamed by WritePlain into a QSaveFile or a QBuffer.
 * Failures reach the caller as ExportError, prefixed with the target path where one is given.
 */
#include "reports/render/ReportExport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>

#include "reports/render/ExportWriters.h"

namespace hadr::report {

namespace {

// Picks the writer for a streamed format and passes on its answer, where false means the progress
// callback asked to stop. Xlsx writes nothing here, since both callers handle it before calling
// this.
bool WritePlain(const PreparedReport& report, ExportFormat format, QIODevice& device, const ExportSettings& settings,
                const ExportProgress& progress) {
    switch (format) {
        case ExportFormat::kRtf:
            return WriteRtf(report, device, progress);
        case ExportFormat::kHtml:
            return WriteHtml(report, device, progress);
        case ExportFormat::kCsv:
            return WriteCsv(report, device, settings.csvSeparator, progress);
        case ExportFormat::kXml:
            return WriteSpreadsheetXml(report, device, settings, progress);
        case ExportFormat::kText:
            return WriteText(report, device, progress);
        case ExportFormat::kPdf:
            return WritePdf(report, device, settings, progress);
        case ExportFormat::kXlsx:
            break;
    }
    return true;
}

}  // namespace

// Gives the colour as #RRGGBB in capitals with no alpha: red 255, green 128 and blue 0 give
// #FF8000.
QString HexColour(const QColor& colour) {
    return colour.name(QColor::HexRgb).toUpper();
}

bool ExportReport(const PreparedReport& report, ExportFormat format, const std::string& path,
                  const ExportSettings& settings, const ExportProgress& progress) {
    const QString target = QString::fromStdString(path);
    if (format == ExportFormat::kXlsx) {
        // libxlsxwriter writes a file by its name: a temporary name in the same folder, renamed after.
        const QFileInfo info(target);
        // The name sits beside the target so that the rename stays within one folder: report.xlsx
        // is first written as .report.xlsx.part.
        const std::string temporary =
            (info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".part")).toStdString();
        try {
            WriteXlsx(report, temporary);
            std::filesystem::rename(temporary, path);
        } catch (const std::filesystem::filesystem_error& error) {
            std::filesystem::remove(temporary);
            throw ExportError("Cannot write " + path + ": " + error.code().message());
        } catch (...) {
            // Removal with an error code does not throw, so the exception that leaves is the one
            // that was caught.
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            throw;
        }
        return !progress || progress(100);
    }
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        throw ExportError("Cannot write " + path + ": " + file.errorString().toStdString());
    try {
        if (!WritePlain(report, format, file, settings, progress)) {
            // Cancelling the save file leaves any former file at the target as it was.
            file.cancelWriting();
            return false;
        }
    } catch (const ExportError& error) {
        file.cancelWriting();
        // The writer's own message gets the target path in front of it.
        throw ExportError("Cannot write " + path + ": " + error.what());
    }
    if (!file.commit()) throw ExportError("Cannot write " + path + ": " + file.errorString().toStdString());
    return true;
}

QByteArray ExportBytes(const PreparedReport& report, ExportFormat format, const ExportSettings& settings) {
    if (format == ExportFormat::kXlsx) {
        // QTemporaryDir deletes the folder and the spreadsheet in it when it goes out of scope,
        // which is after the bytes have been read.
        QTemporaryDir folder;
        if (!folder.isValid()) throw ExportError("Cannot make a temporary folder for the spreadsheet");
        const QString path = folder.filePath(QStringLiteral("report.xlsx"));
        WriteXlsx(report, path.toStdString());
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) throw ExportError("Cannot read the spreadsheet back");
        return file.readAll();
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // No progress callback is passed, so the writer cannot be asked to stop and its result is not
    // needed.
    WritePlain(report, format, buffer, settings, {});
    return bytes;
}

bool PageOutput::Write(int page) {
    const QByteArray bytes = text.toUtf8();
    text.clear();
    // A short write throws instead of returning, so a page that was not fully written is never
    // reported as done.
    if (m_device.write(bytes) != bytes.size()) throw ExportError(m_device.errorString().toStdString());
    if (page < 0 || !m_progress) return true;
    // The 64-bit product cannot overflow, and the max keeps a page count of zero from dividing:
    // page 2 of 8 gives 100 * 3 / 8 = 37.
    return m_progress(static_cast<int>(100LL * (page + 1) / std::max(m_pages, 1)));
}

}  // namespace hadr::report
