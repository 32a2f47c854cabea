// zrc, the resource compiler of the build.
//   zrc [-I folder]... [--language-id N] [--function NAME] [--depfile FILE] -o OUT.cpp SCRIPT.rc
//     compiles a resource script into the C++ source of a resource module.
//   zrc --scramble IN OUT
//     stores a file with the program's byte scramble.
#include "platform/Scramble.h"
#include "platform/ui/res/rc/Preprocessor.h"
#include "platform/ui/res/rc/ScriptCompiler.h"
#include "platform/ui/res/rc/TableWriter.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

int Usage() {
    std::cerr << "usage: zrc [-I folder]... [--language-id N] [--function NAME] [--depfile FILE] "
                 "-o OUT.cpp SCRIPT.rc\n       zrc --scramble IN OUT\n";
    return 2;
}

// Writes beside the target and renames, so that a failed run never leaves half a file.
bool WriteFile(const std::string &path, const void *data, size_t size) {
    std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(static_cast<const char *>(data), static_cast<std::streamsize>(size));
        if (!out.good()) {
            std::remove(temp.c_str());
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) std::remove(temp.c_str());
    return !ec;
}

int ScrambleFile(const std::string &in, const std::string &out) {
    std::ifstream file(in, std::ios::binary);
    if (!file) {
        std::cerr << "zrc: cannot open '" << in << "'\n";
        return 1;
    }
    std::vector<BYTE> data((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    plat::Scramble(data.data(), data.size(), 0);
    if (!WriteFile(out, data.data(), data.size())) {
        std::cerr << "zrc: cannot write '" << out << "'\n";
        return 1;
    }
    return 0;
}

std::string DepfileEscape(const std::string &path) {
    std::string out;
    for (char c : path) {
        if (c == ' ' || c == '#' || c == '\\') out += '\\';
        if (c == '$') out += '$';
        out += c;
    }
    return out;
}

} // namespace

int main(int argc, char **argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "--scramble") return ScrambleFile(args[1], args[2]);

    std::vector<std::string> includeDirs;
    plat::res::rc::SourceOptions options;
    std::string output, depfile, script;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        bool hasValue = i + 1 < args.size();
        if (a == "-I" && hasValue) {
            includeDirs.push_back(args[++i]);
        } else if (a.size() > 2 && a.compare(0, 2, "-I") == 0) {
            includeDirs.push_back(a.substr(2));
        } else if (a == "-o" && hasValue) {
            output = args[++i];
        } else if (a == "--depfile" && hasValue) {
            depfile = args[++i];
        } else if (a == "--language-id" && hasValue) {
            char *end = nullptr;
            long v = std::strtol(args[++i].c_str(), &end, 0);
            if (!end || *end || v < INT32_MIN || v > INT32_MAX) return Usage();
            options.languageId = static_cast<int32_t>(v);
        } else if (a == "--function" && hasValue) {
            options.function = args[++i];
            bool ok = !options.function.empty() &&
                      !std::isdigit(static_cast<unsigned char>(options.function[0]));
            for (char c : options.function)
                ok = ok && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
            if (!ok) return Usage();
        } else if (!a.empty() && a[0] != '-' && script.empty()) {
            script = a;
        } else {
            return Usage();
        }
    }
    if (script.empty() || output.empty()) return Usage();

    try {
        plat::res::rc::Preprocessor preprocessor(includeDirs);
        std::vector<plat::res::rc::Token> tokens = preprocessor.Run(script);
        plat::res::rc::ScriptCompiler compiler(std::filesystem::path(script).parent_path().string(),
                                               includeDirs);
        std::vector<plat::res::rc::CompiledResource> resources = compiler.Compile(tokens);
        std::vector<uint8_t> table = plat::res::rc::BuildTable(std::move(resources));
        options.script = std::filesystem::path(script).filename().string();
        std::string source = plat::res::rc::ModuleSource(table, options);
        if (!WriteFile(output, source.data(), source.size())) {
            std::cerr << "zrc: cannot write '" << output << "'\n";
            return 1;
        }
        if (!depfile.empty()) {
            std::string deps = DepfileEscape(output) + ":";
            for (const std::string &f : preprocessor.FilesRead())
                deps += " " + DepfileEscape(std::filesystem::absolute(f).string());
            for (const std::string &f : compiler.FilesRead())
                deps += " " + DepfileEscape(std::filesystem::absolute(f).string());
            deps += "\n";
            if (!WriteFile(depfile, deps.data(), deps.size())) {
                std::cerr << "zrc: cannot write '" << depfile << "'\n";
                return 1;
            }
        }
    } catch (const plat::res::rc::ScriptError &e) {
        std::cerr << e.what() << "\n";
        return 1;
    } catch (const std::exception &e) {
        std::cerr << "zrc: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
