/*
 * Maps each export format to its command-line word, file extension, MIME type and menu title with
 * one switch per property, and parses a word back to a format from a fixed table.
 */
#include "reports/ExportFormat.h"

#include <utility>

namespace hadr {

bool ParseExportFormat(const std::string& word, ExportFormat& format) {
    // "xls" and "text" also parse, yet ExportWord gives "xlsx" and "txt"; every word ExportWord
    // returns is in this table, so parsing it yields the same format back.
    static const std::pair<const char*, ExportFormat> kWords[] = {
        {"pdf", ExportFormat::kPdf}, {"rtf", ExportFormat::kRtf},   {"html", ExportFormat::kHtml},
        {"csv", ExportFormat::kCsv}, {"xlsx", ExportFormat::kXlsx}, {"xls", ExportFormat::kXlsx},
        {"xml", ExportFormat::kXml}, {"txt", ExportFormat::kText},  {"text", ExportFormat::kText},
    };
    for (const auto& [name, value] : kWords) {
        // Matching is exact and case-sensitive: "PDF" is not found, and `format` is left unchanged
        // when false is returned.
        if (word == name) {
            format = value;
            return true;
        }
    }
    return false;
}

const char* ExportWord(ExportFormat format) {
    switch (format) {
        case ExportFormat::kPdf:
            return "pdf";
        case ExportFormat::kRtf:
            return "rtf";
        case ExportFormat::kHtml:
            return "html";
        case ExportFormat::kCsv:
            return "csv";
        case ExportFormat::kXlsx:
            return "xlsx";
        case ExportFormat::kXml:
            return "xml";
        case ExportFormat::kText:
            return "txt";
    }
    // Reached only for a value outside the enumerators; each function returns a fallback here.
    return "";
}

const char* ExportExtension(ExportFormat format) {
    switch (format) {
        case ExportFormat::kPdf:
            return ".pdf";
        case ExportFormat::kRtf:
            return ".rtf";
        case ExportFormat::kHtml:
            return ".html";
        case ExportFormat::kCsv:
            return ".csv";
        case ExportFormat::kXlsx:
        case ExportFormat::kXml:
            // The XML spreadsheet shares the .xls extension with kXlsx, though their MIME types
            // below differ.
            return ".xls";
        case ExportFormat::kText:
            return ".txt";
    }
    return "";
}

const char* ExportMimeType(ExportFormat format) {
    switch (format) {
        case ExportFormat::kPdf:
            return "application/pdf";
        case ExportFormat::kRtf:
            return "application/rtf";
        case ExportFormat::kHtml:
            return "text/html; charset=UTF-8";
        case ExportFormat::kCsv:
            return "text/csv; charset=UTF-8";
        case ExportFormat::kXlsx:
            return "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
        case ExportFormat::kXml:
            return "application/vnd.ms-excel";
        case ExportFormat::kText:
            return "text/plain; charset=UTF-8";
    }
    return "application/octet-stream";
}

const char* ExportTitle(ExportFormat format) {
    switch (format) {
        case ExportFormat::kPdf:
            return "PDF file";
        case ExportFormat::kRtf:
            return "Rich Text file";
        case ExportFormat::kHtml:
            return "HTML file";
        case ExportFormat::kCsv:
            return "CSV file";
        case ExportFormat::kXlsx:
            return "Excel table";
        case ExportFormat::kXml:
            return "XML Excel table";
        case ExportFormat::kText:
            return "Text file";
    }
    return "";
}

}  // namespace hadr
