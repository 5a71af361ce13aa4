/*
 * Finds which documents on the server claim a BLOB name, and which BLOB numbers are registered
 * under it. A name is first split locally into its possible readings, each paired with a server
 * expression that tells whether such a document exists. The expressions travel in batches, each as
 * one $lb list, and the answers are matched to the readings by position. Nothing is kept between
 * calls, so each call asks the server afresh.
 */
#include "serverlink/BlobNames.h"

#include "platform/Text.h"
#include "platform/TextConvert.h"
#include "serverlink/ListCodec.h"
#include "serverlink/ServerText.h"
#include "serverlink/ServerWalk.h"
#include "serverlink/Strings.h"

#include <algorithm>

namespace fenrik {

namespace {

constexpr char kReportInfix[] = ".TRVReport.";
constexpr char kClassDefined[] = "##class(%%Dictionary.ClassDefinition).%%ExistsId(%s)";
// $d is non-zero for an existing node, so the sum is non-zero when either list has the name; a
// name in both still makes one claim.
constexpr char kPictureListed[] = "$d(^TarvProject(%s,\"Images\",%s))+$d(^TarvProject(%s,\"Icons\",%s))";
constexpr char kNextBlobOfName[] = "$o(^BLOB(%s,%s))";
// Tests asked in one request; a name with many dots takes several.
constexpr std::size_t kTestsPerRequest = 16;

struct TTest {
    TBlobNameOwner Owner;
    std::string Expression; // non-zero when the owner claims the name
};

// The spelling does not show where the first part ends, so each split is tried: "A.B.C" gives
// class A.B.C, project A with picture B.C, and project A.B with picture C.
std::vector<TTest> Tests(const std::string& name) {
    using K = TBlobNameOwner::TKind;
    std::vector<TTest> tests;
    tests.push_back({{K::ClassDesign, name, {}}, Format(kClassDefined, {ServerValueLiteral(name)})});
    const std::string_view infix = kReportInfix;
    // Searching on from at + 1 finds infixes that share a dot: "C.TRVReport.TRVReport.R" yields
    // class C and also class C.TRVReport.
    for (std::size_t at = name.find(infix); at != std::string::npos; at = name.find(infix, at + 1)) {
        const std::string cls = name.substr(0, at);
        const std::string report = name.substr(at + infix.size());
        if (!cls.empty() && !report.empty())
            tests.push_back(
                {{K::StoredReport, cls, report}, Format(kClassDefined, {ServerValueLiteral(cls)})});
    }
    for (std::size_t at = name.find('.'); at != std::string::npos; at = name.find('.', at + 1)) {
        const std::string project = name.substr(0, at);
        const std::string picture = name.substr(at + 1);
        if (project.empty() || picture.empty())
            continue;
        const std::string p = ServerValueLiteral(project);
        const std::string x = ServerValueLiteral(picture);
        tests.push_back({{K::ProjectPicture, project, picture}, Format(kPictureListed, {p, x, p, x})});
    }
    return tests;
}

} // namespace

std::string ReportBlobName(const std::string& className, const std::string& report) {
    return className + kReportInfix + report;
}

// Dots in the parts are not escaped, so "A" with "B.C" and "A.B" with "C" give the same name.
std::string PictureBlobName(const std::string& project, const std::string& picture) {
    return project + "." + picture;
}

std::vector<TBlobNameOwner> BlobNameOwners(TServerRequests& server, const std::string& name) {
    const std::vector<TTest> tests = Tests(name);
    std::vector<TBlobNameOwner> owners;
    for (std::size_t first = 0; first < tests.size(); first += kTestsPerRequest) {
        const std::size_t end = std::min(tests.size(), first + kTestsPerRequest);
        std::string expression = "$lb(";
        for (std::size_t i = first; i < end; ++i)
            expression += (i > first ? "," : "") + tests[i].Expression;
        expression += ")";
        TCacheList answer;
        answer.SetText(server.GetValue(expression));
        // List items count from 1 in each batch: test 16 opens the second batch as item 16 - 16 +
        // 1 = 1. An answer that is not a number counts as no claim.
        for (std::size_t i = first; i < end; ++i)
            if (ServerTextToInteger(answer.GetItem(static_cast<int>(i - first + 1))).value_or(0) != 0)
                owners.push_back(tests[i].Owner);
    }
    return owners;
}

// Kind, document and item must all match self, so a class A.B does not hide picture B of project
// A.
std::vector<TBlobNameOwner> OtherBlobNameOwners(TServerRequests& server, const std::string& name,
                                                const TBlobNameOwner& self) {
    std::vector<TBlobNameOwner> others;
    for (TBlobNameOwner& owner : BlobNameOwners(server, name))
        if (!(owner == self))
            others.push_back(std::move(owner));
    return others;
}

std::string DescribeBlobNameOwner(const TBlobNameOwner& owner) {
    switch (owner.Kind) {
    case TBlobNameOwner::TKind::ClassDesign:
        return Format(text::kBlobOwnerClass, {owner.Document});
    case TBlobNameOwner::TKind::StoredReport:
        return Format(text::kBlobOwnerReport, {owner.Item, owner.Document});
    case TBlobNameOwner::TKind::ProjectPicture:
        return Format(text::kBlobOwnerPicture, {owner.Item, owner.Document});
    }
    return {};
}

std::vector<std::int64_t> BlobNumbersUnder(TServerRequests& server, const std::string& name) {
    const std::string literal = ServerValueLiteral(name);
    std::vector<std::int64_t> numbers;
    TServerWalk walk(Format("^BLOB(%s)", {literal}));
    // The server's empty string literal makes $o return the first key; after that, each key found
    // is the starting point for the next.
    std::string after = "\"\"";
    for (std::string key; walk.Take(key = server.GetValue(Format(kNextBlobOfName, {literal, after})));) {
        // Only numbers are BLOBs; anything else under the name is none of the program's.
        const auto n = ServerTextToInteger(key);
        // Numeric subscripts sort before text ones, so no number follows the first text key.
        if (!n || *n <= 0)
            break;
        numbers.push_back(*n);
        after = std::to_string(*n);
    }
    return numbers;
}

} // namespace fenrik
