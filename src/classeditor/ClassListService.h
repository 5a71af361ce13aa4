#pragma once
// The class list as the other features reach it: the designer, code completion, the imports and
// the project wizards keep no list of classes of their own. The main window hands them this.

#include "classeditor/ClassTree.h"

#include <string>
#include <vector>

namespace fenrik {

class TCacheClass;

class TClassListService {
public:
    virtual ~TClassListService() = default;

    // A class a caller needs: the registered one, or, when the server has it, registered now and
    // loaded; none when the name is no class name or the server cannot load it.
    virtual TCacheClass* FindClass(const std::string& name) = 0;
    // The registered class of that name, loaded or not; never asks the server and registers
    // nothing, so that typing in an editor never adds a class to the tree.
    virtual TCacheClass* FindRegisteredClass(const std::string& name) const = 0;
    // Loads the class (registering it when the server has it), with its super classes on request.
    virtual void LoadClass(const std::string& name, bool withSupers) = 0;
    // The names of all registered classes in registration order, joined by CR LF.
    virtual std::string GetClassNamesText() const = 0;
    virtual TClassTreeNode* FindClassTreeNode(TClassNodeKind kind, const std::string& className,
                                              const TClassTreeNode* start,
                                              const std::string& caption) const = 0;
    // Inherited members are not read in this edition: the list stays as it is.
    virtual void GetInheritedMembers(const std::string& className, TClassNodeKind kind, bool withPrivate,
                                     bool withClassMembers, std::vector<std::string>& list) = 0;
    // Adds a member (the first free default name for an empty one) with its node and an undo
    // entry; raises ETarvelUserError for a name the class has and for a missing folder node.
    virtual TClassTreeNode* AddProperty(TCacheClass& cls, const std::string& name, bool noSort) = 0;
    virtual TClassTreeNode* AddMethod(TCacheClass& cls, const std::string& name, bool noSort) = 0;
};

} // namespace fenrik
