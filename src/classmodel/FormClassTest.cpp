/*
 * Asks the server two questions about a class by running commands that leave their answers in
 * server variables, which separate calls then fetch.
 */
#include "classmodel/FormClassTest.h"

#include "platform/Text.h"
#include "serverlink/ServerText.h"

namespace fenrik {

namespace {

constexpr char kIsFormVar[] = "isForm";
constexpr char kIsWebFormVar[] = "isWebForm";
// Format turns %%Library into %Library; filtr is passed by reference and killed afterwards so that
// it does not linger in the server job.
constexpr char kCmdIsForm[] =
    "s isForm=##class(%%Library.TarvProject).IsExistEtalonClass(%s,%s,.filtr)    k filtr";
constexpr char kCmdIsWebForm[] =
    "s isWebForm=##class(%%Library.TarvProject).IsExistEtalonClass(%s,%s,.filtr)    k filtr";
constexpr char kCmdIsWebFormShow[] =
    "s isWebForm=##class(%%Library.TarvProject).IsExistEtalonClass(%s,%s,.filtr)   k filtr ";

} // namespace

void TFormClassTest::Send(const std::string& className, const std::string& webBase, TFormTestTail tail) {
    server_.Execute(Format(kCmdIsForm, {ServerValueLiteral(className), ServerValueLiteral(kFormBaseClass)}));
    SendWebForm(className, webBase, tail);
}

void TFormClassTest::SendWebForm(const std::string& className, const std::string& webBase,
                                 TFormTestTail tail) {
    // Both commands set isWebForm, so the answer is fetched the same way; only the blanks around
    // the kill differ.
    server_.Execute(Format(tail == TFormTestTail::Show ? kCmdIsWebFormShow : kCmdIsWebForm,
                           {ServerValueLiteral(className), ServerValueLiteral(webBase)}));
}

std::string TFormClassTest::FormAnswer() {
    return server_.GetValue(kIsFormVar);
}

std::string TFormClassTest::WebFormAnswer() {
    return server_.GetValue(kIsWebFormVar);
}

} // namespace fenrik
