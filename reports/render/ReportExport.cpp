#include "reports/render/ReportExport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <filesystem>

#include "reports/render/ExportWriters.h"

namespace hadr::report {

namespace {

QByteArray PlainBytes(const PreparedReport& report, ExportFormat format, const ExportSettings& settings) {
    switch (format) {
        case ExportFormat::kRtf:
            return RtfBytes(report);
        case ExportFormat::kHtml:
            return HtmlBytes(report);
        case ExportFormat::kCsv:
            return CsvBytes(report, settings.csvSeparator);
        case ExportFormat::kXml:
            return SpreadsheetXmlBytes(report, settings);
        case ExportFormat::kText:
            return TextBytes(report);
        case ExportFormat::kPdf:
        case ExportFormat::kXlsx:
            break;
    }
    return {};
}

}  // namespace

QString HexColour(const QColor& colour) {
    return colour.name(QColor::HexRgb).toUpper();
}

bool ExportReport(const PreparedReport& report, ExportFormat format, const std::string& path,
                  const ExportSettings& settings, const ExportProgress& progress) {
    const QString target = QString::fromStdString(path);
    if (format == ExportFormat::kXlsx) {
        // libxlsxwriter writes a file by its name: a temporary name in the same folder, renamed after.
        const QFileInfo info(target);
        const std::string temporary =
            (info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".part")).toStdString();
        try {
            WriteXlsx(report, temporary);
            std::filesystem::rename(temporary, path);
        } catch (const std::filesystem::filesystem_error& error) {
            std::filesystem::remove(temporary);
            throw ExportError("Cannot write " + path + ": " + error.code().message());
        } catch (...) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            throw;
        }
        return !progress || progress(100);
    }
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        throw ExportError("Cannot write " + path + ": " + file.errorString().toStdString());
    if (format == ExportFormat::kPdf) {
        if (!WritePdf(report, file, settings, progress)) {
            file.cancelWriting();
            return false;
        }
    } else {
        const QByteArray bytes = PlainBytes(report, format, settings);
        if (file.write(bytes) != bytes.size())
            throw ExportError("Cannot write " + path + ": " + file.errorString().toStdString());
        if (progress && !progress(100)) {
            file.cancelWriting();
            return false;
        }
    }
    if (!file.commit()) throw ExportError("Cannot write " + path + ": " + file.errorString().toStdString());
    return true;
}

QByteArray ExportBytes(const PreparedReport& report, ExportFormat format, const ExportSettings& settings) {
    if (format == ExportFormat::kPdf) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        WritePdf(report, buffer, settings, {});
        return bytes;
    }
    if (format == ExportFormat::kXlsx) {
        QTemporaryDir folder;
        if (!folder.isValid()) throw ExportError("Cannot make a temporary folder for the spreadsheet");
        const QString path = folder.filePath(QStringLiteral("report.xlsx"));
        WriteXlsx(report, path.toStdString());
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) throw ExportError("Cannot read the spreadsheet back");
        return file.readAll();
    }
    return PlainBytes(report, format, settings);
}

}  // namespace hadr::report
