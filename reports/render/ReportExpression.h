// The texts of report objects compiled once: literal runs and the expressions in square brackets.
//
//   [DataSet."FIELD"] or [<DataSet."FIELD">]    a field of the current row
//   [Date] [Time] [Page#] [TotalPages#]          the report's own variables
//   [SUM(<DataSet."FIELD">,Band[,2])]           the sum over the rows the band printed; with 2 a running
//   [MAX(<DataSet."FIELD">,Band[,2])]           total that the column footer does not reset
//   [Name]                                       anything else: a variable the program supplies
//
// Names are compared without regard to case. A "[" without a closing "]" is literal text.
#pragma once

#include <QString>
#include <string>
#include <vector>

namespace hadr::report {

struct AggregateTerm {
    enum class Function { kSum, kMax };
    Function function = Function::kSum;
    std::string dataSet;
    std::string field;
    std::string band;
    bool running = false;
};

struct ExpressionPart {
    enum class Kind { kLiteral, kField, kVariable, kDate, kTime, kPage, kTotalPages, kAggregate };
    Kind kind = Kind::kLiteral;
    QString literal;
    std::string dataSet;  // kField
    std::string name;     // kField: the field; kVariable: the name
    int aggregate = -1;   // kAggregate: index into the aggregates
};

struct CompiledText {
    std::vector<ExpressionPart> parts;
    bool HasKind(ExpressionPart::Kind kind) const;
};

// Compiles a text; aggregates it names are appended to `aggregates` (the parts refer to them by index).
CompiledText CompileText(const QString& text, std::vector<AggregateTerm>& aggregates);

}  // namespace hadr::report
