#include "register/DefaultSource.h"

#include "store/platform/CaseMapping.h"
#include "store/sql/TABSLexer.h"

namespace hadr {

namespace {

bool IsSourceName(const quorvane::Token& token) {
    return (token.tokenType == quorvane::tktString || token.tokenType == quorvane::tktBracketedString) &&
           !token.isOperator && quorvane::UpperCase(token.text) == "SOURCE";
}

}  // namespace

std::optional<std::string> FilterSourceValue(const std::string& filterText) {
    try {
        const quorvane::TABSLexer lexer(filterText);
        for (size_t s = 0; s < lexer.StatementCount(); ++s) {
            const std::vector<quorvane::Token>& tokens = lexer.Statement(s).tokens;
            for (size_t i = 0; i + 2 < tokens.size(); ++i) {
                // A qualified name ([Ledgra].[Source]) ends in the field name just the same.
                if (IsSourceName(tokens[i]) && tokens[i + 1].IsSymbol("=") &&
                    tokens[i + 2].tokenType == quorvane::tktQuotedString)
                    return tokens[i + 2].text;
            }
        }
    } catch (const std::exception&) {
        // The filter was accepted by the store before, so this is not expected; the default serves.
    }
    return std::nullopt;
}

std::string DefaultSource(bool filtered, const std::string& filterText, const std::string& dayCountText) {
    if (filtered) {
        if (std::optional<std::string> value = FilterSourceValue(filterText)) return *value;
    }
    return kUnknownSourcePrefix + dayCountText;
}

}  // namespace hadr
