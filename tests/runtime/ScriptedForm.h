#pragma once
// A form as its server code would run it: a dataset whose handlers walk a fixed number of rows and
// write what they were asked into a trace, a source on the dataset and a link that writes every
// data event it receives into the same trace ("ev<code>/<info>").

#include "runtime/EventDataSet.h"

#include <QObject>

#include <cstdint>
#include <string>
#include <vector>

namespace fenrik::testing {

struct TScriptedForm {
    QObject owner;
    TRDataSet* data = new TRDataSet(&owner);
    TFDataSource* source = new TFDataSource(&owner);
    TFDataLink* link = new TFDataLink(&owner);
    // The server's cursor: rows 0 .. rows - 1; at rows it stands after the last one.
    int row = 0;
    int rows = 3;
    bool grantEdit = true;
    bool grantPost = true;
    bool grantCancel = true;
    std::vector<std::string> trace;

    TScriptedForm() {
        source->SetDataSet(data);
        link->SetSource(source);
        link->OnDataEvent = [this](TFDataLink*, TDataEvent event, std::intptr_t info) {
            Write("ev" + std::to_string(static_cast<int>(event)) + "/" + std::to_string(info));
        };
        data->OnOpen = [this](QObject*) { Write("open"); };
        data->OnClose = [this](QObject*) { Write("close"); };
        data->OnFirst = [this](QObject*) {
            Write("first");
            row = 0;
        };
        data->OnNext = [this](QObject*) {
            Write("next");
            ++row;
        };
        data->OnPrior = [this](QObject*) {
            Write("prior");
            --row;
        };
        data->OnCheckEOF = [this](QObject*, bool& eof) {
            Write("eof?");
            eof = row >= rows;
        };
        data->OnEdit = [this](QObject*, bool& complete) {
            Write("edit");
            complete = grantEdit;
        };
        data->OnPost = [this](QObject*, bool& complete) {
            Write("post");
            complete = grantPost;
        };
        data->OnCancel = [this](QObject*, bool& complete) {
            Write("cancel");
            complete = grantCancel;
        };
    }

    void Write(const std::string& entry) { trace.push_back(entry); }

    // Fields named by the definitions, each of the type given.
    void Define(const std::vector<std::pair<std::string, TFieldType>>& defs) {
        for (const auto& [name, type] : defs) {
            TFFieldDef* def = data->FieldDefs().Add();
            def->FieldName = name;
            def->FieldType = type;
        }
    }

    // The trace so far, blank-separated, and a fresh one from here.
    std::string Take() {
        std::string text;
        for (const std::string& entry : trace)
            text += (text.empty() ? "" : " ") + entry;
        trace.clear();
        return text;
    }
};

} // namespace fenrik::testing
