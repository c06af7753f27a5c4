/*
 * Compiles the text of a report object into parts: literal runs and the bracketed expressions
 * between them. CompileExpression sorts each expression into a built-in variable, a field of a
 * data set, an aggregate or a program variable. ParseFieldReference reads the field syntax both
 * for plain fields and for aggregate arguments. Aggregates are appended to a list the caller owns,
 * and the part keeps only their index in it.
 */
#include "reports/render/ReportExpression.h"

#include <QRegularExpression>

namespace hadr::report {

namespace {

// <DataSet."FIELD"> or DataSet."FIELD"
bool ParseFieldReference(QString text, std::string& dataSet, std::string& field) {
    text = text.trimmed();
    // One pair of angle brackets is stripped, so <Orders."TOTAL"> and Orders."TOTAL" both give
    // data set Orders and field TOTAL.
    if (text.startsWith(QLatin1Char('<')) && text.endsWith(QLatin1Char('>'))) text = text.mid(1, text.size() - 2);
    static const QRegularExpression kField(QStringLiteral(R"(^\s*([A-Za-z_][A-Za-z0-9_]*)\s*\.\s*\"([^\"]+)\"\s*$)"));
    const QRegularExpressionMatch match = kField.match(text);
    if (!match.hasMatch()) return false;
    dataSet = match.captured(1).toStdString();
    field = match.captured(2).toStdString();
    return true;
}

ExpressionPart CompileExpression(const QString& inner, std::vector<AggregateTerm>& aggregates) {
    ExpressionPart part;
    const QString name = inner.trimmed();
    const QString upper = name.toUpper();
    using Kind = ExpressionPart::Kind;
    if (upper == QLatin1String("DATE")) {
        part.kind = Kind::kDate;
    } else if (upper == QLatin1String("TIME")) {
        part.kind = Kind::kTime;
    } else if (upper == QLatin1String("PAGE#")) {
        part.kind = Kind::kPage;
    } else if (upper == QLatin1String("TOTALPAGES#")) {
        part.kind = Kind::kTotalPages;
    } else if ((upper.startsWith(QLatin1String("SUM(")) || upper.startsWith(QLatin1String("MAX("))) &&
               name.endsWith(QLatin1Char(')'))) {
        // Drops the four characters SUM( or MAX( and the closing bracket.
        const QString arguments = name.mid(4, name.size() - 5);
        // The field reference holds a quoted name that may not hold a comma; split after it.
        const int close = arguments.indexOf(QLatin1Char('>'));
        // For <Orders."TOTAL">,Detail,2 the '>' is at index 15, so fieldEnd is 16; the rest splits
        // into Detail as the band and 2, which makes the total running.
        const int fieldEnd = close >= 0 ? close + 1 : static_cast<int>(arguments.indexOf(QLatin1Char(',')));
        AggregateTerm aggregate;
        aggregate.function =
            upper.startsWith(QLatin1String("SUM")) ? AggregateTerm::Function::kSum : AggregateTerm::Function::kMax;
        // With neither '>' nor comma, indexOf gives -1 and the test fails, so an unparsable
        // aggregate falls back to a program variable named by the whole text.
        if (fieldEnd > 0 && ParseFieldReference(arguments.left(fieldEnd), aggregate.dataSet, aggregate.field)) {
            const QStringList rest = arguments.mid(fieldEnd).split(QLatin1Char(','), Qt::SkipEmptyParts);
            if (!rest.isEmpty()) aggregate.band = rest[0].trimmed().toStdString();
            aggregate.running = rest.size() > 1 && rest[1].trimmed() == QLatin1String("2");
            aggregates.push_back(aggregate);
            part.kind = Kind::kAggregate;
            // Each aggregate in a text appends its own term, even one identical to an earlier
            // term.
            part.aggregate = static_cast<int>(aggregates.size() - 1);
        } else {
            part.kind = Kind::kVariable;
            part.name = name.toStdString();
        }
    } else if (ParseFieldReference(name, part.dataSet, part.name)) {
        part.kind = Kind::kField;
    } else {
        part.kind = Kind::kVariable;
        part.name = name.toStdString();
    }
    return part;
}

}  // namespace

// False for a text with no parts.
bool CompiledText::HasKind(ExpressionPart::Kind kind) const {
    for (const ExpressionPart& part : parts) {
        if (part.kind == kind) return true;
    }
    return false;
}

CompiledText CompileText(const QString& text, std::vector<AggregateTerm>& aggregates) {
    CompiledText compiled;
    QString literal;
    int at = 0;
    while (at < text.size()) {
        const int open = static_cast<int>(text.indexOf(QLatin1Char('['), at));
        // A '[' pairs with the first ']' after it, so [a[b] gives the inner text a[b. A '[' with
        // no ']' after it ends the scan as literal text.
        const int close = open < 0 ? -1 : static_cast<int>(text.indexOf(QLatin1Char(']'), open + 1));
        if (open < 0 || close < 0) {
            literal += text.mid(at);
            break;
        }
        literal += text.mid(at, open - at);
        // Empty literal runs are not stored: Page [Page#] of [TotalPages#] compiles to four parts,
        // literal "Page ", kPage, literal " of " and kTotalPages.
        if (!literal.isEmpty()) {
            ExpressionPart part;
            part.literal = literal;
            compiled.parts.push_back(part);
            literal.clear();
        }
        compiled.parts.push_back(CompileExpression(text.mid(open + 1, close - open - 1), aggregates));
        at = close + 1;
    }
    if (!literal.isEmpty()) {
        ExpressionPart part;
        part.literal = literal;
        compiled.parts.push_back(part);
    }
    return compiled;
}

}  // namespace hadr::report
