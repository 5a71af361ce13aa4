#pragma once
// A project with one of everything, and a readable comparison of two projects.

#include "projects/Project.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace fenrik::test {

inline std::string AllBytes() {
    std::string s;
    for (int i = 0; i < 256; ++i)
        s += static_cast<char>(i);
    return s;
}

// Classes in folder A\B, an image, an icon, a string table of two lines, a routine, an include, a
// global, a CSP page and two auto-create lines.
inline void FillFullProject(TTarvelProject& p) {
    p.Title = "Sales \"desk\"";
    p.HelpFile = "C:\\help\\sales.hlp";
    p.Icon = "app.ico";
    p.Locale = "en";
    p.LogoImage = "logo.bmp";
    p.LogoTime = 3000;
    p.RunSingleCopy = true;
    p.PrePostRoutine = "SalesPP.MAC";
    p.HookRoutine = "SalesHook.MAC";
    p.MainForm = "User.Main";
    auto& c1 = p.Classes.Add();
    c1.Name = "User.Main";
    auto& c2 = p.Classes.Add();
    c2.Name = "User.Order";
    c2.Folder = "A\\B";
    auto& img = p.Images.Add();
    img.Name = "logo.bmp";
    img.Stream = "BM" + AllBytes();
    auto& ico = p.Icons.Add();
    ico.Name = "app.ico";
    ico.Stream = std::string("\0\0\1\0", 4) + std::string(40, '"');
    auto& t = p.StringTables.Add();
    t.Locale = "en";
    t.Strings.Add("Hello=Hello, world");
    t.Strings.Add("Quote=say \"hi\"");
    p.Routines.Add().Name = "SalesCalc.MAC";
    p.Includes.Add().Name = "SalesDefs.INC";
    p.Globals.Add().Name = "^Sales";
    auto& csp = p.CSPPages.Add();
    csp.Name = "/csp/sales/order.csp";
    csp.Value = "/files/csp/sales/order.csp";
    p.AutoCreate.Add("User.Main=MainForm");
    p.AutoCreate.Add("User.Order=OrderForm");
}

// Every field and item as text, one a line, so a difference reads as a line.
inline std::string Describe(const TTarvelProject& p) {
    std::ostringstream s;
    s << "Name=" << p.Name << "\nTitle=" << p.Title << "\nHelpFile=" << p.HelpFile << "\nIcon=" << p.Icon
      << "\nLocale=" << p.Locale << "\nLogoImage=" << p.LogoImage << "\nLogoTime=" << p.LogoTime
      << "\nRunSingleCopy=" << p.RunSingleCopy << "\nPrePost=" << p.PrePostRoutine
      << "\nHook=" << p.HookRoutine << "\nMainForm=" << p.MainForm << "\n";
    for (const auto& i : p.Classes)
        s << "class " << i->Name << " in " << i->Folder << "\n";
    for (const auto& i : p.Images)
        s << "image " << i->Name << " " << i->Stream.size() << " bytes, hash "
          << std::hash<std::string>{}(i->Stream) << "\n";
    for (const auto& i : p.Icons)
        s << "icon " << i->Name << " " << i->Stream.size() << " bytes, hash "
          << std::hash<std::string>{}(i->Stream) << "\n";
    for (const auto& t : p.StringTables) {
        s << "table " << t->Locale << "\n";
        for (const auto& l : t->Strings.Lines)
            s << "  " << l << "\n";
    }
    for (const auto& i : p.Routines)
        s << "routine " << i->Name << "\n";
    for (const auto& i : p.Includes)
        s << "include " << i->Name << "\n";
    for (const auto& i : p.Globals)
        s << "global " << i->Name << "\n";
    for (const auto& i : p.CSPPages)
        s << "csp " << i->Name << " = " << i->Value << "\n";
    for (const auto& l : p.AutoCreate.Lines)
        s << "auto " << l << "\n";
    return s.str();
}

} // namespace fenrik::test
