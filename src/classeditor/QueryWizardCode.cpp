// The query wizard's generator.

#include "classeditor/QueryWizardCode.h"

#include "classeditor/ClassCommandStrings.h"
#include "classeditor/PageStrings.h"
#include "classeditor/StorageStrings.h"
#include "platform/Text.h"
#include "serverlink/DataSetStrings.h"
#include "serverlink/Piece.h"
#include "serverlink/ServerText.h"

namespace fenrik {

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference. The first text of a pair is the wording, the second the operator as it stands in the
// SQL.
const std::vector<TWizardOperator>& WizardOperators() {
    static const std::vector<TWizardOperator> operators = {
        {"equals", "="},
        {"not equals", "<>"},
        {"less than", "<"},
        {"less than or equal", "<="},
        {"greater than", ">"},
        {"greater than or equal", ">="},
        {"starts with", "%STARTSWITH"},
    };
    return operators;
}

std::vector<std::string> WizardParameterExpressions(const std::string& parameters) {
    std::vector<std::string> expressions;
    const TCachePiece pieces(parameters, ',');
    for (int i = 0; i < pieces.Count(); ++i) {
        const std::string& piece = pieces.GetPiece(i);
        // The colon in front makes the name a host variable in the SQL. "id:%Integer" becomes
        // ":id"; a piece without a type is taken whole.
        expressions.push_back(":" + piece.substr(0, piece.find(':')));
    }
    return expressions;
}

// Cuts ahead of each "->" and "_" and leaves the mark at the head of the segment it starts:
// "Home->City_Name" gives "Home", "->City", "_Name". Joined again, the segments give the column
// back. An empty column gives one empty segment.
std::vector<std::string> WizardColumnSegments(const std::string& column) {
    std::vector<std::string> segments;
    std::string current;
    for (std::size_t i = 0; i < column.size();) {
        // compare stops at the end of the text, so a lone "-" as the last character is simply not
        // an arrow.
        const bool arrow = column.compare(i, 2, "->") == 0;
        if (arrow || column[i] == '_') {
            segments.push_back(current);
            current = arrow ? "->" : "_";
            i += arrow ? 2 : 1;
        } else {
            current += column[i++];
        }
    }
    segments.push_back(current);
    return segments;
}

// Collects the select list and the row spec in one pass over the columns, which keeps their
// entries in the same order, then builds the conditions and the sort order and joins the clauses.
TGeneratedQuery GenerateWizardQuery(const std::string& className, const std::vector<TWizardColumn>& columns,
                                 const std::vector<TWizardCondition>& conditions,
                                 const std::vector<TWizardOrder>& orders) {
    TGeneratedQuery q;
    bool containsId = false;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i) {
            q.SelectList += ',';
            q.RowSpec += ',';
        }
        q.SelectList += columns[i].Text;
        q.RowSpec += Format("%s:%s", {columns[i].PropertyName, columns[i].PropertyType});
        containsId = containsId || columns[i].Text == text::kIdField;
    }
    q.ParameterLines.push_back(
        Format("%s=%s", {std::string(text::kContainIdParam), std::string(containsId ? "1" : "0")}));
    q.ParameterLines.push_back(Format("%s=%s", {std::string(text::kRowSpecParam), q.RowSpec}));

    std::string where;
    // The first condition's connector is ignored. No blanks are added around the later ones, so a
    // connector has to bring its own, as " AND " does.
    for (const TWizardCondition& c : conditions)
        where += (where.empty() ? std::string() : c.Connector) +
                 Format("(%s %s %s)", {c.Field, c.Operator, c.Expression});
    std::string order;
    for (const TWizardOrder& o : orders) {
        if (!order.empty())
            order += " ,";
        order += o.Field;
        // Only the exact ascending text leaves the direction out; any other value sorts
        // descending.
        if (o.Direction != text::kAscending)
            order += " DESC";
    }
    q.SqlQuery = Format("SELECT %s", {q.SelectList}) + "\r\n" +
                 Format("FROM %s", {TextAfterLastChar(className, '.')}) + "\r\n";
    // Without conditions the whole clause is left out, as a bare WHERE would not be valid SQL; the
    // same goes for ORDER BY below.
    if (!where.empty())
        q.SqlQuery += Format("WHERE %s", {where}) + "\r\n";
    if (!order.empty())
        q.SqlQuery += Format("ORDER BY %s", {order}) + "\r\n";
    return q;
}

void ApplyWizardQuery(TCacheQuery& query, const TGeneratedQuery& generated, const std::string& formalSpec,
                      const std::string& description, int majorVersion) {
    query.Type = NormalizeClassName(text::kSQLQueryType, majorVersion);
    query.FormalSpec = formalSpec;
    query.Description = description;
    // These lines are appended while the other fields are overwritten. The query should come
    // without CONTAINID and ROWSPEC lines, because NameValue reads the first line of a name.
    for (const std::string& line : generated.ParameterLines)
        query.Parameters.push_back(line);
    query.SqlQuery = generated.SqlQuery;
}

} // namespace fenrik
