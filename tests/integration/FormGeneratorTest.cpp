// Generated form-class members on the emulator: a design with one control of every palette page
// saves and compiles, and each picture's positions point into the stored design where the
// running form's resource loader starts and stops reading.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "classmodel/CacheClass.h"
#include "classmodel/ClassServer.h"
#include "designer/GeneratorFixtures.h"
#include "designer/PictureFixtures.h"
#include "emulator/Emulator.h"
#include "platform/TextConvert.h"
#include "serverlink/Connection.h"
#include "support/FakeServer.h"

using namespace fenrik;

namespace {

// The cast keeps bytes above 7F from being widened as negative numbers where char is signed.
std::string Hex(const std::string& bytes) {
    std::string out;
    for (char b : bytes)
        out += ByteToHex(static_cast<std::uint8_t>(b));
    return out;
}

// A binary value as the design writer lays it out: "{", lines of 64 digits, "}" after the last.
std::string BinaryLines(const std::string& name, const std::string& bytes, int depth) {
    // Needs at least one byte, since the closing brace is written together with a line of digits.
    // With 65 bytes there are 130 digits: two lines of 64, then "XX}" with the last two. With 64
    // bytes the second full line gets the brace, because 64 + 64 reaches the size.
    const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
    const std::string hex = Hex(bytes);
    std::string out = indent + name + " = {\r\n";
    for (std::size_t i = 0; i < hex.size(); i += 64)
        out += indent + "  " + hex.substr(i, 64) + (i + 64 >= hex.size() ? "}" : "") + "\r\n";
    return out;
}

// Each test gets its own emulator, seeded with the demo data, and a connection to it.
class GeneratedOnTheEmulator : public ::testing::Test {
protected:
    void SetUp() override {
        test::EnsureCoreApplication();
        emu::EmulatorOptions o;
        o.seed = "demo";
        server = std::make_unique<emu::Emulator>(o);
        server->Start();
        cc.SetHost("127.0.0.1");
        // The port is known only from the started server, and the connection is opened last, once
        // all its settings are in place.
        cc.SetServerPort(server->Port());
        cc.SetNameSpace("USER");
        cc.SetTimeOutMilliseconds(20000);
        cc.SetActive(true);
    }

    // Declared before the connection, so it is destroyed after it and the connection never
    // outlives its server.
    std::unique_ptr<emu::Emulator> server;
    TMConnect cc;
};

} // namespace

TEST_F(GeneratedOnTheEmulator, EveryPalettePageCompilesAndPicturesAreFoundWhereTheLoaderReads) {
    const std::string jpeg =
        test::JpegData(test::Picture(40, 30, [](int x, int) { return x < 20 ? 0xCC3300u : 0x0033CCu; }));
    // A length byte and the class name: 0A is 10, the length of "TJPEGImage". The count of 11
    // covers both.
    std::string picture = std::string("\x0ATJPEGImage", 11);
    // The size of the JPEG data follows in four bytes, lowest first: 1000 bytes would give E8 03
    // 00 00.
    for (int i = 0; i < 4; ++i)
        picture += static_cast<char>((jpeg.size() >> (8 * i)) & 0xFF);
    picture += jpeg;

    std::string design = "object DesignForm: TDesignForm\r\n"
                         "  Caption = 'Every page'\r\n"
                         "  object Button1: CButton\r\n" // Standard
                         "    Caption = 'Say \"hi\"'\r\n"
                         "    OnClick = Button1Click\r\n"
                         "  end\r\n"
                         "  object Image1: CImage\r\n" // Additional
                         "    Left = 8\r\n";
    // Depth 2 gives four spaces, in line with the other properties of Image1.
    design += BinaryLines("Picture.Data", picture, 2);
    design += "  end\r\n"
              "  object TreeView1: CTreeView\r\n" // Win32
              "    Align = alLeft\r\n"
              "  end\r\n"
              "  object DataSource1: CDataSource\r\n" // Report
              "  end\r\n"
              "  object DBEdit1: CDBEdit\r\n" // Data Controls
              "    DataSource = DataSource1\r\n"
              "  end\r\n"
              "  object OpenDialog1: COpenDialog\r\n" // Dialogs
              "    Filter = 'Text|*.txt'\r\n"
              "  end\r\n"
              "end\r\n";

    auto c = test::NewFormClass();
    c->ServerVersion = cc.GetServerVersion(); // the server's own
    c->SetClassName("App.EveryPage");
    c->Modified = true;
    c->Design = design;
    TDFMAnalyzer analyzer(design, test::GeneratorOptions(true));
    analyzer.Generate(*c, true);
    // The design has a single picture, so one stream item is expected; its positions are what the
    // rest of the test checks.
    ASSERT_EQ(c->StreamItems.Count(), 1);
    const TStreamItem& stream = c->StreamItems[0];
    ASSERT_TRUE(classmodel::TClassServer(cc, *c).SaveForm());

    // The compiler hands its result back by reference in a variable of the session, which is read
    // in a second call.
    cc.ExecuteTerminal("d Compile^%apiOBJ(\"App.EveryPage\",\"u\",.MArCompileResult)");
    EXPECT_EQ(cc.GetValue("MArCompileResult"), "0");

    // The variable stays in the server session, so the calls below all work on this one stream and
    // share its read position.
    cc.Execute("s method=##class(%Dictionary.MethodDefinition).%OpenId(\"App.EveryPage||DesignDefinition\")");
    EXPECT_EQ(cc.GetValue("method.Implementation.MoveTo(" + std::to_string(stream.StartPos) + ")"), "1");
    // The first two picture bytes as digits: the length byte 0A and 54 for "T". The start position
    // therefore lies behind the opening brace and the indentation.
    EXPECT_EQ(cc.GetValue("method.Implementation.Read(4)"), "0A54");
    EXPECT_EQ(cc.GetValue("method.Implementation.MoveTo(" + std::to_string(stream.EndPos) + ")"), "1");
    // The end position is that of the closing brace itself, not of the last digit.
    EXPECT_EQ(cc.GetValue("method.Implementation.Read(1)"), "}");

    // What the loader gathers between the two is the picture as the design holds it.
    cc.Execute("d method.Implementation.MoveTo(" + std::to_string(stream.StartPos) + ") s hex=\"\"");
    // The bound ends the loop if no brace is ever read; the comparison below then fails instead of
    // the test hanging.
    for (int guard = 0; guard < 1000; ++guard) {
        // $l counts the pieces around "}", so "0A54}" gives 2 and sets stop, while a line without
        // a brace gives 1. The $TR deletes spaces and semicolons, leaving only the digits to
        // append.
        cc.Execute(
            "s str=method.Implementation.ReadLine(),stop=$l(str,\"}\")>1,hex=hex_$TR($p(str,\"}\",1),\" ;\","
            "\"\")");
        if (cc.GetValue("stop") == "1")
            break;
    }
    EXPECT_EQ(cc.GetValue("hex"), Hex(picture));
}
