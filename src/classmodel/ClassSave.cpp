// The full save of a class through the server's class-definition objects.

#include "classmodel/ClassSave.h"

#include "classmodel/CacheClass.h"
#include "classmodel/ClassLoader.h"
#include "classmodel/DictionaryWrite.h"
#include "classmodel/Strings.h"
#include "platform/Errors.h"
#include "platform/Text.h"
#include "serverlink/NameGrammar.h"
#include "serverlink/ServerText.h"

namespace fenrik::classmodel {

namespace {

// The class fronts: from major version 5 the dictionary's, below it the older one.
constexpr const char* DictionaryClass = "%Dictionary.ClassDefinition";
constexpr const char* OlderClass = "%ClassDefinition";

void CheckNames(TCacheClass& c, const std::string& var) {
    // Names become literals and variable names of the commands: refuse what does not fit first.
    for (const std::string* name : {&c.Name, &c.OldName})
        if (!name->empty())
            CheckServerName(TServerName::Class, *name);
    CheckServerName(TServerName::Variable, var);
}

} // namespace

bool TClassSaver::Save() {
    TCacheClass& c = server_.Model();
    TServerRequests& server = server_.Requests();
    const std::string var = server_.VarName();
    CheckNames(c, var);

    if (c.HasDesign)
        c.StoreDesignInMethod(true);
    // The extended version's answer gives the major version too.
    server_.VersionEx();
    const bool dictionaryFront = server_.Version() >= 5;
    const char* front = dictionaryFront ? DictionaryClass : OlderClass;
    const std::string quoted = ServerValueLiteral(c.Name);

    constexpr const char* exprExists = "##class(%s).%%ExistsId(%s)";
    constexpr const char* cmdNew = "s %s=##class(%s).%%New(%s)";
    // The dictionary's front opens without a concurrency lock, as the load does.
    constexpr const char* cmdOpenDictionary = "s %s=##class(%s).%%OpenId(%s,0)";
    constexpr const char* cmdOpenOlder = "s %s=##class(%s).%%OpenId(%s)";
    constexpr const char* exprDeleteClass = "$$Delete^%%apiOBJ(%s)";

    TDictionaryWriter writer(server_, var, TWritePass::wpFullSave);
    int done = 0;
    const int total = writer.MemberCount() + 2;
    const auto step = [&] {
        ++done;
        server_.Progress(text::kSavingClass, ProgressPercent(done, total));
    };
    try {
        const bool exists = server.GetValue(Format(exprExists, {front, quoted})) != "0";
        if (!exists)
            server.Execute(Format(cmdNew, {var, front, quoted}));
        else
            server.Execute(Format(dictionaryFront ? cmdOpenDictionary : cmdOpenOlder, {var, front, quoted}));
        writer.Header(dictionaryFront);
        server_.Save(var);
        step();
        // A class new to the server holds no members: everything is created.
        if (exists)
            writer.ReadServerMembers();
        writer.Members(step);
        server_.Save(var);
        writer.SaveStorages();
        step();
        server_.Close(var);
        writer.RemoveStale();
        // The class under its new name is whole; only now does the old one go.
        if (!c.OldName.empty() && c.OldName != c.Name)
            writer.CheckedCall(Format(exprDeleteClass, {ServerValueLiteral(c.OldName)}), c.OldName,
                               text::kCannotDeleteClass);
    } catch (...) {
        // The first error is the one reported; the variables go when the server still answers.
        try {
            writer.KillTemporaries();
            server.Kill(var);
        } catch (...) {
        }
        throw;
    }
    writer.KillTemporaries();
    server.Kill(var);
    c.Modified = false;
    c.OldName = c.Name;
    return true;
}

void TClassSaver::SaveStorages(const std::string& classVar) {
    TDictionaryWriter(server_, classVar, TWritePass::wpFullSave).SaveStorages();
}

void TClassSaver::SaveSQLMaps(const std::string& classVar, const std::string& storageVar,
                              const TStorageDefinition& storage) {
    TDictionaryWriter(server_, classVar, TWritePass::wpFullSave).SaveSQLMaps(storageVar, storage, false);
}

bool TClassServer::Save() {
    return TClassSaver(server_, cls_).Save();
}

} // namespace fenrik::classmodel
