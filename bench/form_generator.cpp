// The form-class generator on a design of 2,000 controls with twenty pictures of 200 KB each (JPEG
// data, so each is decoded and written as a bitmap): Generate, against reading the design's text.
// Prints the ratio of the two.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>

#include "RatioReporter.h"
#include "classmodel/CacheClass.h"
#include "designer/DesignText.h"
#include "designer/FormClassGenerator.h"
#include "designer/PaletteClasses.h"
#include "designer/PictureFixtures.h"
#include "platform/TextConvert.h"

namespace {

using namespace fenrik;

// Builds one large form design as text and times two passes over it: ReadDesignText alone, and a
// TDFMAnalyzer filling a class from it. Design and Registry build their value on the first call
// and keep it, so the benchmarks call them before the timed loop. The picture bytes go from
// Jpeg200K through Hex into the design, and Generate checks in each iteration that the pictures
// came out as stream items. The names given to the ratio reporter in main have to match the
// registered functions.
constexpr int Controls = 2000;
constexpr int Pictures = 20;
constexpr std::size_t PictureBytes = 200 * 1024;

// Noise compresses badly: grow the picture until its JPEG data is 200 KB.
std::string Jpeg200K() {
    // The seed is fixed, so every run draws the same noise. The sequence carries on from one side
    // length to the next, and the first data of at least 204,800 bytes is returned.
    std::mt19937 random(7);
    for (int side = 200;; side += 20) {
        const TPixelImage p =
            test::Picture(side, side, [&](int, int) { return static_cast<std::uint32_t>(random()); });
        std::string data = test::JpegData(p, 95);
        if (data.size() >= PictureBytes)
            return data;
    }
}

std::string Hex(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char b : bytes)
        out += ByteToHex(static_cast<std::uint8_t>(b));
    return out;
}

const std::string& Design() {
    static const std::string design = [] {
        // The picture value is a length byte of 10, the ten letters of TJPEGImage, four bytes of
        // data size with the lowest first, then the data. The explicit 11 is the length byte plus
        // the name.
        std::string picture = std::string("\x0ATJPEGImage", 11);
        const std::string jpeg = Jpeg200K();
        for (int i = 0; i < 4; ++i)
            picture += static_cast<char>((jpeg.size() >> (8 * i)) & 0xFF);
        const std::string hex = Hex(picture + jpeg);

        std::string d = "object DesignForm: TDesignForm\r\n  Caption = 'Big'\r\n  Color = clBtnFace\r\n";
        for (int i = 1; i <= Controls; ++i) {
            const std::string n = std::to_string(i);
            if (i % 4 == 0) {
                d += "  object Label" + n + ": CLabel\r\n    Left = " + n + "\r\n    Caption = 'Label ''" +
                     n + "'''\r\n    Font.Color = clRed\r\n    Font.Style = [fsBold]\r\n  end\r\n";
            } else if (i % 4 == 1) {
                d += "  object Edit" + n + ": CEdit\r\n    Left = " + n +
                     "\r\n    Top = 8\r\n    Text = 'Text " + n +
                     "'\r\n    Anchors = [akLeft, akTop, akRight]\r\n    OnChange = Edit" + n +
                     "Change\r\n  end\r\n";
            } else if (i % 4 == 2) {
                d += "  object ListBox" + n +
                     ": CListBox\r\n    Items.Strings = (\r\n      'one'\r\n      'two')\r\n"
                     "    TabOrder = " +
                     n + "\r\n  end\r\n";
            } else if (i <= Pictures * 4) {
                // Reached for i = 3, 7, up to 79, as i % 4 is 3 here and i is at most 80: the
                // twenty pictures that Generate expects. Changing the remainders above changes
                // that count.
                d += "  object Image" + n + ": CImage\r\n    Picture.Data = {\r\n";
                // A line holds 64 hex digits, or 32 bytes. The closing brace goes on the last
                // line, also when the length is an exact multiple of 64.
                for (std::size_t at = 0; at < hex.size(); at += 64)
                    d += "      " + hex.substr(at, 64) + (at + 64 >= hex.size() ? "}" : "") + "\r\n";
                d += "  end\r\n";
            } else {
                d += "  object Button" + n + ": CButton\r\n    Left = " + n +
                     "\r\n    Caption = 'OK'\r\n    OnClick = "
                     "Button" +
                     n + "Click\r\n  end\r\n";
            }
        }
        return d + "end\r\n";
    }();
    return design;
}

const TStreamRegistry& Registry() {
    static const TStreamRegistry registry = [] {
        TStreamRegistry r = StreamRegistry();
        RegisterMainWindowClasses(r);
        return r;
    }();
    return registry;
}

void ReadText(benchmark::State& state) {
    const std::string& design = Design();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadDesignText(design));
    state.counters["MB"] = static_cast<double>(design.size()) / 1e6;
}

void Generate(benchmark::State& state) {
    const std::string& design = Design();
    TDFMAnalyzerOptions options;
    options.Registry = &Registry();
    for (auto _ : state) {
        // A new class per iteration, so the count checked below belongs to this run of the
        // generator alone. Setting it up is part of the time.
        TCacheClass cls;
        cls.SetClassName("User.Big");
        cls.ServerVersion = 5;
        cls.FullyLoaded = true;
        TDFMAnalyzer analyzer(design, options);
        analyzer.Generate(cls, false);
        benchmark::DoNotOptimize(cls.Methods.Count());
        if (cls.StreamItems.Count() != Pictures)
            state.SkipWithError("the pictures did not all arrive");
    }
}

BENCHMARK(ReadText)->Unit(benchmark::kMillisecond);
BENCHMARK(Generate)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return fenrik::bench::RunWithRatios(argc, argv,
                                        {{{"Generate", "ReadText"}, "Generate / reading the text"}});
}
