/*
 * Answers the class list service from a map of classes by name, with no connection involved. A
 * test fills the map through Add, the code under test looks classes up and loads them, and the
 * test then reads loads to see what was requested. The queries about the tree and inherited
 * members give empty results.
 */
#pragma once
// A class list for the project exports: classes made in the test, registered loaded or not; a
// load marks the class loaded and is recorded.

#include "classeditor/ClassListService.h"
#include "classmodel/CacheClass.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fenrik::test {

class FakeClassList : public TClassListService {
public:
    std::map<std::string, std::unique_ptr<TCacheClass>> classes;
    std::vector<std::string> loads;

    TCacheClass& Add(const std::string& name, bool loaded) {
        auto& c = classes[name];
        // Adding a name again destroys the earlier class, so references to it must not be kept.
        c = std::make_unique<TCacheClass>();
        c->SetClassName(name);
        c->Description = "about " + name;
        c->AddMethod("Run").Code = {" q 1"};
        c->FullyLoaded = loaded;
        return *c;
    }
    TCacheClass* FindClass(const std::string& name) override { return FindRegisteredClass(name); }
    TCacheClass* FindRegisteredClass(const std::string& name) const override {
        // Uses find because operator[] would register an unknown name with a null class.
        auto it = classes.find(name);
        return it == classes.end() ? nullptr : it->second.get();
    }
    void LoadClass(const std::string& name, bool withSupers) override {
        // A request for the superclasses fails the test, but the load still goes through.
        EXPECT_FALSE(withSupers);
        loads.push_back(name);
        // Throws std::out_of_range for a name never added; the request is recorded by then.
        classes.at(name)->FullyLoaded = true;
    }
    std::string GetClassNamesText() const override { return {}; }
    TClassTreeNode* FindClassTreeNode(TClassNodeKind, const std::string&, const TClassTreeNode*,
                                      const std::string&) const override {
        return nullptr;
    }
    void GetInheritedMembers(const std::string&, TClassNodeKind, bool, bool,
                             std::vector<std::string>&) override {}
    TClassTreeNode* AddProperty(TCacheClass&, const std::string&, bool) override { return nullptr; }
    TClassTreeNode* AddMethod(TCacheClass&, const std::string&, bool) override { return nullptr; }
};

} // namespace fenrik::test
