// Reading one method from an opened method object of the server's dictionary.

#include "classmodel/CacheClass.h"
#include "classmodel/ClassLoader.h"
#include "classmodel/LoaderStrings.h"
#include "classmodel/ServerText.h"
#include "platform/Errors.h"
#include "serverlink/Helpers.h"

namespace fenrik {

using namespace classmodel;

namespace {

using M = TCacheMethod;

const std::vector<TFieldBinding<M>> MethodBindings{
    {1, &M::Name},      {2, &M::Description}, {4, &M::ClassMethodItem}, {5, &M::Private},
    {6, &M::Final},     {7, &M::SqlProc},     {8, &M::ReturnType},      {9, &M::FormalSpec},
    {10, &M::CodeMode}, {11, &M::WebMethod},  {12, &M::ClientMethod},   {13, &M::ClassMethod}};
const TFieldList<M> MethodNew{str::ListMethodNew, MethodBindings};
const TFieldList<M> MethodOld{str::ListMethodOld, MethodBindings};

const TFieldList<M> MethodExtended{str::ExprMethodExtended,
                                   {{1, &M::Abstract},
                                    {2, &M::ProcedureBlock},
                                    {3, &M::SequenceNumber},
                                    {4, &M::ServerOnly},
                                    {5, &M::SoapBindingStyle},
                                    {6, &M::SoapBodyUse},
                                    {7, &M::SqlProcExt},
                                    {8, &M::SoapNameSpace},
                                    {9, &M::GenerateAfter},
                                    {10, &M::NotForProperty},
                                    {11, &M::NotInheritable},
                                    {12, &M::SqlName},
                                    {13, &M::PlaceAfter},
                                    {14, &M::Language},
                                    {15, &M::ClientName},
                                    {16, &M::WebMethodItem},
                                    {17, &M::PublicList}}};

// Where the older dictionary keeps a method's code, by code mode.
struct TCodeSource {
    const char* CodeMode;
    const char* Expression;
};
const TCodeSource CodeSources[] = {
    {str::CodeModeCode, str::ExprMethodCode},
    {str::CodeModeGenerator, str::ExprMethodGenerator},
    {str::CodeModeCall, str::ExprMethodCall},
    {str::CodeModeExpression, str::ExprMethodExpression},
};

} // namespace

TCacheMethod& TCacheClass::LoadMethod(const std::string& var) {
    // The variable's name becomes code on the server.
    if (!IsValidVariableName(var))
        throw ETarvelUserError(Format(str::MsgBadVariableName, {var}));
    TServerRequests& server = Server();
    const bool newer = GetServerVersion() > 4;

    TCacheList values = ReadFieldList(server, newer ? MethodNew.Format : MethodOld.Format, var);
    TCacheMethod& method = AddMethod(std::string());
    ApplyFields(values, (newer ? MethodNew : MethodOld).Fields, method);
    method.HasReturnType = !method.ReturnType.empty();
    method.ReturnKind = TypeKindOf(method.ReturnType);

    if (newer) {
        method.Code = SplitLines(
            ReadServerStream(server, str::CmdImplementationSize, str::ExprImplementationRead, var));
        TCacheList extended = EvaluateList(server, MethodExtended.Format, var);
        ApplyFields(extended, MethodExtended.Fields, method);
    } else {
        for (const TCodeSource& source : CodeSources) {
            if (method.CodeMode == source.CodeMode) {
                method.Code = SplitLines(server.GetValue(Format(source.Expression, {var})));
                break;
            }
        }
    }
    return method;
}

} // namespace fenrik
