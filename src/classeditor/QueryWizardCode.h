#pragma once
// What the query wizard makes of its steps: the expressions its parameters offer, the column paths
// of the property tree, and the SQL text, select list and parameter lines of the new query.

#include "classmodel/ClassMembers.h"

#include <string>
#include <vector>

namespace fenrik {

// The condition choices of the wizard and the operator each puts into the SQL text.
struct TWizardOperator {
    const char* Item;
    const char* Operator;
};
const std::vector<TWizardOperator>& WizardOperators();

// ":name" for every comma-separated parameter of "p1:%String,p2".
std::vector<std::string> WizardParameterExpressions(const std::string& parameters);

// A column path split at "_" and "->": the first segment bare, later ones keep their separator.
std::vector<std::string> WizardColumnSegments(const std::string& column);

struct TWizardColumn {
    std::string Text;         // the path, "Company->Name"
    std::string PropertyName; // of its last segment
    std::string PropertyType;
};
struct TWizardCondition {
    std::string Connector; // "AND", "OR", empty on the first row
    std::string Field, Operator, Expression;
};
struct TWizardOrder {
    std::string Field, Direction;
};

struct TGeneratedQuery {
    std::string SelectList;
    std::string RowSpec;
    std::vector<std::string> ParameterLines; // CONTAINID and ROWSPEC
    std::string SqlQuery;
};
TGeneratedQuery GenerateWizardQuery(const std::string& className, const std::vector<TWizardColumn>& columns,
                                 const std::vector<TWizardCondition>& conditions,
                                 const std::vector<TWizardOrder>& orders);

// Writes the wizard's query into a new query member.
void ApplyWizardQuery(TCacheQuery& query, const TGeneratedQuery& generated, const std::string& formalSpec,
                      const std::string& description, int majorVersion);

} // namespace fenrik
